/*
 * Exercises the calls that work on any object, from evaluation and trimming to transforms and iso
 * curves, using a polyline, a point, a spline and a test cone. Wrong kinds of object, null
 * arguments and negative orders must come back as -1 or null. The cone reports through globals, so
 * the surface test resets its call counter before each group of checks and puts its span count
 * back at the end.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_o_point.h"

namespace {

using ZqPob = ZqTest;

const double P0[3] = {0, 0, 0}, P1[3] = {1, 0, 0}, P2[3] = {2, 0, 0};

// Answers -99 when the domain call fails, a value outside the domains used here, so a failure
// shows up as a mismatch.
double domain_start(zq_ob* obj)
{
    double d[2];
    return zq_domain(obj, d) == 0 ? d[0] : -99;
}

double domain_end(zq_ob* obj)
{
    double d[2];
    return zq_domain(obj, d) == 0 ? d[1] : -99;
}

TEST_F(ZqPob, CurveEvaluationLowersOrder)
{
    zq_ob* curve = (zq_ob*)test_polyline_new(P0, P1, P2);
    double P[3], D1[3];
    // Order 3 needs four slots, the point and three derivatives; null slots are skipped. The
    // polyline runs x = 2t over [0, 1], so t = 0.25 gives x = 0.5 and slope 2.
    double* values[4] = {P, D1, nullptr, nullptr};
    EXPECT_EQ(zq_eval1_n(0.25, curve, 1, 3, values), 0);
    EXPECT_EQ(P[0], 0.5);
    EXPECT_EQ(D1[0], 2.0);
    double* nothing[2] = {nullptr, nullptr};
    EXPECT_EQ(zq_eval1_n(0.25, curve, 1, 1, nothing), 0);
    EXPECT_EQ(zq_eval1_n(0.25, curve, 1, -1, values), -1);
    EXPECT_EQ(zq_eval1_n(0.25, curve, 1, 0, nullptr), -1);
    EXPECT_EQ(zq_eval1_0(0.75, curve, P), 0);
    EXPECT_EQ(P[0], 1.5);
    EXPECT_EQ(zq_evalb1_1(0.5, curve, P, D1), 0);
    EXPECT_EQ(zq_eval1_1(0.5, curve, nullptr, nullptr), 0);
    EXPECT_EQ(zq_span_count(curve), 2);
    EXPECT_EQ(zq_span_vector(curve, nullptr), -1);
    EXPECT_EQ(zq_domain_dim(curve), 1);

    // A list has no parameter domain, so both the dimension query and the evaluation must refuse
    // it.
    zq_ob* list = zq_create(ZQ_LIST_ID);
    EXPECT_EQ(zq_domain_dim(list), -1);
    EXPECT_EQ(zq_eval1_n(0.25, list, 1, 0, values), -1);
    zq_delete(&list);
    zq_delete(&curve);
}

TEST_F(ZqPob, TrimCurve)
{
    zq_ob* curve = (zq_ob*)test_polyline_new(P0, P1, P2);
    // The piece keeps the curve's own parameters, so its domain is [0.2, 0.7] and is not rescaled
    // to [0, 1].
    zq_ob* piece = zq_trim1(curve, 0.2, 0.7);
    ASSERT_NE(piece, nullptr);
    EXPECT_DOUBLE_EQ(domain_start(piece), 0.2);
    EXPECT_DOUBLE_EQ(domain_end(piece), 0.7);
    zq_delete(&piece);

    piece = zq_trim1(curve, -1, 2);  // both ends outside: a plain copy
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(domain_start(piece), 0.0);
    EXPECT_EQ(domain_end(piece), 1.0);
    zq_delete(&piece);

    // An interval of 1e-12 counts as empty and gives no curve.
    EXPECT_EQ(zq_trim1(curve, 0.5, 0.5 + 1e-12), nullptr);
    piece = zq_trim1(curve, 0.3, 2);
    EXPECT_DOUBLE_EQ(domain_start(piece), 0.3);
    EXPECT_EQ(domain_end(piece), 1.0);
    zq_delete(&piece);
    EXPECT_EQ(domain_start(curve), 0.0);  // the original is untouched
    zq_delete(&curve);
}

TEST_F(ZqPob, GeometricCallsCheckArguments)
{
    zq_point* p = zq_bld_pt(3, nullptr);
    double v[3] = {1, 2, 3};
    double r0[4] = {1, 0, 0, 0}, r1[4] = {0, 1, 0, 0}, r2[4] = {0, 0, 1, 0};
    double* rows[4] = {r0, r1, r2, nullptr};
    EXPECT_EQ(zq_transform((zq_ob*)p, rows), -1);  // row 3 missing
    EXPECT_EQ(zq_translate((zq_ob*)p, nullptr), -1);
    EXPECT_EQ(zq_scale(nullptr, v, 2), -1);
    EXPECT_EQ(zq_boxdel(nullptr), -1);
    EXPECT_EQ(zq_dim(nullptr), -1);
    zq_ob* ob = zq_create(ZQ_OB_ID);  // not geometric
    EXPECT_EQ(zq_dim(ob), -1);
    EXPECT_EQ(zq_box(ob), nullptr);
    EXPECT_EQ(zq_close_point((zq_ob*)p, v, v), -1);  // not parametric
    zq_delete(&ob);
    zq_delete_var(&p);
}

TEST_F(ZqPob, SurfaceCalls)
{
    zq_ob* cone = test_cone_new();
    double P[3];
    EXPECT_EQ(zq_eval2_0(0.0, 1.0, cone, P), 0);
    EXPECT_EQ(P[0], 1.0);
    double* values[1] = {P};
    EXPECT_EQ(zq_eval2_n(0, 0, cone, 1, -1, values), -1);
    EXPECT_EQ(zq_eval2_n(0, 0, cone, 1, 0, nullptr), -1);
    EXPECT_EQ(zq_eval2_n(0, 0, cone, 5, 0, values), 0);  // quadrant passed on unchanged
    zq_spline* bs = zq_bld_bs_kn(3, nullptr, nullptr, 0, 3, 1, 0, 0, 1);
    EXPECT_EQ(zq_eval2_n(0, 0, (zq_ob*)bs, 1, 0, values), -1);  // a curve
    zq_db_bs(&bs);

    // Of the three requests below only the one at 1 + 1e-12 may reach the cone's own code. The bad
    // direction 3 and the parameter 1.1 must be stopped earlier, which a count of 1 proves.
    test_cone_onetwo_calls = 0;
    EXPECT_EQ(zq_onetwo(cone, 0.5, 3), nullptr);
    zq_ob* iso = zq_onetwo(cone, 1.0 + 1e-12, 1);  // a hair outside still builds
    EXPECT_NE(iso, nullptr);
    zq_delete(&iso);
    EXPECT_EQ(zq_onetwo(cone, 1.1, 1), nullptr);
    EXPECT_EQ(test_cone_onetwo_calls, 1);

    test_cone_onetwo_calls = 0;
    test_cone_spans_u = 1;
    EXPECT_EQ(zq_display(cone), 0);  // one span each way: nothing drawn
    EXPECT_EQ(test_cone_onetwo_calls, 0);
    test_cone_spans_u = 3;
    EXPECT_EQ(zq_display(cone), 0);  // the two interior u breaks
    EXPECT_EQ(test_cone_onetwo_calls, 2);
    // The span count is a global that outlives this cone, so later tests need it back at 1.
    test_cone_spans_u = 1;
    zq_delete(&cone);
}

}  // namespace
