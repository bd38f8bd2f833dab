/*
 * Walks the polyline of the added points and hands out positions on it. Each add_point sets up one
 * segment, whose length, direction and unwalked distance the two interpolate forms then use up.
 * Continuous mode passes the unwalked distance into the next segment, so spacing runs on around
 * corners.
 */
#include "Components/Geometry/alg/ballistic/vxGeomFltInterpolate2D.h"

#include <algorithm>
#include <cmath>

namespace vxGeom {

FltInterpolate2D::FltInterpolate2D(bool continuous) : mContinuous(continuous) {}

void FltInterpolate2D::add_point(const vxLinear::Point2Flt& p)
{
    if (mPointCount++ == 0) {
        mEnd = p;
        mCurrent = p;
        return;
    }
    if (mContinuous) {
        mCarry = mRemaining;
        mCurrent = mEnd;
        mStart = mEnd;
    } else {
        mStart = mCurrent;
    }
    mEnd = p;
    const vxLinear::Vector2Flt d = p - mStart;
    mLength = std::sqrt(d.mX * d.mX + d.mY * d.mY);
    // A repeated point gives a segment of length 0; zeroing the inverse and direction avoids a
    // division by zero, and a carry survives in mRemaining.
    if (mLength > 0.0f) {
        mInvLength = 1.0f / mLength;
        mDirection = d * mInvLength;
    } else {
        mLength = 0.0f;
        mInvLength = 0.0f;
        mDirection = vxLinear::Vector2Flt();
    }
    if (mContinuous) {
        // Stand the carry behind the corner on the new line, so the next step
        // lands step - carry beyond the corner.
        mCurrent = mStart + mDirection * -mCarry;
        mRemaining = mLength + mCarry;
    } else {
        mRemaining = mLength;
    }
}

float FltInterpolate2D::parameter() const
{
    // With length 4 and 1 left to walk this gives 1 - 0.25 * 1 = 0.75.
    return mLength != 0.0f ? 1.0f - mInvLength * mRemaining : 0.0f;
}

bool FltInterpolate2D::interpolate(float step, vxLinear::Point2Flt& out, float* t)
{
    if (mPointCount < 2)
        return false;
    if (mFirst) {
        mFirst = false;
        out = mCurrent;
    } else {
        // The negated comparisons also turn away NaN. A step that does not fit changes nothing, so
        // the rest stays in mRemaining for the next add_point.
        if (!(step > 0.0f) || !(step <= mRemaining))
            return false;
        // A carry longer than the step lands the first step on the corner.
        step = std::max(step, mCarry);
        mCarry = 0.0f;
        mCurrent = mCurrent + mDirection * step;
        mRemaining -= step;
        out = mCurrent;
    }
    if (t)
        *t = parameter();
    return true;
}

bool FltInterpolate2D::interpolate(vxLinear::Point2Flt& out, float* t)
{
    if (mPointCount < 2)
        return false;
    if (mFirst) {
        mFirst = false;
        out = mCurrent;
        if (t)
            *t = 0.0f;
        return true;
    }
    // Jumping to the end leaves nothing unwalked, so a following segment starts without a carry.
    if (mRemaining > 0.0f) {
        mCurrent = mEnd;
        mRemaining = 0.0f;
        out = mCurrent;
        if (t)
            *t = 1.0f;
        return true;
    }
    return false;
}

bool FltInterpolate2D::dir(vxLinear::Vector2Flt& v)
{
    if (mPointCount < 2 || mLength == 0.0f)
        return false;
    v = mDirection;
    return true;
}

void FltInterpolate2D::current(vxLinear::Point2Flt& p)
{
    p = mCurrent;
}

void FltInterpolate2D::onClone(Interpolate2D& copy) const
{
    static_cast<FltInterpolate2D&>(copy) = *this;
}

Interpolate2D* FltInterpolate2D::onAllocateClone() const
{
    // The mode passed here is provisional: onClone assigns the whole object, mContinuous included.
    return new FltInterpolate2D(true);
}

}  // namespace vxGeom
