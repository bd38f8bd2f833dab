// akGR::imageProcess, a shader run over the whole of a framebuffer: an
// image-filter pass.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"

namespace vxRen {
class DeviceContext;
}

namespace akGR {

class Shader;

/// Clears the key's framebuffer to transparent black and draws one
/// rectangle over it, in pixels with texture coordinates 0 to 1, with the
/// shader, without depth or blending. Every state and matrix is restored;
/// the device viewport is left at the framebuffer's size.
void imageProcess(vxRen::DeviceContext& context, vx::Reference<Shader> shader, const FBOKey& fbo);

}  // namespace akGR
