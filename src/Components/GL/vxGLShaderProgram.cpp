/*
 * Takes a GL program from attached shaders through linking to setting its uniforms. Shaders are
 * attached before link(), which also settles the locations the lookups return. The setters write
 * to whichever program is in use, so enable() has to come before them.
 */
#include "Components/GL/vxGLShaderProgram.h"

#include "Components/GL/vxGLDebug.h"
#include "Components/GL/vxGLShaderObject.h"

#include <vector>

namespace vxGL {

bool linkProgram(GLuint program)
{
    vx_glLinkProgram(program);
    GLint logLength = 0;
    vx_glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 1) {
        std::vector<char> log(logLength);
        vx_glGetProgramInfoLog(program, logLength, nullptr, log.data());
        debugChannel().print("GLSL Program Error %s\n", log.data());
    }
    GLint linked = 0;
    vx_glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        debugChannel().print("GLSL Program link status is 0\n");
        return false;
    }
    return true;
}

ShaderProgram::ShaderProgram() : mName(vx_glCreateProgram()) {}

ShaderProgram::~ShaderProgram()
{
    vx_glDeleteProgram(mName);
}

void ShaderProgram::attach(ShaderObject& shader)
{
    // An uncompiled shader still has name 0, which GL refuses with an error, so compile() has to
    // run first.
    vx_glAttachShader(mName, shader.name());
}

bool ShaderProgram::link(const char*)
{
    mLinked = linkProgram(mName);
    return mLinked;
}

void ShaderProgram::enable()
{
    vx_glUseProgram(mName);
    // Records this object's own calls only; enabling another program does not clear it.
    mEnabled = true;
}

void ShaderProgram::disable()
{
    vx_glUseProgram(0);
    mEnabled = false;
}

int ShaderProgram::getAttributeLocation(const char* name) const
{
    return vx_glGetAttribLocation(mName, name);
}

int ShaderProgram::getUniformLocation(const char* name) const
{
    return vx_glGetUniformLocation(mName, name);
}

void ShaderProgram::setUniform(int location, int value)
{
    vx_glUniform1i(location, value);
}

void ShaderProgram::setUniform(int location, float value)
{
    vx_glUniform1f(location, value);
}

void ShaderProgram::setUniform(int location, const vxLinear::Point& value)
{
    vx_glUniform3f(location, float(value.mX), float(value.mY), float(value.mZ));
}

void ShaderProgram::setUniform(int location, const vxLinear::Normal& value)
{
    vx_glUniform3f(location, float(value.mX), float(value.mY), float(value.mZ));
}

void ShaderProgram::setUniform(int location, const vxLinear::ProjMatrixFlt& value)
{
    // GL_FALSE is the only transpose value ES 2 accepts. GL takes the first four stored floats as
    // the first column.
    vx_glUniformMatrix4fv(location, 1, GL_FALSE, &value.m[0][0]);
}

void ShaderProgram::setUniform(int location, const vxUtil::Color& value)
{
    // Reads four floats starting at red, so the colour's four components must stay adjacent floats
    // in memory.
    vx_glUniform4fv(location, 1, &value.red);
}

// A name the linked program lacks gives location -1, which GL ignores silently, so setting a
// uniform the shader compiler dropped has no effect.
void ShaderProgram::setUniform(const char* name, int value)
{
    setUniform(getUniformLocation(name), value);
}

void ShaderProgram::setUniform(const char* name, float value)
{
    setUniform(getUniformLocation(name), value);
}

void ShaderProgram::setUniform(const char* name, float a, float b)
{
    vx_glUniform2f(getUniformLocation(name), a, b);
}

void ShaderProgram::setUniform(const char* name, const vxLinear::ProjMatrixFlt& value)
{
    setUniform(getUniformLocation(name), value);
}

void ShaderProgram::setUniform(const char* name, const vxUtil::Color& value)
{
    setUniform(getUniformLocation(name), value);
}

}  // namespace vxGL
