// akGR::DrawSystem, the draw service of a document: it owns the device
// context and readies GL before anything is drawn.
#pragma once

#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"

namespace akGR {

/// Found in the current call information (akSupport::ci()) under its own type.
class DrawSystem {
public:
    DrawSystem() = default;
    /// Releases the device context; needs the GL context current when it
    /// was initialised.
    ~DrawSystem();
    DrawSystem(const DrawSystem&) = delete;
    DrawSystem& operator=(const DrawSystem&) = delete;

    /// Resolves the GL extensions once per process and, on the first call,
    /// initialises the device context and sets the vertex-buffer limits.
    /// Needs the GL context current.
    void initialize();
    DeviceContext& getDeviceContext() { return mDeviceContext; }
    /// A new target drawing into the key's framebuffer with this device
    /// context; not bound.
    vx::Reference<TextureRenderTarget> createTextureRenderTarget(FBOKey fbo)
    {
        return new TextureRenderTarget(&mDeviceContext, std::move(fbo));
    }

private:
    DeviceContext mDeviceContext;
};

/// The draw system of the current call information, or null.
DrawSystem* currentDrawSystem();

}  // namespace akGR
