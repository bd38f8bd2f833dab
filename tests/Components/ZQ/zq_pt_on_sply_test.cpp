/*
 * Tests whether a point lies on a single Bezier patch, within a tolerance the caller chooses.
 * Points are made by evaluating the patch and moving along its unit normal, so the right
 * parameters and signed distance are known beforehand. Forms owns the patch together with the
 * helper surfaces and search tree that queries attach to it, and frees them at the end of a test.
 * The tests cover the full query, then the Newton iteration and the recursive descent beneath it.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_pt_on_sply.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <random>

namespace {

using ZqPtOnSply = ZqTest;

// A bicubic dome over [0, 1]^2, rational with weights w when w != 1.
zq_surface* pt_on_sply_dome(double w = 1.0, double shift = 0.0)
{
    // Exactly 1.0 builds a plain patch with no weight stored in the control points.
    int rat = w != 1.0;
    zq_surface* s = zq_bld_srf_Bez(3, 0, 3, 3, rat, rat, 0, 0);
    int j = 0;
    for (zq_snode* row = s->node0; row; row = row->vnext, ++j) {
        int i = 0;
        for (zq_snode* n = row; n; n = n->unext, ++i) {
            // The coordinates are stored as they are, not multiplied by the weight, so for a
            // rational dome the real control point is Pw divided by its weight.
            n->Pw[0] = shift + i / 3.0;
            n->Pw[1] = shift + j / 3.0 + 0.1 * i;
            // The four inner points are raised by 0.6 and the net drops 0.2 per step in i: i = 1,
            // j = 1 gives 0.4, and the column i = 3 lies at -0.6.
            n->Pw[2] = 0.6 * (i % 3 != 0) * (j % 3 != 0) - 0.2 * i;
            if (rat)
                n->Pw[3] = (i + j) % 2 ? w : 1.0;
        }
    }
    return s;
}

// Takes ownership of the patch passed in. Tests that read the tree after a query pass keep = 1.
struct Forms {
    explicit Forms(zq_surface* bez, int keep = 0) { f = zq_biply{bez, NULL, NULL, NULL, keep}; }
    ~Forms()
    {
        if (f.tree) {
            // The hold is zeroed first so that none is left standing when the tree is deleted.
            f.tree->hold = 0;
            zq_db_sp2_tr(&f.tree);
        }
        if (f.pow)
            zq_db_srf(&f.pow);
        // Bezh may be the same surface as Bez, and without this comparison the patch would be
        // deleted twice.
        if (f.Bezh && f.Bezh != f.Bez)
            zq_db_srf(&f.Bezh);
        zq_db_srf(&f.Bez);
    }
    zq_biply f;
};

// Point and unit normal of the patch at (u, v).
void point_normal(zq_surface* s, double u, double v, double* S, double* N)
{
    double Su[3], Sv[3];
    // Evaluation starts from the first node, whatever node an earlier query left current.
    s->node = s->node0;
    // The normal is Su x Sv, and this orientation fixes the sign of the distances the tests
    // expect.
    zq_eval_srf_1(u, v, s, S, Su, Sv);
    zq_V_AxB(Su, Sv, N);
    zq_V_norm(N, 3);
}

TEST_F(ZqPtOnSply, PointsOnAndOffTheDomeWithinTheGivenTolerance)
{
    for (double w : {1.0, 3.0}) {
        Forms forms(pt_on_sply_dome(w));
        std::mt19937 rng(5);
        // Staying 0.05 clear of the borders keeps the nearest point inside the patch, so the
        // sampled u and v are the answer.
        std::uniform_real_distribution<double> in(0.05, 0.95);
        for (double tol : {1e-6, 1e-3}) {
            for (int k = 0; k < 20; ++k) {
                double u = in(rng), v = in(rng), S[3], N[3], P[3];
                point_normal(forms.f.Bez, u, v, S, N);
                for (double off : {0.0, 0.5, -0.5, 2.0, -2.0}) {
                    zq_V_ApbB(S, off * tol, N, P, 3);
                    // A copy of the point, compared after the query to show that the query leaves
                    // its input alone.
                    const double Pin[3] = {P[0], P[1], P[2]};
                    zq_sply_pt res{};
                    int err = 0;
                    int on = zq_pt_on_sply(P, &forms.f, tol, &res, &err);
                    SCOPED_TRACE(testing::Message() << "w " << w << " tol " << tol << " off " << off);
                    EXPECT_EQ(err, 0);
                    EXPECT_EQ(on, std::fabs(off) <= 1.0);
                    EXPECT_EQ(res.on, on);
                    for (int x = 0; x < 3; ++x)
                        EXPECT_EQ(P[x], Pin[x]);
                    if (on) {
                        EXPECT_NEAR(res.uv[0], u, 1e-6);
                        EXPECT_NEAR(res.uv[1], v, 1e-6);
                        // The distance is signed against the normal: a point raised by 0.5e-3
                        // along N gives d = -0.5e-3.
                        EXPECT_NEAR(res.d, -off * tol, 1e-9);
                    }
                }
            }
        }
    }
}

// The box that prunes the search is the patch's box in real coordinates:
// with weights 4 the homogeneous control points lie far from the patch.
TEST_F(ZqPtOnSply, RationalPatchIsBoxedInRealCoordinates)
{
    zq_surface* s = pt_on_sply_dome(1.0, 1.0);
    zq_srf_to_rat(s);
    for (zq_snode* row = s->node0; row; row = row->vnext)
        for (zq_snode* n = row; n; n = n->unext)
            n->Pw[3] = 4.0;
    // The stored x values run from 1 to 2, but after division by the weight 4 the patch spans only
    // 0.25 to 0.5. A box of stored values would miss the point tested here.
    Forms forms(s);
    double S[3], N[3];
    point_normal(s, 0.3, 0.6, S, N);
    zq_sply_pt res{};
    int err = 0;
    EXPECT_EQ(zq_pt_on_sply(S, &forms.f, 1e-6, &res, &err), 1);
    EXPECT_NEAR(res.uv[0], 0.3, 1e-7);
    EXPECT_NEAR(res.uv[1], 0.6, 1e-7);
}

TEST_F(ZqPtOnSply, FarPointIsRejectedBeforeAnyTreeIsBuilt)
{
    Forms forms(pt_on_sply_dome(), 1);
    // The control points have z between -0.6 and 0.4, and the patch stays within their hull, so z
    // = 5 can be ruled out by the box alone.
    const double P[3] = {0.5, 0.5, 5.0};
    zq_sply_pt res{};
    // Set beforehand to show that an early rejection still clears the result.
    res.uedge.set = res.vedge.set = res.on = 1;
    int err = 0;
    EXPECT_EQ(zq_pt_on_sply(P, &forms.f, 1e-3, &res, &err), 0);
    EXPECT_EQ(forms.f.tree, nullptr);
    EXPECT_EQ(res.uedge.set + res.vedge.set + res.on, 0);
    double S[3], N[3];
    point_normal(forms.f.Bez, 0.5, 0.5, S, N);
    EXPECT_EQ(zq_pt_on_sply(S, &forms.f, 1e-3, &res, &err), 1);
    ASSERT_NE(forms.f.tree, nullptr);
    EXPECT_NE(forms.f.tree->child[0], nullptr);  // the dome is not flat
}

// The entry that takes the edges' hints answers as the one without, hints
// given or not, and clears the result's hints as it does.
TEST_F(ZqPtOnSply, EdgeHintsLeaveTheAnswerAsItIs)
{
    Forms forms(pt_on_sply_dome());
    double on[3], N[3];
    point_normal(forms.f.Bez, 0.4, 0.7, on, N);
    const double off[3] = {on[0] + 0.1 * N[0], on[1] + 0.1 * N[1], on[2] + 0.1 * N[2]};
    zq_sply_hint edges[4];
    // Every hint is marked as set, so a query that let them sway its result would differ from the
    // plain one.
    for (zq_sply_hint& edge : edges)
        edge = zq_sply_hint{1, 0.5, NULL};
    for (const double* P : {(const double*)on, off}) {
        zq_sply_pt plain{};
        int plainErr = 0;
        const int answer = zq_pt_on_sply(P, &forms.f, 1e-6, &plain, &plainErr);
        for (const zq_sply_hint* given : {(const zq_sply_hint*)NULL, (const zq_sply_hint*)edges}) {
            zq_sply_pt res{};
            res.uedge.set = res.vedge.set = 1;
            int err = 0;
            EXPECT_EQ(zq_pt_on_sply_ge(P, &forms.f, 1e-6, given, &res, &err), answer);
            EXPECT_EQ(err, plainErr);
            EXPECT_EQ(res.uedge.set + res.vedge.set, 0);
            if (answer) {
                // Compared exactly, since the hints must not change even the last bit of the
                // parameters.
                EXPECT_EQ(res.uv[0], plain.uv[0]);
                EXPECT_EQ(res.uv[1], plain.uv[1]);
            }
        }
        // Comparing addresses is enough here, because the loop carries the two array pointers
        // themselves.
        EXPECT_EQ(answer, P == on);
    }
}

TEST_F(ZqPtOnSply, FlatPatchIsDecidedByOneNewtonRun)
{
    zq_surface* s = zq_bld_srf_Bez(3, 0, 2, 2, 0, 0, 0, 0);
    int j = 0;
    for (zq_snode* row = s->node0; row; row = row->vnext, ++j) {
        int i = 0;
        for (zq_snode* n = row; n; n = n->unext, ++i) {
            // Only the middle control point leaves the plane, by 0.01, so the bend stays below 0.1
            // and the root of the tree gets no children.
            double P[3] = {i * 0.5, j * 0.5 + 0.05 * i * j, 0.01 * (i == 1) * (j == 1)};
            zq_V_copy(P, n->Pw, 3);
        }
    }
    Forms forms(s, 1);
    double S[3], N[3];
    point_normal(s, 0.7, 0.2, S, N);
    zq_sply_pt res{};
    int err = 0;
    EXPECT_EQ(zq_pt_on_sply(S, &forms.f, 1e-6, &res, &err), 1);
    ASSERT_NE(forms.f.tree, nullptr);
    EXPECT_LT(forms.f.tree->cake->bend, 0.1);
    EXPECT_EQ(forms.f.tree->child[0], nullptr);
}

TEST_F(ZqPtOnSply, IterationOutcomes)
{
    Forms forms(pt_on_sply_dome());
    zq_surface* s = forms.f.Bez;
    double S[3], N[3], P[3], F[3], d;
    // Above the patch on its normal: settles with a negative signed distance.
    point_normal(s, 0.4, 0.55, S, N);
    zq_V_ApbB(S, 0.01, N, P, 3);
    double uv[2] = {0.45, 0.5};
    EXPECT_EQ(zq_pt_on_sply_it(&forms.f, P, uv, F, &d), 1);
    EXPECT_NEAR(uv[0], 0.4, 1e-9);
    EXPECT_NEAR(uv[1], 0.55, 1e-9);
    EXPECT_NEAR(d, -0.01, 1e-9);
    // Nearest point beyond the edge u = 1: the step is clamped.
    point_normal(s, 1.0, 0.5, S, N);
    double Su[3], Sv[3];
    zq_eval_srf_1(1.0, 0.5, s, S, Su, Sv);
    // This puts the point about 0.11 from the edge u = 1, so the full query below must still
    // reject it with a tolerance of 0.1.
    zq_V_ApbB(S, 0.05, Su, P, 3);
    uv[0] = 0.9;
    uv[1] = 0.5;
    EXPECT_EQ(zq_pt_on_sply_it(&forms.f, P, uv, F, &d), 0);
    EXPECT_EQ(uv[0], 1.0);
    zq_sply_pt res{};
    int err = 0;
    EXPECT_EQ(zq_pt_on_sply(P, &forms.f, 0.1, &res, &err), 0);
}

TEST_F(ZqPtOnSply, DescentGivesUpAtDepthSixteen)
{
    Forms forms(pt_on_sply_dome(), 1);
    int err = 0;
    zq_sp2_node* root = zq_tree_biply(&forms.f, &err);
    ASSERT_NE(root, nullptr);
    double S[3], N[3], uv[2], F[3], d;
    point_normal(forms.f.Bez, 0.5, 0.5, S, N);
    // The fourth argument is the depth already reached. Starting at 16 gives up with -1, while the
    // same root and point succeed from depth 0.
    EXPECT_EQ(zq_q_pt_on_sply_rec(&forms.f, root, S, 16, uv, F, &d, &err, 1e-6), -1);
    EXPECT_EQ(zq_q_pt_on_sply_rec(&forms.f, root, S, 0, uv, F, &d, &err, 1e-6), 1);
    EXPECT_EQ(err, 0);
}

}  // namespace
