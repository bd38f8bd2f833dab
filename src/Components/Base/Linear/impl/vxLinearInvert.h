// Gauss–Jordan inversion with partial pivoting, shared by the matrix types.
// Internal to the matrix sources.
#pragma once

#include "Components/Base/Linear/vxLinearTolerance.h"

#include <cmath>
#include <utility>

namespace vxLinear::impl {

/// Inverts the N×N matrix m in place. False, with m unchanged, when a pivot's
/// magnitude falls below epsilonTol: an absolute bound, not scaled by the
/// matrix, so a uniform scale by 1e-13 counts as singular.
template <int N>
bool invertInPlace(double (&m)[N][N])
{
    double work[N][N];
    double result[N][N];
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            work[i][j] = m[i][j];
            result[i][j] = i == j ? 1.0 : 0.0;
        }

    for (int i = 0; i < N; ++i) {
        // Ties keep the upper row.
        int pivotRow = i;
        for (int r = i + 1; r < N; ++r)
            if (std::fabs(work[r][i]) > std::fabs(work[pivotRow][i]))
                pivotRow = r;
        if (pivotRow != i)
            for (int j = 0; j < N; ++j) {
                std::swap(work[i][j], work[pivotRow][j]);
                std::swap(result[i][j], result[pivotRow][j]);
            }

        const double pivot = work[i][i];
        if (std::fabs(pivot) < epsilonTol)
            return false;
        const double r = 1.0 / pivot;
        for (int j = 0; j < N; ++j) {
            work[i][j] *= r;
            result[i][j] *= r;
        }
        for (int k = 0; k < N; ++k) {
            if (k == i)
                continue;
            const double f = work[k][i];
            for (int j = 0; j < N; ++j) {
                work[k][j] -= f * work[i][j];
                result[k][j] -= f * result[i][j];
            }
        }
    }

    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            m[i][j] = result[i][j];
    return true;
}

}  // namespace vxLinear::impl
