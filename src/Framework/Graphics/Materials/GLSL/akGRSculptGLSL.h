// The GLSL ES sources of the sculpt mesh's modelling, photo-room and
// ground-plane shaders. Program keys hold sources by address: these are the
// texts themselves.
#pragma once

namespace akGR::glsl {

extern const char* const kSculptVertex;
extern const char* const kSculptFragment;
extern const char* const kRenderVertex;
extern const char* const kRenderFragment;
extern const char* const kGroundPlaneVertex;
extern const char* const kGroundPlaneFragment;

}  // namespace akGR::glsl
