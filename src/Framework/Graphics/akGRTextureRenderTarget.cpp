#include "Framework/Graphics/akGRTextureRenderTarget.h"

#include "Components/Image/defn/vxImagePixelTypes.h"
#include "Components/GL/vxGL.h"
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
    // Read aside first: a framebuffer that went incomplete, or a context
    // that was lost, must not leave the image half written.
    mFBO->bind();
    const bool complete = vx_glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    mFBO->unbind();
    std::vector<char> texels(std::size_t(std::max(info.width, 0)) * std::max(info.height, 0) * 4);
    // Earlier errors are not this read's (bounded: a lost context may keep
    // reporting itself).
    for (int i = 0; i < 8 && vx_glGetError() != GL_NO_ERROR; ++i) {
    }
    if (complete)
        mFBO.access()->getFBO()->readPixels(0, 0, info.width, info.height, texels.data());
    if (!complete || vx_glGetError() != GL_NO_ERROR) {
        akSupport::DebugPrint trace("readPixels", akSupport::kDebugGraphicsDraw);
        trace("TextureRenderTarget %s: the framebuffer could not be read", mName.asUTF8());
        return false;
    }
    if (image->width() != info.width || image->height() != info.height)
        image->resize(info.width, info.height);
    std::copy(texels.begin(), texels.end(), static_cast<char*>(image->rawData()));
    return true;
}

}  // namespace akGR
