/*
 * Stores a pixel rectangle with a depth range and builds the matrices between it and normalised
 * device coordinates. Each matrix is computed afresh from the current fields, so one obtained
 * earlier does not follow later changes to the viewport. Translations sit in the last row, as row
 * vectors require.
 */
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearAffineMatrix2.h"
#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Linear/vxLinearTuple2.h"

#include <cmath>

namespace vxGeom {

void Viewport::setOrigin(const vxLinear::Tuple2& origin)
{
    setOrigin(origin.mFirst, origin.mSecond);
}
void Viewport::getOrigin(vxLinear::Tuple2& origin) const
{
    origin.set(mOriginX, mOriginY);
}
void Viewport::setSize(const vxLinear::Tuple2& size)
{
    setSize(size.mFirst, size.mSecond);
}
void Viewport::getSize(vxLinear::Tuple2& size) const
{
    size.set(mWidth, mHeight);
}

void Viewport::getCenter(vxLinear::Point2& center) const
{
    center = vxLinear::Point2(mOriginX + mWidth * 0.5, mOriginY + mHeight * 0.5);
}

bool Viewport::contains(const vxLinear::Point2& p) const
{
    return mOriginX <= p.mX && p.mX <= mOriginX + mWidth && mOriginY <= p.mY && p.mY <= mOriginY + mHeight;
}

void Viewport::getViewTransform(vxLinear::AffineMatrix& m) const
{
    m.identity();
    m.m[0][0] = mWidth * 0.5;
    m.m[1][1] = mHeight * 0.5;
    m.m[2][2] = (mDepthFar - mDepthNear) * 0.5;
    m.m[3][0] = mOriginX + mWidth * 0.5;
    m.m[3][1] = mOriginY + mHeight * 0.5;
    m.m[3][2] = (mDepthFar + mDepthNear) * 0.5;
}

// Solves pixel = scale × ndc + centre for ndc, axis by axis. Width, height and the depth span are
// divisors here, so all three must be non-zero. Depths 0 and 1 give scale 2 and offset −1.
void Viewport::getInverseViewTransform(vxLinear::AffineMatrix& m) const
{
    m.identity();
    m.m[0][0] = 2.0 / mWidth;
    m.m[1][1] = 2.0 / mHeight;
    m.m[2][2] = 2.0 / (mDepthFar - mDepthNear);
    m.m[3][0] = -(2.0 / mWidth) * (mOriginX + mWidth * 0.5);
    m.m[3][1] = -(2.0 / mHeight) * (mOriginY + mHeight * 0.5);
    m.m[3][2] = -(mDepthFar + mDepthNear) / (mDepthFar - mDepthNear);
}

void Viewport::getInverseViewTransform(vxLinear::AffineMatrix2& m) const
{
    m.identity();
    m.m[0][0] = 2.0 / mWidth;
    m.m[1][1] = 2.0 / mHeight;
    m.m[2][0] = -(2.0 / mWidth) * (mOriginX + mWidth * 0.5);
    m.m[2][1] = -(2.0 / mHeight) * (mOriginY + mHeight * 0.5);
}

// A pixel p ends up at 2 × (p − c) / s, so the rectangle's edges land on −1 and +1. For a viewport
// 100 wide at origin 0 and a rectangle from 60 to 80, the scale is 5 and the offset −2: pixel 80
// is 0.6 in normalised coordinates and becomes 3 − 2 = 1.
void Viewport::getPickTransform(const vxLinear::Range2d& rect, vxLinear::AffineMatrix& m) const
{
    const vxLinear::Point2 c = rect.mid();
    const vxLinear::Point2 s = rect.size();
    const double kx = s.mX > 0.0 ? 1.0 / s.mX : 1.0;
    const double ky = s.mY > 0.0 ? 1.0 / s.mY : 1.0;
    m.identity();
    m.m[0][0] = mWidth * kx;
    m.m[1][1] = mHeight * ky;
    m.m[3][0] = kx * (mWidth - 2.0 * (c.mX - mOriginX));
    m.m[3][1] = ky * (mHeight - 2.0 * (c.mY - mOriginY));
}

// The tolerance is absolute and the same for pixels and depths. Equality within a tolerance is not
// transitive, so do not use it to group or key viewports.
bool Viewport::operator==(const Viewport& o) const
{
    auto within = [](double a, double b) { return std::fabs(a - b) < vxLinear::epsilonTol; };
    return within(mOriginX, o.mOriginX) && within(mOriginY, o.mOriginY) && within(mWidth, o.mWidth) &&
           within(mHeight, o.mHeight) && within(mDepthNear, o.mDepthNear) && within(mDepthFar, o.mDepthFar);
}

}  // namespace vxGeom
