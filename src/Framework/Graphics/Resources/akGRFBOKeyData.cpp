/*
 * Makes framebuffer textures as cached resources, fills them from images and exposes one
 * attachment as a sampler. An image key takes its size from the image, lets the base make the
 * framebuffer and then writes the pixels into it. An attachment key shares the framebuffer of
 * another key and locks that key for as long as its own resource exists. Both visit the key they
 * depend on and build their compare and hash on it.
 */
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Image/defn/vxImagePixelTypes.h"
#include "Components/Render/gl/vxRenStateMachine.h"

namespace akGR {

namespace {

vxRen::FBOInfo imageInfo(int width, int height)
{
    return vxRen::FBOInfo(width, height, false, false, false, vxRen::FBOInfo::kRGBA8);
}

// An empty key hashes as 0, so hashing needs no separate case for it.
std::uint32_t subKeyHash(const vxKRCache::Shim* shim)
{
    return shim && shim->keyData() ? shim->keyData()->hash() : 0;
}

}  // namespace

// Needs an initialised draw system: currentStateMachine() throws without one, and then no resource
// is made.
FBOResource::FBOResource(const vxRen::FBOInfo& info)
    : Sampler2DResource(info.width, info.height), mInfo(info), mTexture(currentStateMachine().createFBOTexture2D(info)),
      mOwned(true)
{
}

FBOResource::FBOResource(const vxRen::FBOInfo& info, vxRen::FBOTexture2D* texture)
    : Sampler2DResource(info.width, info.height), mInfo(info), mTexture(texture), mOwned(false)
{
}

FBOResource::~FBOResource()
{
    // A wrapped texture belongs to whoever passed it in; deleting it here would free it twice.
    if (mOwned)
        delete mTexture;
}

unsigned long FBOResource::onGetSize() const
{
    return mOwned ? vxRen::byteSize(mInfo) : 0;
}

// The base is initialised first, so the size is read from `image` before the move empties it.
ImageFBOKeyData::ImageFBOKeyData(akRES::ImageKey image)
    : FBOKeyData(imageInfo(image->xSize(), image->ySize())), mImage(std::move(image))
{
}

unsigned long ImageFBOKeyData::getPredeterminedSize() const
{
    // Four bytes per RGBA8 pixel: 256 by 128 gives 131072. The cast comes first so that the
    // product is not computed as int.
    return static_cast<unsigned long>(width()) * height() * 4;
}

void ImageFBOKeyData::onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const
{
    visitor.visit(mImage.shim());
}

int ImageFBOKeyData::onCompare(const KeyData* other) const
{
    return mImage.compare(static_cast<const ImageFBOKeyData&>(*other).mImage);
}

std::uint32_t ImageFBOKeyData::onHash() const
{
    const std::uint32_t words[2] = {getTypeHash(), subKeyHash(mImage.shim())};
    return vx::hashfunction(words, sizeof words);
}

void ImageFBOKeyData::onInitializeResource(vx::Reference<vxKRCache::Resource> resource) const
{
    const vx::Reference<vxImage::Image> image = mImage.access()->getImage();
    vxRen::FBOTexture2D* fbo = static_cast<FBOResource&>(*resource).getFBO();
    // The write takes its size from the key and its bytes from the image, so both sizes and the
    // four-byte pixel type must match. Otherwise the function returns quietly and the framebuffer
    // stays without the image's pixels.
    if (!image || !fbo || image->pixelType() != vxImage::PixelType_Byte4 || image->width() != width() ||
        image->height() != height())
        return;
    // Binding once makes the framebuffer exist before its texture is written.
    fbo->bind();
    fbo->unbind();
    fbo->enable(vxRen::FBOTexture2D::kColor);
    fbo->writePixels(0, 0, width(), height(), static_cast<char*>(image->rawData()));
    fbo->disable();
}

FBOTextureResource::FBOTextureResource(vxRen::FBOTexture2D* texture, vxRen::FBOTexture2D::Attachment attachment)
    : Sampler2DResource(texture->info().width, texture->info().height), mTexture(texture), mAttachment(attachment)
{
}

namespace {

// The key must not be empty: its shim is dereferenced unchecked.
const FBOKeyData& fboData(const FBOKey& key)
{
    return *static_cast<const FBOKeyData*>(key.shim()->keyData());
}

}  // namespace

FBOTextureKeyData::FBOTextureKeyData(FBOKey fbo, vxRen::FBOTexture2D::Attachment attachment)
    : Sampler2DKeyData(fboData(fbo).width(), fboData(fbo).height()), mFBO(std::move(fbo)), mAttachment(attachment)
{
}

void FBOTextureKeyData::onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const
{
    visitor.visit(mFBO.shim());
}

void FBOTextureKeyData::onResourceCleared()
{
    // Pairs with the lock taken in onCreateResource(); without it the framebuffer's entry would
    // stay locked after this texture is gone.
    mFBO.unlockResource();
}

int FBOTextureKeyData::onCompare(const KeyData* other) const
{
    const auto& that = static_cast<const FBOTextureKeyData&>(*other);
    // The framebuffer decides first, then the attachment, so two attachments of one framebuffer
    // are different keys. The hash below covers the same two values, which keeps equal keys on
    // equal hashes.
    if (const int order = mFBO.compare(that.mFBO))
        return order;
    return int(mAttachment) - int(that.mAttachment);
}

std::uint32_t FBOTextureKeyData::onHash() const
{
    vx::Hasher hasher;
    hasher.add(getTypeHash());
    hasher.add(subKeyHash(mFBO.shim()));
    hasher.add(static_cast<std::uint32_t>(mAttachment));
    return hasher.getHash();
}

vx::Reference<vxKRCache::Resource> FBOTextureKeyData::onCreateResource() const
{
    // Locked so that the framebuffer outlives this texture's resource.
    mFBO.lockResource();
    return new FBOTextureResource(mFBO.access()->getFBO(), mAttachment);
}

}  // namespace akGR
