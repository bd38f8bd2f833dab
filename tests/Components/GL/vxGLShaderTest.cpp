/*
 * Builds shader programs in a live GL ES context and checks what the debug channel prints, which
 * colours reach a framebuffer and which names GL still knows afterwards. FlatProgram supplies a
 * working program: its vertex shader is paired with a broken fragment shader to make a link fail,
 * and a fresh one built afterwards shows that the failure did no lasting harm. It compiles and
 * links in its constructor, so a capture has to begin before one is made.
 */
#include "Components/GL/vxGLDebug.h"
#include "Components/GL/vxGLFrameBufferObject.h"
#include "Components/GL/vxGLTestDraw.h"
#include "Components/GL/vxGLTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Shader = vxTest::GLTest;
using vxGL::ShaderObject;
using vxGL::ShaderProgram;

TEST_F(Shader, ACleanCompileAndLinkPrintNothing)
{
    vxTest::ChannelCapture capture(vxGL::debugChannel());
    vxTest::FlatProgram flat;
    // Checked along with the output, since a silent failure would also print nothing.
    EXPECT_TRUE(flat.program->linked());
    EXPECT_EQ(capture.text().find("failed"), std::string::npos) << capture.text();
    EXPECT_EQ(capture.text().find("status is 0"), std::string::npos) << capture.text();
}

// The driver's log reaches the channel with every source string, the link
// fails without throwing, and the next program works.
TEST_F(Shader, AFailedCompileReportsTheDriverLogAndLeavesTheEngineUsable)
{
    vxTest::ChannelCapture capture(vxGL::debugChannel());
    {
        vx::Reference<ShaderObject> broken = new ShaderObject(ShaderObject::kFragment);
        // The first string is valid and the second uses an undeclared name, which the driver's log
        // is expected to repeat.
        const char* sources[] = {"#define VX_GLAPI_ES\n", "void main() { gl_FragColor = undeclared; }\n"};
        broken->compile(2, sources, "broken");
        // A failed compile still leaves a GL shader, which is why it can be attached below.
        EXPECT_NE(broken->name(), 0u);
        // Lends its good vertex shader, so the fragment shader is the one cause of the failed
        // link.
        vxTest::FlatProgram flat;
        vx::Reference<ShaderProgram> program = new ShaderProgram;
        program->attach(*flat.vertex);
        program->attach(*broken);
        EXPECT_FALSE(program->link("broken"));
        EXPECT_FALSE(program->linked());
    }
    // Ends the capture, so nothing printed from here on is in the text.
    const std::string& text = capture.text();
    EXPECT_NE(text.find("Shader infolog:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("undeclared"), std::string::npos) << text;
    EXPECT_NE(text.find("Shader compile failed\n"), std::string::npos);
    // The source string ends in one newline and the printing adds another; each string gets its
    // own heading.
    EXPECT_NE(text.find("Shader source:\n#define VX_GLAPI_ES\n\n"), std::string::npos);
    EXPECT_NE(text.find("Shader source:\nvoid main() { gl_FragColor = undeclared; }"), std::string::npos);
    EXPECT_NE(text.find("GLSL Program link status is 0\n"), std::string::npos);

    vxTest::FlatProgram next;
    EXPECT_TRUE(next.program->linked());
}

TEST_F(Shader, UniformsByNameAndLocationDrawTheExpectedColours)
{
    vxGL::FrameBufferObject fbo(vxGL::FrameBufferObject::kColorTexture, 8, 8, false, false);
    ASSERT_TRUE(fbo.init());
    vxTest::FlatProgram flat;
    fbo.enable();
    glViewport(0, 0, 8, 8);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Lower-left triangle in red, then the same triangle mirrored by a matrix
    // set by location into the upper right, in green.
    flat.draw({-1, -1, 1, -1, -1, 1}, vxUtil::Color{1, 0, 0, 1});
    // GL sets uniforms on the current program, and draw has disabled it again.
    flat.program->enable();
    vxLinear::ProjMatrixFlt mirror(-1.0f);
    // Keeps w at 1, so the corner (-1, -1) lands on (1, 1). With w at -1 the division by w would
    // turn the signs back and undo the mirroring.
    mirror.m[3][3] = 1;
    flat.program->setUniform(flat.program->getUniformLocation("transform"), mirror);
    flat.program->setUniform(flat.program->getUniformLocation("color"), vxUtil::Color{0, 1, 0, 1});
    const float corners[] = {-1, -1, 1, -1, -1, 1};
    const int position = flat.program->getAttributeLocation("position");
    glEnableVertexAttribArray(position);
    // The pointer is taken as client memory because draw left no array buffer bound. GL reads the
    // corners at the draw call, so they must live until then.
    glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(position);
    EXPECT_TRUE(flat.program->enabled());
    flat.program->disable();
    EXPECT_EQ(vxTest::glInteger(GL_CURRENT_PROGRAM), 0);
    fbo.disable();

    unsigned char lowerLeft[4], upperRight[4];
    // The shared edge crosses the 8 x 8 target where x + y is 7; (1, 1) lies clearly below it and
    // (6, 6) clearly above.
    fbo.readPixels(1, 1, 1, 1, reinterpret_cast<char*>(lowerLeft));
    fbo.readPixels(6, 6, 1, 1, reinterpret_cast<char*>(upperRight));
    EXPECT_EQ(std::vector<int>(lowerLeft, lowerLeft + 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<int>(upperRight, upperRight + 4), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(flat.program->getUniformLocation("absent"), -1);
}

TEST_F(Shader, ReleasedShadersAndProgramsAreDeleted)
{
    // The names are kept as plain numbers so that GL can be asked about them after the objects are
    // gone.
    GLuint shader = 0, program = 0;
    {
        vxTest::FlatProgram flat;
        shader = flat.vertex->name();
        program = flat.program->name();
        EXPECT_TRUE(glIsShader(shader));
        EXPECT_TRUE(glIsProgram(program));
    }
    // GL keeps a deleted shader for as long as a program has it attached, so this holds only if
    // the program has let go of it too.
    EXPECT_FALSE(glIsShader(shader));
    EXPECT_FALSE(glIsProgram(program));
}

}  // namespace
