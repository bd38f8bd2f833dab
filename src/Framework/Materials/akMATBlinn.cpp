/*
 * Derives a material's diffuse, specular and secondary colours and its five shading numbers from
 * one base colour and a point in a unit square. setColor and setColorUV store their input and call
 * updateColors before sendModified, so listeners find the derived values up to date. The numbers
 * come from small tables read by bilinear interpolation; the colours are mixed in HSV. Texture and
 * reflection are separate image keys and do not enter that calculation.
 */
#include "Framework/Materials/akMATBlinn.h"

#include "Framework/Materials/akMATBumpMap.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <algorithm>

namespace akMAT {

namespace {

/// A quantity of material space: its values at u = 0, 0.5 and 1 on the row
/// v = 0, then on the row v = 1.
struct Grid {
    double bottom[3];
    double top[3];
};

// Bilinear over two cells that meet at u = 0.5, with inputs outside 0 to 1 clamped. For
// kReflectivity at u = 0.75, v = 0.5, left is 1, a is 0.5 and the result 0.34. Both cells share
// the middle column, so there is no jump between them.
double interpolate(const Grid& grid, double u, double v)
{
    u = std::clamp(u, 0.0, 1.0);
    v = std::clamp(v, 0.0, 1.0);
    const int left = u <= 0.5 ? 0 : 1;
    const double a = u <= 0.5 ? 2 * u : 2 * u - 1;
    return (1 - a) * (1 - v) * grid.bottom[left] + (1 - a) * v * grid.top[left] + a * (1 - v) * grid.bottom[left + 1] +
           a * v * grid.top[left + 1];
}

// kGloss and kReflectivity vary with v alone, the other three tables with u alone.
constexpr Grid kGloss{{0, 0, 0}, {1, 1, 1}};
constexpr Grid kSpecularity{{0, 0.5, 1}, {0, 0.5, 1}};
constexpr Grid kSpecRolloff{{0.7, 0.35, 0}, {0.7, 0.35, 0}};
constexpr Grid kEccentricity{{0.75, 0.5, 0.25}, {0.75, 0.5, 0.25}};
constexpr Grid kReflectivity{{0, 0, 0}, {0.68, 0.68, 0.68}};

/// (1 − t) a + t b, channel by channel.
vxUtil::HSV blend(const vxUtil::HSV& a, const vxUtil::HSV& b, float t)
{
    // Hue is mixed as a plain number, without wrapping round; that works because updateColors
    // blends two colours of the same hue.
    return {(1 - t) * a.hue + t * b.hue, (1 - t) * a.saturation + t * b.saturation, (1 - t) * a.value + t * b.value};
}

akRES::ImageKey bumpMapOf(const akRES::ImageKey& texture)
{
    if (!texture)
        return {};
    return vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
        vx::Reference<akRES::ImageGenerator>(new BumpMapGenerator), vx::vector<akRES::ImageKey>{texture});
}

template <class... Values>
void debugLine(const char* format, Values... values)
{
    akSupport::DebugPrint print("printDebug", akSupport::kDebugMaterials);
    print(format, values...);
}

}  // namespace

Blinn::Blinn(bool transparent) : mTransparent(transparent)
{
    updateColors();
}

void Blinn::setColor(const vxUtil::Color& color)
{
    mColor = color;
    updateColors();
    sendModified();
}

void Blinn::setColorUV(const vxLinear::Point2& uv)
{
    mColorUV = uv;
    updateColors();
    sendModified();
}

void Blinn::setTextureUV(const vxLinear::Point2& uv)
{
    mTextureUV = uv;
    sendModified();
}

void Blinn::setTextureFlag(bool on)
{
    mTextureFlag = on;
    sendModified();
}

void Blinn::setTexture(akRES::ImageKey texture, const vxOS::Uuid& id)
{
    // The bump map key is built first, since the next line moves texture away.
    mBumpMap = bumpMapOf(texture);
    mTexture = std::move(texture);
    mTextureId = id;
    sendModified();
}

void Blinn::clearTexture()
{
    mTexture = {};
    mBumpMap = {};
    sendModified();
}

void Blinn::setReflection(akRES::ImageKey reflection, const vxOS::Uuid& id)
{
    mReflection = std::move(reflection);
    mReflectionId = id;
}

void Blinn::clearReflection()
{
    mReflection = {};
    sendModified();
}

void Blinn::computeSecondaryColor(const vxUtil::HSV& color, double u, double v, vxUtil::HSV& secondary)
{
    const double s = color.saturation;
    const double value = color.value;
    // At u = 0 the result equals the input colour. At u = 0.5, v = 1 saturation falls to 0 and
    // brightness rises to 1, which is white. With value = 0.5, u = 1 and v = 0, brightness is
    // 0.375.
    const Grid saturation{{s, s, s}, {s, 0, s}};
    const Grid brightness{{value, value + (1 - value) * 0.5, 0.75 * value}, {value, 1, 0.25 * value}};
    secondary.hue = color.hue;
    secondary.saturation = static_cast<float>(interpolate(saturation, u, v));
    secondary.value = static_cast<float>(interpolate(brightness, u, v));
}

void Blinn::updateColors()
{
    const double u = std::clamp(mColorUV.mX, 0.0, 1.0);
    const double v = mColorUV.mY;
    vxUtil::HSV primary;
    vxUtil::RGBtoHSV(mColor, &primary);
    vxUtil::HSV secondary;
    computeSecondaryColor(primary, u, v, secondary);
    vxUtil::HSVtoRGB(secondary, mSecondaryColor);

    vxUtil::HSV diffuse = primary;
    vxUtil::HSV specular = secondary;
    // Past the middle, diffuse and specular gradually trade places: u = 0.75 gives t = 0.5 and the
    // same mix for both, and u = 1 gives a full swap.
    if (u > 0.5) {
        const float t = static_cast<float>(2 * (u - 0.5));
        diffuse = blend(primary, secondary, t);
        specular = blend(secondary, primary, t);
    }
    vxUtil::HSVtoRGB(diffuse, mDiffuseColor);
    vxUtil::HSVtoRGB(specular, mSpecularColor);

    mGloss = interpolate(kGloss, u, v);
    mSpecularity = interpolate(kSpecularity, u, v);
    mSpecRolloff = interpolate(kSpecRolloff, u, v);
    mEccentricity = interpolate(kEccentricity, u, v);
    mReflectivity = interpolate(kReflectivity, u, v);
}

void Blinn::printDebug() const
{
    // Tested once up front so that no line is put together while material debugging is off.
    if (!akSupport::Debug::getInstance().isEnabled(akSupport::kDebugMaterials))
        return;
    debugLine("material name = %s", getName().asUTF8());
    debugLine("color uv = %f %f", mColorUV.mX, mColorUV.mY);
    // The stored colour, not the derived diffuse one.
    debugLine("diffuse rgb = %f %f %f", mColor.red, mColor.green, mColor.blue);
    debugLine("gloss = %f", mGloss);
    debugLine("specularity = %f", mSpecularity);
    debugLine("rolloff = %f", mSpecRolloff);
    debugLine("eccentricity = %f", mEccentricity);
    debugLine("reflectivity = %f", mReflectivity);
    debugLine("texture uv = %f %f", mTextureUV.mX, mTextureUV.mY);
}

}  // namespace akMAT
