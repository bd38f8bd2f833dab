/*
 * Keeps a view rectangle at the near distance together with the near and far distances, and
 * converts between them and row-vector projection matrices. The height, plane and angle queries
 * are worked out from the same distances, a perspective size growing as depth / near, so the frame
 * has meaning only together with its near distance. Width, height, depth range and the perspective
 * near distance are used as divisors and must not be zero.
 */
#include "Components/Geometry/defn/spatial/vxGeomEyeSpaceFrustum.h"

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"

#include <cmath>

namespace vxGeom {

void EyeSpaceFrustum::setFrame(const vxLinear::Tuple2& leftBottom, const vxLinear::Tuple2& rightTop)
{
    mLeft = leftBottom.mFirst;
    mBottom = leftBottom.mSecond;
    mRight = rightTop.mFirst;
    mTop = rightTop.mSecond;
}

void EyeSpaceFrustum::getFrame(vxLinear::Tuple2& leftBottom, vxLinear::Tuple2& rightTop) const
{
    leftBottom.set(mLeft, mBottom);
    rightTop.set(mRight, mTop);
}

void EyeSpaceFrustum::setDepthRange(double nearDist, double farDist, bool keepAngle)
{
    if (keepAngle && !mOrthographic) {
        // The ratio needs the old near distance, so it is taken before mNear is overwritten.
        // Moving near from 1 to 2 turns the default frame into [−2, 2], and right / near stays 1.
        const double s = nearDist / mNear;
        mLeft *= s;
        mRight *= s;
        mTop *= s;
        mBottom *= s;
    }
    mNear = nearDist;
    mFar = farDist;
}

void EyeSpaceFrustum::getMatrix(vxLinear::ProjMatrix& m, bool openFar) const
{
    const double l = mLeft, r = mRight, t = mTop, b = mBottom, n = mNear, f = mFar;
    m = vxLinear::ProjMatrix(0.0);
    if (mOrthographic) {
        m.m[0][0] = 2.0 / (r - l);
        m.m[1][1] = 2.0 / (t - b);
        m.m[2][2] = -2.0 / (f - n);
        m.m[3][0] = -(r + l) / (r - l);
        m.m[3][1] = -(t + b) / (t - b);
        m.m[3][2] = -(f + n) / (f - n);
        m.m[3][3] = 1.0;
        return;
    }
    // m[2][3] makes clip w equal to −z, the eye depth, which gives the perspective divide. The
    // closed far terms below send z = −n to −1 and z = −f to 1.
    m.m[0][0] = 2.0 * n / (r - l);
    m.m[1][1] = 2.0 * n / (t - b);
    m.m[2][0] = (r + l) / (r - l);
    m.m[2][1] = (t + b) / (t - b);
    m.m[2][3] = -1.0;
    if (openFar) {
        // The single-precision tolerance, widened: what the GL side expects.
        const double eps = vxLinear::epsilonTolFlt;
        // A point at z = −n still lands on −1, while a receding one approaches 1 − eps from below.
        // The far distance plays no part.
        m.m[2][2] = eps - 1.0;
        m.m[3][2] = n * (eps - 2.0);
    } else {
        m.m[2][2] = (n + f) / (n - f);
        m.m[3][2] = 2.0 * n * f / (n - f);
    }
}

void EyeSpaceFrustum::setFromOrthographicProjection(const vxLinear::ProjMatrix& m)
{
    // m00 = 2 / (r − l) and m30 = −(r + l) / (r − l), so r − l = 2 / m00 and
    // r + l = −m30 (r − l); likewise for y, and for z with n and f swapped in sign.
    const double width = 2.0 / m.m[0][0], xSum = -m.m[3][0] * width;
    const double height = 2.0 / m.m[1][1], ySum = -m.m[3][1] * height;
    // For near 1 and far 100, m[2][2] is −2/99 and m[3][2] is −101/99, so depth is 99 and zSum
    // 101, which give back 1 and 100.
    const double depth = -2.0 / m.m[2][2], zSum = -m.m[3][2] * depth;
    mLeft = (xSum - width) * 0.5;
    mRight = (xSum + width) * 0.5;
    mBottom = (ySum - height) * 0.5;
    mTop = (ySum + height) * 0.5;
    mNear = (zSum - depth) * 0.5;
    mFar = (zSum + depth) * 0.5;
    mOrthographic = true;
}

void EyeSpaceFrustum::getAngleAspect(AngleAspect& aa) const
{
    vxLinear::ProjMatrix m;
    getMatrix(m, false);
    // m[1][1] is 2n / (t − b), so the default frame gives 2·atan(1), 90 degrees. An off-centre
    // frame loses its offset here.
    aa = AngleAspect(2.0 * std::atan(1.0 / m.m[1][1]), (mRight - mLeft) / (mTop - mBottom), mNear, mFar);
}

double EyeSpaceFrustum::getHeightAtDepth(double depth) const
{
    const double h = mTop - mBottom;
    return mOrthographic ? h : h * depth / mNear;
}

void EyeSpaceFrustum::getPlaneAtDepth(double depth, vxLinear::ParamPlane& plane) const
{
    double w, h;
    if (mOrthographic) {
        w = mRight - mLeft;
        h = mTop - mBottom;
    } else {
        // At depth 10 the default frame gives w = h = 20, with the corner at (−10, −10, −10).
        h = (mTop - mBottom) * depth / mNear;
        w = (mRight - mLeft) / (mTop - mBottom) * h;
    }
    plane = vxLinear::ParamPlane(vxLinear::Point(-w * 0.5, -h * 0.5, -depth), vxLinear::Vector(w, 0.0, 0.0),
                                 vxLinear::Vector(0.0, h, 0.0), false);
}

bool EyeSpaceFrustum::operator==(const EyeSpaceFrustum& o) const
{
    // The tolerance is absolute and the comparison strict, so a NaN distance makes the frusta
    // unequal.
    auto within = [](double a, double b) { return std::fabs(a - b) < vxLinear::epsilonTol; };
    return mOrthographic == o.mOrthographic && within(mLeft, o.mLeft) && within(mRight, o.mRight) &&
           within(mTop, o.mTop) && within(mBottom, o.mBottom) && within(mNear, o.mNear) && within(mFar, o.mFar);
}

}  // namespace vxGeom
