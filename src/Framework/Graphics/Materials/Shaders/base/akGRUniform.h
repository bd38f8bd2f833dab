// akGR::Uniform and akGR::UniformT<T>, a shader's named inputs with typed
// values, and akGR::ProgramUniform(T), the per-program record of what was
// last uploaded, so that an unchanged value is not uploaded again.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Graphics/Resources/akGRShaderKeyData.h"

namespace vxGeom {
class Camera;
}
namespace vxRen {
class DeviceContext;
}

namespace akGR {

/// The upload record of one uniform in one linked program.
class ProgramUniform {
public:
    explicit ProgramUniform(const vxString::CString& name) : mName(name) {}
    virtual ~ProgramUniform() = default;
    ProgramUniform(const ProgramUniform&) = delete;
    ProgramUniform& operator=(const ProgramUniform&) = delete;

    /// Uploads the recorded value when it changed since the last upload.
    virtual void setInProgram(const ShaderProgramKey& key) = 0;

    const vxString::CString mName;
};

// Uploads into the key's program, which must be current.
void setUniform(const ShaderProgramKey& key, int location, const vxUtil::Color& value);
void setUniform(const ShaderProgramKey& key, int location, float value);
void setUniform(const ShaderProgramKey& key, int location, int value);
void setUniform(const ShaderProgramKey& key, int location, const vxLinear::Point& value);
void setUniform(const ShaderProgramKey& key, int location, const vxLinear::PointFlt& value);
void setUniform(const ShaderProgramKey& key, int location, const vxLinear::Normal& value);
void setUniform(const ShaderProgramKey& key, int location, const vxLinear::ProjMatrix& value);
void setUniform(const ShaderProgramKey& key, int location, const vxLinear::ProjMatrixFlt& value);

// Exact equality, as the upload records compare values.
bool sameValue(const vxUtil::Color& a, const vxUtil::Color& b);
inline bool sameValue(float a, float b)
{
    return a == b;
}
inline bool sameValue(int a, int b)
{
    return a == b;
}
bool sameValue(const vxLinear::Point& a, const vxLinear::Point& b);
bool sameValue(const vxLinear::PointFlt& a, const vxLinear::PointFlt& b);
bool sameValue(const vxLinear::Normal& a, const vxLinear::Normal& b);
bool sameValue(const vxLinear::ProjMatrix& a, const vxLinear::ProjMatrix& b);
bool sameValue(const vxLinear::ProjMatrixFlt& a, const vxLinear::ProjMatrixFlt& b);

template <class T>
class ProgramUniformT : public ProgramUniform {
public:
    ProgramUniformT(const vxString::CString& name, const T& value, int location)
        : ProgramUniform(name), mValue(value), mLocation(location)
    {
    }

    /// A uniform the program lacks (location -1, as when the driver removed
    /// it) is never uploaded.
    void setInProgram(const ShaderProgramKey& key) override
    {
        if (mChanged && mLocation != -1)
            setUniform(key, mLocation, mValue);
        mChanged = false;
    }

    T mValue;
    const int mLocation;
    bool mChanged = true;
};

/// A named shader input. Not reference counted: uniforms are members of
/// their shader, which lists them.
class Uniform {
public:
    explicit Uniform(const vxString::CString& name) : mName(name) {}
    virtual ~Uniform() = default;
    Uniform(const Uniform&) = delete;
    Uniform& operator=(const Uniform&) = delete;

    /// State uniforms recompute their value here; others do nothing.
    virtual void update(const vxGeom::Camera&, vxRen::DeviceContext&) {}
    /// A new record, owned by the caller, for the uniform's location in a
    /// linked program.
    virtual ProgramUniform* generateProgramUniform(int location) const = 0;
    /// Passes the value to the key's program, which must be current and set
    /// up by the uniform's shader.
    virtual void setInProgram(const ShaderProgramKey& key) const = 0;
    virtual void clear() {}

    const vxString::CString mName;
    /// Position in the shader's uniform list; -1 until its program inputs
    /// are set up.
    int mIndex = -1;
};

/// The record of uniform `index` in the key's program.
ProgramUniform& programUniform(const ShaderProgramKey& key, int index);

template <class T>
class UniformT : public Uniform {
public:
    UniformT(const vxString::CString& name, const T& value) : Uniform(name), mValue(value) {}

    ProgramUniform* generateProgramUniform(int location) const override
    {
        return new ProgramUniformT<T>(mName, mValue, location);
    }
    void setInProgram(const ShaderProgramKey& key) const override
    {
        auto& record = static_cast<ProgramUniformT<T>&>(programUniform(key, mIndex));
        if (!sameValue(record.mValue, mValue)) {
            record.mValue = mValue;
            record.mChanged = true;
        }
        record.setInProgram(key);
    }

    T mValue;
};

}  // namespace akGR
