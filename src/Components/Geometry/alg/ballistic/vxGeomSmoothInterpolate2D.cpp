/*
 * Smooths a stroke by turning each input point into a batch of follower samples and walking the
 * polyline through them. add_point computes the batch, and drain feeds it to the walker one sample
 * at a time, only when the walker has nothing more to hand out. Distance left over in the walker
 * therefore carries across samples and across batches.
 */
#include "Components/Geometry/alg/ballistic/vxGeomSmoothInterpolate2D.h"

#include "Components/Geometry/alg/ballistic/vxGeomFltInterpolate2D.h"

#include <algorithm>
#include <new>

namespace vxGeom {

namespace {

std::unique_ptr<float[]> allocSamples(int steps)
{
    // The sign is tested before new[] sees the count; the trailing parentheses zero the samples.
    if (steps < 0)
        throw std::bad_alloc();
    return std::unique_ptr<float[]>(new float[steps]());
}

}  // namespace

SmoothInterpolate2D::SmoothInterpolate2D(int steps, float response, float damping)
    : mFollowerX(response, damping), mFollowerY(response, damping), mSteps(steps), mSamplesX(allocSamples(steps)),
      mSamplesY(allocSamples(steps)), mWalker(new FltInterpolate2D(true))
{
}

// Leaves the sample arrays and walker unset, so the object is usable only after onClone has filled
// it.
SmoothInterpolate2D::SmoothInterpolate2D(CloneTag) : mFollowerX(0.0f, 0.0f), mFollowerY(0.0f, 0.0f) {}

SmoothInterpolate2D::~SmoothInterpolate2D() = default;

void SmoothInterpolate2D::add_point(const vxLinear::Point2Flt& p)
{
    // Seeding sets the shared count to 0, so the second input restores it here before the
    // followers read it.
    if (mSampleCount != mSteps) {
        mSampleCount = mSteps;
        if (mSteps >= 1)
            mInvSteps = 1.0f / static_cast<float>(mSteps);
    }
    // On the first input the x follower seeds and sets the count to 0, so the
    // y follower seeds as well.
    mFollowerX.smooth(p.mX, mSampleCount, mSamplesX.get());
    mFollowerY.smooth(p.mY, mSampleCount, mSamplesY.get());
    // After seeding this is mSteps with a count of 0, so drain finds nothing to feed; after later
    // inputs it is 0, the start of the new batch.
    mNextSample = mSteps - mSampleCount;
    if (mFirst) {
        mCurrent = p;
        mFirst = false;
    }
}

template <class Ask>
bool SmoothInterpolate2D::drain(Ask ask, vxLinear::Point2Flt& out, float* t)
{
    // The walker refuses until it holds two points, so the first success needs at least two
    // samples fed.
    while (!ask()) {
        if (mNextSample >= mSampleCount)
            return false;
        mWalker->add_point(vxLinear::Point2Flt(mSamplesX[mNextSample], mSamplesY[mNextSample]));
        ++mNextSample;
    }
    // With 4 steps, 3 samples fed and a walker parameter of 0.5, this is (2 + 0.5) / 4 = 0.625.
    // The clamp covers a new batch with no sample fed yet, while the walker finishes its old
    // segment.
    if (t)
        *t = std::max(0.0f, (static_cast<float>(mNextSample - 1) + *t) * mInvSteps);
    mCurrent = out;
    return true;
}

bool SmoothInterpolate2D::interpolate(float step, vxLinear::Point2Flt& out, float* t)
{
    return drain([&] { return mWalker->interpolate(step, out, t); }, out, t);
}

bool SmoothInterpolate2D::interpolate(vxLinear::Point2Flt& out, float* t)
{
    return drain([&] { return mWalker->interpolate(out, t); }, out, t);
}

bool SmoothInterpolate2D::dir(vxLinear::Vector2Flt& v)
{
    return mWalker->dir(v);
}

void SmoothInterpolate2D::current(vxLinear::Point2Flt& p)
{
    p = mCurrent;
}

void SmoothInterpolate2D::onClone(Interpolate2D& copyBase) const
{
    auto& copy = static_cast<SmoothInterpolate2D&>(copyBase);
    copy.mFollowerX = mFollowerX;
    copy.mFollowerY = mFollowerY;
    copy.mSteps = mSteps;
    copy.mSamplesX = allocSamples(mSteps);
    copy.mSamplesY = allocSamples(mSteps);
    std::copy_n(mSamplesX.get(), mSteps, copy.mSamplesX.get());
    std::copy_n(mSamplesY.get(), mSteps, copy.mSamplesY.get());
    copy.mNextSample = mNextSample;
    copy.mSampleCount = mSampleCount;
    copy.mInvSteps = mInvSteps;
    // The walker holds the unwalked distance, so it is cloned rather than shared; otherwise
    // stepping one object would move the other.
    copy.mWalker = mWalker->clone();
    copy.mCurrent = mCurrent;
    copy.mFirst = mFirst;
}

Interpolate2D* SmoothInterpolate2D::onAllocateClone() const
{
    return new SmoothInterpolate2D(CloneTag{});
}

}  // namespace vxGeom
