/*
 * Tests the record that keeps one curve span in several forms and finds the parameter at which a
 * point lies on it. Any one form is enough to start with: the Bezier, homogeneous and power forms
 * and the cap tree are derived when asked for and cached in the record. The search turns a far
 * point away by the span's box, then uses the caps, splitting the tree where the span is too
 * curved, and last compares the distance with the kernel's tolerance. Splines that a test merely
 * lends to a record must be taken out again before the fixture cleans up.
 */
#include "Components/ZQ/src/zq_ply.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_bs_edit.h"
#include "Components/ZQ/src/zq_vec.h"

#include "zq_bs_fixture.h"
#include "zq_test_support.h"

#include <cmath>
#include <random>

namespace {

class ZqPly : public ZqTest {
protected:
    // Records go first and free the forms they still hold. A spline that is also in objs_ would
    // then be freed a second time, which is why tests call unlend for the splines they lent.
    void TearDown() override
    {
        for (zq_ply*& p : plys_)
            zq_db_ply(&p);
        for (zq_ob*& o : objs_)
            zq_delete(&o);
    }
    zq_ply* keep(zq_ply* p)
    {
        plys_.push_back(p);
        return p;
    }
    zq_spline* keep(zq_spline* s)
    {
        objs_.push_back((zq_ob*)s);
        return s;
    }

    // An S-shaped cubic on [2, 5]: curved enough that the search splits.
    zq_spline* cubic() { return keep(make_bs(3, 3, 0, 0, {2, 2, 2, 5, 5, 5}, {0, 0, 0, 1, 2, 0, 2, -2, 1, 3, 0, 0})); }
    // The quarter of the unit circle from (1, 0) to (0, 1) on [0, 1],
    // stored homogeneous.
    zq_spline* quarter_circle()
    {
        const double w = std::sqrt(0.5);
        // The middle point is stored multiplied by its weight w, so its plain position is (1, 1).
        // At t = 0.5 the curve passes through (0.7071, 0.7071).
        return keep(make_bs(2, 2, -1, 0, {0, 0, 1, 1}, {1, 0, 1, w, w, w, 0, 1, 1}));
    }

    // Takes a lent spline out of every slot that holds it.
    static void unlend(zq_ply* p, zq_spline* s)
    {
        // Both slots are tested because the same spline can serve as the Bezier and the
        // homogeneous form of a polynomial span.
        if (p->bez == s)
            p->bez = NULL;
        if (p->hom == s)
            p->hom = NULL;
    }

    std::vector<zq_ply*> plys_;
    std::vector<zq_ob*> objs_;
};

std::vector<double> ply_point_at(zq_spline* bs, double t)
{
    std::vector<double> P(bs->dim);
    bs_point(bs, t, P.data());
    return P;
}

TEST_F(ZqPly, AForm_GivenOnlyAsPowerForm_YieldsItsBezierFormAndTree)
{
    zq_spline* bez = cubic();
    // Converts a copy, so that the original control points remain for comparison.
    zq_spline* pow = zq_Bez_copy(bez, NULL);
    ASSERT_NE(zq_bs_Bez_to_pow(pow), nullptr);
    zq_ply* ply = keep(zq_bld_ply(3));
    // The record owns this spline from here on, so it is not passed to keep() and not taken out at
    // the end.
    ply->pow = pow;

    zq_spline* back = zq_Bez_ply(ply);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rat, 0);
    // A polynomial span has one Bezier form serving both slots.
    EXPECT_EQ(ply->hom, back);
    std::vector<double> want = bs_points(bez), got = bs_points(back);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-12) << i;
    EXPECT_EQ(zq_pow_ply(ply), pow);

    // The odd start value shows that success writes 0. The tree's interval is the span's own, 2 to
    // 5, and the hold flag marks the tree as belonging to the record.
    int err = -7;
    zq_ss_tr* tree = zq_tree_ply(ply, &err);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tree->t0, 2.0);
    EXPECT_EQ(tree->t1, 5.0);
    EXPECT_EQ(tree->hold, 1);
    EXPECT_EQ(zq_tree_ply(ply, &err), tree);  // cached
}

TEST_F(ZqPly, ARationalForm_DerivesPlainBezierAndHomogeneousPowerForms)
{
    zq_spline* hom = quarter_circle();
    zq_ply* ply = keep(zq_bld_ply(2));
    ply->hom = hom;
    zq_spline* bez = zq_Bez_ply(ply);
    ASSERT_NE(bez, nullptr);
    // The derived form stores plain positions with separate weights, marked 1, where the
    // homogeneous source is marked -1.
    EXPECT_EQ(bez->rat, 1);
    EXPECT_NEAR(bez->node0->next->Pw[0], 1.0, 1e-15);  // plain middle point (1, 1)
    zq_spline* pow = zq_pow_ply(ply);
    ASSERT_NE(pow, nullptr);
    // The power form is judged by evaluating it against the source, both ends of which are simple
    // cases, so one is included with two inner parameters.
    for (double t : {0.0, 0.3, 0.8}) {
        double P[2], Q[2];
        zq_cpoint c{NULL, NULL, P};
        ASSERT_EQ(zq_eval_pow(t, 0, pow, &c), 0);
        bs_point(hom, t, Q);
        EXPECT_NEAR(P[0], Q[0], 1e-14);
        EXPECT_NEAR(P[1], Q[1], 1e-14);
    }
    unlend(ply, hom);
}

TEST_F(ZqPly, PointsOnTheSpan_AreFoundAtTheirParameters)
{
    struct Case {
        const char* name;
        zq_spline* bs;
    } cases[] = {{"cubic", cubic()}, {"quarter circle", quarter_circle()}};
    // A fixed seed keeps the sequence the same from run to run.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        double a = *c.bs->node0->t, b = *c.bs->noden->t;
        std::uniform_real_distribution<double> along(a, b);
        for (int k = 0; k < 20; ++k) {
            // The first two rounds take the exact ends of the span, where a search can easily step
            // outside the interval.
            double t0 = k == 0 ? a : k == 1 ? b : along(rng);
            std::vector<double> P = ply_point_at(c.bs, t0);
            std::vector<double> P_in = P;
            double t = -1.0;
            ASSERT_EQ(zq_pt_on_bs_Bez(c.bs, P.data(), &t), 1) << c.name << " t " << t0;
            EXPECT_NEAR(t, t0, 1e-5 * (b - a)) << c.name;
            std::vector<double> F = ply_point_at(c.bs, t);
            EXPECT_LT(std::sqrt(zq_v_dist2(F.data(), P.data(), c.bs->dim)), 1e-6) << c.name;
            // The caller's point must come back unchanged.
            EXPECT_EQ(P, P_in);
        }
    }
}

TEST_F(ZqPly, TheKernelDistanceToleranceDecides)
{
    // The quarter circle's point at 45 degrees, pushed outwards. Either way
    // the iteration ends at the foot of the point and leaves its parameter.
    zq_spline* bs = quarter_circle();
    for (double off : {5e-7, 1e-3}) {
        double r = 1.0 + off;
        double P[2] = {r * std::sqrt(0.5), r * std::sqrt(0.5)};
        double t = -1.0;
        // The point is pushed out along the radius, so its foot stays at 45 degrees, t = 0.5, for
        // both offsets. A result of 0 may therefore still come with a new t.
        EXPECT_EQ(zq_pt_on_bs_Bez(bs, P, &t), off < ZQ_tol_dist ? 1 : 0) << off;
        EXPECT_NEAR(t, 0.5, 1e-3) << off;
    }
    // A point beside a straight span is turned away by its cap: t stays.
    zq_spline* line = keep(make_bs(3, 3, 0, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
    // The offset of 1e-3 in z puts the point about 0.0008 from the line, which runs along the
    // diagonal.
    double Q[3] = {1.5, 1.5, 1.5 + 1e-3}, t = -1.0;
    EXPECT_EQ(zq_pt_on_bs_Bez(line, Q, &t), 0);
    EXPECT_EQ(t, -1.0);
}

TEST_F(ZqPly, ThroughTheSplineClass_TheKernelToleranceDecidesOnACurvedSpan)
{
    // Two cubic spans on [0, 2]: the caller's tolerance only admits a point
    // to the span's box; on the span itself the kernel's tolerance decides.
    zq_spline* bs = keep(make_bs(3, 3, 0, 0, {0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 0, 0, 4, 1, 1}));
    // The parameter 1.6 lies in the second span, so the right span has to be picked before the
    // search.
    std::vector<double> P = ply_point_at(bs, 1.6);
    double t = -1.0;
    EXPECT_EQ(zq_point_on((zq_ob*)bs, P.data(), 1e-3, &t), 1);
    EXPECT_NEAR(t, 1.6, 1e-2);
    // The point is now off by at most 1e-4, well within the caller's 1e-3, yet the answer is 0.
    P[2] += 1e-4;
    EXPECT_EQ(zq_point_on((zq_ob*)bs, P.data(), 1e-3, &t), 0);
    EXPECT_EQ(zq_point_on((zq_ob*)bs, P.data(), 1e-5, &t), 0);
}

TEST_F(ZqPly, APointOffTheSpan_IsRejectedByTheBox)
{
    zq_spline* bs = cubic();
    zq_ply* ply = keep(zq_bld_ply(3));
    ply->bez = bs;
    // The control points stay within 0 to 3, -2 to 2 and 0 to 1, so the box alone rules this point
    // out. A miss is not an error, hence err is 0.
    double P[3] = {10, 10, 10};
    double t = -1.0;
    int err = -7;
    EXPECT_EQ(zq_pt_on_ply(ply, P, &t, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ply->tree, nullptr);  // no tree was needed
    unlend(ply, bs);
}

TEST_F(ZqPly, AStraightSpan_IsDecidedWithoutSplitting)
{
    zq_spline* bs = keep(make_bs(3, 3, 0, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
    zq_ply* ply = keep(zq_bld_ply(3));
    ply->bez = bs;
    double P[3] = {1.5, 1.5, 1.5};
    double t = -1.0;
    int err = -7;
    ASSERT_EQ(zq_pt_on_ply(ply, P, &t, &err), 1);
    EXPECT_EQ(err, 0);
    // The control points are evenly spaced from 0 to 3, so 1.5 lies at t = 0.5. The root's cap
    // settles it and no children are made.
    EXPECT_NEAR(t, 0.5, 1e-9);
    ASSERT_NE(ply->tree, nullptr);
    EXPECT_EQ(ply->tree->child1, nullptr);
    unlend(ply, bs);
}

TEST_F(ZqPly, ACurvedSpan_SplitsItsCachedTree)
{
    zq_spline* bs = quarter_circle();
    zq_ply* ply = keep(zq_bld_ply(2));
    ply->hom = bs;
    double P[2] = {std::sqrt(0.5), std::sqrt(0.5)};
    double t = -1.0;
    int err = -7;
    ASSERT_EQ(zq_pt_on_ply(ply, P, &t, &err), 1);
    ASSERT_NE(ply->tree, nullptr);
    // The arc is too curved for the root's cap alone. The children made by the search stay in the
    // cached tree, where later searches can use them.
    EXPECT_NE(ply->tree->child1, nullptr);
    EXPECT_EQ(ply->tree->hold, 1);
    unlend(ply, bs);
}

TEST_F(ZqPly, AnUncachedTree_IsHandedOutOnce)
{
    zq_spline* bs = cubic();
    zq_ply* ply = keep(zq_bld_ply(3));
    ply->bez = bs;
    // With keep at 0 the record does not store the tree. The caller gets it with hold at 0 and has
    // to free it, which zq_db_ss_tr would refuse for a held node.
    ply->keep = 0;
    int err = 0;
    zq_ss_tr* tree = zq_tree_ply(ply, &err);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(ply->tree, nullptr);
    EXPECT_EQ(tree->hold, 0);
    zq_db_ss_tr(&tree);
    // The search builds its own and frees it when done (the sanitizer
    // watches for leaks).
    std::vector<double> P = ply_point_at(bs, 3.0);
    double t = -1.0;
    EXPECT_EQ(zq_pt_on_ply(ply, P.data(), &t, &err), 1);
    EXPECT_EQ(ply->tree, nullptr);
    unlend(ply, bs);
}

TEST_F(ZqPly, AFormBeyondTheCapTable_FailsTheTree)
{
    // Four coordinates do not fit a cap.
    zq_spline* bs = keep(make_bs(4, 1, 0, 0, {0, 1}, {0, 0, 0, 0, 1, 1, 1, 1}));
    zq_ply* ply = keep(zq_bld_ply(4));
    ply->bez = bs;
    int err = 0;
    EXPECT_EQ(zq_tree_ply(ply, &err), nullptr);
    EXPECT_NE(err, 0);
    double P[4] = {0.5, 0.5, 0.5, 0.5}, t = -1.0;
    // The search passes the failure on as a miss with err set to 1, so a caller has to look at err
    // to tell it from a point off the span. t is left as it was.
    EXPECT_EQ(zq_pt_on_ply(ply, P, &t, &err), 0);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(t, -1.0);
    unlend(ply, bs);
}

TEST_F(ZqPly, NullRecords_AnswerNull)
{
    int err = 0;
    EXPECT_EQ(zq_Bez_ply(NULL), nullptr);
    EXPECT_EQ(zq_pow_ply(NULL), nullptr);
    EXPECT_EQ(zq_tree_ply(NULL, &err), nullptr);
    // A record without any form has nothing to derive from, so it answers null like a missing
    // record, and the tree call also sets err.
    zq_ply* empty = keep(zq_bld_ply(3));
    EXPECT_EQ(zq_Bez_ply(empty), nullptr);
    EXPECT_EQ(zq_tree_ply(empty, &err), nullptr);
    EXPECT_NE(err, 0);
}

}  // namespace
