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

/// isPointInTriangleDefinitive with what depends only on the triangle worked
/// out once: a scan tests many samples against one triangle. The sums and
/// quotients per sample are the same operations in the same order, so the
/// answers are the same to the bit.
class DefinitiveTriangle {
public:
    DefinitiveTriangle(const vxLinear::Point2Flt& a, const vxLinear::Point2Flt& b, const vxLinear::Point2Flt& c)
        : mA(a), mE1(b - a), mE2(c - a)
    {
        constexpr float eps = vxLinear::epsilonTolFlt;
        mSolveYFirst = std::fabs(mE1.mX) >= eps;
        if (mSolveYFirst) {
            mDen = mE1.mX * mE2.mY - mE1.mY * mE2.mX;
            mDegenerate = std::fabs(mDen) < eps;
        } else {
            // e1 is nearly vertical: solve x for s first.
            mDegenerate = std::fabs(mE2.mX) < eps || std::fabs(mE1.mY) < eps;
        }
    }

    bool degenerate() const { return mDegenerate; }

    /// The answer of isPointInTriangleDefinitive; the triangle must not be
    /// degenerate.
    bool contains(const vxLinear::Point2Flt& p, float& s, float& t) const
    {
        const vxLinear::Vector2Flt d = p - mA;
        if (mSolveYFirst) {
            s = (mE1.mX * d.mY - mE1.mY * d.mX) / mDen;
            t = (d.mX - mE2.mX * s) / mE1.mX;
        } else {
            s = d.mX / mE2.mX;
            t = (d.mY - mE2.mY * s) / mE1.mY;
        }
        return s >= 0.0f && s <= 1.0f && t >= 0.0f && s + t <= 1.0f;
    }

private:
    vxLinear::Point2Flt mA;
    vxLinear::Vector2Flt mE1, mE2;
    float mDen = 0.0f;
    bool mSolveYFirst;
    bool mDegenerate;
};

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

    const DefinitiveTriangle triangle({a.mX, a.mY}, {b.mX, b.mY}, {c.mX, c.mY});
    if (triangle.degenerate())
        return 0;
    int count = 0;
    for (int row = r0; row <= r1; ++row) {
        const float y = mY0 + row * mDY;
        bool covered = false;
        for (int column = c0; column <= c1; ++column) {
            float s, t;
            if (triangle.contains({mX0 + column * mDX, y}, s, t)) {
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
    const DefinitiveTriangle triangle(a, b, c);
    if (triangle.degenerate()) {
        s = t = 1.0f / 3.0f;
        return false;
    }
    return triangle.contains(p, s, t);
}

}  // namespace vxGeom
