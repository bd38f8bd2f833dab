// akDMG::rasterizeGeometry, one geometry drawn with one shader into one
// off-screen framebuffer, keeping what the framebuffer already holds.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"

namespace akGR {
struct DrawContext;
class Geometry;
class Shader;
}  // namespace akGR

namespace akDMG {

/// Draws the geometry once with the shader into the framebuffer through a
/// camera whose world is the framebuffer's pixels (x and y from 0 to its
/// width and height, depth -1 to 1), in a scene without depth testing,
/// without clearing. The item is emitted under the context and the owner
/// key, beside the owner's earlier items; the caller deletes the owner's
/// draw data when done. The draw system's active scene is kept.
void rasterizeGeometry(akGR::DrawContext& context, vx::Reference<akGR::Geometry> geometry, akGR::FBOKey fbo,
                       akGR::Shader* shader, void* owner);

}  // namespace akDMG
