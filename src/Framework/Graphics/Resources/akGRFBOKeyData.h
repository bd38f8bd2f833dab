// Keys and resources of off-screen framebuffers: described ones, ones filled
// with a keyed image, and a framebuffer's texture as a sampler.
#pragma once

#include "Components/Render/defn/vxRenFBOInfo.h"
#include "Components/Render/defn/vxRenFBOTexture2D.h"
#include "Framework/Graphics/Resources/akGRSampler2DKeyData.h"
#include "Framework/Resources/akRESImageKeyData.h"

#include <memory>

namespace akGR {

class FBOResource : public Sampler2DResource {
public:
    /// Makes and owns a framebuffer texture for the description.
    explicit FBOResource(const vxRen::FBOInfo& info);
    /// Wraps a framebuffer texture it does not own; size 0.
    FBOResource(const vxRen::FBOInfo& info, vxRen::FBOTexture2D* texture);
    ~FBOResource() override;

    vxRen::Sampler2D* getSampler2D() override { return mTexture; }
    vxRen::FBOTexture2D* getFBO() const { return mTexture; }
    const vxRen::FBOInfo& info() const { return mInfo; }
    unsigned long onGetSize() const override;

private:
    vxRen::FBOInfo mInfo;
    vxRen::FBOTexture2D* mTexture;
    bool mOwned;
};

class FBOKeyAccessor : public Sampler2DKeyAccessor {
public:
    using Sampler2DKeyAccessor::Sampler2DKeyAccessor;
    const FBOKeyAccessor* operator->() const { return this; }
    /// The key's buffer description.
    const vxRen::FBOInfo& info() const;
    /// Renders into the framebuffer, locked until unbind().
    void bind() const { lock<FBOResource>().getFBO()->bind(); }
    void unbind() const
    {
        resource<FBOResource>().getFBO()->unbind();
        unlock();
    }
    /// As unbind, leaving a multisampled buffer unresolved until its next use.
    void unbindUnresolved() const
    {
        resource<FBOResource>().getFBO()->unbindUnresolved();
        unlock();
    }
};

/// Identity and hash come from the subclasses.
class FBOKeyData : public Sampler2DKeyData {
public:
    using ResourceType = FBOResource;
    using Accessor = FBOKeyAccessor;

    explicit FBOKeyData(const vxRen::FBOInfo& info) : Sampler2DKeyData(info.width, info.height), mInfo(info) {}

    bool hasPredeterminedSize() const override { return true; }
    unsigned long getPredeterminedSize() const override { return vxRen::byteSize(mInfo); }
    vx::Reference<vxKRCache::Resource> onCreateResource() const override { return new FBOResource(mInfo); }
    const vxRen::FBOInfo& info() const { return mInfo; }

private:
    vxRen::FBOInfo mInfo;
};

using FBOKey = vxKRCache::Key<FBOKeyData>;

inline const vxRen::FBOInfo& FBOKeyAccessor::info() const
{
    return static_cast<const FBOKeyData*>(keyData())->info();
}

/// A framebuffer of a keyed image's size whose colour texture starts as the
/// image's pixels.
class ImageFBOKeyData : public FBOKeyData {
public:
    explicit ImageFBOKeyData(akRES::ImageKey image);

    unsigned long getPredeterminedSize() const override;
    void onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const override;
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    /// Writes the image's RGBA bytes into the colour texture.
    void onInitializeResource(vx::Reference<vxKRCache::Resource> resource) const override;

private:
    akRES::ImageKey mImage;
};

class FBOTextureResource : public Sampler2DResource {
public:
    /// `texture` is not owned: the key keeps its framebuffer locked.
    FBOTextureResource(vxRen::FBOTexture2D* texture, vxRen::FBOTexture2D::Attachment attachment);

    vxRen::Sampler2D* getSampler2D() override { return mTexture; }
    void enable() override { mTexture->enable(mAttachment); }
    unsigned long onGetSize() const override { return 0; }

private:
    vxRen::FBOTexture2D* mTexture;
    vxRen::FBOTexture2D::Attachment mAttachment;
};

class FBOTextureKeyData : public Sampler2DKeyData {
public:
    using ResourceType = FBOTextureResource;

    FBOTextureKeyData(FBOKey fbo, vxRen::FBOTexture2D::Attachment attachment);

    bool hasPredeterminedSize() const override { return true; }
    void onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const override;
    /// Releases the lock on the framebuffer taken at creation.
    void onResourceCleared() override;
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

private:
    FBOKey mFBO;
    vxRen::FBOTexture2D::Attachment mAttachment;
};

}  // namespace akGR
