// The GLSL ES sources of the planar projection: an image projected from a
// projector camera onto the first surface it meets.
#pragma once

namespace akGR::glsl {

/// Inputs "vertices"; uniforms "mvp", "projv" (world to the projector's eye),
/// "projpn" (the projector's eye to its clip space moved to 0..1).
extern const char* const kPlanarProjectionVertex;
/// Uniforms "color" (the image) and "depth" (the projector's depth map): the
/// image inside its unit square, within the projector's depth range and on
/// the first surface; transparent black elsewhere.
extern const char* const kPlanarProjectionFragment;

}  // namespace akGR::glsl
