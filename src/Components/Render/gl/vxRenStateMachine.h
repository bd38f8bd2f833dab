// vxRen::StateMachine, the render engine's device interface: stacks of render
// states whose marked fields reach the device, clearing, viewport, emulated
// matrix stacks and the texture factories.
#pragma once

#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Components/Render/defn/vxRenRenderStates.h"

#include <vector>

namespace vxRen {

class Texture2D;
class FBOTexture2D;
class FBOInfo;

enum MatrixMode { kModelView = 0, kProjection = 1, kTexture = 2 };

using Color8 = vxUtil::Color8;

/// Line drawing; GL ES uses only the width.
struct LineStyle {
    int pattern = 0;
    int repeat = 1;
    int cap = 0;
    float width = 1;
};

/// Each stack starts with one default state, which is never popped; pushes
/// and pops of one kind balance.
///
/// How the device operations treat marks: after applyAll every field of the
/// kind is sent; after applySet and popState only the marked fields of the
/// stack top; after assertSet nothing at all.
class StateMachine {
public:
    StateMachine();
    virtual ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    void applyAll(const RasterizerState& state);
    void applyAll(const DepthStencilState& state);
    void applyAll(const BlendState& state);
    /// Merges the state into the top and sends the top's marked fields.
    void applySet(const RasterizerState& state);
    void applySet(const DepthStencilState& state);
    void applySet(const BlendState& state);
    /// Runs the rasterizer operations in assert mode: on GL ES nothing is sent.
    void assertSet(const RasterizerState& state);
    /// Pushes a copy of the top; nothing is sent. Other values do nothing.
    void pushState(State which);
    /// Pops and sends only what differs between the state left and the one
    /// restored. Other values do nothing.
    void popState(State which);

    const RasterizerState& rasterizerState() const { return mRasterizer.back(); }
    const DepthStencilState& depthStencilState() const { return mDepthStencil.back(); }
    const BlendState& blendState() const { return mBlend.back(); }

    virtual void clearColorBuffer(const vxUtil::Color& color) = 0;
    /// Bit 1 of which clears depth, bit 2 stencil.
    virtual void clearDepthStencilBuffer(int which, float depth, int stencil) = 0;
    virtual void setViewport(int x, int y, int width, int height) = 0;
    virtual void setColorMask(bool red, bool green, bool blue, bool alpha) = 0;
    virtual void matrixMode(MatrixMode mode) = 0;
    virtual void loadMatrix(const vxLinear::ProjMatrix& m) = 0;
    virtual void loadMatrix(const vxLinear::AffineMatrix& m) = 0;
    virtual void multMatrix(const vxLinear::ProjMatrix& m) = 0;
    virtual void multMatrix(const vxLinear::AffineMatrix& m) = 0;
    virtual void loadMatrix(const vxLinear::ProjMatrixFlt& m) = 0;
    virtual void loadMatrix(const vxLinear::AffineMatrixFlt& m) = 0;
    virtual void multMatrix(const vxLinear::ProjMatrixFlt& m) = 0;
    virtual void multMatrix(const vxLinear::AffineMatrixFlt& m) = 0;
    virtual void getProjectionMatrix(vxLinear::ProjMatrix& m) = 0;
    virtual void getProjectionMatrixFlt(vxLinear::ProjMatrixFlt& m) = 0;
    virtual void getModelViewMatrix(vxLinear::AffineMatrix& m) = 0;
    virtual void getModelViewMatrixFlt(vxLinear::AffineMatrixFlt& m) = 0;
    virtual void getTextureMatrix(vxLinear::AffineMatrix& m) = 0;
    virtual void getTextureMatrixFlt(vxLinear::AffineMatrixFlt& m) = 0;
    virtual MatrixMode getMatrixMode() = 0;
    virtual void setColor(float red, float green, float blue, float alpha) = 0;
    virtual void setColor(const Color8& color) = 0;
    virtual void setLineStyle(const LineStyle& style) = 0;
    virtual void setScissor(int x, int y, int width, int height) = 0;
    /// The caller owns the result.
    virtual Texture2D* createTexture2D(bool mipmap) = 0;
    virtual FBOTexture2D* createFBOTexture2D(const FBOInfo& info) = 0;
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;

protected:
    virtual void processWinding(const RasterizerState& state) = 0;
    virtual void processCullMode(const RasterizerState& state) = 0;
    virtual void processCullEnable(const RasterizerState& state) = 0;
    virtual void processPolygonMode(const RasterizerState& state) = 0;
    virtual void processPointSize(const RasterizerState& state) = 0;
    virtual void processLineWidth(const RasterizerState& state) = 0;
    virtual void processScissorEnable(const RasterizerState& state) = 0;
    virtual void processPolygonOffset(const RasterizerState& state) = 0;
    virtual void processDepthComparison(const DepthStencilState& state) = 0;
    virtual void processDepthTest(const DepthStencilState& state) = 0;
    virtual void processDepthWrite(const DepthStencilState& state) = 0;
    virtual void processBlendFactors(const BlendState& state) = 0;
    virtual void processBlendOperation(const BlendState& state) = 0;
    virtual void processBlendEnable(const BlendState& state) = 0;

    /// Whether a process operation sends a field with this mark.
    bool sends(bool mark) const { return !mAssert && (mApplyAll || mark); }

private:
    void send(const RasterizerState& state);
    void send(const DepthStencilState& state);
    void send(const BlendState& state);

    bool mApplyAll = true;
    bool mAssert = false;
    std::vector<RasterizerState> mRasterizer;
    std::vector<DepthStencilState> mDepthStencil;
    std::vector<BlendState> mBlend;
};

}  // namespace vxRen
