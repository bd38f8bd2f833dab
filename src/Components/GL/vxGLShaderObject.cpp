/*
 * Compiles GLSL ES source into a GL shader, reports the driver's log, and holds the shader's name
 * until a new compile or destruction deletes it.
 */
#include "Components/GL/vxGLShaderObject.h"

#include "Components/GL/vxGLDebug.h"

#include <vector>

namespace vxGL {

GLuint createShaderObject(const char*, int count, const char** sources, GLenum type)
{
    const GLuint shader = vx_glCreateShader(type);
    vx_glShaderSource(shader, count, sources, nullptr);
    vx_glCompileShader(shader);

    GLint logLength = 0;
    vx_glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // The length counts the terminating zero, so 1 means an empty log, and the filled buffer can
    // be printed as a string.
    if (logLength > 1) {
        std::vector<char> log(logLength);
        vx_glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        debugChannel().print("Shader infolog:\n%s\n", log.data());
    }
    GLint compiled = 0;
    vx_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        debugChannel().print("Shader compile failed\n");
        for (int i = 0; i < count; ++i)
            debugChannel().print("Shader source:\n%s\n", sources[i]);
    }
    return shader;
}

ShaderObject::~ShaderObject()
{
    // GL only flags a shader that is still attached to a program, and frees it once no program
    // holds it.
    if (mName)
        vx_glDeleteShader(mName);
}

void ShaderObject::compile(int count, const char** sources, const char* label)
{
    // A second compile replaces the first shader rather than leaking it.
    if (mName)
        vx_glDeleteShader(mName);
    mName = createShaderObject(label, count, sources, mType);
}

}  // namespace vxGL
