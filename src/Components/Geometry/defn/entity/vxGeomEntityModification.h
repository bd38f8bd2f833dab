// vxGeom::EntityModification, the base of every change notice an entity sends.
#pragma once

#include <cstdint>

namespace vxGeom {

class Entity;

/// What kind of notice a modification is, so listeners can convert it.
enum EntityModificationType : std::int32_t {
    EntityModificationForward = 0,  ///< made by Entity::resendMessage
    EntityModificationMesh = 2,     ///< a MeshModification or TopoMeshModification
};

/// A change notice. It lives on the sender's stack for one send: listeners get
/// it by reference and must not keep it.
class EntityModification {
public:
    EntityModification(const Entity* entity, EntityModificationType kind) : mEntity(entity), mKind(kind) {}
    /// A notice forwarding `parent`, which stays reachable through getParent.
    EntityModification(const Entity* entity, EntityModification& parent, EntityModificationType kind)
        : mEntity(entity), mParent(&parent), mKind(kind)
    {
    }
    virtual ~EntityModification() = default;

    const Entity* getEntity() const { return mEntity; }
    EntityModification* getParent() const { return mParent; }
    EntityModificationType getKind() const { return mKind; }

private:
    const Entity* mEntity;
    EntityModification* mParent = nullptr;
    EntityModificationType mKind;
};

}  // namespace vxGeom
