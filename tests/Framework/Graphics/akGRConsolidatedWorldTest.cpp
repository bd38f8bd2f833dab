#include "Framework/Graphics/akGRConsolidatedWorld.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Render/defn/vxRenMeshAttribute.h"
#include "Components/Render/defn/vxRenRenderStates.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Components/Render/vxRenTestDrawObject.h"
#include "Framework/Graphics/akGRDrawSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vxTest::TestDrawObject;
using vxTest::TestShadingAlg;

// The lower left half of clip space.
vx::Reference<vxGeom::CompactMesh> triangleMesh()
{
    const vxGeom::MeshVertex vertices[] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}};
    vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh(3, vertices, nullptr, nullptr, nullptr));
    const int indices[] = {0, 1, 2};
    mesh->copyTriangles(1, indices);
    return mesh;
}

GLuint colourProgram()
{
    const char* const sources[] = {"attribute vec3 vertices;\n"
                                   "void main() { gl_Position = vec4(vertices, 1.0); }\n",
                                   "precision mediump float;\n"
                                   "uniform vec4 colour;\n"
                                   "void main() { gl_FragColor = colour; }\n"};
    const GLuint program = glCreateProgram();
    const GLenum types[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int i = 0; i < 2; ++i) {
        const GLuint shader = glCreateShader(types[i]);
        glShaderSource(shader, 1, &sources[i], nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "vertices");
    glLinkProgram(program);
    return program;
}

// Draws in one colour and notes the blending and depth writes it meets.
// The transparent one adds its colour, blending on its own.
class ColourPass : public vxRen::ShadingPass {
public:
    ColourPass(GLuint program, float r, float g, float b, bool adds)
        : mProgram(program), mColour{r, g, b, 1}, mAdds(adds)
    {
    }
    void enable() override
    {
        blendMet = glIsEnabled(GL_BLEND);
        depthWriteMet = vxTest::glInteger(GL_DEPTH_WRITEMASK);
        glUseProgram(mProgram);
        glUniform4fv(glGetUniformLocation(mProgram, "colour"), 1, mColour);
        if (mAdds) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
        }
    }
    void disable() override
    {
        if (mAdds)
            glDisable(GL_BLEND);
        glUseProgram(0);
    }
    void preChunk(vxRen::DrawChunk&) override {}
    void preObject(vxRen::DrawChunk*, vxRen::DrawObject*, int) override {}
    void getAttributes(vxRen::DeviceContext&, vx::list<vxRen::MeshAttribute>& attributes) override
    {
        attributes.push_back(vxRen::MeshAttribute("vertices", 0, 0));
    }

    bool blendMet = false;
    bool depthWriteMet = false;

private:
    GLuint mProgram;
    float mColour[4];
    bool mAdds;
};

using ConsolidatedWorldTest = vxTest::GLTest;

TEST_F(ConsolidatedWorldTest, DrawsOpaqueWithoutBlendingThenTransparentWithoutDepthWrites)
{
    akGR::DrawSystem system;
    system.initialize();
    vxRen::DeviceContext& device = system.getDeviceContext();
    vxRen::StateMachine& machine = *device.stateMachine();

    GLuint colour = 0, framebuffer = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 16, 16);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    machine.setViewport(0, 0, 16, 16);
    machine.clearColorBuffer(vxUtil::Color(0, 0, 1, 1));
    // Additive blending left on by whoever drew before: the opaque red would
    // come out magenta over the blue.
    vxRen::BlendState adding;
    adding.blendEnable(true);
    adding.blendFactors(vxRen::kOne, vxRen::kOne);
    machine.applySet(adding);

    const GLuint program = colourProgram();
    ColourPass red(program, 1, 0, 0, false), green(program, 0, 1, 0, true);
    TestShadingAlg opaque(0), transparent(1, true);
    opaque.mPass = &red;
    transparent.mPass = &green;
    vx::Reference<vxGeom::CompactMesh> mesh = triangleMesh(), otherMesh = triangleMesh();
    TestDrawObject first(&opaque), second(&transparent);
    first.mMeshes.push_back(mesh.get());
    second.mMeshes.push_back(otherMesh.get());
    {
        akGR::ConsolidatedWorld world;
        world.add(&first);
        world.add(&second);
        world.render(device);

        EXPECT_FALSE(red.blendMet);
        EXPECT_TRUE(red.depthWriteMet);
        EXPECT_FALSE(green.depthWriteMet);
        EXPECT_EQ(vxTest::glPixel(2, 2), (std::vector<int>{255, 255, 0, 255}));
        EXPECT_EQ(vxTest::glPixel(13, 13), (std::vector<int>{0, 0, 255, 255}));
        // The states pushed are popped.
        EXPECT_TRUE(machine.blendState().blendEnable());
        EXPECT_TRUE(machine.depthStencilState().depthWrite());
        EXPECT_TRUE(vxTest::glInteger(GL_DEPTH_WRITEMASK));

        // Gone from the world, drawn no more.
        world.remove(&first);
        machine.clearColorBuffer(vxUtil::Color(0, 0, 1, 1));
        world.render(device);
        EXPECT_EQ(vxTest::glPixel(2, 2), (std::vector<int>{0, 255, 255, 255}));
    }
    vxRen::BlendState off;
    off.blendEnable(false);
    machine.applySet(off);
    glDeleteProgram(program);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
}

}  // namespace
