#include "Components/Render/gl/vxRenDrawSlices.h"

#include <algorithm>
#include <utility>

namespace vxRen {

namespace {

DrawSlices* gSlicing = nullptr;

}  // namespace

bool DrawSlices::drawSlice(const std::function<void()>& pass)
{
    if (mDone)
        return true;
    mStart = Clock::now();
    // A slice that comes late, its thread held since the previous one by
    // the rest of its turns or by other programs, may spend as long as it
    // waited: the pass keeps its share of the thread's time however much a
    // turn costs, rather than a fixed time per turn.
    mSliceBudget = mBudget;
    if (mIssued > 0 && mBudget <= Clock::duration::max() / kCatchUp)
        mSliceBudget = std::clamp(mStart - mEnd, mBudget, mBudget * kCatchUp);
    mCounted = mIssuedNow = 0;
    mStopped = false;
    // The outer slicer comes back however the pass ends: one that throws
    // must not leave the engine's clears and draws asking this slicer,
    // which its caller may free on the way out.
    struct Nested {
        DrawSlices* const outer;
        ~Nested() { gSlicing = outer; }
    } nested{std::exchange(gSlicing, this)};
    pass();
    mIssued += mIssuedNow;
    mDone = !mStopped;
    // The driver works on the slice while the caller goes on, rather than
    // gather the whole pass and have the next slice wait for room.
    vx_glFlush();
    mEnd = Clock::now();
    return mDone;
}

bool DrawSlices::admit()
{
    return !gSlicing || gSlicing->admitNext();
}

bool DrawSlices::admitNext()
{
    if (mCounted++ < mIssued || mStopped)
        return false;
    // The first call of a slice always goes, so that every slice moves on.
    if (mIssuedNow > 0 && Clock::now() - mStart >= mSliceBudget) {
        mStopped = true;
        return false;
    }
    ++mIssuedNow;
    return true;
}

void clear(GLbitfield mask)
{
    if (DrawSlices::admit())
        vx_glClear(mask);
}

void drawArrays(GLenum mode, GLint first, GLsizei count)
{
    if (DrawSlices::admit())
        vx_glDrawArrays(mode, first, count);
}

void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    if (DrawSlices::admit())
        vx_glDrawElements(mode, count, type, indices);
}

}  // namespace vxRen
