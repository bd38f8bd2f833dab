/*
 * Keeps the list of viewports and runs the fixed sequence of a frame, in which bind, clear and
 * unbind are the steps a derived target can replace. Clearing comes after binding so that it
 * reaches this target's framebuffer.
 */
#include "Framework/Graphics/akGRRenderTarget.h"

#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/akGRViewport.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akGR {

RenderTarget::RenderTarget() = default;

RenderTarget::~RenderTarget() = default;

void RenderTarget::addViewport(Viewport* viewport)
{
    // Duplicates are kept: a viewport added twice is drawn twice.
    mViewports.push_back(viewport);
}

void RenderTarget::removeViewport(Viewport* viewport)
{
    for (auto it = mViewports.begin(); it != mViewports.end(); ++it) {
        if (it->get() == viewport) {
            mViewports.erase(it);
            return;
        }
    }
}

void RenderTarget::draw(vxRen::DeviceContext& context)
{
    akSupport::DebugPrint trace("draw", akSupport::kDebugGraphicsDraw);
    trace("Begin RenderTarget draw");
    log();
    bind();
    clear(context);
    // A copy, so that a viewport may be removed while it draws.
    vx::list<vx::Reference<Viewport>> viewports = mViewports;
    // The copied references keep a removed viewport alive, and it is still drawn this frame if
    // active; one added meanwhile waits for the next.
    for (const vx::Reference<Viewport>& viewport : viewports) {
        viewport->log();
        // Asked just before each draw, so an earlier viewport can still switch off a later one.
        if (viewport->isActive())
            viewport->draw();
    }
    unbind();
    trace("End RenderTarget draw\n");
}

void RenderTarget::log() const
{
    akSupport::DebugPrint trace("log", akSupport::kDebugGraphicsDraw);
    trace("RenderTarget: %s", mName.asUTF8());
}

void RenderTarget::clear(vxRen::DeviceContext& context)
{
    if (!mClear)
        return;
    vxRen::StateMachine& machine = *context.stateMachine();
    machine.clearColorBuffer(mClearColor);
    machine.clearDepthStencilBuffer(1, 1.0f, ~0);
}

}  // namespace akGR
