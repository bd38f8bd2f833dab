/*
 * Merges and compares render states through their marks. applySet() moves marked values from one
 * state into another, while setDifference() leaves the values alone and rewrites the marks. Fields
 * that belong together, the polygon offset with its two biases and the pair of blend factors, are
 * compared, copied and marked as one.
 */
#include "Components/Render/defn/vxRenRenderStates.h"

namespace vxRen {
namespace {

// Takes a marked field of the other state when it differs.
template <class T>
void take(T& field, bool& mark, const T& other, bool otherMark)
{
    // An equal value leaves the mark as it was, so a redundant setting does not count as a change.
    if (otherMark && field != other) {
        field = other;
        mark = true;
    }
}

}  // namespace

void RasterizerState::enablePolygonOffset(float depthBias, float slopeScaledDepthBias)
{
    mPolygonOffset = true;
    mDepthBias = depthBias;
    mSlopeScaledDepthBias = slopeScaledDepthBias;
    mPolygonOffsetSet = true;
}

// With line width 1 here, a marked 2 in the other state is taken and marked; a marked 1 changes
// nothing, and an unmarked 2 is ignored.
void RasterizerState::applySet(const RasterizerState& o)
{
    take(mWinding, mWindingSet, o.mWinding, o.mWindingSet);
    take(mCullMode, mCullModeSet, o.mCullMode, o.mCullModeSet);
    take(mPolygonMode, mPolygonModeSet, o.mPolygonMode, o.mPolygonModeSet);
    take(mPointSize, mPointSizeSet, o.mPointSize, o.mPointSizeSet);
    take(mLineWidth, mLineWidthSet, o.mLineWidth, o.mLineWidthSet);
    take(mCulling, mCullingSet, o.mCulling, o.mCullingSet);
    take(mScissor, mScissorSet, o.mScissor, o.mScissorSet);
    // One mark covers three values, so a difference in one of them moves all three.
    const bool offsetDiffers = mPolygonOffset != o.mPolygonOffset || mDepthBias != o.mDepthBias ||
                               mSlopeScaledDepthBias != o.mSlopeScaledDepthBias;
    if (o.mPolygonOffsetSet && offsetDiffers) {
        mPolygonOffset = o.mPolygonOffset;
        mDepthBias = o.mDepthBias;
        mSlopeScaledDepthBias = o.mSlopeScaledDepthBias;
        mPolygonOffsetSet = true;
    }
}

// Marks are assigned, not accumulated: those left by earlier setters are lost, and a field equal
// in both states ends unmarked.
void RasterizerState::setDifference(const RasterizerState& o)
{
    mWindingSet = mWinding != o.mWinding;
    mCullModeSet = mCullMode != o.mCullMode;
    mPolygonModeSet = mPolygonMode != o.mPolygonMode;
    mPointSizeSet = mPointSize != o.mPointSize;
    mLineWidthSet = mLineWidth != o.mLineWidth;
    mCullingSet = mCulling != o.mCulling;
    mScissorSet = mScissor != o.mScissor;
    mPolygonOffsetSet = mPolygonOffset != o.mPolygonOffset || mDepthBias != o.mDepthBias ||
                        mSlopeScaledDepthBias != o.mSlopeScaledDepthBias;
}

void DepthStencilState::applySet(const DepthStencilState& o)
{
    take(mComparison, mComparisonSet, o.mComparison, o.mComparisonSet);
    take(mDepthTest, mDepthTestSet, o.mDepthTest, o.mDepthTestSet);
    take(mDepthWrite, mDepthWriteSet, o.mDepthWrite, o.mDepthWriteSet);
}

void DepthStencilState::setDifference(const DepthStencilState& o)
{
    mComparisonSet = mComparison != o.mComparison;
    mDepthTestSet = mDepthTest != o.mDepthTest;
    mDepthWriteSet = mDepthWrite != o.mDepthWrite;
}

void BlendState::blendFactors(BlendFactor source, BlendFactor destination)
{
    mSource = source;
    mDestination = destination;
    mFactorsSet = true;
}

// Meant for a const BlendState; on a non-const one, passing two variables selects the setting
// overload.
void BlendState::blendFactors(BlendFactor& source, BlendFactor& destination) const
{
    source = mSource;
    destination = mDestination;
}

void BlendState::applySet(const BlendState& o)
{
    // Going from kOne, kZero to kSrcAlpha, kZero still copies both factors.
    if (o.mFactorsSet && (mSource != o.mSource || mDestination != o.mDestination)) {
        mSource = o.mSource;
        mDestination = o.mDestination;
        mFactorsSet = true;
    }
    take(mOperation, mOperationSet, o.mOperation, o.mOperationSet);
    take(mEnable, mEnableSet, o.mEnable, o.mEnableSet);
}

void BlendState::setDifference(const BlendState& o)
{
    mFactorsSet = mSource != o.mSource || mDestination != o.mDestination;
    mOperationSet = mOperation != o.mOperation;
    mEnableSet = mEnable != o.mEnable;
}

}  // namespace vxRen
