/*
 * Checks unit tangents, curvature vectors, surface normals and the test for tangent continuity.
 * The cases move from raw derivatives to curves and surfaces, with the stress on places where the
 * first derivatives vanish or jump and the direction must come from second order or from a chosen
 * side.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_tangent.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

using ZqTangent = ZqTest;

TEST_F(ZqTangent, FromDerivatives)
{
    // T is d1 / 2 = (1, 0, 0). Removing the part of d2 along T leaves (0, 4, 0), and dividing by
    // |d1|^2 = 4 gives K = (0, 1, 0).
    double d1[3] = {2, 0, 0}, d2[3] = {1, 4, 0}, T[3], K[3];
    EXPECT_EQ(zq_tk_2der(d1, d2, 0, 3, T, K), 0);
    EXPECT_EQ(T[0], 1.0);
    EXPECT_EQ(K[0], 0.0);  // the normal part of d2, over |d1|^2
    EXPECT_EQ(K[1], 1.0);
    double zero[3] = {0, 0, 0};
    EXPECT_EQ(zq_tk_2der(zero, d2, 0, 3, T, K), 1);
    EXPECT_EQ(T[0], 0.0);
    EXPECT_EQ(K[1], 0.0);
    EXPECT_EQ(zq_tk_2der(d1, nullptr, 0, 3, T, K), -1);
    EXPECT_EQ(zq_tk_2der(d1, d2, -1, 3, T, K), -1);
    EXPECT_EQ(zq_tk_2der(d1, d2, NAN, 3, T, K), -1);
    EXPECT_EQ(zq_tk_2der(d1, d2, 0, 3, nullptr, K), 0);  // scratch tangent
    EXPECT_EQ(K[1], 1.0);
}

TEST_F(ZqTangent, StraightAndKinkedPolylines)
{
    double P0[3] = {0, 0, 0}, P1[3] = {1, 0, 0}, P2[3] = {2, 0, 0};
    zq_ob* straight = (zq_ob*)test_polyline_new(P0, P1, P2);
    double P[3], T[3], K[3] = {9, 9, 9};
    EXPECT_EQ(zq_eval1_0tk(0.25, straight, 1, P, T, K), 0);
    EXPECT_EQ(P[0], 0.5);
    EXPECT_EQ(T[0], 1.0);
    EXPECT_EQ(K[0], 0.0);
    EXPECT_EQ(K[1], 0.0);
    EXPECT_EQ(zq_q_G1(straight), 1);

    double a = 1.0 * M_PI / 180;  // a kink of one degree at t = 0.5
    double Q2[3] = {1 + std::cos(a), std::sin(a), 0};
    zq_ob* kinked = (zq_ob*)test_polyline_new(P0, P1, Q2);
    EXPECT_EQ(zq_q_G1(kinked), 0);
    // At the knot the two evaluators take different sides: zq_evalb1_t uses the segment that ends
    // there, along x, and zq_eval1_t the one that begins there, which is tilted.
    EXPECT_EQ(zq_evalb1_t(0.5, kinked, T), 0);
    EXPECT_EQ(T[1], 0.0);
    EXPECT_EQ(zq_eval1_t(0.5, kinked, T), 0);
    EXPECT_GT(T[1], 0.0);
    // A bend of 0.2 degrees still counts as smooth while one of 1 degree doesn't, so the angle
    // limit lies between them.
    double b = 0.2 * M_PI / 180;
    double R2[3] = {1 + std::cos(b), std::sin(b), 0};
    zq_ob* gentle = (zq_ob*)test_polyline_new(P0, P1, R2);
    EXPECT_EQ(zq_q_G1(gentle), 1);

    // At 0.25 the curve is inside the segment from P0 to P0, where no derivative gives a
    // direction. The call reports -1 and sets T to zero.
    zq_ob* stuck = (zq_ob*)test_polyline_new(P0, P0, P2);  // zero derivative, no spline
    EXPECT_EQ(zq_eval1_t(0.25, stuck, T), -1);
    EXPECT_EQ(T[0], 0.0);
    zq_delete(&straight);
    zq_delete(&kinked);
    zq_delete(&gentle);
    zq_delete(&stuck);
}

TEST_F(ZqTangent, ClampedStartWithRepeatedPoints)
{
    SplineEvalScope bezier;
    zq_spline* bs = zq_bld_bs_kn(3, nullptr, nullptr, 0, 3, 1, 0, 0, 1);
    // P0 = P1 makes the first derivative zero at the start. The second is 6(P0 - 2 P1 + P2) = (6,
    // 6, 0), whose direction is the tangent.
    double pts[4][3] = {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    int i = 0;
    for (zq_cnd* n = bs->node0; n; n = n->next)
        zq_V_copy(pts[i++], n->Pw, 3);
    double P[3], T[3];
    EXPECT_EQ(zq_eval1_0tk(0.0, (zq_ob*)bs, 1, P, T, nullptr), 0);
    EXPECT_EQ(P[0], 0.0);
    EXPECT_DOUBLE_EQ(T[0], std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(T[1], std::sqrt(0.5));
    // The same at the end, reversed: last point repeated.
    double rev[4][3] = {{2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    i = 0;
    for (zq_cnd* n = bs->node0; n; n = n->next)
        zq_V_copy(rev[i++], n->Pw, 3);
    bs->node = bs->node0;  // the span before noden
    // The second derivative at the end is again (6, 6, 0), but the curve arrives there against it,
    // so the tangent has the opposite sign.
    EXPECT_EQ(zq_eval1_0tk(1.0, (zq_ob*)bs, 1, P, T, nullptr), 0);
    EXPECT_DOUBLE_EQ(T[0], -std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(T[1], -std::sqrt(0.5));
    zq_db_bs(&bs);
}

TEST_F(ZqTangent, NormalAtPoleFromSecondOrder)
{
    zq_ob* cone = test_cone_new();
    double N[3], Su[3], Sv[3];
    EXPECT_EQ(zq_eval2_1normal(0.3, 0.5, cone, 1, nullptr, Su, Sv, N), 0);
    double want[3] = {std::cos(0.3), std::sin(0.3), -1};
    zq_V_norm(want, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(N[k], want[k], 1e-15);
    // At the pole the plain cross product of the partials fails, and the result 1 reports this.
    // The normal is constant along a ruling, so the value found at v = 0.5 must come back.
    EXPECT_EQ(zq_eval2_normal(0.3, 0.0, cone, 1, N), 1);  // at the pole
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(N[k], want[k], 1e-15);
    EXPECT_EQ(zq_eval2_normal(0.3, 0.0, cone, 9, N), 1);  // any other quadrant counts as 1
    zq_delete(&cone);
}

TEST_F(ZqTangent, SurfaceContinuity)
{
    // The slopes repeat the angles of the polyline test, 1 and 0.2 degrees, so curves and surfaces
    // are held to the same bounds.
    zq_ob* kink = test_ridge_new(std::tan(1.0 * M_PI / 180));
    zq_ob* smooth = test_ridge_new(std::tan(0.2 * M_PI / 180));
    EXPECT_EQ(zq_q_G1(kink), 0);
    EXPECT_EQ(zq_q_G1(smooth), 1);
    zq_ob* cone = test_cone_new();
    EXPECT_EQ(zq_q_G1(cone), 1);  // one span each way
    zq_ob* list = zq_create(ZQ_LIST_ID);
    EXPECT_EQ(zq_q_G1(list), 0);
    zq_delete(&list);
    zq_delete(&cone);
    zq_delete(&kink);
    zq_delete(&smooth);
}

}  // namespace
