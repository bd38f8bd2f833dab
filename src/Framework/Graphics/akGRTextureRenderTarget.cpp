#include "Framework/Graphics/akGRTextureRenderTarget.h"

#include "Components/GL/vxGL.h"
#include "Components/Image/defn/vxImagePixelTypes.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <algorithm>
#include <vector>

namespace akGR {

void TextureRenderTarget::log() const
{
    akSupport::DebugPrint trace("log", akSupport::kDebugGraphicsDraw);
    trace("TexureRenderTarget: %s", mName.asUTF8());
}

void TextureRenderTarget::bind()
{
    akSupport::DebugPrint trace("bind", akSupport::kDebugGraphicsDraw);
    trace("TextureRenderTarget bind");
    mFBO->bind();
    mBound = true;
}

void TextureRenderTarget::unbind()
{
    akSupport::DebugPrint trace("unbind", akSupport::kDebugGraphicsDraw);
    trace("TextureRenderTarget unbind");
    if (mResolveWhenRead)
        mFBO->unbindUnresolved();
    else
        mFBO->unbind();
    mBound = false;
}

void TextureRenderTarget::writePixels(vx::Reference<vxImage::Image> image)
{
    const vxRen::FBOInfo& info = mFBO->info();
    if (!image || image->pixelType() != vxImage::PixelType_Byte4 || image->width() < info.width ||
        image->height() < info.height)
        return;
    // Binding once makes the framebuffer exist before its texture is written.
    mFBO->bind();
    mFBO->unbind();
    mFBO->enable();
    mFBO.access()->getFBO()->writePixels(0, 0, info.width, info.height, static_cast<char*>(image->rawData()));
    mFBO->disable();
}

bool TextureRenderTarget::readPixels(vx::Reference<vxImage::Image> image)
{
    const vxRen::FBOInfo& info = mFBO->info();
    if (!image || image->pixelType() != vxImage::PixelType_Byte4)
        return false;
    // Read into a buffer of our own first: a failed read must not leave a
    // half-written or resized image behind.
    std::vector<char> texels(std::size_t(info.width) * std::size_t(info.height) * 4);
    if (!readRows(0, info.height, texels.data()))
        return false;
    if (image->width() != info.width || image->height() != info.height)
        image->resize(info.width, info.height);
    std::copy(texels.begin(), texels.end(), static_cast<char*>(image->rawData()));
    return true;
}

bool TextureRenderTarget::readRows(int first, int count, char* out)
{
    const vxRen::FBOInfo& info = mFBO->info();
    if (first < 0 || count < 0 || count > info.height - first)
        return false;
    // Errors already pending are not this read's; an incomplete framebuffer
    // makes the read itself fail. Binding the framebuffer to ask would
    // resolve a multisampled one again.
    for (int i = 0; i < 16 && vx_glGetError() != GL_NO_ERROR; ++i) {
    }
    mFBO.access()->getFBO()->readPixels(0, first, info.width, count, out);
    return vx_glGetError() == GL_NO_ERROR;
}

}  // namespace akGR
