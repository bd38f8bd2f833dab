#include "Components/Geometry/alg/spatial/vxGeomPlaneFit.h"

#include <cmath>
#include <utility>

namespace vxGeom {

namespace {

/// The centroid and scatter matrix of the points, reduced by Gauss–Jordan
/// elimination with at most two pivots.
class Fitter {
public:
    Fitter(int n, const vxLinear::Point* points)
    {
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k)
                mCentre[k] += points[i][k];
        for (int k = 0; k < 3; ++k)
            mCentre[k] /= n;
        for (int i = 0; i < n; ++i) {
            double d[3];
            for (int k = 0; k < 3; ++k)
                d[k] = points[i][k] - mCentre[k];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    mS[r][c] += d[r] * d[c];
        }
    }

    /// Reduces the matrix; fills which columns found a pivot.
    void reduce(bool pivot[3])
    {
        for (int j = 0; j < 3; ++j) {
            pivot[j] = false;
            if (j == 2 && pivot[0] && pivot[1])
                break;
            // Row j first, then the other candidates in ascending order: a
            // strict comparison keeps row j, then the lower-numbered row, on
            // ties, as the mesh algorithms' other tie rules keep the first.
            int best = j;
            for (int r = 0; r < 3; ++r) {
                const bool candidate = r > j || (r < j && !pivot[r]);
                if (candidate && std::fabs(mS[r][j]) > std::fabs(mS[best][j]))
                    best = r;
            }
            std::swap(mS[best], mS[j]);
            const double p = mS[j][j];
            if (std::fabs(p) < vxLinear::epsilonTol)
                continue;
            pivot[j] = true;
            for (int c = 0; c < 3; ++c)
                mS[j][c] /= p;
            for (int r = 0; r < 3; ++r) {
                if (r == j)
                    continue;
                const double f = mS[r][j];
                for (int c = 0; c < 3; ++c)
                    mS[r][c] -= f * mS[j][c];
            }
        }
    }

    double mCentre[3] = {0.0, 0.0, 0.0};
    double mS[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
};

}  // namespace

int fit(int n, const vxLinear::Point* points, vxLinear::Plane& plane)
{
    if (n <= 0) {
        plane = vxLinear::Plane(vxLinear::Point::origin, vxLinear::Normal::z);
        return 0;
    }
    Fitter f(n, points);
    bool pivot[3];
    f.reduce(pivot);
    const auto& R = f.mS;
    vxLinear::Normal normal = vxLinear::Normal::z;
    int result = 0;
    if (pivot[0] && pivot[1]) {
        normal.set(-R[0][2], -R[1][2], 1.0);
        result = 2;
    } else if (pivot[0] && pivot[2]) {
        normal.set(-R[0][1], 1.0, 0.0);
        result = 2;
    } else if (pivot[1] && pivot[2]) {
        normal.set(1.0, 0.0, 0.0);
        result = 2;
    } else if (pivot[0]) {
        normal.set(-R[0][1] - R[0][2], 1.0, 1.0);
        result = 1;
    } else if (pivot[1]) {
        normal.set(1.0, -R[1][2], 1.0);
        result = 1;
    } else if (pivot[2]) {
        normal.set(1.0, 1.0, 0.0);
        result = 1;
    }
    plane = vxLinear::Plane(vxLinear::Point(f.mCentre[0], f.mCentre[1], f.mCentre[2]), normal);
    return result;
}

}  // namespace vxGeom
