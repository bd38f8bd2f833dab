// vxRen::GLMachine, the state machine over OpenGL ES 2.0, with the matrix
// stacks that GL ES 2.0 lacks kept here for the shaders to read.
#pragma once

#include "Components/Render/gl/vxRenStateMachine.h"

#include <vector>

namespace vxRen {

class GLMachine : public StateMachine {
public:
    /// Makes no GL call.
    GLMachine();

    /// Leaves the clear colour white.
    void clearColorBuffer(const vxUtil::Color& color) override;
    void clearDepthStencilBuffer(int which, float depth, int stencil) override;
    void setViewport(int x, int y, int width, int height) override;
    void setColorMask(bool red, bool green, bool blue, bool alpha) override;
    void matrixMode(MatrixMode mode) override;
    void loadMatrix(const vxLinear::ProjMatrix& m) override;
    void loadMatrix(const vxLinear::AffineMatrix& m) override;
    /// top ← m × top.
    void multMatrix(const vxLinear::ProjMatrix& m) override;
    void multMatrix(const vxLinear::AffineMatrix& m) override;
    void loadMatrix(const vxLinear::ProjMatrixFlt& m) override;
    void loadMatrix(const vxLinear::AffineMatrixFlt& m) override;
    void multMatrix(const vxLinear::ProjMatrixFlt& m) override;
    void multMatrix(const vxLinear::AffineMatrixFlt& m) override;
    // Each reads its own stack, whatever the current mode.
    void getProjectionMatrix(vxLinear::ProjMatrix& m) override;
    void getProjectionMatrixFlt(vxLinear::ProjMatrixFlt& m) override;
    void getModelViewMatrix(vxLinear::AffineMatrix& m) override;
    void getModelViewMatrixFlt(vxLinear::AffineMatrixFlt& m) override;
    void getTextureMatrix(vxLinear::AffineMatrix& m) override;
    void getTextureMatrixFlt(vxLinear::AffineMatrixFlt& m) override;
    MatrixMode getMatrixMode() override { return mMode; }
    /// Shaders take colours as uniforms: no effect.
    void setColor(float red, float green, float blue, float alpha) override;
    void setColor(const Color8& color) override;
    /// Sets the GL line width; the rasterizer state does not learn of it.
    void setLineStyle(const LineStyle& style) override;
    void setScissor(int x, int y, int width, int height) override;
    Texture2D* createTexture2D(bool mipmap) override;
    FBOTexture2D* createFBOTexture2D(const FBOInfo& info) override;
    void pushMatrix() override;
    void popMatrix() override;

protected:
    void processWinding(const RasterizerState& state) override;
    void processCullMode(const RasterizerState& state) override;
    void processCullEnable(const RasterizerState& state) override;
    void processPolygonMode(const RasterizerState& state) override;
    void processPointSize(const RasterizerState& state) override;
    void processLineWidth(const RasterizerState& state) override;
    void processScissorEnable(const RasterizerState& state) override;
    void processPolygonOffset(const RasterizerState& state) override;
    void processDepthComparison(const DepthStencilState& state) override;
    void processDepthTest(const DepthStencilState& state) override;
    void processDepthWrite(const DepthStencilState& state) override;
    void processBlendFactors(const BlendState& state) override;
    void processBlendOperation(const BlendState& state) override;
    void processBlendEnable(const BlendState& state) override;

private:
    vxLinear::ProjMatrix& top() { return mMatrices[mMode].back(); }

    MatrixMode mMode = kModelView;
    std::vector<vxLinear::ProjMatrix> mMatrices[3];
};

}  // namespace vxRen
