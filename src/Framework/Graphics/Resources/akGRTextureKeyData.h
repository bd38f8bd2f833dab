// akGR::TextureKeyData and akGR::TextureResource: a keyed image as a GL
// texture, shared by equal image keys and mipmap flags.
#pragma once

#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Graphics/Resources/akGRSampler2DKeyData.h"
#include "Framework/Resources/akRESImageKeyData.h"

#include <memory>

namespace vxRen {
class Texture2D;
}

namespace akGR {

class TextureResource : public Sampler2DResource {
public:
    /// RGBA bytes and one-float images are uploaded; other pixel types leave
    /// the texture empty.
    TextureResource(vx::Reference<vxImage::Image> image, bool mipmap);
    ~TextureResource() override;

    vxRen::Sampler2D* getSampler2D() override;
    unsigned long onGetSize() const override { return mSize; }

private:
    std::unique_ptr<vxRen::Texture2D> mTexture;
    unsigned long mSize;
};

class TextureKeyData : public Sampler2DKeyData {
public:
    using ResourceType = TextureResource;

    /// Measures the image through its key (loading it once when unknown).
    TextureKeyData(akRES::ImageKey image, bool mipmap);

    bool hasPredeterminedSize() const override;
    unsigned long getPredeterminedSize() const override;
    void onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const override;
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

private:
    akRES::ImageKey mImage;
    bool mMipmap;
};

/// Bytes with a third more for mipmaps, in double precision, truncated.
unsigned long mipmappedSize(unsigned long bytes, bool mipmap);

}  // namespace akGR
