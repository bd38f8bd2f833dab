/*
 * Triangulates a closed loop by dynamic programming over vertex pairs. Programme first fills a
 * table with the best split of each pair, from short spans to long, and then follows the stored
 * middles down from the pair (0, n − 1) to write the triangles. The normal kept with each pair
 * lets a later, larger triangle measure its fold against the one across their shared edge. Output
 * is written only after the table is complete, so a cancelled run emits nothing.
 */
#include "Components/Geometry/alg/spatial/vxGeomTriangulatePolygon.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"

#include <algorithm>
#include <cfloat>

namespace vxGeom {
namespace {

struct Weight {
    double area;
    double cosine;

    // Greater means better, and strictly so: equal ratings do not replace each other, which leaves
    // the earlier candidate in place.
    bool operator>(const Weight& other) const
    {
        return cosine > other.cosine || (cosine == other.cosine && area < other.area);
    }
};

/// The best triangulation found for the sub-polygon of a vertex pair (i, k).
struct Pair {
    Weight weight{DBL_MAX, 1.0};
    int middle = -1;          // of its triangle (i, middle, k)
    vxLinear::Vector normal;  // of that triangle; zero for polygon edges and degenerate triangles
};

class Programme {
public:
    // mPairs takes its size from mN, so mN must stay declared before it. There is one slot for
    // each pair i < k.
    Programme(const vx::vector<vxLinear::Point>& points, const BitVector* forbidden, vxUtil::Progress* progress)
        : mPoints(points), mForbidden(forbidden), mProgress(progress), mN(points.size()), mPairs(mN * (mN - 1) / 2)
    {
        // Polygon edges hold no triangle; area 0 and cosine 1 leave the sum and the minimum in
        // run() unchanged.
        for (int i = 0; i + 1 < mN; ++i)
            at(i, i + 1).weight = {0.0, 1.0};
    }

    bool run(vx::vector<int>& triangles)
    {
        // The candidates (i, m, k) with k − i ≥ 3: C(n, 3) − (n − 2).
        const double candidates = double(mN) * (mN - 1) * (mN - 2) / 6 - (mN - 2);
        long count = 0;
        for (int span = 2; span < mN; ++span) {
            for (int i = 0, k = span; k < mN; ++i, ++k) {
                // Starts from the worst rating with a usable middle, so a pair whose candidates
                // are all forbidden still has a split for emit() to follow.
                Pair best{{DBL_MAX, -1.0}, i + 1, vxLinear::Vector::zero};
                for (int m = i + 1; m < k; ++m) {
                    if (span >= 3 && mProgress && ++count % 1000 == 0) {
                        if (mProgress->cancelled())
                            return false;
                        mProgress->set(count / candidates);
                    }
                    // Both sub-polygons have shorter spans than (i, k), so their entries are
                    // already final.
                    const Pair& left = at(i, m);
                    const Pair& right = at(m, k);
                    vxLinear::Vector normal;
                    const Weight triangle = weigh(i, m, k, left.normal, right.normal, normal);
                    const Weight w{triangle.area + left.weight.area + right.weight.area,
                                   std::min({triangle.cosine, left.weight.cosine, right.weight.cosine})};
                    if (w > best.weight)
                        best = {w, m, normal};
                }
                at(i, k) = best;
            }
        }
        emit(0, mN - 1, triangles);
        return true;
    }

private:
    // Rows of the upper triangle are packed one after another: for n = 5, (0, 1) is slot 0, (1, 2)
    // slot 4 and (3, 4) slot 9. Requires i < k.
    Pair& at(int i, int k) { return mPairs[i * mN - i * (i + 1) / 2 + k - i - 1]; }

    // Tests one direction only; the callers pass the smaller index first.
    bool isForbidden(int a, int b) const { return mForbidden && mForbidden->test(a * mN + b); }

    /// The triangle (i, m, k) against the triangles across (i, m) and (m, k);
    /// a polygon edge's zero normal counts as cosine 0.
    Weight weigh(int i, int m, int k, const vxLinear::Vector& left, const vxLinear::Vector& right,
                 vxLinear::Vector& normal) const
    {
        normal = vxLinear::Vector::zero;
        if (isForbidden(i, m) || isForbidden(m, k) || isForbidden(i, k))
            return {DBL_MAX, -1.0};
        const vxLinear::Point& a = mPoints[i];
        // Half the cross product has the triangle's area as its length and points along the normal
        // for the corner order i, m, k.
        const vxLinear::Vector v = 0.5 * vxLinear::cross(a - mPoints[m], a - mPoints[k]);
        const double area = v.length();
        // The normal stays zero here, so a triangle later placed across (i, k) sees cosine 0 on
        // that side, while the −1 is carried up through the minimum.
        if (area < vxLinear::epsilonTol)
            return {area, -1.0};
        normal = vxLinear::Normal(v).asVector();
        return {area, std::min(vxLinear::dot(normal, left), vxLinear::dot(normal, right))};
    }

    // Writes the triangles left of the split, then the split's own, then those to the right. A
    // side whose ends are neighbours in the loop is a polygon edge and ends the recursion, which
    // can go n − 2 calls deep.
    void emit(int i, int k, vx::vector<int>& triangles)
    {
        const int m = at(i, k).middle;
        if (m > i + 1)
            emit(i, m, triangles);
        triangles.push_back(i);
        triangles.push_back(m);
        triangles.push_back(k);
        if (k > m + 1)
            emit(m, k, triangles);
    }

    const vx::vector<vxLinear::Point>& mPoints;
    const BitVector* mForbidden;
    vxUtil::Progress* mProgress;
    const int mN;
    vx::vector<Pair> mPairs;
};

}  // namespace

bool triangulatePolygon(const vx::vector<vxLinear::Point>& points, vx::vector<int>& triangles,
                        const BitVector* forbidden, vxUtil::Progress* progress)
{
    triangles.clear();
    if (points.size() < 3)
        return true;
    if (!Programme(points, forbidden, progress).run(triangles)) {
        triangles.clear();
        return false;
    }
    return true;
}

}  // namespace vxGeom
