/*
 * Does the box arithmetic axis by axis on the raw floats. Of these methods only asRange3d tests
 * validity; the others compute with whatever the box holds. The ±FLT_MAX bounds from setInvalid
 * make extend work from an empty start, but they give no useful result in measuring or scaling, so
 * callers check isValid first where a box may be empty.
 */
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vxGeom {

void BoundingBox::setInvalid()
{
    for (int a = 0; a < 3; ++a) {
        mMin[a] = FLT_MAX;
        mMax[a] = -FLT_MAX;
    }
}

bool BoundingBox::isValid() const
{
    return mMin[0] <= mMax[0] && mMin[1] <= mMax[1] && mMin[2] <= mMax[2];
}

void BoundingBox::getPoint(int corner, vxLinear::PointFlt& point) const
{
    // Corner 5 is binary 101, which picks maximum x, minimum y and maximum z.
    point.mX = (corner & 1) ? mMax[0] : mMin[0];
    point.mY = (corner & 2) ? mMax[1] : mMin[1];
    point.mZ = (corner & 4) ? mMax[2] : mMin[2];
}

vxLinear::Range3d BoundingBox::asRange3d() const
{
    if (!isValid())
        return vxLinear::Range3d();
    return vxLinear::Range3d(vxLinear::Point(mMin[0], mMin[1], mMin[2]), vxLinear::Point(mMax[0], mMax[1], mMax[2]));
}

BoundingBox& BoundingBox::operator=(const vxLinear::Range3d& range)
{
    for (int a = 0; a < 3; ++a) {
        // Narrowing rounds to the nearest float, so the box can end up slightly smaller than the
        // range it came from.
        mMin[a] = static_cast<float>(range.mMin[a]);
        mMax[a] = static_cast<float>(range.mMax[a]);
    }
    return *this;
}

float BoundingBox::diagonalLength() const
{
    // For the box setInvalid makes, these differences overflow to minus infinity and the length
    // comes out as plus infinity.
    const float dx = mMax[0] - mMin[0];
    const float dy = mMax[1] - mMin[1];
    const float dz = mMax[2] - mMin[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool BoundingBox::intersects(const BoundingBox& other) const
{
    for (int a = 0; a < 3; ++a) {
        if (mMax[a] < other.mMin[a] || other.mMax[a] < mMin[a])
            return false;
    }
    return true;
}

void BoundingBox::extend(const BoundingBox& other)
{
    for (int a = 0; a < 3; ++a) {
        mMin[a] = std::min(mMin[a], other.mMin[a]);
        mMax[a] = std::max(mMax[a], other.mMax[a]);
    }
}

void BoundingBox::clipTo(const BoundingBox& other)
{
    for (int a = 0; a < 3; ++a) {
        // Disjoint spans cross over: 0 to 1 clipped to 2 to 3 gives minimum 2 and maximum 1, which
        // isValid rejects.
        mMin[a] = std::max(mMin[a], other.mMin[a]);
        mMax[a] = std::min(mMax[a], other.mMax[a]);
    }
}

void BoundingBox::transform(const vxLinear::AffineMatrix& m)
{
    // Each corner goes through double precision, as every other point does.
    auto moved = [&m](const vxLinear::PointFlt& p) { return vxLinear::PointFlt(vxLinear::Point(p) * m); };

    vxLinear::PointFlt corner;
    getPoint(0, corner);
    const vxLinear::PointFlt first = moved(corner);
    float lo[3] = {first.mX, first.mY, first.mZ};
    float hi[3] = {first.mX, first.mY, first.mZ};
    // All eight corners are needed, since a rotation can make any of them the extreme one. The
    // results gather in lo and hi because getPoint still reads the old bounds during the loop.
    for (int c = 1; c < 8; ++c) {
        getPoint(c, corner);
        const vxLinear::PointFlt p = moved(corner);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        mMin[a] = lo[a];
        mMax[a] = hi[a];
    }
}

void BoundingBox::scale(float factor)
{
    for (int a = 0; a < 3; ++a) {
        const float centre = (mMin[a] + mMax[a]) * 0.5f;
        // This is negative for a valid box and a positive factor, hence the plus for the minimum.
        // The span 2 to 6 with factor 0.5 has centre 4 and half -1, giving 3 to 5.
        const float half = (mMin[a] - centre) * factor;
        mMin[a] = centre + half;
        mMax[a] = centre - half;
    }
}

double BoundingBox::distance2(const vxLinear::PointFlt& p) const
{
    // An axis on which the point lies within the box adds nothing. For the box from 0 to 1 on each
    // axis and the point (2, 3, 0.5), the sum is 1 + 4 + 0 = 5.
    float d2 = 0.0f;
    for (int a = 0; a < 3; ++a) {
        if (p[a] < mMin[a])
            d2 += (p[a] - mMin[a]) * (p[a] - mMin[a]);
        else if (p[a] > mMax[a])
            d2 += (p[a] - mMax[a]) * (p[a] - mMax[a]);
    }
    return d2;
}

}  // namespace vxGeom
