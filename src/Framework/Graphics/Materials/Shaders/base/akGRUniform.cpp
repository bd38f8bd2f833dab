/*
 * Uploads values to the program behind a key, compares values and finds the record a program keeps
 * for a uniform. Each call reaches the program or its records through the key's cached resource.
 * Float points and double matrices are first converted to the type of another overload, which does
 * the upload.
 */
#include "Framework/Graphics/Materials/Shaders/base/akGRUniform.h"

#include "Components/GL/vxGLShaderProgram.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRProgramInputs.h"

namespace akGR {

namespace {

// The reference is good only while the resource lives; between enable and disable the shader's
// lock keeps it in the cache.
vxGL::ShaderProgram& programOf(const ShaderProgramKey& key)
{
    return *key.access()->program();
}

}  // namespace

void setUniform(const ShaderProgramKey& key, int location, const vxUtil::Color& value)
{
    programOf(key).setUniform(location, value);
}

void setUniform(const ShaderProgramKey& key, int location, float value)
{
    programOf(key).setUniform(location, value);
}

void setUniform(const ShaderProgramKey& key, int location, int value)
{
    programOf(key).setUniform(location, value);
}

void setUniform(const ShaderProgramKey& key, int location, const vxLinear::Point& value)
{
    programOf(key).setUniform(location, value);
}

void setUniform(const ShaderProgramKey& key, int location, const vxLinear::PointFlt& value)
{
    // The explicit Point selects the other overload; passing the value as it is would call this
    // function again without end.
    setUniform(key, location, vxLinear::Point(value));
}

void setUniform(const ShaderProgramKey& key, int location, const vxLinear::Normal& value)
{
    programOf(key).setUniform(location, value);
}

void setUniform(const ShaderProgramKey& key, int location, const vxLinear::ProjMatrix& value)
{
    // Double matrices that differ only beyond float precision upload as the same values.
    setUniform(key, location, vxLinear::ProjMatrixFlt(value));
}

void setUniform(const ShaderProgramKey& key, int location, const vxLinear::ProjMatrixFlt& value)
{
    programOf(key).setUniform(location, value);
}

bool sameValue(const vxUtil::Color& a, const vxUtil::Color& b)
{
    // Exact comparison, here and below: the smallest change counts as a new value, and a NaN
    // component differs even from itself.
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool sameValue(const vxLinear::Point& a, const vxLinear::Point& b)
{
    return a.mX == b.mX && a.mY == b.mY && a.mZ == b.mZ;
}

bool sameValue(const vxLinear::PointFlt& a, const vxLinear::PointFlt& b)
{
    return a.mX == b.mX && a.mY == b.mY && a.mZ == b.mZ;
}

bool sameValue(const vxLinear::Normal& a, const vxLinear::Normal& b)
{
    return a.mX == b.mX && a.mY == b.mY && a.mZ == b.mZ;
}

bool sameValue(const vxLinear::ProjMatrix& a, const vxLinear::ProjMatrix& b)
{
    return a == b;
}

bool sameValue(const vxLinear::ProjMatrixFlt& a, const vxLinear::ProjMatrixFlt& b)
{
    return a == b;
}

ProgramUniform& programUniform(const ShaderProgramKey& key, int index)
{
    // The index is the mIndex given by setupProgram, which must have run for this program so that
    // its inputs exist.
    return *key.access()->inputs()->mUniforms[index];
}

}  // namespace akGR
