/*
 * Keeps one stack each of rasterizer, depth-stencil and blend states and passes changes on to the
 * process operations that a device subclass implements. The apply, assert and pop calls first set
 * the two mode flags and then call send, which runs the process operations of that kind; sends()
 * combines the flags with a field's mark to decide whether the field goes out. The flags keep
 * their values until the next such call.
 */
#include "Components/Render/gl/vxRenStateMachine.h"

#include <cassert>

namespace vxRen {
namespace {

// Leaves the restored state marked where it differs from the one left, so the send that follows
// passes on just those fields. If culling alone was changed since the push, culling alone is sent.
// The old top is copied first because pop_back destroys it.
template <class S>
void pop(std::vector<S>& stack)
{
    assert(stack.size() > 1 && "the base state is never popped");
    const S left = stack.back();
    stack.pop_back();
    stack.back().setDifference(left);
}

}  // namespace

StateMachine::StateMachine() : mRasterizer(1), mDepthStencil(1), mBlend(1) {}

StateMachine::~StateMachine() = default;

void StateMachine::applyAll(const RasterizerState& state)
{
    mApplyAll = true;
    mAssert = false;
    mRasterizer.back() = state;
    send(mRasterizer.back());
}

void StateMachine::applyAll(const DepthStencilState& state)
{
    mApplyAll = true;
    mAssert = false;
    mDepthStencil.back() = state;
    send(mDepthStencil.back());
}

void StateMachine::applyAll(const BlendState& state)
{
    mApplyAll = true;
    mAssert = false;
    mBlend.back() = state;
    send(mBlend.back());
}

void StateMachine::applySet(const RasterizerState& state)
{
    mApplyAll = mAssert = false;
    mRasterizer.back().applySet(state);
    send(mRasterizer.back());
}

void StateMachine::applySet(const DepthStencilState& state)
{
    mApplyAll = mAssert = false;
    mDepthStencil.back().applySet(state);
    send(mDepthStencil.back());
}

void StateMachine::applySet(const BlendState& state)
{
    mApplyAll = mAssert = false;
    mBlend.back().applySet(state);
    send(mBlend.back());
}

void StateMachine::assertSet(const RasterizerState& state)
{
    mApplyAll = false;
    mAssert = true;
    // Sends the argument itself, not the stack top, and leaves the stack as it was.
    send(state);
}

void StateMachine::pushState(State which)
{
    switch (which) {
    case kBlendState:
        // A vector may push a copy of its own element, even when it has to reallocate.
        mBlend.push_back(mBlend.back());
        break;
    case kRasterizerState:
        mRasterizer.push_back(mRasterizer.back());
        break;
    case kDepthStencilState:
        mDepthStencil.push_back(mDepthStencil.back());
        break;
    }
}

void StateMachine::popState(State which)
{
    mApplyAll = mAssert = false;
    switch (which) {
    case kBlendState:
        pop(mBlend);
        send(mBlend.back());
        break;
    case kRasterizerState:
        pop(mRasterizer);
        send(mRasterizer.back());
        break;
    case kDepthStencilState:
        pop(mDepthStencil);
        send(mDepthStencil.back());
        break;
    }
}

void StateMachine::send(const RasterizerState& state)
{
    processWinding(state);
    processCullMode(state);
    processCullEnable(state);
    processPolygonMode(state);
    processPointSize(state);
    processLineWidth(state);
    processScissorEnable(state);
    processPolygonOffset(state);
}

void StateMachine::send(const DepthStencilState& state)
{
    processDepthComparison(state);
    processDepthTest(state);
    processDepthWrite(state);
}

void StateMachine::send(const BlendState& state)
{
    processBlendFactors(state);
    processBlendOperation(state);
    processBlendEnable(state);
}

}  // namespace vxRen
