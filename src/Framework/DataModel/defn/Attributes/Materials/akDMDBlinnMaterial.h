// akDMD::BlinnMaterial, the attribute of a Blinn material object.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterial.h"
#include "Framework/Materials/akMATBlinn.h"
#include "Framework/Transaction/IO/akTXNIO.h"

namespace akDMD {

class Image;

/// The base material of shaded parts. Colour and colour UV have setters; the
/// texture UV, the texture flag and the two images come only from files and
/// merges. The images are image objects of the document.
class BlinnMaterial : public Material {
public:
    /// The Blinn value an undo snapshot records: its stored fields (colour,
    /// colour UV, texture UV, texture flag), restored through its setters so
    /// that the derived values follow.
    struct Value {
        vx::Reference<akMAT::Blinn> blinn;
    };

    /// An opaque Blinn value with its defaults, no images.
    static BlinnMaterial* create(Creator& creator, akDMD::Object* owner) { return new BlinnMaterial(creator, owner); }
    explicit BlinnMaterial(akPF::ReadInterface& ri);

    vx::Reference<akMAT::Material> material() override { return mValue.blinn; }
    vx::Reference<const akMAT::Material> constMaterial() const override { return mValue.blinn; }
    const akMAT::Blinn& blinn() const { return *mValue.blinn; }
    const Image* getTexture() const { return mTexture; }
    const Image* getReflection() const { return mReflection; }

    /// Inside an open modification; the value recomputes what it derives.
    void setColor(const vxUtil::Color& color);
    void setColorUV(const vxLinear::Point2& uv);

    /// The value's texture and reflection from the image attributes.
    void updateFromDataModel();
    void preparePF() override;

    /// Sub-packet 1 the material's output; sub-packet 2 a sub-packet with the
    /// colour, colour UV, texture UV and texture flag, then the texture's and
    /// the reflection's references.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    /// Colours as numbers, the UV points by their bytes, then the images by
    /// identity (none first). The texture flag takes no part.
    int onCompare(const Attribute* other) const override;
    void onMerge(const MergeMap& map) override;
    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;

private:
    BlinnMaterial(Creator& creator, akDMD::Object* owner);

    Value mValue;
    const Image* mTexture = nullptr;
    const Image* mReflection = nullptr;
};

// The snapshot form of BlinnMaterial::Value.
void write(akTXN::Writer& w, const BlinnMaterial::Value& value);
void read(akTXN::Reader& r, BlinnMaterial::Value& value);
inline void clear(akTXN::Clear&, BlinnMaterial::Value&) {}

}  // namespace akDMD
