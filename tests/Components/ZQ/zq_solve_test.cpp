/*
 * Checks small numerical routines on input whose answers can be worked out by hand: index sorting,
 * a two-by-two system, a step in a tangent plane, roots of polynomials and functions, and
 * parameters on a plane. Each test stands alone and checks the returned count or status along with
 * the numbers, because singular or degenerate input is reported that way and not by the values.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_solve.h"

#include <cmath>

namespace {

using ZqSolve = ZqTest;

TEST_F(ZqSolve, HeapSortOrdersIndices)
{
    double keys[3] = {3, 1, 2};
    int index[3];
    // The result is a list of positions in ascending key order: the smallest key, 1, sits at
    // position 1, then 2 at position 2 and 3 at position 0.
    zq_heap_sort_dk(keys, index, 3);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(index[1], 2);
    EXPECT_EQ(index[2], 0);
    double many[9] = {5, -1, 7, 7, 0, 3, 2, -4, 6};
    int idx[9];
    zq_heap_sort_dk(many, idx, 9);
    // Equal keys, such as the two sevens, may come in either order, so neighbours are compared and
    // not the positions.
    for (int i = 1; i < 9; ++i)
        EXPECT_LE(many[idx[i - 1]], many[idx[i]]);
    zq_heap_sort_dk(many, idx, 0);
}

TEST_F(ZqSolve, TwoByTwo)
{
    double x[2];
    // The numbers are given row by row: 2x + y = 5 and x + 3y = 10, solved by (1, 3).
    EXPECT_EQ(zq_slv_2x2(x, 2, 1, 5, 1, 3, 10), 1);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], 3.0);
    // The second row is twice the first, so the determinant 1*4 - 2*2 is zero; the result is 0 and
    // both unknowns are cleared.
    EXPECT_EQ(zq_slv_2x2(x, 1, 2, 3, 2, 4, 6), 0);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 0.0);
}

TEST_F(ZqSolve, TangentPlaneStep)
{
    double P[3] = {2, 3, 7}, Q[3] = {0, 0, 0}, Su[3] = {1, 0, 0}, Sv[3] = {0, 1, 0}, duv[2];
    // P - Q is (2, 3, 7). The 7 is normal to the plane and drops out, leaving steps of 2 and 3.
    EXPECT_EQ(zq_tanpl_duv(P, Q, Su, Sv, duv), 1);
    EXPECT_DOUBLE_EQ(duv[0], 2.0);
    EXPECT_DOUBLE_EQ(duv[1], 3.0);
    double zero[3] = {0, 0, 0};
    EXPECT_EQ(zq_tanpl_duv(P, Q, Su, zero, duv), 1);  // only the longer derivative
    EXPECT_DOUBLE_EQ(duv[0], 2.0);
    EXPECT_EQ(duv[1], 0.0);
    EXPECT_EQ(zq_tanpl_duv(P, Q, zero, zero, duv), 0);
}

TEST_F(ZqSolve, Quadratics)
{
    // A count of -1 marks the equation that holds for every x, a double root counts once, and a =
    // 0 falls back to the linear case. r0 and r1 matter only up to the count.
    struct {
        double a, b, c;
        int count;
        double r0, r1;
    } cases[] = {{1, -3, 2, 2, 1, 2}, {1, 2, 1, 1, -1, 0}, {0, 0, 5, 0, 0, 0},
                 {0, 0, 0, -1, 0, 0}, {0, 2, -4, 1, 2, 0}, {1, 0, 1, 0, 0, 0}};
    for (auto& c : cases) {
        double roots[2];
        ASSERT_EQ(zq_quad_zero(c.a, c.b, c.c, roots), c.count) << c.a << c.b << c.c;
        if (c.count >= 1) {
            EXPECT_DOUBLE_EQ(roots[0], c.r0);
        }
        if (c.count == 2) {
            EXPECT_DOUBLE_EQ(roots[1], c.r1);
        }
    }
}

TEST_F(ZqSolve, PolynomialRoots)
{
    double roots[4];
    // Coefficients are stored from the constant term upward.
    double square[3] = {0.25, -1, 1};  // (x - 0.5)^2
    ASSERT_EQ(zq_ply_zero(square, 2, 0, 1, 1, 1, roots), 1);
    EXPECT_NEAR(roots[0], 0.5, 1e-12);
    double ends[3] = {0, -1, 1};  // x (x - 1)
    ASSERT_EQ(zq_ply_zero(ends, 2, 0, 1, 1, 1, roots), 2);
    EXPECT_EQ(roots[0], 0.0);
    EXPECT_EQ(roots[1], 1.0);
    // The arguments after each end of the range decide whether that end belongs to it: with 0 for
    // both, the roots at 0 and 1 are no longer reported.
    EXPECT_EQ(zq_ply_zero(ends, 2, 0, 0, 1, 0, roots), 0);
    double cubic[4] = {-0.006, 0.11, -0.6, 1};  // (x - .1)(x - .2)(x - .3)
    ASSERT_EQ(zq_ply_zero(cubic, 3, 0, 1, 1, 1, roots), 3);
    EXPECT_NEAR(roots[0], 0.1, 1e-12);
    EXPECT_NEAR(roots[1], 0.2, 1e-12);
    EXPECT_NEAR(roots[2], 0.3, 1e-12);
    double zero[3] = {0, 0, 0};
    EXPECT_EQ(zq_ply_zero(zero, 2, 0, 1, 1, 1, roots), -1);
    double line[2] = {-2, 1};
    EXPECT_EQ(zq_ply_zero(line, 1, 0, 1, 1, 1, roots), 0);  // root 2 is outside
    // Degree 25 takes the work arrays from the memory hook.
    double high[26] = {};
    high[0] = -1.0 / 1024, high[25] = 1;  // x^25 = 2^-10
    ASSERT_EQ(zq_ply_zero(high, 25, 0, 1, 1, 1, roots), 1);
    // The root is 2 to the power -10/25, which is -0.4.
    EXPECT_NEAR(roots[0], std::pow(2.0, -0.4), 1e-9);
}

double cosine(double x, void*)
{
    return std::cos(x);
}

TEST_F(ZqSolve, ZeroIn)
{
    EXPECT_NEAR(zq_zeroin(0, 3, 0, cosine, nullptr), M_PI / 2, 1e-14);
    // The left end is returned unchanged, although the cosine there is about 6e-17 in double
    // precision and not exactly zero.
    EXPECT_EQ(zq_zeroin(M_PI / 2, 3, 0, cosine, nullptr), M_PI / 2);
}

TEST_F(ZqSolve, PlanarParameters)
{
    // A plane patch with its first node at (1, 1, 0) and knots (2, 3) there.
    double Pw[3] = {1, 1, 0}, u = 2, v = 3;
    zq_snode node = {nullptr, nullptr, nullptr, nullptr, Pw, &u, &v};
    zq_surface srf{};
    srf.node0 = &node;
    double uv[2], S[3] = {2, 3, 0}, Su[3] = {1, 0, 0}, Sv[3] = {0, 2, 0};
    zq_srfdat rec = {&srf, uv, S, Su, Sv, nullptr, nullptr, nullptr};
    int err = 0;
    // S lies (1, 2, 0) from the node. Su has length 1 and Sv length 2, so both steps are 1 and are
    // added to the knots: 2 + 1 and 3 + 1.
    zq_pVofV_pl(&rec, &err);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(uv[0], 3.0);
    EXPECT_DOUBLE_EQ(uv[1], 4.0);
    double flat[3] = {2, 0, 0};
    rec.Sv = flat;  // parallel to Su: singular
    zq_pVofV_pl(&rec, &err);
    EXPECT_EQ(err, 6095);
}

}  // namespace
