// akDMD::Image, the attribute of an image object: pixels, identity and name,
// served to the renderer through a resource-cache key.
#pragma once

#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"
#include "Framework/Transaction/akTXNImmutableReference.h"

namespace akDMD {

/// Image objects come from project files only; materials refer to them for
/// textures, reflections and projected images. Two image attributes are
/// equal for a merge exactly when their identities are.
///
/// The pixels are shared immutably, so undo snapshots never copy them. The
/// key, made when the attribute is read, names this attribute and its
/// pixels, so no two attributes share a cache entry; its resource is the
/// image the attribute holds when the resource is made, made again after
/// undo or redo, and removed with the attribute.
class Image : public Attribute {
public:
    using Pixels = vx::Reference<akTXN::ImmutableReference<vxImage::Image>>;

    /// No pixels, nil identity, embedded, no name, an empty key.
    static Image* create(Creator& creator, akDMD::Object* owner) { return new Image(creator, owner); }
    explicit Image(akPF::ReadInterface& ri) : Attribute(ri) {}
    ~Image() override;

    /// The key serving the pixels; empty for an attribute never read.
    akRES::ImageKey getImage() const { return mImageKey; }
    /// The pixels, or null.
    const vxImage::Image* pixels() const { return mImage ? mImage->get().get() : nullptr; }
    const vxOS::Uuid& getUuid() const { return mUuid; }
    bool isEmbedded() const { return mEmbedded; }
    const vxString::IString& getName() const { return mName; }

    /// Sub-packet 1 the attribute's output; sub-packet 2 the embedded flag,
    /// when embedded the pixels' own "vx.st.image" packets and their
    /// reference (a null one for none), the identity and the name. Reading
    /// makes the key on the installed resource cache (Key::create), which
    /// the application always has.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    bool onCanCompare() const override { return true; }
    /// By identity.
    int onCompare(const Attribute* other) const override;
    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;

private:
    Image(Creator& creator, akDMD::Object* owner) : Attribute(creator, owner) {}

    Pixels mImage;
    akRES::ImageKey mImageKey;
    vxOS::Uuid mUuid;
    bool mEmbedded = true;
    vxString::IString mName;
};

}  // namespace akDMD
