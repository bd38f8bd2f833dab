// akMAT::Blinn, the material of every sculpted and painted part.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Materials/akMATMaterial.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akMAT {

/// A base colour and a point (u, v) in the unit square of material space,
/// from which the material derives its diffuse and specular colours and
/// five shading terms; an optional texture, which also gives the bump map;
/// an optional reflection image.
///
/// Material space: towards the middle of the top edge the secondary colour
/// whitens, towards the right it darkens, and right of the middle the
/// diffuse and specular colours blend into each other until they have
/// swapped at u = 1. Gloss grows with v, specularity with u. Every derived
/// value is a bilinear interpolation between values at u = 0, 0.5, 1 and
/// v = 0, 1; a point outside the square takes the value at its nearest edge.
///
/// The stored fields (colour, colour UV, texture UV, texture flag) are what
/// the owning attribute persists; the derived ones always match colour and
/// colour UV.
class Blinn : public Material {
public:
    /// Colour (0.5, 0.5, 0.5, 1), colour UV (0.2, 0.2), texture UV (0, 0),
    /// texture flag on, no images.
    explicit Blinn(bool transparent);

    void setColor(const vxUtil::Color& color);
    void setColorUV(const vxLinear::Point2& uv);
    /// x is the bump amplitude multiplier, y the colour mix.
    void setTextureUV(const vxLinear::Point2& uv);
    /// Whether the renderer uses the texture as colour and bump map.
    void setTextureFlag(bool on);
    /// Also makes the bump map; an empty key clears both.
    void setTexture(akRES::ImageKey texture, const vxOS::Uuid& id);
    /// Keeps the id.
    void clearTexture();
    /// The one setter that sends no modified signal.
    void setReflection(akRES::ImageKey reflection, const vxOS::Uuid& id);
    /// Keeps the id.
    void clearReflection();

    bool hasTransparency() const { return mTransparent; }
    const vxUtil::Color& getColor() const { return mColor; }
    const vxLinear::Point2& getColorUV() const { return mColorUV; }
    const vxLinear::Point2& getTextureUV() const { return mTextureUV; }
    bool getTextureFlag() const { return mTextureFlag; }
    const akRES::ImageKey& getTexture() const { return mTexture; }
    const vxOS::Uuid& getTextureId() const { return mTextureId; }
    /// Present exactly while a texture is.
    const akRES::ImageKey& getBumpMap() const { return mBumpMap; }
    const akRES::ImageKey& getReflection() const { return mReflection; }
    const vxOS::Uuid& getReflectionId() const { return mReflectionId; }

    /// The colour as material space turns it at the colour UV point, before
    /// the blend right of the middle; alpha 1.
    const vxUtil::Color& getSecondaryColor() const { return mSecondaryColor; }
    const vxUtil::Color& getDiffuseColor() const { return mDiffuseColor; }
    const vxUtil::Color& getSpecularColor() const { return mSpecularColor; }
    double getGloss() const { return mGloss; }
    double getSpecularity() const { return mSpecularity; }
    double getSpecRolloff() const { return mSpecRolloff; }
    double getEccentricity() const { return mEccentricity; }
    double getReflectivity() const { return mReflectivity; }
    double getBumpAMult() const { return mTextureUV.mX; }
    double getColorMix() const { return mTextureUV.mY; }

    /// The secondary colour of a colour at (u, v): the same hue, saturation
    /// and value interpolated from the colour's own towards white at
    /// (0.5, 1) and darker at u = 1.
    static void computeSecondaryColor(const vxUtil::HSV& color, double u, double v, vxUtil::HSV& secondary);

    /// The name and the stored values, on the "Materials" debug channel.
    void printDebug() const;

private:
    void updateColors();

    bool mTransparent;
    vxUtil::Color mColor{0.5f, 0.5f, 0.5f, 1.0f};
    vxUtil::Color mSecondaryColor{0.0f, 0.0f, 0.0f, 1.0f};
    vxLinear::Point2 mColorUV{0.2, 0.2};
    vxLinear::Point2 mTextureUV;
    akRES::ImageKey mTexture;
    vxOS::Uuid mTextureId;
    bool mTextureFlag = true;
    akRES::ImageKey mBumpMap;
    akRES::ImageKey mReflection;
    vxOS::Uuid mReflectionId;
    vxUtil::Color mDiffuseColor{0.0f, 0.0f, 0.0f, 1.0f};
    vxUtil::Color mSpecularColor{0.0f, 0.0f, 0.0f, 1.0f};
    double mGloss = 0;
    double mSpecularity = 0;
    double mSpecRolloff = 0;
    double mEccentricity = 0;
    double mReflectivity = 0;
};

}  // namespace akMAT
