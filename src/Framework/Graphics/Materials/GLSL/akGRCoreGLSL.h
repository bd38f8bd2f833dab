// The GLSL ES sources of the core, blur and variance-map shaders. Program
// keys hold sources by address: these are the texts themselves. The blurs
// take at most 128 taps, as GL ES 2.0 loops need a constant bound.
#pragma once

namespace akGR::glsl {

extern const char* const kBackgroundVertex;
extern const char* const kBackgroundFragment;
extern const char* const kLambertVertex;
extern const char* const kLambertFragment;
extern const char* const kSolidColorVertex;
extern const char* const kSolidColorFragment;
extern const char* const kUVTextureVertex;
extern const char* const kUVTextureFragment;
extern const char* const kVertexColorVertex;
extern const char* const kVertexColorFragment;
extern const char* const kVarianceMapVertex;
extern const char* const kVarianceMapFragment;
extern const char* const kBlurVertex;
extern const char* const kBlurFragment;
extern const char* const kBlurFrameVertex;
extern const char* const kBlurFrameFragment;

}  // namespace akGR::glsl
