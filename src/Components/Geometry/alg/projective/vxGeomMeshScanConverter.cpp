#include "Components/Geometry/alg/projective/vxGeomMeshScanConverter.h"

#include <algorithm>
#include <cmath>

namespace vxGeom {

namespace {

// The grid index v rounds to, limited to [0, last] before it becomes an int,
// so that far-off or NaN corners cannot overflow it.
int toGrid(float v, int last)
{
    return int(std::min(float(last), std::max(0.0f, v)));
}

}  // namespace

MeshScanConverter::MeshScanConverter(int columns, int rows, float border)
    : mLastColumn(columns - 1), mLastRow(rows - 1), mX0(border / (2 * border + columns - 1)),
      mY0(border / (2 * border + rows - 1)), mDX(1.0f / (2 * border + columns - 1)), mDY(1.0f / (2 * border + rows - 1))
{
}

void MeshScanConverter::setPointSampleCB(PointSampleCB callback, void* userData)
{
    mCallback = callback;
    mUserData = userData;
}

int MeshScanConverter::scanTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c)
{
    if (mLastColumn < 0 || mLastRow < 0)
        return 0;
    const float top = std::min({a.mY, b.mY, c.mY});
    const float bottom = std::max({a.mY, b.mY, c.mY});
    const float left = std::min({a.mX, b.mX, c.mX});
    const float right = std::max({a.mX, b.mX, c.mX});
    if (top > 1.0f || bottom < 0.0f || left > 1.0f || right < 0.0f)
        return 0;
    // Conservative for every border: rows and columns of the corners' cells.
    const int r0 = toGrid(std::floor(top * mLastRow), mLastRow);
    const int r1 = toGrid(std::ceil(bottom * mLastRow), mLastRow);
    const int c0 = toGrid(std::floor(left * mLastColumn), mLastColumn);
    const int c1 = toGrid(std::ceil(right * mLastColumn), mLastColumn);

    const vxLinear::Point2Flt pa(a.mX, a.mY), pb(b.mX, b.mY), pc(c.mX, c.mY);
    int count = 0;
    for (int row = r0; row <= r1; ++row) {
        const float y = mY0 + row * mDY;
        bool covered = false;
        for (int column = c0; column <= c1; ++column) {
            float s, t;
            if (isPointInTriangleDefinitive({mX0 + column * mDX, y}, pa, pb, pc, s, t)) {
                if (mCallback)
                    mCallback(mUserData, column, row, t, s);
                ++count;
                covered = true;
            } else if (covered) {
                break;  // a triangle covers one run of samples per row
            }
        }
    }
    return count;
}

bool isPointInTriangleDefinitive(const vxLinear::Point2Flt& p, const vxLinear::Point2Flt& a,
                                 const vxLinear::Point2Flt& b, const vxLinear::Point2Flt& c, float& s, float& t)
{
    constexpr float eps = vxLinear::epsilonTolFlt;
    const vxLinear::Vector2Flt e1 = b - a, e2 = c - a, d = p - a;
    bool degenerate;
    if (std::fabs(e1.mX) >= eps) {
        const float den = e1.mX * e2.mY - e1.mY * e2.mX;
        degenerate = std::fabs(den) < eps;
        if (!degenerate) {
            s = (e1.mX * d.mY - e1.mY * d.mX) / den;
            t = (d.mX - e2.mX * s) / e1.mX;
        }
    } else {
        // e1 is nearly vertical: solve x for s first.
        degenerate = std::fabs(e2.mX) < eps || std::fabs(e1.mY) < eps;
        if (!degenerate) {
            s = d.mX / e2.mX;
            t = (d.mY - e2.mY * s) / e1.mY;
        }
    }
    if (degenerate) {
        s = t = 1.0f / 3.0f;
        return false;
    }
    return s >= 0.0f && s <= 1.0f && t >= 0.0f && s + t <= 1.0f;
}

}  // namespace vxGeom
