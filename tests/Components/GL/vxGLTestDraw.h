// A flat-coloured triangle drawn with the engine's program class, for the GL
// tests that need something drawn.
#pragma once

#include "Components/GL/vxGLShaderObject.h"
#include "Components/GL/vxGLShaderProgram.h"

namespace vxTest {

inline const char* const kFlatVertex = "attribute vec2 position;\n"
                                       "uniform mat4 transform;\n"
                                       "void main() { gl_Position = transform * vec4(position, 0.0, 1.0); }\n";
inline const char* const kFlatFragment = "precision mediump float;\n"
                                         "uniform vec4 color;\n"
                                         "void main() { gl_FragColor = color; }\n";

/// A linked program drawing in one colour; the shaders live with it.
struct FlatProgram {
    vx::Reference<vxGL::ShaderObject> vertex = new vxGL::ShaderObject(vxGL::ShaderObject::kVertex);
    vx::Reference<vxGL::ShaderObject> fragment = new vxGL::ShaderObject(vxGL::ShaderObject::kFragment);
    vx::Reference<vxGL::ShaderProgram> program = new vxGL::ShaderProgram;

    FlatProgram()
    {
        const char* vs[] = {"#define VX_GLAPI_ES\n", kFlatVertex};
        const char* fs[] = {"#define VX_GLAPI_ES\n", kFlatFragment};
        vertex->compile(2, vs, "flat");
        fragment->compile(2, fs, "flat");
        program->attach(*vertex);
        program->attach(*fragment);
        program->link("flat");
    }

    /// Draws the triangle (in clip coordinates) with the colour.
    void draw(const float (&corners)[6], const vxUtil::Color& color)
    {
        program->enable();
        program->setUniform("transform", vxLinear::ProjMatrixFlt::Identity);
        program->setUniform("color", color);
        const int position = program->getAttributeLocation("position");
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisableVertexAttribArray(position);
        program->disable();
    }
};

}  // namespace vxTest
