// akDMD::PlanarProjMaterial, the attribute of a planar-projection material
// object: an image of the document projected like a slide.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterial.h"
#include "Framework/Materials/akMATPlanarProjection.h"

namespace akDMD {

class Image;

/// Made only by reading files: no setters. Without an image the value gets
/// an empty key, and the material orders before those with one.
class PlanarProjMaterial : public Material {
public:
    /// No image, and a new projection's view, scale, rotation and z translation.
    static PlanarProjMaterial* create(Creator& creator, akDMD::Object* owner)
    {
        return new PlanarProjMaterial(creator, owner);
    }
    explicit PlanarProjMaterial(akPF::ReadInterface& ri);

    vx::Reference<akMAT::Material> material() override { return mProjection; }
    vx::Reference<const akMAT::Material> constMaterial() const override { return mProjection; }
    const akMAT::PlanarProjection& projection() const { return *mProjection; }
    const Image* getImage() const { return mImage; }

    /// The value's image, scale, rotation, z translation and view, in that order.
    void updateFromDataModel();
    void preparePF() override;

    /// Sub-packet 1 the material's output; sub-packet 2 the image's
    /// reference, the view, the scale, the rotation and the z translation.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    /// The image by identity, the view and the scale by their bytes, then
    /// rotation and z translation as numbers.
    int onCompare(const Attribute* other) const override;
    void onMerge(const MergeMap& map) override;
    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;

private:
    PlanarProjMaterial(Creator& creator, akDMD::Object* owner);
    void setDefaults();

    const Image* mImage = nullptr;
    vxLinear::AffineMatrix mView;
    vxLinear::Vector mScale;
    double mRotate = 0;
    double mTranslateZ = 0;
    vx::Reference<akMAT::PlanarProjection> mProjection;
};

}  // namespace akDMD
