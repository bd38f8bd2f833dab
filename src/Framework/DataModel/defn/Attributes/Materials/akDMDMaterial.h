// akDMD::Material, the base of the material attributes: the persistent,
// transacted side of a render-side material value.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/Materials/akMATMaterial.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"

namespace akDMD {

/// Owns its akMAT value and keeps it in step with its own fields: setters
/// change both inside an open modification, and the value is rebuilt from
/// the fields whenever they may have changed behind its back: once a file
/// has been read (preparePF, after every reference is resolved), after undo
/// or redo, and after a merge re-pointed a reference. The renderer sees the
/// value only.
class Material : public Attribute {
public:
    const vxString::IString& getName() const { return mName; }
    /// Inside an open modification; names the value too.
    void setName(const vxString::IString& name);

    /// Runs once the file this attribute was read from has been read whole.
    virtual void preparePF();
    virtual vx::Reference<akMAT::Material> material() = 0;
    virtual vx::Reference<const akMAT::Material> constMaterial() const = 0;

    /// Sub-packet 1 the attribute's output, sub-packet 2 the name. Each
    /// material type writes this as its first sub-packet, then its own.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    bool onCanCompare() const override { return true; }
    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;

protected:
    Material(Creator& creator, akDMD::Object* owner) : Attribute(creator, owner) {}
    explicit Material(akPF::ReadInterface& ri) : Attribute(ri) {}

    /// Three-way order of two values that compare as numbers.
    template <class T>
    static int order(const T& a, const T& b)
    {
        return (b < a) - (a < b);
    }
    /// Three-way order of two values by their stored bytes, so that -0.0 and
    /// 0.0 differ.
    static int orderBytes(const void* a, const void* b, int size);

private:
    vxString::IString mName;
};

}  // namespace akDMD
