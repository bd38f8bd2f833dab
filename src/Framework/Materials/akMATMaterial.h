// akMAT::Material, the base of the render-side material values.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringIString.h"

namespace akMAT {

/// A small shared value that the renderer reads when it draws an item and
/// that a document attribute owns and updates. Setters send the modified
/// signal after the change; the destructor sends the destroyed signal.
///
/// Main thread only: neither the count nor the signals take a lock.
class Material : public vx::ReferenceCount {
public:
    using Signal = vxRTB::SignalArg<const Material*>;

    Material() = default;
    /// Sends the destroyed signal first. The subclass's part is gone by then,
    /// so listeners may use the address only.
    ~Material() override;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    const Signal& modifiedSignal() const { return mModified; }
    const Signal& destroyedSignal() const { return mDestroyed; }

    const vxString::IString& getName() const { return mName; }
    void setName(const vxString::IString& name);

    /// The batching order: materials of different classes by class, in an
    /// order fixed for the run; of the same class by doCompare. Two materials
    /// are equal when neither is less.
    bool operator<(const Material& other) const;
    /// Three-way order with a material of the same class. Here by identity:
    /// equal values are still different materials.
    virtual int doCompare(const Material& other) const;

protected:
    void sendModified() const { mModified.send(this); }

private:
    Signal mModified;
    Signal mDestroyed;
    vxString::IString mName;
};

}  // namespace akMAT
