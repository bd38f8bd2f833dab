#include "Framework/Graphics/akGRTextureRenderTarget.h"

#include "Components/Image/defn/vxImagePixelTypes.h"
#include "Framework/Support/akSupportDebugPrint.h"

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

void TextureRenderTarget::readPixels(vx::Reference<vxImage::Image> image)
{
    const vxRen::FBOInfo& info = mFBO->info();
    if (!image || image->pixelType() != vxImage::PixelType_Byte4)
        return;
    if (image->width() != info.width || image->height() != info.height)
        image->resize(info.width, info.height);
    mFBO.access()->getFBO()->readPixels(0, 0, info.width, info.height, static_cast<char*>(image->rawData()));
}

}  // namespace akGR
