// akGR::shaderSource, a GLSL ES source as the named-fragment program cache
// takes it.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/String/vxStringCString.h"

namespace akGR {

/// "#define VX_GLAPI_ES\n", then the source.
vx::list<vxString::CString> shaderSource(const char* source);

}  // namespace akGR
