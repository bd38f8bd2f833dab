// The shader mappings: which shader draws a draw item in each pass of a
// frame. Each makes a new shader, except that the material mapping (and the
// x-ray ones on it) answers an item's own shader.
#pragma once

#include "Framework/Graphics/Materials/akGRShaderMapping.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"

namespace akGR {

/// The item's own shader; else for a texture material a texture shader of
/// the material's image (none for another material); else a texture shader
/// of the item's image or sampler key when one has data; else a solid
/// colour. The item colour is the shader colour; the colour multiplier's
/// alpha is the item's for an inactive item with its own shader or a
/// texture material, else 1.
vx::Reference<Shader> materialMapping(DeviceContext& context, DrawItem& item);
/// As the material mapping.
vx::Reference<Shader> xrayFrontMapping(DeviceContext& context, DrawItem& item);
/// As the material mapping, at a quarter of the alpha.
vx::Reference<Shader> xrayBehindMapping(DeviceContext& context, DrawItem& item);
/// A texture shader for a textured item (UVs and a key with data), else a
/// solid colour, in the item colour at a quarter of the alpha.
vx::Reference<Shader> selectedFrontMapping(DeviceContext& context, DrawItem& item);
/// The same test: a textured item in black, another in its colour, at a
/// tenth of the alpha.
vx::Reference<Shader> selectedBehindMapping(DeviceContext& context, DrawItem& item);
/// Black at alpha 0.63.
vx::Reference<Shader> shadowMapping(DeviceContext& context, DrawItem& item);
/// Opaque red without polygon offset.
vx::Reference<Shader> depthMapMapping(DeviceContext& context, DrawItem& item);
/// The variance-map shader, writing without blending into the target, and
/// without polygon offset.
vx::Reference<Shader> varianceMapMapping(DeviceContext& context, DrawItem& item);

}  // namespace akGR
