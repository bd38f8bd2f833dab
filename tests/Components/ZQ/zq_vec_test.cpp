/*
 * Checks the vector, parameter and matrix helpers on small inputs whose answers can be worked out
 * by hand. Return values follow no single convention: normalising gives 1 on success, while the
 * cross product, the transforms and the arc midpoint give 0. Several helpers also work in place,
 * and the tests cover that where input and output are the same array.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

using ZqVec = ZqTest;

TEST_F(ZqVec, Norm)
{
    // A length of 1e-17 counts as zero, so the vector is cleared instead of being scaled up to
    // unit length.
    double tiny[3] = {1e-17, 0, 0};
    EXPECT_EQ(zq_V_norm(tiny, 3), 0);
    EXPECT_EQ(tiny[0], 0.0);
    double v[3] = {3, 4, 0};
    EXPECT_EQ(zq_V_norm(v, 3), 1);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[1], 0.8);
    double w[5] = {0, 0, 0, 0, 2};
    EXPECT_EQ(zq_V_norm(w, 5), 1);
    EXPECT_EQ(w[4], 1.0);
    double b[2] = {0, 0};
    // The first two coordinates of v were normalised above, so their length is 1, below the eps of
    // 2.
    EXPECT_EQ(zq_V_unit_eps(v, b, 2, 2.0), 0);  // shorter than eps: copied
    EXPECT_EQ(b[0], v[0]);
}

TEST_F(ZqVec, EqualAndParallel)
{
    // The offsets 1e-9 and 1e-7 lie on either side of the equality tolerance.
    double z[3] = {0, 0, 0}, x[3] = {1, 0, 0}, near[3] = {1 + 1e-9, 0, 0}, far[3] = {1 + 1e-7, 0, 0};
    EXPECT_EQ(zq_q_V_equal(z, z, 3), 1);
    EXPECT_EQ(zq_q_V_equal(x, near, 3), 1);
    EXPECT_EQ(zq_q_V_equal(x, far, 3), 0);
    double back[3] = {-2, 0, 0}, up[3] = {0, 1, 0}, tilt[3] = {1, 0.001, 0};
    // The result also tells how the vectors relate: 1 for the same direction, -1 for opposite
    // ones, 2 when the second is zero, 3 when the first is zero and 0 when not parallel. A tilt of
    // 0.001 still counts as parallel.
    EXPECT_EQ(zq_q_V_parallel(x, back, 3), -1);
    EXPECT_EQ(zq_q_V_parallel(z, x, 3), 3);
    EXPECT_EQ(zq_q_V_parallel(x, z, 3), 2);
    EXPECT_EQ(zq_q_V_parallel(x, up, 3), 0);
    EXPECT_EQ(zq_q_V_parallel(x, tilt, 3), 1);
}

TEST_F(ZqVec, CrossWithStatus)
{
    double z[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 2, 0}, x2[3] = {-3, 0, 0}, C[3];
    // These codes differ from the parallel test: 1 means the first vector is zero, 2 the second, 3
    // both, and 4 that two nonzero vectors are parallel.
    EXPECT_EQ(zq_V_AxB_ok(z, z, C), 3);
    EXPECT_EQ(zq_V_AxB_ok(z, x, C), 1);
    EXPECT_EQ(zq_V_AxB_ok(x, z, C), 2);
    EXPECT_EQ(zq_V_AxB_ok(x, x2, C), 4);
    EXPECT_EQ(zq_V_AxB_ok(x, y, C), 0);
    EXPECT_EQ(C[2], 2.0);
}

TEST_F(ZqVec, BasisIsRightHandedAndOrthonormal)
{
    double cases[][3] = {{1, 0, 0}, {0, 3, 0}, {0, 0, -2}, {1, 2, 3}, {-1, 1, 1}};
    for (auto& V : cases) {
        double E1[3], E2[3], E3[3];
        zq_V_basis_3d(V, E1, E2, E3);
        EXPECT_NEAR(zq_v_len(E1, 3), 1.0, 1e-15);
        EXPECT_NEAR(zq_v_len(E2, 3), 1.0, 1e-15);
        EXPECT_NEAR(zq_v_dot(E1, E2, 3), 0.0, 1e-15);
        // A left-handed basis would give -1 here.
        EXPECT_NEAR(zq_v_trip(E1, E2, E3), 1.0, 1e-15);
        EXPECT_GT(zq_v_dot(E1, V, 3), 0.0);
    }
}

TEST_F(ZqVec, Scalars)
{
    double A[4] = {1, -2, 3, -4}, B[4] = {0, 0, 0, 0};
    // B is zero, so distances from it equal the lengths of A. For n = 3 the sums are 1 + 2 + 3 = 6
    // and 1 + 4 + 9 = 14, exact in doubles.
    for (int n = 1; n <= 4; ++n) {
        double s1 = 0, s2 = 0;
        for (int i = 0; i < n; ++i)
            s1 += std::fabs(A[i]), s2 += A[i] * A[i];
        EXPECT_EQ(zq_v_len1(A, n), s1);
        EXPECT_EQ(zq_v_len2(A, n), s2);
        EXPECT_EQ(zq_v_dist1(A, B, n), s1);
        EXPECT_EQ(zq_v_dist2(A, B, n), s2);
        EXPECT_EQ(zq_v_dot(A, A, n), s2);
    }
    EXPECT_EQ(zq_v_dot(A, B, 0), 0.0);
    double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    EXPECT_EQ(zq_v_trip(x, y, z), 1.0);
    EXPECT_EQ(zq_v_gwedge(nullptr, x, y, 2), 1.0);
    EXPECT_EQ(zq_v_xnorm(x, y), 1.0);
    // The distance is about 1.414, between the two limits. The distance by absolute values is
    // exactly 2, and a value equal to the limit passes.
    EXPECT_EQ(zq_q_dist(x, y, 1.5, 3), 1);
    EXPECT_EQ(zq_q_dist(x, y, 1.4, 3), 0);
    EXPECT_EQ(zq_q_dist1(x, y, 2.0, 3), 1);
    EXPECT_EQ(zq_q_len(x, 0.99, 3), 0);
    double P[3] = {1, 1, 5}, Q[3] = {0, 0, 0};
    // The difference (1, 1, 5) loses its part along z, which leaves a length of sqrt(2).
    EXPECT_DOUBLE_EQ(zq_V_proj_clspt_srf(P, Q, z), std::sqrt(2.0));
    double Pw[4] = {2, 4, 6, 2}, R[4];
    // Dividing by the weight 2 gives (1, 2, 3). The weight stays in R[3], since the way back needs
    // it to turn 3 into 6 again.
    zq_V_Pw_to_real(Pw, R, 3);
    EXPECT_EQ(R[2], 3.0);
    zq_V_Pw_to_hom(R, R, 3);
    EXPECT_EQ(R[2], 6.0);
}

TEST_F(ZqVec, Parameters)
{
    // Values land above 0 and up to 1 inclusive, so whole periods such as 3.0 go to the upper end
    // and not to 0.
    struct {
        double t, want;
    } shifts[] = {{2.25, 0.25}, {1.0, 1.0}, {-0.25, 0.75}, {0.5, 0.5}, {3.0, 1.0}};
    for (auto& c : shifts) {
        double t = c.t;
        zq_period_shift(0, 1, &t);
        EXPECT_DOUBLE_EQ(t, c.want) << c.t;
    }
    double t = 0.5;
    EXPECT_EQ(zq_01_to_ab(2, 4, &t), 0);
    EXPECT_EQ(t, 3.0);
    t = ZQ_UNSET_PARAM;
    EXPECT_EQ(zq_01_to_ab(2, 4, &t), 1);
    EXPECT_EQ(t, ZQ_UNSET_PARAM);
    EXPECT_EQ(zq_01_to_ab(2, 4, nullptr), 1);
    EXPECT_EQ(zq_sign_tol(0.5, 1), 0);
    EXPECT_EQ(zq_sign_tol(-2, 1), -1);
    double x = 5;
    EXPECT_EQ(zq_fn_rtrim(&x, 0, 1), 1);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(zq_fn_rlimit(-1, 0, 1), 0.0);
    double c[3] = {1, 2, 3};
    // Coefficients start at the constant term and the 2 is the degree: 1 + 2*2 + 3*4 = 17.
    zq_poly p = {c, 2};
    EXPECT_EQ(zq_eval_ply(2.0, &p), 17.0);
}

TEST_F(ZqVec, Matrices)
{
    double r0[4] = {2, 0, 0, 1}, r1[4] = {0, 1, 0, 0}, r2[4] = {0, 0, 1, 0}, r3[4] = {0, 0, 0, 2};
    double* M[4] = {r0, r1, r2, r3};
    double P[3] = {1, 2, 3};
    // The last row gives w = 2, so x becomes (2*1 + 1) / 2 = 1.5 and z becomes 3 / 2.
    EXPECT_EQ(zq_H_apply(M, P, P, 3, 3), 0);  // in place
    EXPECT_EQ(P[0], 1.5);
    EXPECT_EQ(P[2], 1.5);
    double zero[4] = {0, 0, 0, 0};
    M[3] = zero;
    double out[3];
    // The zero row makes w = 0, and the division is refused with -1.
    EXPECT_EQ(zq_H_apply(M, P, out, 3, 3), -1);
    double v[3];
    // This transform skips the translation column: P[0] is 1.5 by now and 2*1.5 = 3 with no 1
    // added.
    EXPECT_EQ(zq_M_apply(M, P, v, 3, 2), 0);
    EXPECT_EQ(v[0], 3.0);
}

// Every output coordinate depends on every input one, so a transform that
// reads a coordinate it already overwrote gives a different answer.
TEST_F(ZqVec, TransformsWithCrossTermsInPlaceAndOutOfPlace)
{
    // A third of a turn about (1, 1, 1), then a translation by (1, 2, 3).
    double r0[4] = {0, 0, 1, 1}, r1[4] = {1, 0, 0, 2}, r2[4] = {0, 1, 0, 3}, r3[4] = {0, 0, 0, 1};
    double* M[4] = {r0, r1, r2, r3};
    // The same, divided through by the projective row 0.5 x + 1.
    double p3[4] = {0.5, 0, 0, 1};
    double* H[4] = {r0, r1, r2, p3};
    const double X[3] = {4, 5, 6};
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "out of place");
        double in[3], separate[3];
        double* out = inPlace ? in : separate;

        // The input is reloaded before each call because the in-place pass overwrites it.
        zq_V_copy(X, in, 3);
        ASSERT_EQ(zq_M_apply(M, in, out, 3, 3), 0);
        EXPECT_EQ(out[0], 6.0);
        EXPECT_EQ(out[1], 4.0);
        EXPECT_EQ(out[2], 5.0);

        zq_V_copy(X, in, 3);
        ASSERT_EQ(zq_H_apply(M, in, out, 3, 3), 0);
        EXPECT_EQ(out[0], 7.0);
        EXPECT_EQ(out[1], 6.0);
        EXPECT_EQ(out[2], 8.0);

        zq_V_copy(X, in, 3);
        // Here w = 0.5*4 + 1 = 3 and divides the previous result (7, 6, 8).
        ASSERT_EQ(zq_H_apply(H, in, out, 3, 3), 0);
        EXPECT_EQ(out[0], 7.0 / 3.0);
        EXPECT_EQ(out[1], 2.0);
        EXPECT_EQ(out[2], 8.0 / 3.0);
    }
}

TEST_F(ZqVec, ArcMidpoint)
{
    double A[2] = {1, 0}, B[2] = {0, 1}, C[2] = {0, 0};
    // C goes in as the centre and comes back as the midpoint of the arc.
    EXPECT_EQ(zq_2d_arc_center_to_midpoint(A, B, C), 0);
    EXPECT_DOUBLE_EQ(C[0], std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(C[1], std::sqrt(0.5));
    double D[2] = {-1, 0}, E[2] = {0, 0};
    // The ends are opposite each other about the centre, so their sum gives no direction for the
    // midpoint.
    EXPECT_EQ(zq_2d_arc_center_to_midpoint(A, D, E), -1);
}

TEST_F(ZqVec, ParallelogramDistance)
{
    double O[3] = {0, 0, 0}, U[3] = {1, 0, 0}, V[3] = {0, 1, 0}, N[3] = {0, 0, 1}, st[2];
    double above[3] = {0.5, 0.25, 2};
    EXPECT_DOUBLE_EQ(zq_d2_prl_pt(O, U, V, N, 1, 1, above, st), 4.0);
    EXPECT_DOUBLE_EQ(st[0], 0.5);
    EXPECT_DOUBLE_EQ(st[1], 0.25);
    double corner[3] = {2, 3, 1};
    // The point projects to (2, 3), which is clamped to the corner (1, 1). The squared distance is
    // then 1 + 4 + 1.
    EXPECT_DOUBLE_EQ(zq_d2_prl_pt(O, U, V, N, 1, 1, corner, st), 1 + 4 + 1);
    EXPECT_EQ(st[0], 1.0);
    EXPECT_EQ(st[1], 1.0);
    // A skew parallelogram: the nearest point is its corner W.
    double W[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    double beyond[3] = {0.0, 2.0, 0};
    double d2 = zq_d2_prl_pt(O, U, W, N, 1, 1, beyond, st);
    // The point is rebuilt from the returned parameters, which proves that st and the distance
    // describe the same place.
    double X[3] = {st[0] + st[1] * W[0], st[1] * W[1], 0};
    EXPECT_NEAR(d2, zq_v_dist2(X, beyond, 3), 1e-12);
    EXPECT_NEAR(d2, 0.5 + (2 - std::sqrt(0.5)) * (2 - std::sqrt(0.5)), 1e-12);  // the corner W
}

}  // namespace
