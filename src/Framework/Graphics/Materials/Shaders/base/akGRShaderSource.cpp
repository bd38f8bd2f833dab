/*
 * Returns two strings, the ES define first so that the source after it sees it.
 */
#include "Framework/Graphics/Materials/Shaders/base/akGRShaderSource.h"

#include "Framework/Graphics/Resources/akGRShaderKeyData.h"

namespace akGR {

vx::list<vxString::CString> shaderSource(const char* source)
{
    return {vxString::CString(kESDefine), vxString::CString(source)};
}

}  // namespace akGR
