#include "Framework/Graphics/akGRTextureRenderTarget.h"

#include "Components/Image/defn/vxImagePixelTypes.h"

namespace akGR {

void TextureRenderTarget::bind()
{
    mFBO->bind();
    mBound = true;
}

void TextureRenderTarget::unbind()
{
    mFBO->unbind();
    mBound = false;
}

void TextureRenderTarget::writePixels(vx::Reference<vxImage::Image> image)
{
    const vxRen::FBOInfo& info = static_cast<const FBOKeyData*>(mFBO.shim()->keyData())->info();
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

}  // namespace akGR
