#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_cap.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_sub_str.h"

#include <cmath>
#include <vector>

namespace {

using ZqBsPrc = ZqTest;

int eval_calls = 0;
int delete_calls = 0;

// C(t) = (cos t, sin t, 0) on the knots of the spline, or with data1 set,
// the straight line (t, 2t, 0).
int arc_eval(double t, int nd, zq_spline* spline, double** values)
{
    ++eval_calls;
    zq_prc* rec = (zq_prc*)zq_sub_str_get(&spline->sub, 23);
    const bool line = rec->data1 != nullptr;
    for (int k = 0; k <= nd; ++k) {
        double* V = values[k];
        if (!V)
            continue;
        if (line) {
            V[0] = k == 0 ? t : k == 1 ? 1.0 : 0.0;
            V[1] = 2.0 * V[0];
        } else {
            // The k-th derivative of cos is cos(t + k pi/2).
            V[0] = cos(t + k * M_PI / 2);
            V[1] = sin(t + k * M_PI / 2);
        }
        V[2] = 0.0;
    }
    return 0;
}

int count_delete(zq_prc*)
{
    ++delete_calls;
    return 0;
}

// A procedural 3-D spline of degree 1 on the given knots, made the way its
// builders make it: record attached, control points sampled at the knots.
zq_spline* make_prc(const std::vector<double>& knots, bool line = false)
{
    zq_spline* bs = zq_bld_bs(3, nullptr, nullptr, 0, 1, (int)knots.size() - 1, 0, 0);
    zq_cnd* node = bs->node0;
    for (size_t i = 0; i < knots.size(); ++i, node = node->next) {
        if (i > 0 && knots[i] == knots[i - 1]) {
            node->t = node->prev->t;
        } else {
            node->t = zq_al_dbl(1);
            *node->t = knots[i];
        }
    }
    zq_prc* rec = zq_prc_bs_bld(bs, line ? bs : nullptr, nullptr, nullptr, nullptr, nullptr, arc_eval, count_delete);
    EXPECT_EQ(zq_sub_str_add(&bs->sub, rec, 23, sizeof(zq_prc), 2), 1);
    zq_bs_prc_lin(bs);
    return bs;
}

TEST_F(ZqBsPrc, EvaluationGoesThroughTheProcedureAndControlPointsSampleTheCurve)
{
    zq_spline* bs = make_prc({0.0, 0.5, 1.5});
    ASSERT_EQ(zq_q_bs_prc(bs), 1);
    for (zq_cnd* node = bs->node0; node; node = node->next) {
        EXPECT_DOUBLE_EQ(node->Pw[0], cos(*node->t));
        EXPECT_DOUBLE_EQ(node->Pw[1], sin(*node->t));
    }
    double P[3] = {}, D[3] = {};
    double* values[2] = {P, D};
    bs->node = bs->node0;
    ASSERT_EQ(zq_eval_span_n(1.0, 1, bs, values), 0);
    EXPECT_DOUBLE_EQ(P[0], cos(1.0));
    EXPECT_DOUBLE_EQ(D[0], -sin(1.0));

    zq_spline* plain = zq_bld_bs_kn(3, nullptr, nullptr, 0, 1, 1, 0, 0, 1);
    EXPECT_EQ(zq_q_bs_prc(plain), 0);
    EXPECT_EQ(zq_eval_bs_prc(0.5, 0, plain, values), 2);
    zq_db_bs(&plain);
    zq_db_bs(&bs);
}

TEST_F(ZqBsPrc, OnlyTheFirstMadeRecordCallsDelete)
{
    zq_spline* a = make_prc({0.0, 1.0});
    zq_spline* b = zq_bld_bs_kn(3, nullptr, nullptr, 0, 1, 1, 0, 0, 1);
    zq_spline* c = zq_bld_bs_kn(3, nullptr, nullptr, 0, 1, 1, 0, 0, 1);
    ASSERT_EQ(zq_bs_copy_prc(a, b, 0), 0);
    ASSERT_EQ(zq_bs_copy_prc(b, c, 0), 0);
    zq_prc* ra = (zq_prc*)zq_sub_str_get(&a->sub, 23);
    zq_prc* rb = (zq_prc*)zq_sub_str_get(&b->sub, 23);
    zq_prc* rc = (zq_prc*)zq_sub_str_get(&c->sub, 23);
    EXPECT_EQ(ra->first, ra);
    EXPECT_EQ(rb->first, ra);
    EXPECT_EQ(rc->first, rb);
    EXPECT_EQ(rb->owner, b);
    EXPECT_NE(rb->callbacks, ra->callbacks);
    zq_spline* plain = zq_bld_bs_kn(3, nullptr, nullptr, 0, 1, 1, 0, 0, 1);
    EXPECT_EQ(zq_bs_copy_prc(plain, b, 0), 1);
    zq_db_bs(&plain);

    delete_calls = 0;
    // Replacing a's record releases the original it held.
    EXPECT_EQ(zq_bs_copy_prc(c, a, 0), 0);
    EXPECT_EQ(delete_calls, 1);
    zq_db_bs(&b);
    zq_db_bs(&c);
    zq_db_bs(&a);
    EXPECT_EQ(delete_calls, 1);

    zq_spline* d = make_prc({0.0, 1.0});
    zq_db_bs(&d);
    EXPECT_EQ(delete_calls, 2);
}

TEST_F(ZqBsPrc, CapsOfLinesArcsAndClosedPieces)
{
    zq_cap cap;
    zq_spline* line = make_prc({0.0, 2.0}, true);
    ASSERT_EQ(zq_Bez_caps_prc(line, -1.0, 1.0, &cap), 0);  // clipped to [0, 1]
    EXPECT_NEAR(cap.length, sqrt(5.0), 1e-15);
    EXPECT_NEAR(cap.axis[0], 1 / sqrt(5.0), 1e-15);
    EXPECT_NEAR(cap.axis[1], 2 / sqrt(5.0), 1e-15);
    // Settled boxes are widened by a tenth of their tolerance.
    EXPECT_NEAR(cap.radius, sqrt(1e-13), 1e-9);
    EXPECT_NEAR(cap.bend, 1e-4, 1e-12);

    zq_spline* arc = make_prc({0.0, 2 * M_PI});
    ASSERT_EQ(zq_Bez_caps_prc(arc, 0.0, M_PI / 2, &cap), 0);
    EXPECT_NEAR(cap.bend, 0.5, 1e-3);  // sin^2 45 degrees at both ends
    EXPECT_NEAR(cap.length, sqrt(2.0), 1e-15);
    // The arc's midpoint is 1 - cos 45 degrees from the chord.
    EXPECT_NEAR(cap.radius, 1 - sqrt(0.5), 1e-6);

    ASSERT_EQ(zq_Bez_caps_prc(arc, 0.0, M_PI, &cap), 0);
    EXPECT_GT(cap.bend, 0.75);

    ASSERT_EQ(zq_Bez_caps_prc(arc, 0.0, 2 * M_PI, &cap), 0);
    EXPECT_NEAR(cap.length, 0.0, 1e-15);
    EXPECT_EQ(cap.axis[0], 1.0);
    EXPECT_EQ(cap.axis[1], 0.0);
    EXPECT_NEAR(cap.radius, 2.0, 1e-6);  // the far side of the circle

    zq_spline* plain = zq_bld_bs_kn(3, nullptr, nullptr, 0, 1, 1, 0, 0, 1);
    EXPECT_EQ(zq_Bez_caps_prc(plain, 0.0, 1.0, &cap), 1);
    zq_db_bs(&plain);
    zq_db_bs(&arc);
    zq_db_bs(&line);
}

TEST_F(ZqBsPrc, BoxSamplesEachNonEmptySpanOnce)
{
    // A doubled knot at 1 leaves an empty span between [0, 1] and [1, 2].
    zq_spline* bs = make_prc({0.0, 1.0, 1.0, 2.0});
    zq_mmbox* box = zq_bld_mmbox(3);
    eval_calls = 0;
    ASSERT_EQ(zq_bs_box_prc(bs, 0, box), 0);
    // At most 17 samples per span, at least the 9 before a first verdict.
    EXPECT_GE(eval_calls, 2 * 9);
    EXPECT_LE(eval_calls, 2 * 17);
    EXPECT_GE(box->max[0], 1.0);
    EXPECT_LE(box->min[0], cos(2.0));
    EXPECT_GE(box->max[1], 1.0);
    EXPECT_LE(box->min[1], 0.0);
    EXPECT_LT(box->max[1], 1.05);

    bs->node = bs->node0->next;  // the empty span
    EXPECT_EQ(zq_bs_box_prc(bs, 1, box), 1);
    bs->node = bs->noden;
    EXPECT_EQ(zq_bs_box_prc(bs, 1, box), 1);
    bs->node = bs->node0->next->next;
    ASSERT_EQ(zq_bs_box_prc(bs, 1, box), 0);
    EXPECT_LE(box->min[0], cos(2.0));
    EXPECT_GE(box->max[0], cos(1.0));
    EXPECT_LT(box->max[0], cos(1.0) + 0.05);
    zq_db_mmbox(&box, 3);
    zq_db_bs(&bs);
}

TEST_F(ZqBsPrc, SampledBoxStopsAtItsLimit)
{
    zq_spline* bs = make_prc({0.0, 2 * M_PI});
    zq_mmbox* box = zq_bld_mmbox(3);
    const int flags[3] = {1, 0, 0};
    const double low[3] = {-0.5, 0, 0};
    EXPECT_EQ(zq_bs_node_box_f(bs, 0.0, M_PI, 3, nullptr, nullptr, 1e-6, box, 1, flags, nullptr, low, nullptr), 1);
    EXPECT_LT(box->min[0], -0.5);
    EXPECT_GE(box->min[0], -1.0);  // not widened
    zq_db_mmbox(&box, 3);
    zq_db_bs(&bs);
}

double sin5(zq_spline*, double t, void*)
{
    return sin(5.0 * t);
}

TEST_F(ZqBsPrc, ZeroSearchFindsAtMostOnePerSubinterval)
{
    zq_spline* bs = make_prc({0.0, 10.0});
    double out[10];
    // sin 5t has zeros k pi / 5 on [0.1, 3.2]: 0.628 .. 3.142, five of them.
    int n = zq_bs_prc_zero(bs, sin5, nullptr, 0.1, 3.2, 3, out);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(out[i], (i + 1) * M_PI / 5, 1e-8);
    EXPECT_EQ(zq_bs_prc_zero(bs, sin5, nullptr, 0.1, 3.2, 0, out), 0);

    // Perpendicular feet from outside the circle: the near and far points.
    const double P[3] = {2 * cos(0.3), 2 * sin(0.3), 0};
    n = zq_prp_prc(P, bs, 0.0, 6.0, out, 10);
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(out[0], 0.3, 1e-8);
    EXPECT_NEAR(out[1], 0.3 + M_PI, 1e-8);
    zq_db_bs(&bs);
}

TEST_F(ZqBsPrc, SegmentDistanceAndTangentAngle)
{
    zq_spline* bs = make_prc({0.0, 2 * M_PI});
    const double seg[6] = {0, 0, 0, 0, 1, 0};
    double d;
    zq_bs_dist2_seg(bs, 0.0, (void*)seg, &d);  // (1, 0) beside the segment
    EXPECT_NEAR(d, 1.0, 1e-15);
    zq_bs_dist2_seg(bs, M_PI / 2, (void*)seg, &d);  // (0, 1): its end
    EXPECT_NEAR(d, 0.0, 1e-15);
    zq_bs_dist2_seg(bs, -M_PI / 2, (void*)seg, &d);  // (0, -1): before its start
    EXPECT_NEAR(d, 1.0, 1e-15);
    const double axis[3] = {1, 0, 0};
    zq_bs_eval_sin2(bs, M_PI / 4, (void*)axis, &d);
    EXPECT_NEAR(d, 0.5, 1e-15);
    zq_bs_eval_sin2(bs, M_PI / 2, (void*)axis, &d);
    EXPECT_NEAR(d, 0.0, 1e-15);
    zq_db_bs(&bs);
}

}  // namespace
