// vxGL::ShaderProgram, one linked GL program with its uniform setters, and
// the link step.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Components/GL/vxGL.h"

namespace vxGL {

class ShaderObject;

/// Links the program; the driver's log is printed on the GL channel, also
/// after a successful link. False when the link failed.
bool linkProgram(GLuint program);

class ShaderProgram : public vx::ReferenceCount {
public:
    /// Creates the GL program.
    ShaderProgram();
    ~ShaderProgram() override;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// The program does not keep the shader alive: the caller keeps it
    /// referenced until the link.
    void attach(ShaderObject& shader);
    /// The label serves other GL builds.
    bool link(const char* label);

    void enable();
    void disable();

    GLuint name() const { return mName; }
    bool linked() const { return mLinked; }
    bool enabled() const { return mEnabled; }

    /// -1 when absent.
    int getAttributeLocation(const char* name) const;
    int getUniformLocation(const char* name) const;

    // By location, on the current program. Points and normals are narrowed to
    // floats; a matrix goes as its sixteen floats in stored order.
    void setUniform(int location, int value);
    void setUniform(int location, float value);
    void setUniform(int location, const vxLinear::Point& value);
    void setUniform(int location, const vxLinear::Normal& value);
    void setUniform(int location, const vxLinear::ProjMatrixFlt& value);
    void setUniform(int location, const vxUtil::Color& value);

    // By name: the location is looked up on every call.
    void setUniform(const char* name, int value);
    void setUniform(const char* name, float value);
    void setUniform(const char* name, float a, float b);
    void setUniform(const char* name, const vxLinear::ProjMatrixFlt& value);
    void setUniform(const char* name, const vxUtil::Color& value);

private:
    GLuint mName;
    bool mLinked = false;
    bool mEnabled = false;
};

}  // namespace vxGL
