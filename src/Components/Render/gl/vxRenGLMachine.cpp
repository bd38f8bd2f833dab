/*
 * Turns the engine's render states into GL calls and keeps the model-view, projection and texture
 * matrices on stacks of its own. The matrix methods make no GL call: they change the top of the
 * stack chosen by matrixMode, and the getters hand the tops out again. The process methods that
 * reach GL first ask sends() whether their part of the state is to go out. Clears go through
 * vxRen::clear, so a sliced pass can hold them back.
 */
#include "Components/Render/gl/vxRenGLMachine.h"

#include "Components/GL/vxGL.h"
#include "Components/Render/gl/vxRenDrawSlices.h"
#include "Components/Render/gl/vxRenGLFBOTexture2D.h"
#include "Components/Render/gl/vxRenTexture2D.h"

#include <cassert>

namespace vxRen {
namespace {

GLenum frontFace(Winding winding)
{
    return winding == kClockwise ? GL_CW : GL_CCW;
}

GLenum cullFace(CullMode mode)
{
    return mode == kCullFront ? GL_FRONT : GL_BACK;
}

// The table is indexed by the enum's value, so its order must follow Comparison. A value outside 0
// to 7 falls back to GL_LESS, which is also GL's initial depth function.
GLenum depthFunction(Comparison comparison)
{
    static const GLenum functions[] = {GL_LESS,     GL_LEQUAL, GL_EQUAL,  GL_GREATER,
                                       GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS, GL_NEVER};
    return comparison >= 0 && comparison < 8 ? functions[comparison] : GL_LESS;
}

// Indexed like the depth functions: the 15 entries must stay in the order of BlendFactor, and a
// value outside 0 to 14 becomes GL_ONE.
GLenum blendFactor(BlendFactor factor)
{
    static const GLenum factors[] = {GL_ZERO,
                                     GL_ONE,
                                     GL_SRC_COLOR,
                                     GL_DST_COLOR,
                                     GL_SRC_ALPHA,
                                     GL_DST_ALPHA,
                                     GL_CONSTANT_COLOR,
                                     GL_CONSTANT_ALPHA,
                                     GL_ONE_MINUS_SRC_COLOR,
                                     GL_ONE_MINUS_DST_COLOR,
                                     GL_ONE_MINUS_SRC_ALPHA,
                                     GL_ONE_MINUS_DST_ALPHA,
                                     GL_ONE_MINUS_CONSTANT_COLOR,
                                     GL_ONE_MINUS_CONSTANT_ALPHA,
                                     GL_SRC_ALPHA_SATURATE};
    return factor >= 0 && factor < 15 ? factors[factor] : GL_ONE;
}

GLenum blendEquation(BlendOperation operation)
{
    switch (operation) {
    case kSubtract:
        return GL_FUNC_SUBTRACT;
    case kReverseSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    // Addition and any value not listed above end up here.
    default:
        return GL_FUNC_ADD;
    }
}

void enable(GLenum capability, bool on)
{
    if (on)
        vx_glEnable(capability);
    else
        vx_glDisable(capability);
}

// The stacks hold ProjMatrix alone, so matrices of the Flt types are widened on the way in and
// narrowed on the way out.
vxLinear::ProjMatrix widen(const vxLinear::ProjMatrixFlt& f)
{
    vxLinear::ProjMatrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = f.m[i][j];
    return m;
}

vxLinear::ProjMatrixFlt narrow(const vxLinear::ProjMatrix& m)
{
    return vxLinear::ProjMatrixFlt(m);
}

}  // namespace

GLMachine::GLMachine()
{
    // Each stack starts with an identity, so there is a top to read, load or multiply before
    // anything is pushed.
    for (auto& stack : mMatrices)
        stack.push_back(vxLinear::ProjMatrix::Identity);
}

void GLMachine::clearColorBuffer(const vxUtil::Color& color)
{
    vx_glClearColor(color.red, color.green, color.blue, color.alpha);
    vxRen::clear(GL_COLOR_BUFFER_BIT);
    // The clear colour is left at opaque white rather than at its earlier value, and this happens
    // even when the clear itself was held back.
    vx_glClearColor(1, 1, 1, 1);
}

// Bit 1 of `which` selects depth and bit 2 stencil, so 3 clears both in a single call. GL applies
// the depth and stencil write masks to clears too: with depth writes off, the depth buffer keeps
// its contents.
void GLMachine::clearDepthStencilBuffer(int which, float depth, int stencil)
{
    GLbitfield mask = 0;
    if (which & 1) {
        vx_glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (which & 2) {
        vx_glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    vxRen::clear(mask);
}

void GLMachine::setViewport(int x, int y, int width, int height)
{
    vx_glViewport(x, y, width, height);
}

void GLMachine::setColorMask(bool red, bool green, bool blue, bool alpha)
{
    vx_glColorMask(red, green, blue, alpha);
}

void GLMachine::setScissor(int x, int y, int width, int height)
{
    vx_glScissor(x, y, width, height);
}

void GLMachine::matrixMode(MatrixMode mode)
{
    // The mode is used directly as the index of a stack, so a value out of this range would reach
    // past them.
    assert(mode >= kModelView && mode <= kTexture);
    mMode = mode;
}

void GLMachine::loadMatrix(const vxLinear::ProjMatrix& m)
{
    top() = m;
}

void GLMachine::loadMatrix(const vxLinear::AffineMatrix& m)
{
    top() = vxLinear::ProjMatrix(m);
}

void GLMachine::multMatrix(const vxLinear::ProjMatrix& m)
{
    top().preMult(m);
}

void GLMachine::multMatrix(const vxLinear::AffineMatrix& m)
{
    top().preMult(vxLinear::ProjMatrix(m));
}

void GLMachine::loadMatrix(const vxLinear::ProjMatrixFlt& m)
{
    top() = widen(m);
}

void GLMachine::loadMatrix(const vxLinear::AffineMatrixFlt& m)
{
    top() = widen(vxLinear::ProjMatrixFlt(m));
}

void GLMachine::multMatrix(const vxLinear::ProjMatrixFlt& m)
{
    top().preMult(widen(m));
}

void GLMachine::multMatrix(const vxLinear::AffineMatrixFlt& m)
{
    top().preMult(widen(vxLinear::ProjMatrixFlt(m)));
}

// The getters name their stack themselves, so they work whatever the current matrix mode is and
// leave it unchanged.
void GLMachine::getProjectionMatrix(vxLinear::ProjMatrix& m)
{
    m = mMatrices[kProjection].back();
}

void GLMachine::getProjectionMatrixFlt(vxLinear::ProjMatrixFlt& m)
{
    m = narrow(mMatrices[kProjection].back());
}

void GLMachine::getModelViewMatrix(vxLinear::AffineMatrix& m)
{
    // The Promise argument stands for the caller's word that the matrix is affine, so a projective
    // matrix must not be loaded on the model-view stack. The texture stack has the same rule.
    m = vxLinear::AffineMatrix(vxLinear::Promise(), mMatrices[kModelView].back());
}

void GLMachine::getModelViewMatrixFlt(vxLinear::AffineMatrixFlt& m)
{
    m = vxLinear::AffineMatrixFlt(vxLinear::Promise(), narrow(mMatrices[kModelView].back()));
}

void GLMachine::getTextureMatrix(vxLinear::AffineMatrix& m)
{
    m = vxLinear::AffineMatrix(vxLinear::Promise(), mMatrices[kTexture].back());
}

void GLMachine::getTextureMatrixFlt(vxLinear::AffineMatrixFlt& m)
{
    m = vxLinear::AffineMatrixFlt(vxLinear::Promise(), narrow(mMatrices[kTexture].back()));
}

void GLMachine::setColor(float, float, float, float) {}

void GLMachine::setColor(const Color8&) {}

void GLMachine::setLineStyle(const LineStyle& style)
{
    // Goes to GL at once without asking sends(), unlike the width in processLineWidth.
    vx_glLineWidth(style.width);
}

Texture2D* GLMachine::createTexture2D(bool mipmap)
{
    // The machine keeps no pointer to the textures it creates, so whoever receives one has to
    // delete it.
    return new Texture2D(0, mipmap);
}

FBOTexture2D* GLMachine::createFBOTexture2D(const FBOInfo& info)
{
    return new GLFBOTexture2D(info);
}

// The copy becomes the new top, so later loads and multiplications leave the saved matrix below
// untouched. Push and pop both act on the current mode, so the same mode must be selected again
// before the matching pop.
void GLMachine::pushMatrix()
{
    mMatrices[mMode].push_back(top());
}

void GLMachine::popMatrix()
{
    // Popping the last matrix would leave top() with nothing to refer to. The assertion is the
    // only check, and builds with NDEBUG drop it.
    assert(mMatrices[mMode].size() > 1 && "the base matrix is never popped");
    mMatrices[mMode].pop_back();
}

void GLMachine::processWinding(const RasterizerState& state)
{
    if (sends(state.windingSet()))
        vx_glFrontFace(frontFace(state.winding()));
}

void GLMachine::processCullMode(const RasterizerState& state)
{
    if (sends(state.cullModeSet()))
        vx_glCullFace(cullFace(state.cullMode()));
}

void GLMachine::processCullEnable(const RasterizerState& state)
{
    if (sends(state.cullingSet()))
        enable(GL_CULL_FACE, state.culling());
}

// GL ES has neither polygon modes nor a point size state.
void GLMachine::processPolygonMode(const RasterizerState&) {}

void GLMachine::processPointSize(const RasterizerState&) {}

void GLMachine::processLineWidth(const RasterizerState& state)
{
    if (sends(state.lineWidthSet()))
        vx_glLineWidth(state.lineWidth());
}

void GLMachine::processScissorEnable(const RasterizerState& state)
{
    if (sends(state.scissorSet()))
        enable(GL_SCISSOR_TEST, state.scissor());
}

void GLMachine::processPolygonOffset(const RasterizerState& state)
{
    // The switch and both offset amounts share one set flag, so they go out together, and the
    // amounts are sent even when the offset is being turned off.
    if (!sends(state.polygonOffsetSet()))
        return;
    enable(GL_POLYGON_OFFSET_FILL, state.polygonOffset());
    vx_glPolygonOffset(state.depthBias(), state.slopeScaledDepthBias());
}

void GLMachine::processDepthComparison(const DepthStencilState& state)
{
    if (sends(state.comparisonSet()))
        vx_glDepthFunc(depthFunction(state.comparison()));
}

// In GL, turning the depth test off also stops depth writes, whatever the depth mask says. A pass
// that should write depth without rejecting anything needs the test on with an always-passing
// comparison.
void GLMachine::processDepthTest(const DepthStencilState& state)
{
    if (sends(state.depthTestSet()))
        enable(GL_DEPTH_TEST, state.depthTest());
}

void GLMachine::processDepthWrite(const DepthStencilState& state)
{
    if (sends(state.depthWriteSet()))
        vx_glDepthMask(state.depthWrite());
}

void GLMachine::processBlendFactors(const BlendState& state)
{
    if (!sends(state.blendFactorsSet()))
        return;
    BlendFactor source, destination;
    state.blendFactors(source, destination);
    // One pair of factors serves colour and alpha alike. With source alpha and one minus source
    // alpha, a source of alpha 0.25 contributes a quarter of its colour and the destination keeps
    // three quarters, if the operation is addition.
    vx_glBlendFunc(blendFactor(source), blendFactor(destination));
}

// The operation decides how the two weighted colours combine: subtract takes the destination from
// the source, reverse subtract the source from the destination.
void GLMachine::processBlendOperation(const BlendState& state)
{
    if (sends(state.blendOperationSet()))
        vx_glBlendEquation(blendEquation(state.blendOperation()));
}

void GLMachine::processBlendEnable(const BlendState& state)
{
    // Factors and operation are separate GL states that persist while blending is off, so they may
    // be sent before or after this switch, as long as all are in place before the draw.
    if (sends(state.blendEnableSet()))
        enable(GL_BLEND, state.blendEnable());
}

}  // namespace vxRen
