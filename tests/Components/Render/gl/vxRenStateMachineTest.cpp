/*
 * Drives the render state machine on a live GL context and then asks GL itself what it holds. The
 * fixture first makes the device and the machine's record agree; several tests then change GL
 * directly, so that a value which survives a call proves the call did not send it, and a value
 * which comes back proves it did. Pushes and pops are read back after each step, enumerations are
 * checked by number, and clears are drawn into a small framebuffer. The matrix stacks are tested
 * last and without a context.
 */
#include "Components/GL/vxGLFrameBufferObject.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Render/gl/vxRenGLMachine.h"

#include <gtest/gtest.h>

namespace {

using namespace vxRen;
using StateMachineTest = vxTest::GLTest;
using vxTest::glInteger;

bool enabled(GLenum capability)
{
    return glIsEnabled(capability);
}

float glFloat(GLenum name)
{
    // GL writes nothing when it rejects the name, so the result is then 0 and not an indeterminate
    // value.
    GLfloat value = 0;
    glGetFloatv(name, &value);
    return value;
}

// Puts the device into the default state behind the machine's back, with
// every field unlike it, so a test sees which fields a call sends.
void scrambleRasterizer()
{
    // These are the opposites of what RasterizerState() sends: clockwise against
    // counter-clockwise, front against back, on against off, offsets 3 and 4 against 0 and 0. The
    // line width is left alone, so a test that needs it changed must do that itself.
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(3, 4);
}

class Machine : public StateMachineTest {
protected:
    void SetUp() override
    {
        StateMachineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked here before the machine makes its first GL call.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every test starts from the device's defaults, which the new machine assumes.
        machine.applyAll(RasterizerState());
        machine.applyAll(DepthStencilState());
        machine.applyAll(BlendState());
    }
    void TearDown() override { glLineWidth(1); }
    GLMachine machine;
};

TEST_F(Machine, PushAndPopRestoreTheGLState)
{
    BlendState blending;
    blending.blendEnable(true);
    blending.blendFactors(kSrcAlpha, kOneMinusSrcAlpha);
    machine.applySet(blending);
    ASSERT_TRUE(enabled(GL_BLEND));

    machine.pushState(kBlendState);
    // Only the enable is marked, so the pushed state keeps the factors of the one below. The two
    // then differ in one field, which is all the pop has to send.
    BlendState off;
    off.blendEnable(false);
    machine.applySet(off);
    EXPECT_FALSE(enabled(GL_BLEND));
    // Changed behind the machine's back: the pop must not send the factors,
    // which are the same in both states.
    glBlendFunc(GL_ONE, GL_ONE);
    machine.popState(kBlendState);
    EXPECT_TRUE(enabled(GL_BLEND));
    // Had the pop sent the factors too, the source would read GL_SRC_ALPHA here.
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_ONE);

    // No depth state was applied in this test before the push, so the pop has to lead back to the
    // defaults sent by SetUp: test off, GL_LESS, writing on.
    machine.pushState(kDepthStencilState);
    DepthStencilState depth;
    depth.depthTest(true);
    depth.comparison(kLessEqual);
    depth.depthWrite(false);
    machine.applySet(depth);
    EXPECT_TRUE(enabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_FALSE);
    machine.popState(kDepthStencilState);
    EXPECT_FALSE(enabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);

    machine.pushState(kRasterizerState);
    RasterizerState winding;
    winding.winding(kClockwise);
    machine.applySet(winding);
    EXPECT_EQ(glInteger(GL_FRONT_FACE), GL_CW);
    // Culling is off in both the pushed state and the one below, so a pop that sent it would
    // switch this off again.
    glEnable(GL_CULL_FACE);
    machine.popState(kRasterizerState);
    EXPECT_EQ(glInteger(GL_FRONT_FACE), GL_CCW);
    EXPECT_TRUE(enabled(GL_CULL_FACE)) << "the pop sent more than the winding";
    // The machine never learned of the direct enable and would see nothing to send, so it is
    // undone by hand.
    glDisable(GL_CULL_FACE);
}

TEST_F(Machine, ApplyAllSendsEveryRasterizerField)
{
    scrambleRasterizer();
    glLineWidth(2);
    // The machine already holds exactly this state from SetUp. A send by difference would do
    // nothing, so each value read below shows that applyAll ignores its record.
    machine.applyAll(RasterizerState());
    EXPECT_EQ(glInteger(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(glInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(enabled(GL_CULL_FACE));
    EXPECT_EQ(glFloat(GL_LINE_WIDTH), 1);
    EXPECT_FALSE(enabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(enabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(glFloat(GL_POLYGON_OFFSET_FACTOR), 0);
    EXPECT_EQ(glFloat(GL_POLYGON_OFFSET_UNITS), 0);
}

TEST_F(Machine, UnmarkedAndAssertedStatesSendNothing)
{
    scrambleRasterizer();
    glEnable(GL_BLEND);
    machine.applySet(BlendState());
    machine.applySet(RasterizerState());
    RasterizerState other;
    // These values equal the machine's record while the device holds the opposite for culling,
    // winding and offset. If assertSet sent a marked field, it would show as culling off or
    // GL_CCW.
    other.culling(false);
    other.winding(kCounterClockwise);
    other.enablePolygonOffset(0, 0);
    machine.assertSet(other);
    EXPECT_TRUE(enabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_TRUE(enabled(GL_CULL_FACE));
    // The marks in the asserted state do not reach the machine's top, whereas those given to
    // applySet stay there, as MarksOnTheTopAccumulate shows.
    EXPECT_FALSE(machine.rasterizerState().cullingSet());
    // Undoes the scramble. The rasterizer state does not cover blending, so that is switched off
    // separately.
    machine.applyAll(RasterizerState());
    glDisable(GL_BLEND);
}

TEST_F(Machine, MarksOnTheTopAccumulate)
{
    RasterizerState culling;
    culling.culling(true);
    machine.applySet(culling);
    // Device and record now disagree: GL has culling off, while the machine's top has it on and
    // still marked from the call before.
    glDisable(GL_CULL_FACE);
    RasterizerState width;
    width.lineWidth(1);  // equal to the top: sends only what is marked there
    machine.applySet(width);
    // The last call named the line width alone, yet culling is on again, because the mark left by
    // the earlier applySet was sent along.
    EXPECT_TRUE(enabled(GL_CULL_FACE));
    machine.applyAll(RasterizerState());
}

TEST_F(Machine, EnumerationsMapToGL)
{
    // Plain numbers cast to the enumeration pin down the numeric order as well as the names.
    // Number 9 has to give GL_LESS, the same as 0, and in the second table source factor 15 has to
    // give GL_ONE.
    struct {
        int comparison;
        GLenum function;
    } comparisons[] = {{0, GL_LESS}, {1, GL_LEQUAL}, {3, GL_GREATER}, {6, GL_ALWAYS}, {7, GL_NEVER}, {9, GL_LESS}};
    for (const auto& c : comparisons) {
        DepthStencilState state;
        state.comparison(Comparison(c.comparison));
        // The first row equals the state already held, so applySet could pass without sending it;
        // applyAll puts each row on the device.
        machine.applyAll(state);
        EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GLint(c.function)) << c.comparison;
    }
    struct {
        int factor;
        GLenum gl;
    } factors[] = {
        {0, GL_ZERO}, {4, GL_SRC_ALPHA}, {10, GL_ONE_MINUS_SRC_ALPHA}, {14, GL_SRC_ALPHA_SATURATE}, {15, GL_ONE}};
    for (const auto& c : factors) {
        BlendState state;
        state.blendFactors(BlendFactor(c.factor), kZero);
        machine.applyAll(state);
        EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GLint(c.gl)) << c.factor;
    }
    BlendState subtract;
    subtract.blendOperation(kReverseSubtract);
    machine.applyAll(subtract);
    EXPECT_EQ(glInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_REVERSE_SUBTRACT);
    // The last rows leave the device with other functions, factors and equation, so the defaults
    // are sent again.
    machine.applyAll(DepthStencilState());
    machine.applyAll(BlendState());
}

TEST_F(Machine, ClearsLeaveTheClearColourWhite)
{
    GLMachine device;
    // A 4 by 4 target of its own, with colour and depth, makes the pixel read below independent of
    // the window's framebuffer.
    vxGL::FrameBufferObject fbo(vxGL::FrameBufferObject::kColorTexture | vxGL::FrameBufferObject::kDepthRenderbuffer, 4,
                                4, false, false);
    ASSERT_TRUE(fbo.init());
    fbo.enable();
    device.setViewport(0, 0, 4, 4);
    device.clearColorBuffer(vxUtil::Color{0, 0, 1, 1});
    device.clearDepthStencilBuffer(0, 0.5f, 0);  // clears nothing
    device.clearDepthStencilBuffer(1, 0.25f, 0);
    EXPECT_EQ(vxTest::glPixel(1, 1), (std::vector<int>{0, 0, 255, 255}));
    // The depth clear value stays as the last clear set it; the clear colour, read further down,
    // has to be back at white.
    EXPECT_EQ(glFloat(GL_DEPTH_CLEAR_VALUE), 0.25f);
    fbo.disable();
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{1, 1, 1, 1}));
    // GL keeps an error until it is read, so one query at the end covers the calls above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GLMachineMatrices, EachModeHasItsOwnStack)
{
    GLMachine machine;  // makes no GL call
    vxLinear::ProjMatrix projection(2.0);
    machine.matrixMode(kProjection);
    machine.loadMatrix(projection);
    machine.matrixMode(kModelView);
    vxLinear::ProjMatrix got;
    machine.getProjectionMatrix(got);
    EXPECT_EQ(got, projection);
    // Starts away from the identity, so the comparison fails if the getter writes nothing. The
    // projection loaded before must not show up here either.
    vxLinear::AffineMatrix modelView(3.0);
    machine.getModelViewMatrix(modelView);
    EXPECT_EQ(vxLinear::ProjMatrix(modelView), vxLinear::ProjMatrix::Identity);

    // m × top: a translation pushed on a scale applies first.
    vxLinear::ProjMatrix scale(1.0), move;
    scale.m[0][0] = 2;
    move.m[3][0] = 5;
    machine.loadMatrix(scale);
    machine.pushMatrix();
    machine.multMatrix(move);
    machine.getModelViewMatrix(modelView);
    // Row 3 holds the translation, so x goes to (x + 5) * 2 = 2x + 10. The opposite order would
    // leave 5 here.
    EXPECT_EQ(modelView.m[3][0], 10);
    machine.popMatrix();
    machine.getModelViewMatrix(modelView);
    EXPECT_EQ(modelView.m[3][0], 0);
    EXPECT_EQ(modelView.m[0][0], 2);
    EXPECT_EQ(machine.getMatrixMode(), kModelView);
}

}  // namespace
