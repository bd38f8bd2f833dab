// akGR::TextureRenderTarget, a render target drawing into a keyed off-screen
// framebuffer.
#pragma once

#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"
#include "Framework/Graphics/akGRRenderTarget.h"

namespace akGR {

/// The framebuffer is locked in the cache between bind and unbind and
/// between lockResource and unlockResource.
class TextureRenderTarget : public RenderTarget {
public:
    /// Made by the draw system with its device context.
    TextureRenderTarget(vxRen::DeviceContext* context, FBOKey fbo) : mContext(context), mFBO(std::move(fbo)) {}

    void log() const override;
    /// Draws into the framebuffer, remembering what was bound.
    void bind() override;
    /// Binds again what was bound before; resolves a multisampled
    /// framebuffer unless asked to resolve it when read.
    void unbind() override;
    /// Leaves a multisampled framebuffer unresolved after drawing until
    /// resolve() or readPixels: a driver that draws on threads of its own
    /// makes the resolve wait for the drawing, which the caller can then
    /// let finish first (see vxGL::Fence).
    void resolveWhenRead() { mResolveWhenRead = true; }
    /// Inside lockResource and unlockResource.
    void resolve() { mFBO.access()->getFBO()->resolve(); }
    bool isBound() const { return mBound; }

    void lockResource() { mFBO.lockResource(); }
    void unlockResource() { mFBO.unlockResource(); }
    /// Writes the image's RGBA bytes over the whole colour texture. Refused
    /// for another pixel type or an image smaller than the framebuffer.
    void writePixels(vx::Reference<vxImage::Image> image);
    /// Reads the colour texture as RGBA bytes, lowest row first, resizing
    /// the image to the framebuffer first when its size differs. False, the
    /// image untouched, for another pixel type or when GL cannot read the
    /// framebuffer (incomplete, or the context lost).
    bool readPixels(vx::Reference<vxImage::Image> image);
    /// Reads `count` rows of the colour texture from row `first` (the lowest
    /// is 0) as RGBA bytes, lowest row first, into `out`, which holds `count`
    /// rows of the framebuffer's width. False for rows outside the
    /// framebuffer or when GL cannot read them; `out` may then be partly
    /// written.
    bool readRows(int first, int count, char* out);

    vxRen::DeviceContext* deviceContext() const { return mContext; }
    const FBOKey& fbo() const { return mFBO; }

private:
    vxRen::DeviceContext* mContext;
    FBOKey mFBO;
    bool mBound = false;
    bool mResolveWhenRead = false;
};

}  // namespace akGR
