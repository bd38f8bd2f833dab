#include "Components/Geometry/alg/spatial/vxGeomTriangulatePolygon.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"

#include <algorithm>
#include <cfloat>
#include <limits>

namespace vxGeom {
namespace {

constexpr int kExactCorners = 100;
constexpr double kNoBound = std::numeric_limits<double>::infinity();

/// The triangle of a loop vertex pair (i, k) and a middle vertex m.
struct Face {
    vxLinear::Vector normal;  // zero when blocked
    double area;
    bool blocked;  // degenerate or with a forbidden edge: cosine −1
};

/// The loop with what both programmes share: faces and progress.
class Loop {
public:
    Loop(const vx::vector<vxLinear::Point>& points, const BitVector* forbidden, vxUtil::Progress* progress,
         double candidates)
        : mPoints(points), mForbidden(forbidden), mProgress(progress), mCandidates(candidates)
    {
    }

    int size() const { return mPoints.size(); }

    Face face(int i, int m, int k) const
    {
        if (isForbidden(i, m) || isForbidden(m, k) || isForbidden(i, k))
            return {vxLinear::Vector::zero, DBL_MAX, true};
        const vxLinear::Point& a = mPoints[i];
        const vxLinear::Vector v = 0.5 * vxLinear::cross(a - mPoints[m], a - mPoints[k]);
        const double area = v.length();
        if (area < vxLinear::epsilonTol)
            return {vxLinear::Vector::zero, area, true};
        return {vxLinear::Normal(v).asVector(), area, false};
    }

    /// Counts a candidate; false once the progress object reports a cancellation.
    bool advance()
    {
        if (!mProgress || ++mCount % 1000 != 0)
            return true;
        if (mProgress->cancelled())
            return false;
        mProgress->set(mCount / mCandidates);
        return true;
    }

private:
    bool isForbidden(int a, int b) const { return mForbidden && mForbidden->test(a * size() + b); }

    const vx::vector<vxLinear::Point>& mPoints;
    const BitVector* mForbidden;
    vxUtil::Progress* mProgress;
    double mCandidates;
    long mCount = 0;
};

/// The number of triangles (i, m, k) with k − i ≥ 3, the candidates a pass
/// weighs one by one: C(n, 3) − (n − 2).
double candidatesPerPass(int n)
{
    return double(n) * (n - 1) * (n - 2) / 6 - (n - 2);
}

/// The best of all triangulations, found in two passes over every triangle
/// (i, m, k): the first finds the best cosine any triangulation reaches, the
/// second the least area among the triangulations that reach it. A single
/// pass keeping one best sub-polygon per pair would miss both: the cosine
/// where a sub-polygon meets its parent depends on the sub-polygon's outer
/// triangle, and a sub-polygon of worse cosine and less area wins where the
/// triangulation's worst cosine lies elsewhere.
class ExactProgramme {
public:
    explicit ExactProgramme(Loop& loop) : mLoop(loop), mN(loop.size()), mOffsets(mN * mN, 0)
    {
        int count = 0;
        for (int i = 0; i < mN; ++i) {
            for (int k = i + 2; k < mN; ++k) {
                mOffsets[i * mN + k] = count;
                count += k - i - 1;
            }
        }
        mTriangles.resize(count);
    }

    bool run(vx::vector<int>& triangles)
    {
        for (int span = 2; span < mN; ++span) {
            for (int i = 0, k = span; k < mN; ++i, ++k) {
                for (int m = i + 1; m < k; ++m) {
                    if (span >= 3 && !mLoop.advance())
                        return false;
                    const Face face = mLoop.face(i, m, k);
                    Triangle& t = at(i, k, m);
                    t.normal = face.normal;
                    t.area = face.area;
                    t.cosine = std::min(
                        {face.blocked ? -1.0 : kNoBound, sideCosine(i, m, t.normal), sideCosine(m, k, t.normal)});
                }
            }
        }
        mThreshold = -kNoBound;
        for (int m = 1; m < mN - 1; ++m)
            mThreshold = std::max(mThreshold, at(0, mN - 1, m).cosine);

        for (int span = 2; span < mN; ++span) {
            for (int i = 0, k = span; k < mN; ++i, ++k) {
                for (int m = i + 1; m < k; ++m) {
                    if (span >= 3 && !mLoop.advance())
                        return false;
                    Triangle& t = at(i, k, m);
                    if (t.cosine >= mThreshold)
                        t.total = t.area + sideArea(i, m, t.normal).total + sideArea(m, k, t.normal).total;
                }
            }
        }
        int best = -1;
        for (int m = 1; m < mN - 1; ++m) {
            const Triangle& t = at(0, mN - 1, m);
            if (t.cosine >= mThreshold && (best < 0 || t.total < at(0, mN - 1, best).total))
                best = m;
        }
        emit(0, mN - 1, best, triangles);
        return true;
    }

private:
    struct Triangle {
        vxLinear::Vector normal;
        double area;
        double cosine;  // the best worst cosine of the sub-polygon (i … k) with this triangle on (i, k)
        double total;   // the least area of such a sub-polygon reaching the threshold
    };
    struct Choice {
        double total;
        int middle;
    };

    Triangle& at(int i, int k, int m) { return mTriangles[mOffsets[i * mN + k] + m - i - 1]; }

    /// The best cosine of the sub-polygon (a … b) under a triangle of normal
    /// `outer` across its edge (a, b).
    double sideCosine(int a, int b, const vxLinear::Vector& outer)
    {
        if (b == a + 1)
            return 0.0;  // a polygon edge
        double best = -kNoBound;
        for (int m = a + 1; m < b; ++m) {
            const Triangle& t = at(a, b, m);
            best = std::max(best, std::min(t.cosine, vxLinear::dot(outer, t.normal)));
        }
        return best;
    }

    /// The least-area sub-polygon (a … b) that keeps every cosine at or
    /// above the threshold under a triangle of normal `outer`.
    Choice sideArea(int a, int b, const vxLinear::Vector& outer)
    {
        if (b == a + 1)
            return {0.0, -1};
        Choice best{0.0, -1};
        for (int m = a + 1; m < b; ++m) {
            const Triangle& t = at(a, b, m);
            if (std::min(t.cosine, vxLinear::dot(outer, t.normal)) >= mThreshold &&
                (best.middle < 0 || t.total < best.total))
                best = {t.total, m};
        }
        return best;
    }

    void emit(int i, int k, int m, vx::vector<int>& triangles)
    {
        const vxLinear::Vector normal = at(i, k, m).normal;
        if (m > i + 1)
            emit(i, m, sideArea(i, m, normal).middle, triangles);
        triangles.push_back(i);
        triangles.push_back(m);
        triangles.push_back(k);
        if (k > m + 1)
            emit(m, k, sideArea(m, k, normal).middle, triangles);
    }

    Loop& mLoop;
    const int mN;
    vx::vector<int> mOffsets;  // of the triangles of pair (i, k), at i × n + k
    vx::vector<Triangle> mTriangles;
    double mThreshold = 0.0;
};

/// One triangle per pair of loop vertices, each sub-polygon keeping its best
/// rating only.
class PairwiseProgramme {
public:
    explicit PairwiseProgramme(Loop& loop) : mLoop(loop), mN(loop.size()), mPairs(mN * (mN - 1) / 2)
    {
        for (int i = 0; i + 1 < mN; ++i)
            at(i, i + 1).weight = {0.0, 1.0};
    }

    bool run(vx::vector<int>& triangles)
    {
        for (int span = 2; span < mN; ++span) {
            for (int i = 0, k = span; k < mN; ++i, ++k) {
                Pair best{{DBL_MAX, -1.0}, i + 1, vxLinear::Vector::zero};
                for (int m = i + 1; m < k; ++m) {
                    if (span >= 3 && !mLoop.advance())
                        return false;
                    const Face face = mLoop.face(i, m, k);
                    const Pair& left = at(i, m);
                    const Pair& right = at(m, k);
                    const double cosine = face.blocked ? -1.0
                                                       : std::min(vxLinear::dot(face.normal, left.normal),
                                                                  vxLinear::dot(face.normal, right.normal));
                    const Weight w{face.area + left.weight.area + right.weight.area,
                                   std::min({cosine, left.weight.cosine, right.weight.cosine})};
                    if (w.cosine > best.weight.cosine || (w.cosine == best.weight.cosine && w.area < best.weight.area))
                        best = {w, m, face.normal};
                }
                at(i, k) = best;
            }
        }
        emit(0, mN - 1, triangles);
        return true;
    }

private:
    struct Weight {
        double area;
        double cosine;
    };
    struct Pair {
        Weight weight{DBL_MAX, 1.0};
        int middle = -1;
        vxLinear::Vector normal;  // of the triangle (i, middle, k); zero for polygon edges
    };

    Pair& at(int i, int k) { return mPairs[i * mN - i * (i + 1) / 2 + k - i - 1]; }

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

    Loop& mLoop;
    const int mN;
    vx::vector<Pair> mPairs;
};

}  // namespace

bool triangulatePolygon(const vx::vector<vxLinear::Point>& points, vx::vector<int>& triangles,
                        const BitVector* forbidden, vxUtil::Progress* progress)
{
    triangles.clear();
    const int n = points.size();
    if (n < 3)
        return true;
    const bool exact = n <= kExactCorners;
    Loop loop(points, forbidden, progress, (exact ? 2 : 1) * candidatesPerPass(n));
    const bool done = exact ? ExactProgramme(loop).run(triangles) : PairwiseProgramme(loop).run(triangles);
    if (!done)
        triangles.clear();
    return done;
}

}  // namespace vxGeom
