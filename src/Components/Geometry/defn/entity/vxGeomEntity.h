// vxGeom::Entity, the reference-counted base of every mesh, which announces
// its changes and its destruction to listeners it does not know.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Geometry/defn/entity/vxGeomEntityModification.h"

namespace vxGeom {

/// Caches of derived data (adjacency tables, octrees, GPU buffers) connect to
/// the two signals and drop what they hold for an entity when it changes or
/// dies. Signals fire synchronously on the thread that owns the entity.
class Entity : public vx::ReferenceCount {
public:
    Entity() = default;
    /// Fires the destroyed signal with this address. Subclass data is gone by
    /// then, so listeners use the address only as a key.
    ~Entity() override;

    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    /// Fires the modified signal with `notice`.
    virtual void sendMessage(EntityModification& notice) const;
    /// Forwards a change received from another entity as a change of this one:
    /// fires a notice of kind 0 whose parent is `notice`.
    virtual void resendMessage(EntityModification& notice) const;

    const vxRTB::SignalArg<Entity*>& destroyedSignal() const { return mDestroyed; }
    const vxRTB::SignalArg<EntityModification&>& modifiedSignal() const { return mModified; }

private:
    vxRTB::SignalArg<Entity*> mDestroyed;
    vxRTB::SignalArg<EntityModification&> mModified;
};

}  // namespace vxGeom
