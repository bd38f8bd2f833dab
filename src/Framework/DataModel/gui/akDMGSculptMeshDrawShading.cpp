/*
 * Links each chart's texture image to a framebuffer in the resource cache and picks how the chart
 * is shaded. The constructor makes an image key and a framebuffer key per chart; the other methods
 * find them through chartIndex, which turns away foreign charts. Modified textures are only
 * marked, and apply uploads them before it shades the chart. Paint that exists only in the
 * framebuffer is flagged as unread, and that flag holds a lock on the framebuffer until the paint
 * is read back or overwritten.
 */
#include "Framework/DataModel/gui/akDMGSculptMeshDrawShading.h"

#include "Components/Base/Utility/vxUtilColor.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawPolicy.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/Resources/akRESUniqueKeyData.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebug.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPModification.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

namespace akDMG {
namespace {

/// A chart texture's image in the cache, made over the texture's current
/// image without copying it; the cache counts it as size 0, as the document
/// owns the pixels. Keyed by the texture's address, the entry must go with
/// its keys: a texture made later at that address would find it, and the
/// framebuffer made from it, with an image of another size and paint.
class TexImageKeyData : public akRES::ImageKeyData {
public:
    static constexpr vxKRCache::Shim::KeyType kKeyType = vxKRCache::Shim::Unique;

    explicit TexImageKeyData(const akSCP::Texture* texture) : mTexture(texture) {}

    bool hasPredeterminedSize() const override { return true; }
    unsigned long getPredeterminedSize() const override
    {
        const vx::Reference<vxImage::Image> image = mTexture->image();
        return image ? static_cast<unsigned long>(image->width()) * image->height() * 4 : 0;
    }
    int onCompare(const KeyData* other) const override
    {
        // The cast requires `other` to be a TexImageKeyData too. Ordering and hash both use the
        // texture's address, so keys that compare equal also hash equal.
        const akSCP::Texture* that = static_cast<const TexImageKeyData&>(*other).mTexture;
        return mTexture < that ? -1 : mTexture > that ? 1 : 0;
    }
    std::uint32_t onHash() const override
    {
        vx::Hasher hasher;
        hasher.add(getTypeHash());
        hasher.add(akRES::hashAddress(mTexture));
        return hasher.getHash();
    }
    vx::Reference<vxKRCache::Resource> onCreateResource() const override
    {
        return new akRES::ImageResource(mTexture->image(), true);
    }

private:
    const akSCP::Texture* mTexture;
};

void sayShadingContractBroken(const char* operation, const char* what)
{
    akSupport::Debug::getInstance().print_(akSupport::kDebugGraphicsDraw, "SculptMeshDrawShading::%s: %s\n",
                                           operation, what);
}

}  // namespace

SculptMeshDrawShading::SculptMeshDrawShading(const akSCP::Mesh& mesh) : mMesh(mesh)
{
    mesh.mSigModified.addCallback(
        new vxRTB::FunctionArgMember<const akSCP::Modification&, SculptMeshDrawShading>(
            this, &SculptMeshDrawShading::onMeshModified),
        mSignalClient);
    mTexturesModified.resizeAndReset(mesh.mNumCharts);
    mUnreadPaint.resizeAndReset(mesh.mNumCharts);
    // Without a cache the key lists stay empty. chartIndex then returns -1 for every chart, so the
    // other methods do nothing instead of reading past the end.
    vxKRCache::Manager* found = akSupport::ci().get<vxKRCache::Manager>();
    if (!found) {
        sayShadingContractBroken("SculptMeshDrawShading", "no resource cache; the charts have no textures");
        return;
    }
    vxKRCache::Manager& manager = *found;
    // Keys are added in the order of mCharts, so position i belongs to the chart whose mIndex is
    // i. The framebuffer key is built on the image key, which is how the cache can make the
    // framebuffer from the image.
    for (const akSCP::Chart* chart : mesh.mCharts) {
        const akRES::ImageKey image = vxKRCache::Key<TexImageKeyData>(manager, new TexImageKeyData(chart->mTexture));
        mImageKeys.push_back(image);
        mFBOKeys.push_back(akGR::FBOKey(
            vxKRCache::Key<akGR::ImageFBOKeyData>(manager, vx::Reference<akGR::ImageFBOKeyData>(new akGR::ImageFBOKeyData(image)))));
    }
}

SculptMeshDrawShading::~SculptMeshDrawShading()
{
    // Each set bit stands for one lock taken in setUnreadPaint, which must be given back before
    // the keys go.
    for (int c = 0; c < mUnreadPaint.size(); ++c)
        if (mUnreadPaint.getBit(c))
            mFBOKeys[c].unlockResource();
}

int SculptMeshDrawShading::chartIndex(const akSCP::Chart* chart, const char* operation) const
{
    if (!chart) {
        sayShadingContractBroken(operation, "no chart");
        return -1;
    }
    const int index = chart->mIndex;
    // The index must fit both the keys and the mesh's present charts, and the slot must hold this
    // very chart, since another mesh's chart can have the same index.
    if (index < 0 || index >= int(mFBOKeys.size()) || index >= int(mMesh.mCharts.size()) ||
        mMesh.mCharts[index] != chart) {
        sayShadingContractBroken(operation, "a chart of another mesh");
        return -1;
    }
    return index;
}

void SculptMeshDrawShading::apply(akGR::Draw& draw, const akSCP::Chart* chart, vx::Reference<akGR::DrawPolicy> policy)
{
    const int index = chartIndex(chart, "apply");
    if (index < 0)
        return;
    auto* sculptPolicy = dynamic_cast<SculptMeshDrawPolicy*>(policy.get());
    // Pending pixels are uploaded before the shader is made, so the chart is drawn with its
    // current texture. This happens in flat colouring as well, so the texture is already up to
    // date when that view is turned off.
    if (mTexturesModified.getBit(index)) {
        mTexturesModified.setBit(index, false);
        writePixels(chart);
    }
    if (akSupport::Debug::getInstance().isEnabled(akSupport::kDebugDrawSculptChartColoring)) {
        vxUtil::HSV hsv;
        // Steps of 149 degrees set neighbouring indices well apart: 0, 149, 298, then 447 % 360 =
        // 87. As 149 and 360 share no factor, a hue first repeats after 360 charts.
        hsv.hue = float((index * 149) % 360);
        hsv.saturation = 0.4f;
        hsv.value = 0.8f;
        vxUtil::Color color{0, 0, 0, 1};
        vxUtil::HSVtoRGB(hsv, color);
        draw.setColor(color);
    } else if (!chart->mUVs.empty() && sculptPolicy) {
        draw.setShader(sculptPolicy->shade(mFBOKeys[index]));
    } else {
        // A chart without UVs is expected to have no shader, so only a missing policy is reported.
        if (!chart->mUVs.empty())
            sayShadingContractBroken("apply", "no sculpt draw policy");
        draw.setShader(nullptr);
    }
}

void SculptMeshDrawShading::writePixels(const akSCP::Chart* chart)
{
    // The chart is checked here first because its texture is read before the other overload makes
    // its own check.
    if (chartIndex(chart, "writePixels") >= 0)
        writePixels(chart, chart->mTexture->image());
}

void SculptMeshDrawShading::writePixels(const akSCP::Chart* chart, vx::Reference<vxImage::Image> image)
{
    const int index = chartIndex(chart, "writePixels");
    if (index < 0)
        return;
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    if (!drawSystem) {
        sayShadingContractBroken("writePixels", "no draw system");
        return;
    }
    drawSystem->createTextureRenderTarget(mFBOKeys[index])->writePixels(std::move(image));
    // The upload replaces what was in the framebuffer, so no paint is left there to read back and
    // the lock can go.
    setUnreadPaint(chart, false);
}

bool SculptMeshDrawShading::readPixels(const akSCP::Chart* chart, vx::Reference<vxImage::Image> image)
{
    const int index = chartIndex(chart, "readPixels");
    if (index < 0)
        return false;
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    if (!drawSystem) {
        sayShadingContractBroken("readPixels", "no draw system");
        return false;
    }
    vx::Reference<akGR::TextureRenderTarget> target = drawSystem->createTextureRenderTarget(mFBOKeys[index]);
    // Drawn without clear or viewports, the target only binds the FBO, which
    // the cache makes from the image when it is not resident.
    target->mClear = false;
    // The lock spans both the draw that binds the framebuffer and the read, so the target's
    // resource stays in place between them. The unread flag is not touched here: after a
    // successful read, the caller clears it with setUnreadPaint.
    target->lockResource();
    target->draw(*drawSystem->getRenDeviceContext());
    const bool read = target->readPixels(std::move(image));
    target->unlockResource();
    if (!read)
        sayShadingContractBroken("readPixels", "GL could not read the chart's texture; its image is left as it was");
    return read;
}

akGR::FBOKey SculptMeshDrawShading::getFBOKey(const akSCP::Chart* chart) const
{
    const int index = chartIndex(chart, "getFBOKey");
    // A chart that is not the mesh's gets an empty key.
    return index < 0 ? akGR::FBOKey() : mFBOKeys[index];
}

void SculptMeshDrawShading::setUnreadPaint(const akSCP::Chart* chart, bool unread)
{
    const int index = chartIndex(chart, "setUnreadPaint");
    // Returning when nothing changes keeps locks and bits paired: marking a chart unread twice
    // takes one lock, and clearing it once releases that lock.
    if (index < 0 || mUnreadPaint.getBit(index) == unread)
        return;
    mUnreadPaint.setBit(index, unread);
    // The lock keeps the framebuffer in the cache. If it were dropped, it would be made again from
    // the image, which does not have the paint yet.
    if (unread)
        mFBOKeys[index].lockResource();
    else
        mFBOKeys[index].unlockResource();
}

void SculptMeshDrawShading::modified()
{
    // Only marks the charts; each texture is uploaded when apply next reaches its chart.
    mTexturesModified.setAll();
}

void SculptMeshDrawShading::clearModifiedFlags(const vxUtil::BitField& charts)
{
    // The shorter length bounds the loop, so a field of another size is harmless. Charts cleared
    // here are not uploaded by the next apply, which leaves their framebuffer contents as they
    // are.
    const int count = std::min(charts.size(), mTexturesModified.size());
    for (int i = 0; i < count; ++i)
        if (charts.getBit(i))
            mTexturesModified.setBit(i, false);
}

void SculptMeshDrawShading::onMeshModified(const akSCP::Modification& modification)
{
    const vxUtil::BitField& textures = modification.modifiedTextures();
    // Marks add up until apply or clearModifiedFlags removes them. An empty field means no texture
    // changed and is not reported.
    if (textures.size() == mTexturesModified.size())
        mTexturesModified |= textures;
    else if (textures.size() != 0)
        sayShadingContractBroken("onMeshModified", "a modification of another chart count");
}

}  // namespace akDMG
