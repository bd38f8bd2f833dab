// akGR::BlurFrame, a full-screen box blur of all four channels of a texture
// along one direction.
#pragma once

#include <memory>

namespace vxRen {
class DeviceContext;
}

namespace akGR {

/// Not a Shader: its program comes from the render engine's cache of named
/// code fragments ("vp_blur_frame", "fp_blur_frame") and it feeds its own
/// screen quad from client memory.
///
///     frame.enable(context, 1, 0, width, 8);  // source texture on unit 0
///     drawScreenAlignedQuad();                 // into the bound target
///     frame.disable();
class BlurFrame {
public:
    BlurFrame();
    ~BlurFrame();
    BlurFrame(const BlurFrame&) = delete;
    BlurFrame& operator=(const BlurFrame&) = delete;

    /// Makes the program current with the direction, the frame size in
    /// texels and the tap count, and enables the quad's arrays.
    void enable(vxRen::DeviceContext& context, float dirx, float diry, float frameSize, int taps);
    /// Disables the arrays and makes no program current.
    void disable();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace akGR
