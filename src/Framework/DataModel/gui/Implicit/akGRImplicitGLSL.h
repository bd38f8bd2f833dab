// The GLSL ES sources of the implicit module's shaders: the body's surface,
// the two x-ray fades and the textured widget's fragment stage. Program
// keys hold sources by address: these are the texts themselves.
#pragma once

namespace akGR::glsl {

extern const char* const kImplicitVertex;
extern const char* const kImplicitFragment;
extern const char* const kXrayFragment;
extern const char* const kUVXrayVertex;
extern const char* const kUVXrayFragment;
extern const char* const kUVWidgetFragment;

}  // namespace akGR::glsl
