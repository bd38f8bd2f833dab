/*
 * Checks the shader base class against a live GL context: sharing programs, sending uniforms,
 * restoring states, failing to build, and uniforms filled from the state machine or the camera.
 * FlatShader supplies the sources and registers its inputs. The tests go through the calls in
 * drawing order, enable, setupUniforms, clearUniforms and disable, and read back what GL holds in
 * between. The record of values already sent goes with the shared program and not with one shader,
 * so two shaders on one program depend on each other's uploads.
 */
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRProgramInputs.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;

const char* const kVertex = "attribute vec4 vertices;\n"
                            "uniform mat4 ModelViewProjMatrix;\n"
                            "void main() { gl_Position = ModelViewProjMatrix * vertices; }\n";
// "unused" is declared but read nowhere, so the compiler drops it, and so is
// the sampler "unusedTexture".
const char* const kFragment = "precision mediump float;\n"
                              "uniform vec4 color;\n"
                              "uniform vec4 colorMult;\n"
                              "uniform float unused;\n"
                              "uniform sampler2D unusedTexture;\n"
                              "void main() { gl_FragColor = color * colorMult; }\n";

/// One colour, times the colour multiplier.
class FlatShader : public Shader {
public:
    UniformT<vxUtil::Color> mColor{"color", vxUtil::Color{1, 0, 0, 1}};
    UniformT<float> mUnused{"unused", 1.0f};
    Sampler2DUniform mUnusedTexture{"unusedTexture", 1};

protected:
    // The sources given here make up the key by which the program is found, so equal sources lead
    // to one program.
    void onGenerateKey() const override
    {
        addShaderObject(ShaderObjectKeyData::kVertex, kVertex);
        addShaderObject(ShaderObjectKeyData::kFragment, kFragment);
    }
    void onSetupProgramInputs() override
    {
        // The order of these calls is the index in ProgramInputs::mUniforms: mUnused is 3 and
        // mUnusedTexture 4. A test below reads them by those numbers, so a new uniform belongs
        // after them.
        addUniform(&mMVP);
        addUniform(&mColor);
        addUniform(&mColorMult);
        addUniform(&mUnused);
        addUniform(&mUnusedTexture);
        addAttribute(&mVertices);
    }

private:
    MVPUniform mMVP;
    // Ties the mesh's vertex array to the attribute of that name in the vertex source.
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
};

/// The same sources as another class: never shares.
class OtherFlatShader : public FlatShader {};

std::vector<float> uniformValue(GLuint program, const char* name)
{
    // GL writes as many floats as the uniform has, so this has room for a vec4 but not for a
    // matrix.
    std::vector<float> value(4);
    glGetUniformfv(program, glGetUniformLocation(program, name), value.data());
    return value;
}

class ShaderTest : public grtest::GraphicsTest {};

TEST_F(ShaderTest, EqualSourcesShareOneProgramWithinAClass)
{
    vx::Reference<FlatShader> a(new FlatShader), b(new FlatShader);
    vx::Reference<OtherFlatShader> other(new OtherFlatShader);
    EXPECT_TRUE(a->shareProgram(*b));
    // The two classes get the same program resource, as the next checks show, but shareProgram
    // also asks for the same class, so it answers no.
    EXPECT_FALSE(a->shareProgram(*other));
    EXPECT_EQ(a->resource(), b->resource());
    EXPECT_EQ(a->resource(), other->resource());
    // Compiled without CLIPPING: the shader has no planes.
    ASSERT_TRUE(a->enable(device()));
    EXPECT_EQ(vxTest::glInteger(GL_CURRENT_PROGRAM), GLint(a->resource()->program()->name()));
    const vx::list<vxRen::MeshAttribute>& attributes = a->getAttributes(device());
    ASSERT_EQ(attributes.size(), 1);
    EXPECT_EQ(attributes.front().mName, vxGeom::PointMesh::VerticesName);
    // GL gives -1 for an attribute the program does not have.
    EXPECT_NE(attributes.front().mLocation, -1);
    a->disable(device());
    EXPECT_EQ(vxTest::glInteger(GL_CURRENT_PROGRAM), 0);
}

TEST_F(ShaderTest, UploadsOnlyValuesTheProgramHasNotGot)
{
    vx::Reference<FlatShader> a(new FlatShader), b(new FlatShader);
    const vxGeom::Camera camera = grtest::orthoCamera(8, 8);
    // glUniform4f below writes to the current program, so the shader stays enabled to the end of
    // the test.
    ASSERT_TRUE(a->enable(device()));
    const GLuint program = a->resource()->program()->name();
    const GLint color = glGetUniformLocation(program, "color");

    a->setupUniforms(camera, device());
    a->clearUniforms(device());
    EXPECT_EQ(uniformValue(program, "color"), (std::vector<float>{1, 0, 0, 1}));
    // Changed behind the shader's back: an unchanged value is not sent again.
    glUniform4f(color, 0, 0, 1, 1);
    a->setupUniforms(camera, device());
    a->clearUniforms(device());
    // Still blue: the shader's red equals the last value it sent, so nothing was uploaded over the
    // change.
    EXPECT_EQ(uniformValue(program, "color"), (std::vector<float>{0, 0, 1, 1}));
    a->mColor.mValue = vxUtil::Color{0, 1, 0, 1};
    a->setupUniforms(camera, device());
    a->clearUniforms(device());
    EXPECT_EQ(uniformValue(program, "color"), (std::vector<float>{0, 1, 0, 1}));

    // A second shader on the same program, set up as drawing code does it
    // (attributes first), sends what differs from the last upload, whichever
    // shader made it.
    b->getAttributes(device());
    // Green is what the first shader sent last, so it counts as already there and the blue put in
    // below has to survive. The multiplier's alpha of 0.5 is new to the program and has to arrive.
    b->mColor.mValue = vxUtil::Color{0, 1, 0, 1};
    b->mColorMult.mValue = vxUtil::Color{1, 1, 1, 0.5f};
    glUniform4f(color, 0, 0, 1, 1);
    b->setupUniforms(camera, device());
    b->clearUniforms(device());
    EXPECT_EQ(uniformValue(program, "color"), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(uniformValue(program, "colorMult"), (std::vector<float>{1, 1, 1, 0.5f}));
    a->disable(device());
}

TEST_F(ShaderTest, UniformsTheProgramLacksAreSkippedQuietly)
{
    vx::Reference<FlatShader> shader(new FlatShader);
    ASSERT_TRUE(shader->enable(device()));
    const ProgramInputs& inputs = *shader->resource()->inputs();
    // The places 3 and 4 follow the order in onSetupProgramInputs, and each cast has to fit the
    // uniform there; a sampler is an int. GL answers -1 for a uniform the compiler dropped.
    EXPECT_EQ(static_cast<ProgramUniformT<float>&>(*inputs.mUniforms[3]).mLocation, -1);
    EXPECT_EQ(static_cast<ProgramUniformT<int>&>(*inputs.mUniforms[4]).mLocation, -1);
    // No texture was ever given to the sampler either.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A changed value is due to be sent, so the setup meets the missing location. Earlier errors
    // were emptied first, so that an error found below can only come from here.
    shader->mUnused.mValue = 2.0f;
    shader->setupUniforms(grtest::orthoCamera(8, 8), device());
    shader->clearUniforms(device());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    shader->disable(device());
}

TEST_F(ShaderTest, ClearUniformsRestoresTheStatesItChanged)
{
    vx::Reference<FlatShader> shader(new FlatShader);
    // Each state is set explicitly, and depth writes, blending, culling and the colour mask all
    // differ from the values expected back after clearUniforms.
    shader->mDepthStencilState.depthTest(true);
    shader->mDepthStencilState.depthWrite(false);
    shader->mBlendState.blendEnable(true);
    shader->mRasterizerState.culling(true);
    shader->mColorMask.set(true, false, true, false);
    vxRen::StateMachine& states = machine();
    // The depth test is compared with what the machine had before, not with an assumed default.
    const bool depthTest = states.depthStencilState().depthTest();
    ASSERT_TRUE(shader->enable(device()));
    shader->setupUniforms(grtest::orthoCamera(8, 8), device());
    EXPECT_TRUE(states.depthStencilState().depthTest());
    EXPECT_FALSE(states.depthStencilState().depthWrite());
    GLboolean mask[4];
    // The mask is read from GL itself, which shows that the state got past the machine's own
    // record.
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[1]);
    // The states have to be back after this call and disable; whatever is drawn next would
    // otherwise inherit them.
    shader->clearUniforms(device());
    shader->disable(device());
    EXPECT_EQ(states.depthStencilState().depthTest(), depthTest);
    EXPECT_TRUE(states.depthStencilState().depthWrite());
    EXPECT_FALSE(states.blendState().blendEnable());
    EXPECT_FALSE(states.rasterizerState().culling());
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}

TEST_F(ShaderTest, AProgramThatDoesNotBuildNamesItselfOnceAndIsNotEnabled)
{
    // Two shaders with the same sources, so the failed program is common to both and should be
    // reported only for the first.
    vx::Reference<grtest::BrokenShader> broken(new grtest::BrokenShader), again(new grtest::BrokenShader);
    // Capturing starts before the first enable, so that the report of the failed build is caught.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(broken->enable(device()));
    // A failed program has no attributes to offer, so the list is empty.
    EXPECT_TRUE(broken->getAttributes(device()).empty());
    EXPECT_FALSE(again->enable(device()));
    // Disabling after a failed enable has to be harmless and leave no program bound.
    broken->disable(device());
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("BrokenShader"), std::string::npos) << text;
    // The name of the undeclared variable comes from the GLSL compiler's log, so the log has to be
    // part of the message.
    EXPECT_NE(text.find("undeclared"), std::string::npos) << text;
    // First and last occurrence are the same place, so the name appears exactly once.
    EXPECT_EQ(text.find("BrokenShader"), text.rfind("BrokenShader")) << text;
    EXPECT_EQ(vxTest::glInteger(GL_CURRENT_PROGRAM), 0);
}

TEST_F(ShaderTest, StateUniformsReadTheMachineAndTheCamera)
{
    vxRen::StateMachine& states = machine();
    TextureMatrixUniform texture;
    states.matrixMode(vxRen::kTexture);
    states.loadMatrix(vxLinear::AffineMatrix(1.0));
    // The value comes from the machine's texture matrix, so an empty camera will do.
    texture.update(vxGeom::Camera(), device());
    EXPECT_EQ(texture.mValue, vxLinear::ProjMatrixFlt::Identity);
    states.loadMatrix(vxLinear::AffineMatrix(2.0));
    texture.update(vxGeom::Camera(), device());
    EXPECT_EQ(texture.mValue, vxLinear::ProjMatrixFlt(vxLinear::AffineMatrix(2.0)));
    // Puts back the identity and the model-view mode, so that later matrix calls do not land on
    // the texture matrix.
    states.loadMatrix(vxLinear::AffineMatrix(1.0));
    states.matrixMode(vxRen::kModelView);

    vxGeom::Camera camera;
    vxGeom::EyeSpaceFrustum frustum;
    frustum.setDepthRange(1, 100, false);
    camera.setFrustum(frustum);
    CameraClipRangeUniform range;
    CameraNearClipUniform nearClip;
    range.update(camera, device());
    nearClip.update(camera, device());
    // Far minus near: 100 - 1 = 99.
    EXPECT_EQ(range.mValue, 99.0f);
    EXPECT_EQ(nearClip.mValue, 1.0f);

    // A model-view that scales x by 2: normals scale by a half.
    vxLinear::AffineMatrix scale(1.0);
    scale.scale(2, 1, 1);
    // Normals go by the inverse transpose, which keeps them at right angles to the surface. The
    // edge (1, -1, 0) becomes (2, -1, 0) and its normal (1, 1, 0) becomes (0.5, 1, 0): 2 × 0.5 - 1
    // = 0.
    EXPECT_EQ(normalMatrix(scale).m[0][0], 0.5f);
    EXPECT_EQ(normalMatrix(scale).m[3][3], 1.0f);
}

}  // namespace
