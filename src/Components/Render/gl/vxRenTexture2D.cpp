/*
 * Uploads image pixels into one GL texture and binds it for drawing on a fixed unit. loadImage
 * picks the GL formats by pixel type and hands over to loadData, which creates the texture on its
 * first call; loadSubImage overwrites a rectangle of it. The active unit and the 2D binding are
 * context state shared with other drawing, so whatever is switched just for an upload is queried
 * first and put back.
 */
#include "Components/Render/gl/vxRenTexture2D.h"

#include "Components/GL/vxGLExtensions.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Components/Render/defn/vxRenDiagnostics.h"

#include <cstddef>

namespace vxRen {
namespace {

GLint integer(GLenum name)
{
    GLint value = 0;
    vx_glGetIntegerv(name, &value);
    return value;
}

}  // namespace

Texture2D::Texture2D(int unit, bool mipmap) : Sampler2D(mipmap)
{
    mUnit = unit;
}

Texture2D::~Texture2D()
{
    if (mName)
        vx_glDeleteTextures(1, &mName);
}

bool Texture2D::unitUsable() const
{
    return mUnit == 0 || vxGL::extensionExists(vxGL::kMultiTexture);
}

void Texture2D::enable()
{
    if (!unitUsable())
        return;
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    vx_glActiveTexture(GL_TEXTURE0 + mUnit);
    // Texture parameters in GL belong to the bound texture, so the bind comes first; it stays in
    // place after the return.
    vx_glBindTexture(GL_TEXTURE_2D, mName);
    applySamplingParameters();
    vx_glActiveTexture(active);
}

void Texture2D::disable()
{
    if (!unitUsable())
        return;
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    vx_glActiveTexture(GL_TEXTURE0 + mUnit);
    vx_glActiveTexture(active);
}

void Texture2D::readPixels(int, int, int, int, char*) {}

void Texture2D::loadData(const void* data, int width, int height, int internalFormat, unsigned int format,
                         unsigned int type)
{
    if (!unitUsable())
        return;
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    vx_glActiveTexture(GL_TEXTURE0 + mUnit);
    if (!mCreated) {
        // At GL's default alignment of 4, a grey row 5 pixels wide would be read as 8 bytes; 1
        // makes it 5, as packed rows need.
        vx_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        vx_glGenTextures(1, &mName);
        mCreated = true;
    }
    // Bindings are kept per unit, so this query belongs after the switch to mUnit; made earlier it
    // could give another unit's texture.
    const GLint bound = integer(GL_TEXTURE_BINDING_2D);
    vx_glBindTexture(GL_TEXTURE_2D, mName);
    vx_glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, data);
    if (mMipmap)
        vx_glGenerateMipmap(GL_TEXTURE_2D);
    mWidth = width;
    mHeight = height;
    vx_glBindTexture(GL_TEXTURE_2D, bound);
    vx_glActiveTexture(active);
}

void Texture2D::loadImage(const vxImage::Image* image)
{
    if (!image)
        return;
    mWidth = image->width();
    mHeight = image->height();
    mWrapS = image->wrapU();
    mWrapT = image->wrapV();
    switch (image->pixelType()) {
    case vxImage::PixelType_UChar:
        loadData(image->rawData(), mWidth, mHeight, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE);
        break;
    case vxImage::PixelType_Byte4:
        loadData(image->rawData(), mWidth, mHeight, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
        break;
    default:
        break;
    }
}

void Texture2D::loadSubImage(const vxImage::Image* image, int x, int y, int width, int rows)
{
    if (!image)
        return;
    GLenum format, type;
    std::size_t bytesPerPixel;
    switch (image->pixelType()) {
    case vxImage::PixelType_UChar:
        format = GL_LUMINANCE;
        type = GL_UNSIGNED_BYTE;
        bytesPerPixel = 1;
        break;
    case vxImage::PixelType_Byte4:
        format = GL_RGBA;
        type = GL_UNSIGNED_BYTE;
        bytesPerPixel = 4;
        break;
    case vxImage::PixelType_Float3:
        format = GL_RGB;
        type = GL_FLOAT;
        bytesPerPixel = 12;
        break;
    case vxImage::PixelType_Float4:
        format = GL_RGBA;
        type = GL_FLOAT;
        bytesPerPixel = 16;
        break;
    default:
        return;
    }
    if (type == GL_FLOAT && !vxGL::offersFloatTextures(vxGL::ContextOffer::current())) {
        debugChannelDraw().print("Float textures are not offered by this context: upload refused\n");
        return;
    }
    // The rows are read tightly packed at the given width: never past the image.
    const std::size_t pixels = std::size_t(image->width()) * std::size_t(image->height());
    // The sign tests come before the casts, where -1 would become a huge size_t. The pixel count
    // is what is bounded: a 4 × 4 image holds 16, so width 8 with 2 rows passes, while 3 rows
    // would need 24 and are refused.
    if (width < 0 || rows < 0 || std::size_t(width) * std::size_t(rows) > pixels)
        return;
    const GLint bound = integer(GL_TEXTURE_BINDING_2D);
    vx_glBindTexture(GL_TEXTURE_2D, mName);
    // Row offsets in size_t: a wide image's rows run past 32 bits.
    const auto* source = static_cast<const unsigned char*>(image->rawData());
    const std::size_t rowBytes = std::size_t(width) * bytesPerPixel;
    // One row per call keeps GL's row alignment out of play. With 3 grey pixels, rowBytes is 3 and
    // row 2 starts at byte 6.
    for (int r = 0; r < rows; ++r)
        vx_glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + r, width, 1, format, type, source + r * rowBytes);
    vx_glBindTexture(GL_TEXTURE_2D, bound);
}

}  // namespace vxRen
