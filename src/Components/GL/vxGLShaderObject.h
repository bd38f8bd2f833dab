// vxGL::ShaderObject, one compiled GLSL ES shader, and the compile step.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/GL/vxGL.h"

namespace vxGL {

/// Creates a shader of the type from the zero-terminated source strings (GL
/// joins them in order) and compiles it. The driver's log is printed on the GL
/// channel, and a failed compile with its sources; the name is returned in
/// every case, so a failure shows later as a failed link. The label serves
/// other GL builds.
GLuint createShaderObject(const char* label, int count, const char** sources, GLenum type);

class ShaderObject : public vx::ReferenceCount {
public:
    /// The GL shader type itself.
    enum Type : GLenum { kVertex = GL_VERTEX_SHADER, kFragment = GL_FRAGMENT_SHADER };

    explicit ShaderObject(Type type) : mType(type) {}
    ~ShaderObject() override;
    ShaderObject(const ShaderObject&) = delete;
    ShaderObject& operator=(const ShaderObject&) = delete;

    void compile(int count, const char** sources, const char* label);

    Type type() const { return mType; }
    /// 0 until compiled.
    GLuint name() const { return mName; }

private:
    Type mType;
    GLuint mName = 0;
};

}  // namespace vxGL
