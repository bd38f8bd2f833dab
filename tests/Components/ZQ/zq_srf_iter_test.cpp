/*
 * Checks the iterations that find the foot of a point on a surface, together with the parameter
 * step and error measure that go with them. Most tests pick a known foot, move off along the
 * normal there and require the iteration to return to it from a nearby start. The bump has
 * curvature, the flat square makes the clamped answers easy to work out, and a power patch covers
 * evaluation without the class function. That function sits in a class record shared between
 * tests, so the fixture saves and restores it.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_iter.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

// Two tests set the surface class's evaluation function to null. The record outlives a test, so
// without the restore in TearDown later tests would run without evaluation.
class ZqSrfIter : public ZqTest {
protected:
    void SetUp() override
    {
        ZqTest::SetUp();
        rec_ = zq_get_class_record(ZQ_SURFACE_ID);
        ASSERT_NE(rec_, nullptr);
        saved_ = rec_->eval.s;
    }
    void TearDown() override { rec_->eval.s = saved_; }

    zq_class_record* rec_ = nullptr;
    zq_eval2_fn saved_ = nullptr;
};

// A bicubic bump over [0, 2]^2 of two spans each way.
zq_surface* bump()
{
    // Degree 3 with two spans gives five control points each way.
    zq_surface* s = zq_bld_srf(3, 0, 3, 3, 2, 2, 0, 0, 0, 0);
    zq_set_srf_sim_knu(s);
    zq_set_srf_sim_knv(s);
    int j = 0;
    for (zq_snode* row = s->node0; row; row = row->vnext, ++j) {
        int i = 0;
        for (zq_snode* n = row; n; n = n->unext, ++i) {
            n->Pw[0] = i;
            // The term in i shears the grid, so the two parameter directions are not perpendicular
            // in general and the iteration has to deal with both together.
            n->Pw[1] = j + 0.2 * i;
            n->Pw[2] = 0.5 * std::sin(1.3 * i) * std::cos(0.9 * j);
        }
    }
    return s;
}

// The flat bilinear square [0, 1]^2 in z = 0.
zq_surface* flat()
{
    zq_surface* s = zq_bld_srf(3, 0, 1, 1, 1, 1, 0, 0, 0, 0);
    zq_set_srf_sim_knu(s);
    zq_set_srf_sim_knv(s);
    // Listed in the order of the nodes below, so that S(u, v) = (u, v, 0).
    double P[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    zq_snode* n[4] = {s->node0, s->node0->unext, s->node0->vnext, s->node0->unext->vnext};
    for (int k = 0; k < 4; ++k)
        zq_V_copy(P[k], n[k]->Pw, 3);
    return s;
}

// P = S(u, v) + h N(u, v).
void above(zq_surface* s, double u, double v, double h, double* P)
{
    // N has unit length, which makes h the distance from the surface; for small h the foot of P is
    // (u, v) by construction.
    double S[3], N[3];
    ASSERT_GE(zq_eval_srf_0_n(u, v, s, S, N), 0);
    zq_V_ApbB(S, h, N, P, 3);
}

// Holds the working memory of one iteration. rec refers to the arrays of this same object and
// results arrive through it, so an object must not be copied: the copy's rec would still refer to
// the original.
struct plane_iter {
    double uv[2], S[3], Su[3], Sv[3], N[3], Q[3];
    zq_snode grid[3];
    zq_srfdat rec;
    plane_iter(zq_surface* s, double u, double v, double** box = nullptr)
    {
        uv[0] = u, uv[1] = v;
        // Links the three nodes to S, Su and Sv before the record takes the first node, so
        // evaluations land in these arrays.
        zq_set_sp1(&grid[0], &grid[1], &grid[2], S, Su, Sv);
        zq_set_srfdat(s, uv, S, Su, Sv, N, &grid[0], box, &rec);
    }
    int run(const double* P, double tol) { return zq_d_pt_srf_it(P, &rec, Q, tol); }
};

TEST_F(ZqSrfIter, PlaneIterationReachesTheFoot)
{
    zq_surface* s = bump();
    double P[3];
    above(s, 0.7, 1.3, 0.05, P);
    plane_iter it(s, 0.9, 1.1);
    int steps = it.run(P, 1e-9);
    EXPECT_GE(steps, 1);
    EXPECT_LE(steps, 17);
    EXPECT_NEAR(it.uv[0], 0.7, 1e-5);
    EXPECT_NEAR(it.uv[1], 1.3, 1e-5);
    double S[3], Su[3], Sv[3];
    // The point and derivatives left in the record must belong to the final uv and not to the step
    // before it, hence the tight 1e-14 against a fresh evaluation.
    zq_eval_srf_1(it.uv[0], it.uv[1], s, S, Su, Sv);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(it.S[k], S[k], 1e-14);
        EXPECT_NEAR(it.Su[k], Su[k], 1e-14);
        EXPECT_NEAR(it.Sv[k], Sv[k], 1e-14);
        EXPECT_NEAR(it.Q[k], S[k], 1e-5);
    }
    // A point on the surface settles at the first step.
    double on[3];
    zq_eval_srf_0(0.4, 1.6, s, on);
    plane_iter at(s, 0.4, 1.6);
    // The count includes the step that finds nothing left to do, so a start at the foot returns 1
    // and not 0.
    EXPECT_EQ(at.run(on, 1e-9), 1);
    zq_db_srf(&s);
}

TEST_F(ZqSrfIter, PlaneIterationToleranceFloors)
{
    zq_surface* s = bump();
    double P[3];
    above(s, 1.2, 0.6, 0.02, P);
    // Pairs of tolerances that must act alike: 1e-9 as ZQ_tol_dist, and -1 as -ZQ_tol_dist. Both
    // runs have the same start, so step counts and parameters can be compared exactly.
    struct {
        double given, same;
    } cases[] = {{1e-9, ZQ_tol_dist}, {-1.0, -ZQ_tol_dist}};
    for (auto c : cases) {
        plane_iter a(s, 1.0, 0.9), b(s, 1.0, 0.9);
        EXPECT_EQ(a.run(P, c.given), b.run(P, c.same)) << c.given;
        EXPECT_EQ(a.uv[0], b.uv[0]);
        EXPECT_EQ(a.uv[1], b.uv[1]);
    }
    // Iterating while the distance halves goes at least as far as the
    // distance tolerance.
    plane_iter coarse(s, 1.0, 0.9), fine(s, 1.0, 0.9);
    coarse.run(P, 0.01);
    fine.run(P, 0.0);
    EXPECT_LE(std::fabs(fine.uv[0] - 1.2), std::fabs(coarse.uv[0] - 1.2) + 1e-12);
    zq_db_srf(&s);
}

TEST_F(ZqSrfIter, PlaneIterationOnAPowerPatch)
{
    // z = s^2 + r^2 on [0, 1]^2 in power form; no class evaluation needed.
    zq_surface* s = zq_bld_srf_Bez(3, ZQ_POWER, 2, 2, 0, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    for (zq_snode* row = s->node0; row; row = row->vnext)
        for (zq_snode* n = row; n; n = n->unext)
            zq_V_zero(n->Pw, 3);
    // With the other coefficients zero, these four give S = (s, r, s^2 + r^2).
    s->node0->unext->Pw[0] = 1.0;
    s->node0->vnext->Pw[1] = 1.0;
    s->node0->unext->unext->Pw[2] = 1.0;
    s->node0->vnext->vnext->Pw[2] = 1.0;
    // The foot of (0.4, 0.6, 0.52) + 0.1 (-0.8, -1.2, 1) / |.| is (0.4, 0.6).
    double N[3] = {-0.8, -1.2, 1.0}, F[3] = {0.4, 0.6, 0.52}, P[3];
    zq_V_norm(N, 3);
    zq_V_ApbB(F, 0.1, N, P, 3);
    // With the class function gone, the iteration can succeed only by evaluating the power form
    // itself.
    rec_->eval.s = nullptr;
    plane_iter it(s, 0.5, 0.5);
    EXPECT_GE(it.run(P, 1e-9), 1);
    EXPECT_NEAR(it.uv[0], 0.4, 1e-5);
    EXPECT_NEAR(it.uv[1], 0.6, 1e-5);
    zq_db_srf(&s);
}

TEST_F(ZqSrfIter, ParameterStepsWrapPeriodicAndClampTheRest)
{
    // A bare surface on the stack: the knots of its first and last node give the range [0, 2] x
    // [0, 1], which is what this step needs.
    double u0 = 0, u1 = 2, v0 = 0, v1 = 1;
    zq_snode first{}, last{};
    first.u = &u0, first.v = &v0, last.u = &u1, last.v = &v1;
    zq_surface s{};
    s.node0 = &first, s.noden = &last;
    // past: the expected value lies ZQ_tol_knot beyond want.
    struct {
        int formu;
        double u, du, want;
        int past;
    } cases[] = {
        {2, 1.8, 0.5, 0.3, 0}, {2, 0.2, -0.5, 1.7, 0},  {2, 0.5, 4.25, 0.75, 0},
        {1, 1.8, 0.5, 2.0, 1}, {0, 0.2, -0.5, 0.0, -1}, {0, 1.0, 0.5, 1.5, 0},
    };
    for (auto c : cases) {
        s.formu = c.formu;
        double uv[2] = {c.u, 0.5}, duv[2] = {c.du, 0.0};
        zq_set_duv(uv, duv, nullptr, &s);
        EXPECT_NEAR(uv[0], c.want + c.past * ZQ_tol_knot, 1e-12) << c.formu << " " << c.u << " " << c.du;
        EXPECT_EQ(uv[1], 0.5);
    }
    // A box confines both directions.
    double lo[2] = {0.5, 0.25}, hi[2] = {1.5, 0.75}, *box[2] = {lo, hi};
    double uv[2] = {1.4, 0.3}, duv[2] = {0.5, -0.2};
    s.formu = 0;
    zq_set_duv(uv, duv, box, &s);
    // 1.4 + 0.5 and 0.3 - 0.2 leave the box and land exactly on its limits, without the
    // ZQ_tol_knot margin used at the surface's ends.
    EXPECT_EQ(uv[0], 1.5);
    EXPECT_EQ(uv[1], 0.25);
}

TEST_F(ZqSrfIter, NewtonFootIsPerpendicular)
{
    zq_surface* s = bump();
    double P[3], uv0[2] = {0.9, 1.2}, uv[2], S[3], N[3], err = -1.0;
    above(s, 1.1, 0.8, 0.04, P);
    // 0 means a perpendicular foot was found. Starting err at -1 alone would satisfy the bound
    // below, so the return value and uv carry the check.
    EXPECT_EQ(zq_pt_nrm_srf_it3(s, P, uv0, nullptr, nullptr, uv, S, N, &err), 0);
    EXPECT_NEAR(uv[0], 1.1, 1e-6);
    EXPECT_NEAR(uv[1], 0.8, 1e-6);
    EXPECT_LT(err, ZQ_tol_dist);
    EXPECT_NEAR(zq_v_len(N, 3), 1.0, 1e-12);
    // On the surface.
    double on[3];
    zq_eval_srf_0(0.3, 1.7, s, on);
    double start[2] = {0.5, 1.5};
    EXPECT_EQ(zq_pt_nrm_srf_it3(s, on, start, nullptr, nullptr, uv, nullptr, N, &err), 0);
    EXPECT_NEAR(uv[0], 0.3, 1e-6);
    EXPECT_NEAR(uv[1], 1.7, 1e-6);
    zq_db_srf(&s);
}

TEST_F(ZqSrfIter, NewtonClampsAtTheRangeAndReportsNotPerpendicular)
{
    zq_surface* s = flat();
    // The true foot would be u = 1.5, outside the square. Clamped to (1, 0.5), the normal line
    // passes P at distance 1.5 - 1 = 0.5, and the call returns 1.
    double P[3] = {1.5, 0.5, 1.0}, uv0[2] = {0.5, 0.5}, uv[2], N[3], err = -1.0;
    EXPECT_EQ(zq_pt_nrm_srf_it3(s, P, uv0, nullptr, nullptr, uv, nullptr, N, &err), 1);
    EXPECT_EQ(uv[0], 1.0);
    EXPECT_NEAR(uv[1], 0.5, 1e-12);
    EXPECT_NEAR(err, 0.5, 1e-12);
    // A narrower range given by the caller.
    double lo[2] = {0.0, 0.0}, hi[2] = {0.8, 0.4};
    EXPECT_EQ(zq_pt_nrm_srf_it3(s, P, uv0, lo, hi, uv, nullptr, N, &err), 1);
    EXPECT_EQ(uv[0], 0.8);
    EXPECT_EQ(uv[1], 0.4);
    zq_db_srf(&s);
}

TEST_F(ZqSrfIter, ErrorIsTheDistanceToTheNormalLine)
{
    zq_surface* s = bump();
    double uv[2] = {0.6, 1.4}, S[3], Su[3], Sv[3], N[3];
    zq_eval_srf_1(uv[0], uv[1], s, S, Su, Sv);
    zq_eval_srf_0_n(uv[0], uv[1], s, nullptr, N);
    // Scaled to unit length so that the offset of 0.01 below is a real distance.
    zq_V_norm(Su, 3);
    double P[3], Q[3], S_out[3], N_out[3];
    zq_V_ApbB(S, 0.3, N, P, 3);
    EXPECT_NEAR(zq_pt_to_srf_error(P, s, uv, S_out, N_out), 0.0, 1e-12);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(S_out[k], S[k], 1e-14);
    // Off the normal line along Su (perpendicular to N).
    zq_V_ApbB(P, 0.01, Su, Q, 3);
    // The height of 0.3 along N does not count; only the sideways 0.01 does.
    EXPECT_NEAR(zq_pt_to_srf_error(Q, s, uv, nullptr, nullptr), 0.01, 1e-12);
    // Without a normal the distance to the surface point is the error.
    rec_->eval.s = nullptr;
    // Cleared so that the values of the earlier call cannot pass the check: the surface point must
    // be delivered even without a normal.
    zq_V_zero(S_out, 3);
    EXPECT_NEAR(zq_pt_to_srf_error(Q, s, uv, S_out, nullptr), std::hypot(0.3, 0.01), 1e-12);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(S_out[k], S[k], 1e-14);
    zq_db_srf(&s);
}

}  // namespace
