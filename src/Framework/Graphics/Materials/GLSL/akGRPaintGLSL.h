// The GLSL ES sources of the texture-space paint and chart-fill shaders.
// Program keys hold sources by address: these are the texts themselves.
#pragma once

namespace akGR::glsl {

extern const char* const kPaintVertex;
extern const char* const kPaintFragment;
extern const char* const kFillChartVertex;
extern const char* const kFillChartFragment;

}  // namespace akGR::glsl
