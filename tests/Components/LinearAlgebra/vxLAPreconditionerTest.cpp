#include "Components/LinearAlgebra/alg/vxLAPreconditioner.h"

#include "Components/LinearAlgebra/alg/vxLAForwardSub.h"
#include "vxLATestSystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vxLA {
namespace {

TEST(vxLAForwardSub, SolvesTheLowerTriangleAndIgnoresTheRest)
{
    // [2 · 100; 1 4 ·; -1 2 5], the diagonal stored first in row 0 and last
    // in row 2; x = (1, 2, 3) solves it for 2 b = (2, 9, 18).
    SparseMatrix L(3);
    L.addToElement(0, 0, 2.0);
    L.addToElement(0, 2, 100.0);
    L.addToElement(1, 1, 4.0);
    L.addToElement(1, 0, 1.0);
    L.addToElement(2, 1, 2.0);
    L.addToElement(2, 0, -1.0);
    L.addToElement(2, 2, 5.0);
    const double b[3] = {1.0, 4.5, 9.0};
    double x[3];
    forwardSub(L, b, x, 2.0);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[1], 2.0);
    EXPECT_EQ(x[2], 3.0);

    forwardSub(L, b, x, 0.0);
    for (double v : x)
        EXPECT_EQ(v, 0.0);
}

TEST(vxLADiagonalPreconditioner, DividesByTheDiagonal)
{
    SparseMatrix A(3);
    A.addToElement(0, 1, 7.0);
    A.addToElement(0, 0, 2.0);
    A.addToElement(1, 1, -4.0);
    A.addToElement(2, 0, 1.0);
    const DiagonalPreconditioner M(A);
    NVector r(3), z(3);
    r[0] = 3.0, r[1] = 2.0, r[2] = 1.0;
    M.applyInverse(r, z);
    EXPECT_EQ(z[0], 1.5);
    EXPECT_EQ(z[1], -0.5);
    EXPECT_EQ(z[2], INFINITY) << "a missing diagonal";
}

// M z must give back r, with M = (D + ωL) D⁻¹ (D + ωU) / (ω(2 − ω)) built
// densely here from the parts of A.
TEST(vxLASSORPreconditioner, InvertsItsMatrix)
{
    const int side = 3, n = side * side;
    SparseMatrix A;
    test::gridLaplacian(A, side, 0.5);
    std::vector<double> dense(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (const SparseElement& e : A.row(i))
            dense[i * n + e.mColumn] = e.mValue;

    NVector r(n), z(n);
    for (int i = 0; i < n; ++i)
        r[i] = std::cos(1.0 + i);
    for (double omega : {0.5, 1.0, 1.5}) {
        SCOPED_TRACE(omega);
        const SSORPreconditioner M(A, omega);
        M.applyInverse(r, z);
        // (D + ωU) z, then D⁻¹, then (D + ωL), then the scale.
        std::vector<double> u(n, 0.0), back(n, 0.0);
        for (int i = 0; i < n; ++i) {
            for (int j = i; j < n; ++j)
                u[i] += (j == i ? 1.0 : omega) * dense[i * n + j] * z[j];
            u[i] /= dense[i * n + i];
        }
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j <= i; ++j)
                back[i] += (j == i ? 1.0 : omega) * dense[i * n + j] * u[j];
            EXPECT_NEAR(back[i] / (omega * (2.0 - omega)), r[i], 1e-13) << "row " << i;
        }
    }
}

}  // namespace
}  // namespace vxLA
