/*
 * Checks the calls that copy a spline, move its content, shift or trim its ends, add weights and
 * raise its degree. Each test builds small splines with make_bs, runs the edit, and compares
 * knots, control points or sampled points with hand-worked values or with an unedited twin. Equal
 * neighbouring knots share one allocated double, so some tests count distinct pointers as well as
 * comparing values. Sampling goes through bs_point, which looks up the span for each parameter, so
 * curves with different knots or degrees can be compared.
 */
#include "Components/ZQ/src/zq_bs_edit.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs_knot.h"
#include "zq_bs_fixture.h"
#include "zq_test_support.h"

#include <cmath>

namespace {

using BsEdit = ZqTest;

// A clamped 2-D cubic with two spans on [0, 2].
zq_spline* cubic(int rat = 0)
{
    // Seven stored knots at degree 3 give n = 7 - 6 + 1 = 2 spans and n + m = 5 control points.
    std::vector<double> P = {0, 0, 1, 2, 3, 3, 4, 1, 6, 0};
    if (rat) {
        // Same five points, each followed by its weight. The coordinates are stored plain, not
        // multiplied by the weight.
        P = {0, 0, 1, 1, 2, 2, 3, 3, 0.5, 4, 1, 2, 6, 0, 1};
        return make_bs(2, 3, 1, 0, {0, 0, 0, 1, 2, 2, 2}, P);
    }
    return make_bs(2, 3, 0, 0, {0, 0, 0, 1, 2, 2, 2}, P);
}

// The buffers hold three doubles, so dim may be at most 3. A failing ASSERT leaves only this
// helper; the calling test goes on.
void expect_same_curve(zq_spline* a, zq_spline* b, double lo, double hi, double tol)
{
    for (int i = 0; i <= 20; ++i) {
        double t = lo + (hi - lo) * i / 20.0, Pa[3], Pb[3];
        ASSERT_EQ(bs_point(a, t, Pa), 0);
        ASSERT_EQ(bs_point(b, t, Pb), 0);
        for (int k = 0; k < a->dim; ++k)
            EXPECT_NEAR(Pa[k], Pb[k], tol) << "t " << t;
    }
}

TEST_F(BsEdit, CopySharesKnotsLikeTheSourceAndLinksIntoTheRing)
{
    zq_spline* src = cubic(1);
    // Only the first control point goes into the box. Its x is 0, which is the min[0] the copied
    // box must show.
    src->box = zq_bld_mmbox(2);
    zq_box_V_join(NULL, src->node0->Pw, src->box, 2);
    zq_spline* ring = make_bs(2, 1, 0, 0, {0, 1}, {0, 0, 1, 1});
    // The same spline is passed as both neighbours, so the result must be a closed ring of two.
    zq_spline* copy = zq_bs_copy(src, ring, ring);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ring->next, copy);
    EXPECT_EQ(copy->next, ring);
    EXPECT_EQ(bs_knots(copy), bs_knots(src));
    // Equal values alone would also hold if each node had its own double. Equal pointer counts, 3
    // here for the values 0, 1 and 2, show that the sharing was copied too.
    EXPECT_EQ(bs_shared_values(copy), bs_shared_values(src));
    EXPECT_EQ(bs_points(copy), bs_points(src));
    EXPECT_EQ(copy->node, copy->node0);
    ASSERT_NE(copy->box, nullptr);
    EXPECT_EQ(copy->box->min[0], 0.0);
    EXPECT_NE(src->form, -2);
    EXPECT_EQ(zq_bs_copy(NULL, NULL, NULL), nullptr);
    zq_db_bs(&copy);
    zq_db_bs(&ring);
    zq_db_bs(&src);
}

TEST_F(BsEdit, BezierCopyTakesTheSourceDomainAndRefusesANarrowerRecord)
{
    // The domain [3, 5] would expose a copy that fell back to [0, 1].
    zq_spline* src = make_bs(2, 2, 0, 0, {3, 3, 5, 5}, {0, 0, 1, 2, 2, 0});
    zq_spline* out = zq_Bez_copy(src, NULL);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(*out->node0->t, 3.0);
    EXPECT_EQ(*out->noden->t, 5.0);
    EXPECT_EQ(bs_points(out), bs_points(src));
    EXPECT_EQ(out->box, nullptr);
    // A record whose arrays hold fewer doubles must not be written into.
    zq_spline* narrow = make_bs(1, 2, 0, 0, {0, 0, 1, 1}, {0, 0, 0});
    EXPECT_EQ(zq_Bez_copy(src, narrow), nullptr);
    zq_db_bs(&narrow);
    zq_Bez_ret(&out);
    zq_db_bs(&src);
}

TEST_F(BsEdit, TransferMovesTheContentAndDeletesTheSource)
{
    zq_spline* dst = make_bs(2, 1, 0, 0, {0, 1}, {0, 0, 1, 1});
    zq_spline* other = make_bs(2, 1, 0, 0, {0, 1}, {0, 0, 1, 1});
    // The links are closed by hand so that the transfer has a ring position in dst to preserve.
    dst->next = dst->prev = other;
    other->next = other->prev = dst;
    zq_spline* src = cubic();
    // The points are saved first because src no longer exists after the transfer.
    std::vector<double> P = bs_points(src);
    EXPECT_EQ(zq_bs_transfer(dst, &src), nullptr);
    EXPECT_EQ(src, nullptr);
    EXPECT_EQ(dst->m, 3);
    EXPECT_EQ(dst->n, 2);
    EXPECT_EQ(bs_points(dst), P);
    EXPECT_EQ(dst->next, other);
    zq_db_bs(&dst);
    zq_db_bs(&other);
}

TEST_F(BsEdit, MovingTheStartFollowsTheFirstPiece)
{
    zq_spline* bs = cubic();
    std::vector<double> P = bs_points(bs);
    // Moving the start to where it already lies succeeds and leaves the points exactly equal.
    EXPECT_EQ(zq_bs_xtd_left(bs, 0.0), 1);
    EXPECT_EQ(bs_points(bs), P);

    zq_spline* ref = cubic();
    ASSERT_EQ(zq_bs_xtd_left(bs, -1.0), 1);
    EXPECT_EQ(*bs->node0->t, -1.0);
    EXPECT_TRUE(zq_q_bs_msek(bs, 0));
    EXPECT_EQ(bs->form, -2);
    // The new first span is the old first piece extrapolated.
    for (double t : {-1.0, -0.5, 0.0, 0.7}) {
        double A[2], B[2];
        // The evaluator works on the current node without a lookup. Pinning it to node0 extends
        // the first polynomial piece to -1 and -0.5, which lie outside the domain of ref.
        ref->node = ref->node0;
        ASSERT_EQ(zq_eval_span_0(t, ref, A), 0);
        ASSERT_EQ(bs_point(bs, t, B), 0);
        EXPECT_NEAR(A[0], B[0], 1e-13);
        EXPECT_NEAR(A[1], B[1], 1e-13);
    }
    // Not below the first interior knot: refused.
    EXPECT_EQ(zq_bs_xtd_left(bs, 1.0), 0);
    EXPECT_EQ(zq_bs_xtd_left(NULL, 0.0), 0);
    zq_db_bs(&ref);
    zq_db_bs(&bs);
}

TEST_F(BsEdit, EndTrimKeepsTheRationalCurveBetweenTheNewEnds)
{
    zq_spline* bs = cubic(1);
    zq_spline* ref = cubic(1);
    // The new ends fall in different spans, 0.25 in the first and 1.5 in the second, so the
    // interior knot at 1 survives.
    EXPECT_EQ(zq_bs_end_trim(0.25, 1.5, bs), 1);
    EXPECT_EQ(*bs->node0->t, 0.25);
    EXPECT_EQ(*bs->noden->t, 1.5);
    EXPECT_TRUE(zq_q_bs_msek(bs, 0));
    EXPECT_TRUE(zq_q_bs_msek(bs, 1));
    expect_same_curve(bs, ref, 0.25, 1.5, 1e-13);
    EXPECT_EQ(zq_check((zq_ob*)bs), 0);
    // The end control point is now the curve's end point.
    double P[2];
    ASSERT_EQ(bs_point(ref, 1.5, P), 0);
    EXPECT_NEAR(zq_Pw_bsk(bs)[0], P[0], 1e-13);
    EXPECT_NEAR(zq_Pw_bsk(bs)[1], P[1], 1e-13);
    // That surviving knot at 1 also limits the right end: moving the end onto it is refused.
    EXPECT_EQ(zq_bs_xtd_right(bs, 1.0), 0);
    zq_db_bs(&ref);
    zq_db_bs(&bs);
}

TEST_F(BsEdit, MakeRationalAddsUnitWeightsOnce)
{
    zq_spline* bs = cubic();
    EXPECT_EQ(zq_bs_make_rat(bs), 0);
    EXPECT_EQ(bs->rat, 1);
    std::vector<double> P = bs_points(bs);
    EXPECT_EQ(P, (std::vector<double>{0, 0, 1, 1, 2, 1, 3, 3, 1, 4, 1, 1, 6, 0, 1}));
    // A second call must not widen the points again, so it reports 0 and changes nothing.
    EXPECT_EQ(zq_bs_make_rat(bs), 0);
    EXPECT_EQ(bs_points(bs), P);
    zq_db_bs(&bs);
}

TEST_F(BsEdit, RaisingAQuadraticBezierGivesTheTextbookCubic)
{
    zq_spline* bs = make_bs(2, 2, 0, 0, {0, 0, 1, 1}, {0, 0, 3, 6, 6, 0});
    zq_spline* up = zq_bs_deg_up(bs);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->m, 3);
    EXPECT_EQ(up->n, 1);
    EXPECT_EQ(bs_knots(up), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(bs_shared_values(up), 2);
    std::vector<double> P = bs_points(up);
    // The inner points are (P0 + 2 P1) / 3 = (2, 4) and (2 P1 + P2) / 3 = (4, 4); the end points
    // stay.
    std::vector<double> want = {0, 0, 2, 4, 4, 4, 6, 0};
    ASSERT_EQ(P.size(), want.size());
    for (size_t i = 0; i < P.size(); ++i)
        EXPECT_NEAR(P[i], want[i], 1e-15);
    EXPECT_EQ(bs->m, 2);
    zq_db_bs(&up);
    zq_db_bs(&bs);
}

TEST_F(BsEdit, RaisingKeepsTheCurveOfClampedRationalAndPeriodicSplines)
{
    zq_spline* bs = cubic(1);
    zq_spline* up = zq_bs_deg_up(bs);
    ASSERT_NE(up, nullptr);
    // The interior knot becomes double at degree 4. Ten stored knots then give n = 10 - 8 + 1 = 3,
    // one of those spans having zero length.
    EXPECT_EQ(up->n, 2 + 3 - 2);
    expect_same_curve(up, bs, 0.0, 2.0, 1e-13);
    zq_db_bs(&up);
    zq_db_bs(&bs);

    // Periodic quadratic: three points repeated, knots continuing.
    zq_spline* per = make_bs(2, 2, 0, 2, {-1, 0, 1, 2, 3, 4}, {1, 0, 0, 1, -1, 0, 1, 0, 0, 1});
    up = zq_bs_deg_up(per);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->m, 3);
    expect_same_curve(up, per, 0.0, 3.0, 1e-13);
    zq_db_bs(&up);
    zq_db_bs(&per);
}

TEST_F(BsEdit, RaisingBeyondTheWorkTablesFails)
{
    // Half the 66 knots are 0 and half are 1, which makes a single span of degree 33 with 34
    // points.
    std::vector<double> knots(2 * 33, 0.0), P(34, 1.0);
    for (int i = 33; i < 66; ++i)
        knots[i] = 1.0;
    zq_spline* high = make_bs(1, 33, 0, 0, knots, P);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(zq_bs_deg_up(high), nullptr);
    zq_db_bs(&high);

    // The degree is low here; the refusal comes from the width, 24 coordinates plus a weight for
    // each of two points.
    zq_spline* wide = make_bs(24, 1, 1, 0, {0, 1}, std::vector<double>(50, 1.0));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(zq_bs_deg_up(wide), nullptr);
    zq_db_bs(&wide);
    EXPECT_EQ(zq_bs_deg_up(NULL), nullptr);
}

}  // namespace
