/*
 * Turns a keyed image into a GL texture held by the resource cache. A key orders and hashes by its
 * image key and mipmap flag, so equal requests meet in one resource; when that resource is needed,
 * the key fetches the image and the resource uploads it. A texture's size can be asked of the
 * image key beforehand, and that figure goes through the same mipmap rule as the resource's own
 * size.
 */
#include "Framework/Graphics/Resources/akGRTextureKeyData.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/GL/vxGL.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Components/Render/gl/vxRenTexture2D.h"

namespace akGR {

unsigned long mipmappedSize(unsigned long bytes, bool mipmap)
{
    // 300 bytes with mipmaps give 399.9, cut to 399; without them the count is unchanged.
    return static_cast<unsigned long>(static_cast<double>(bytes) * (mipmap ? 1.333 : 1.0));
}

TextureResource::TextureResource(vx::Reference<vxImage::Image> image, bool mipmap)
    : Sampler2DResource(image ? image->width() : 0, image ? image->height() : 0),
      mTexture(currentStateMachine().createTexture2D(mipmap)),
      mSize(image ? mipmappedSize(static_cast<unsigned long>(image->width()) * image->height() * image->sizeofPixel(),
                                  mipmap)
                  : 0)
{
    // A missing image leaves the texture empty.
    if (!image)
        return;
    if (image->pixelType() == vxImage::PixelType_Byte4)
        mTexture->loadImage(image.get());
    else if (image->pixelType() == vxImage::PixelType_Float && image->rawData())
        // GL ES 2 wants the internal format equal to the format.
        mTexture->loadData(image->rawData(), image->width(), image->height(), GL_LUMINANCE, GL_LUMINANCE, GL_FLOAT);
}

TextureResource::~TextureResource() = default;

vxRen::Sampler2D* TextureResource::getSampler2D()
{
    return mTexture.get();
}

// The base is initialised before mImage, so both sizes are read before the key is moved from.
TextureKeyData::TextureKeyData(akRES::ImageKey image, bool mipmap)
    : Sampler2DKeyData(image->xSize(), image->ySize()), mImage(std::move(image)), mMipmap(mipmap)
{
}

bool TextureKeyData::hasPredeterminedSize() const
{
    const vxKRCache::KeyData* image = mImage.shim()->keyData();
    return image && image->hasPredeterminedSize();
}

unsigned long TextureKeyData::getPredeterminedSize() const
{
    // Call only after hasPredeterminedSize() has answered true: the key data is not checked for
    // null here.
    return mipmappedSize(mImage.shim()->keyData()->getPredeterminedSize(), mMipmap);
}

void TextureKeyData::onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const
{
    visitor.visit(mImage.shim());
}

int TextureKeyData::onCompare(const KeyData* other) const
{
    const auto& that = static_cast<const TextureKeyData&>(*other);
    if (const int order = mImage.compare(that.mImage))
        return order;
    return int(mMipmap) - int(that.mMipmap);
}

std::uint32_t TextureKeyData::onHash() const
{
    // Hashes the same two values that onCompare looks at, so equal keys hash alike.
    vx::Hasher hasher;
    hasher.add(getTypeHash());
    hasher.add(mImage ? mImage.shim()->keyData()->hash() : 0);
    hasher.add(mMipmap ? 1 : 0);
    return hasher.getHash();
}

vx::Reference<vxKRCache::Resource> TextureKeyData::onCreateResource() const
{
    return new TextureResource(mImage.access()->getImage(), mMipmap);
}

}  // namespace akGR
