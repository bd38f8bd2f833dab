// akGR::TextureRenderTarget, drawing into a keyed off-screen framebuffer.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"

namespace vxRen {
class DeviceContext;
}

namespace akGR {

class TextureRenderTarget : public vx::ReferenceCount {
public:
    TextureRenderTarget(vxRen::DeviceContext* context, FBOKey fbo) : mContext(context), mFBO(std::move(fbo)) {}

    /// Draws into the framebuffer, locked in the cache until unbind().
    void bind();
    void unbind();
    bool isBound() const { return mBound; }

    /// Writes the image's RGBA bytes over the whole colour texture. Refused
    /// for another pixel type or an image smaller than the framebuffer.
    void writePixels(vx::Reference<vxImage::Image> image);

    vxRen::DeviceContext* deviceContext() const { return mContext; }
    const FBOKey& fbo() const { return mFBO; }

private:
    vxRen::DeviceContext* mContext;
    FBOKey mFBO;
    bool mBound = false;
};

}  // namespace akGR
