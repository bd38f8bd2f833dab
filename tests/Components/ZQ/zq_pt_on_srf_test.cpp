/*
 * Tests whether a point lies on a surface, for planes, planar quads, cylinders, cones, spheres,
 * tori, surfaces of revolution and a free-form patch. Most checks evaluate the surface at known
 * parameters, step along the normal by a fraction or a multiple of the tolerance, and ask for the
 * parameters back. Points with no unique parameters, such as a cone apex, a sphere pole or a
 * collapsed quad corner, must give one fixed answer. The last tests fill in the inputs of the
 * conic span and end refinement helpers by hand.
 */
#include "zq_srf_rev_fixture.h"
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_pt_on_srf.h"
#include "Components/ZQ/src/zq_vec.h"

#include <random>

namespace {

using ZqPtOnSrf = ZqTest;

// Moves the shapes off the origin, so that code assuming an axis through it would fail.
const double kShift[3] = {0.3, -1.2, 2.5};

// Half circle of radius r from (0, -r) to (0, r), given as radius, height and weight. It is two
// quadratic quarter arcs on [0, 1] and [1, 2], whose corner points carry the weight cos 45
// degrees. Both ends touch the axis and become poles.
rev_curve meridian(double r)
{
    rev_curve half{2, {0, 0, 1, 1, 2, 2}, {}};
    half.points = {{0, -r, 1}, {r, -r, M_SQRT1_2}, {r, 0, 1}, {r, r, M_SQRT1_2}, {0, r, 1}};
    return half;
}

struct shape {
    const char* name;
    rev_curve profile;
    int stype;
    // Nonzero when an end of the profile lies on the axis: 3 for the sphere, which has two such
    // ends, and 1 in the apex test, where only the start does.
    int polev;
    bool circle_in_v;
};

std::vector<shape> shapes()
{
    return {
        {"cylinder", bezier_profile({{2.0, 0.0, 1.0}, {2.0, 3.0, 1.0}}), ZQ_STYPE_CYLINDER, 0, false},
        {"cylinder v", bezier_profile({{2.0, 0.0, 1.0}, {2.0, 3.0, 1.0}}), ZQ_STYPE_CYLINDER, 0, true},
        {"cone", bezier_profile({{1.0, 0.0, 1.0}, {2.5, 3.0, 1.0}}), ZQ_STYPE_CONE, 0, false},
        {"cone reversed", bezier_profile({{2.5, 0.0, 1.0}, {1.0, 3.0, 1.0}}), ZQ_STYPE_CONE, 0, false},
        {"cone v", bezier_profile({{1.0, 0.0, 1.0}, {2.5, 3.0, 1.0}}), ZQ_STYPE_CONE, 0, true},
        {"sphere", meridian(1.5), ZQ_STYPE_SPHERE, 3, false},
        {"torus", profile_circle(3.0, 0.0, 1.0), ZQ_STYPE_TORUS, 0, false},
        {"torus v", profile_circle(3.0, 0.0, 1.0), ZQ_STYPE_TORUS, 0, true},
        {"revolution", bezier_profile({{1.0, 0.0, 1.0}, {2.0, 1.0, 1.0}, {0.5, 2.0, 1.0}, {1.5, 3.0, 1.0}}),
         ZQ_STYPE_SRF_REV, 0, false},
    };
}

double u0(zq_surface* s)
{
    return zq_srf_u0(s);
}

TEST_F(ZqPtOnSrf, PointsOnConfirmedShapesAreFoundAtTheirParameters)
{
    std::mt19937 rng(7);
    // The margin of 0.02 avoids the sphere's poles, where any u would be right, and the ends of
    // the parameter ranges.
    std::uniform_real_distribution<double> unit(0.02, 0.98);
    const double tol = 1e-6;
    for (const shape& sh : shapes()) {
        SCOPED_TRACE(sh.name);
        zq_surface* s = make_rev(sh.profile, sh.stype, sh.circle_in_v, 0.7, kShift);
        ASSERT_NE(s, nullptr);
        s->polev = sh.polev;
        for (int k = 0; k < 20; ++k) {
            double u = u0(s) + unit(rng) * (zq_srf_u1(s) - u0(s));
            double v = zq_srf_v0(s) + unit(rng) * (zq_srf_v1(s) - zq_srf_v0(s));
            double S[3], N[3], X[3], P[3];
            ASSERT_GE(zq_eval_srf_0_n(u, v, s, S, N), 0);
            // Values outside the parameter ranges, so that outputs left unwritten cannot pass for
            // an answer.
            double pu = -7, pv = -7;
            int status = -1;
            ASSERT_EQ(zq_pt_on_srf(s, S, &pu, &pv, tol, &status), 1) << u << " " << v;
            EXPECT_NEAR(pu, u, 1e-9);
            EXPECT_NEAR(pv, v, 1e-9);
            // Within the tolerance off the surface, and beyond it.
            zq_V_ApbB(S, 0.5 * tol, N, P, 3);
            // The parameters may shift slightly for a point off the surface, so the check is that
            // the surface point they name lies within tol of P.
            ASSERT_EQ(zq_pt_on_srf(s, P, &pu, &pv, tol, &status), 1) << u << " " << v;
            zq_eval_srf_0(pu, pv, s, X);
            EXPECT_LE(zq_v_dist(X, P, 3), tol);
            zq_V_ApbB(S, 3 * tol, N, P, 3);
            EXPECT_EQ(zq_pt_on_srf(s, P, &pu, &pv, tol, &status), 0);
        }
        // The stored type must survive all sixty queries on the surface.
        EXPECT_EQ(zq_get_srf_type(s), sh.stype);
        zq_db_srf(&s);
    }
}

TEST_F(ZqPtOnSrf, ConeHonoursTheGivenTolerance)
{
    // The radial test once used a fixed 1e-7 whatever tol said.
    zq_surface* s = make_rev(bezier_profile({{1.0, 0.0, 1.0}, {2.0, 2.0, 1.0}}), ZQ_STYPE_CONE);
    // The point is 5e-8 too far from the axis. That is beyond the 1e-9 asked for, although a fixed
    // limit of 1e-7 would let it through.
    double P[3] = {0.0, 1.5 + 5e-8, 1.0};  // radius at height 1 is 1.5
    double u = 0, v = 0;
    int status;
    EXPECT_EQ(zq_pnt_on_cne(s, P, &u, &v, 1e-9, &status), 0);
    P[1] = 1.5 + 1e-5;
    EXPECT_EQ(zq_pnt_on_cne(s, P, &u, &v, 1e-4, &status), 1);
    // v comes from the height alone: 1 of 2 gives 0.5. Dropping a perpendicular from this point to
    // the cone would move v by about 2e-6 and fail the 1e-12 here.
    EXPECT_NEAR(v, 0.5, 1e-12);
    EXPECT_NEAR(u, 1.0, 1e-5);
    zq_db_srf(&s);
}

TEST_F(ZqPtOnSrf, ConeApexAnswersTheFirstKnot)
{
    zq_surface* s = make_rev(bezier_profile({{0.0, 0.0, 1.0}, {2.0, 2.0, 1.0}}), ZQ_STYPE_CONE);
    s->polev = 1;
    const double apex[3] = {0.0, 0.0, 0.0};
    double u = -1, v = -1;
    int status;
    ASSERT_EQ(zq_pt_on_srf(s, apex, &u, &v, 1e-6, &status), 1);
    EXPECT_EQ(v, 0.0);
    // At the apex every u gives the same point, so the first knot is the agreed answer.
    EXPECT_EQ(u, *s->node0->u);
    zq_db_srf(&s);
}

TEST_F(ZqPtOnSrf, SpherePoleTakesTheFirstParallelSpan)
{
    zq_surface* s = make_rev(meridian(2.0), ZQ_STYPE_SPHERE);
    s->polev = 3;
    // The top of a sphere of radius 2, where the meridian ends at v = 2. Any u would fit, and 0 is
    // expected.
    const double pole[3] = {0.0, 0.0, 2.0};
    double u = -1, v = -1;
    int status;
    ASSERT_EQ(zq_pt_on_srf(s, pole, &u, &v, 1e-6, &status), 1);
    EXPECT_EQ(v, 2.0);
    EXPECT_EQ(u, 0.0);
    zq_db_srf(&s);
}

TEST_F(ZqPtOnSrf, PlaneRejectsOffPlanePointsBeforeWriting)
{
    // The surface maps to x = 2u and y = v / 2, with v running to 2, so the point (0.5, 0.25) has
    // u = 0.25 and v = 0.5.
    zq_surface* s = make_srf(3, 1, 1, 0, 0, {0.0, 1.0}, {0.0, 2.0}, {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0});
    s->stype = ZQ_STYPE_PLANE;
    double u = -5, v = -5;
    int status;
    const double on[3] = {0.5, 0.25, 1e-7};
    ASSERT_EQ(zq_pt_on_srf(s, on, &u, &v, 1e-6, &status), 1);
    EXPECT_NEAR(u, 0.25, 1e-12);
    EXPECT_NEAR(v, 0.5, 1e-12);
    // Reset so that the next query shows whether a rejected point touches the outputs.
    u = v = -5;
    const double off[3] = {0.5, 0.25, 1e-5};
    EXPECT_EQ(zq_pt_on_srf(s, off, &u, &v, 1e-6, &status), 0);
    EXPECT_EQ(u, -5);
    EXPECT_EQ(v, -5);
    // In the plane but past the edge x = 2, so the distance to the plane is not enough to accept
    // it.
    const double outside[3] = {2.5, 0.25, 0.0};
    EXPECT_EQ(zq_pt_on_srf(s, outside, &u, &v, 1e-6, &status), 0);
    zq_db_srf(&s);
}

TEST_F(ZqPtOnSrf, PlanarQuadKeepsTheCallersPoint)
{
    // The corners form no parallelogram, so the parameters do not follow from a linear map: u =
    // 0.3, v = 0.6 lands on (0.78, 0.78).
    zq_surface* s = make_srf(3, 1, 1, 0, 0, {0.0, 1.0}, {0.0, 1.0}, {0, 0, 0, 2, 0, 0, 0, 1, 0, 3, 2, 0});
    s->stype = ZQ_STYPE_PLNQUAD;
    double S[3];
    zq_eval_srf_0(0.3, 0.6, s, S);
    double P[3] = {S[0], S[1], 1e-9};
    const double before[3] = {P[0], P[1], P[2]};
    double u = 0, v = 0;
    ASSERT_EQ(zq_pnt_on_plq(s, P, &u, &v, 1e-6), 1);
    EXPECT_NEAR(u, 0.3, 1e-12);
    EXPECT_NEAR(v, 0.6, 1e-12);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(P[k], before[k]);
    P[2] = 1e-3;
    EXPECT_EQ(zq_pnt_on_plq(s, P, &u, &v, 1e-6), 0);
    const double outside[3] = {-1.0, 0.5, 0.0};
    EXPECT_EQ(zq_pnt_on_plq(s, outside, &u, &v, 1e-6), 0);
    zq_db_srf(&s);
}

TEST_F(ZqPtOnSrf, CollapsedQuadCornerAnswersItsKind)
{
    // P11 = P01: a triangle whose collapsed corner is kind 4.
    zq_surface* s = make_srf(3, 1, 1, 0, 0, {0.0, 1.0}, {0.0, 1.0}, {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 1, 0});
    s->stype = ZQ_STYPE_PLNQUAD;
    const double corner[3] = {0, 1, 0};
    double u = -1, v = -1;
    // The result is a kind and not a plain yes or no, so a caller comparing it with 1 would miss
    // this corner. All u meet here at v = 1, and u = 0 is given.
    EXPECT_EQ(zq_pnt_on_plq(s, corner, &u, &v, 1e-6), 4);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 1.0);
    double S[3];
    zq_eval_srf_0(0.5, 0.5, s, S);
    EXPECT_EQ(zq_pnt_on_plq(s, S, &u, &v, 1e-6), 1);
    EXPECT_NEAR(u, 0.5, 1e-12);
    EXPECT_NEAR(v, 0.5, 1e-12);
    zq_db_srf(&s);
}

TEST_F(ZqPtOnSrf, ConicSpanTestMeasuresDistance)
{
    // A quarter of the unit circle on [2, 3]. Off its plane a point passes
    // the implicit test, which sees only its projection.
    rev_curve c = unit_circle();
    zq_sp_pro span{};
    span.kind = 3;
    span.dim = 3;
    double P0[3] = {1, 0, 0}, P1[3] = {1, 1, 0}, P2[3] = {0, 1, 0};
    zq_V_copy(P0, span.P0, 3);
    zq_V_copy(P1, span.P1, 3);
    zq_V_copy(P2, span.P2, 3);
    // The legs run from the middle control point to the ends: a = (0, -1, 0) and b = (-1, 0, 0),
    // so aa = bb = 1 and ab = 0.
    zq_V_AmB(P0, P1, span.a, 3);
    zq_V_AmB(P2, P1, span.b, 3);
    span.w0 = span.w2 = 1.0;
    span.w1 = c.points[1].w;
    span.aa = zq_v_dot(span.a, span.a, 3);
    span.bb = zq_v_dot(span.b, span.b, 3);
    span.ab = zq_v_dot(span.a, span.b, 3);
    // A quarter circle has w1 squared equal to 1/2, which makes G = 1 / (4 * 0.5) = 0.5.
    span.G = span.w0 * span.w2 / (4 * span.w1 * span.w1);
    span.t0 = 2.0;
    span.t1 = 3.0;
    // Negative as long as the legs are not parallel, here 0 - 1 = -1; parallel legs would give 0.
    span.det = span.ab * span.ab - span.aa * span.bb;
    double t = -1;
    // One angle well inside the arc, one close to each end, and the start itself.
    for (double angle : {0.3, 1e-4, 0.5 * M_PI - 2e-4, 0.0}) {
        SCOPED_TRACE(angle);
        double X[3] = {std::cos(angle), std::sin(angle), 0.0};
        ASSERT_EQ(zq_pt_on_bs_con(&span, 1, X, &t, 1e-9), 1);
        double S[3];
        // The rational Bernstein terms at s = t - 2, where 1 - t + 2 is 1 - s. The point is
        // rebuilt from t and its distance measured, so no formula for the expected t is needed.
        double b0 = (1 - t + 2) * (1 - t + 2), b1 = 2 * span.w1 * (t - 2) * (3 - t), b2 = (t - 2) * (t - 2);
        for (int k = 0; k < 3; ++k)
            S[k] = (b0 * P0[k] + b1 * P1[k] + b2 * P2[k]) / (b0 + b1 + b2);
        EXPECT_LT(zq_v_dist(S, X, 3), 1e-9);
    }
    // The point is 1e-3 above the plane, so it must fail with a tolerance of 1e-4 and pass with
    // 2e-3.
    double off[3] = {std::cos(0.3), std::sin(0.3), 1e-3};
    EXPECT_EQ(zq_pt_on_bs_con(&span, 1, off, &t, 1e-4), 0);
    EXPECT_EQ(zq_pt_on_bs_con(&span, 1, off, &t, 2e-3), 1);
}

TEST_F(ZqPtOnSrf, EndRefinementCases)
{
    // leg is near minus mid and has length 1.
    const double near[2] = {1, 0}, mid[2] = {1, 1}, far[2] = {0, 1}, leg[2] = {0, -1};
    double lambda, w, c;
    EXPECT_EQ(zq_pt_on_Bez_chd(2, near, near, mid, far, leg, &lambda, &w, &c, 1, 0.7, 1), 1);
    EXPECT_EQ(lambda + w + c, 0.0);
    EXPECT_EQ(zq_pt_on_Bez_chd(2, mid, near, mid, far, leg, &lambda, &w, &c, 1, 0.7, 1), 2);
    EXPECT_EQ(lambda + w + c, 3.0);
    // From near, this point lies 0.1 along the direction to mid, which is the lambda expected.
    const double X[2] = {0.99, 0.1};
    EXPECT_EQ(zq_pt_on_Bez_chd(2, X, near, mid, far, leg, &lambda, &w, &c, 1, 0.7, 1), 0);
    EXPECT_NEAR(lambda, 0.1, 1e-15);
    EXPECT_GE(c, 0.0);
    EXPECT_LE(c, 1.0);
    // A leg of zero length gives no direction to measure along and has its own result, 3.
    const double zero[2] = {0, 0};
    EXPECT_EQ(zq_pt_on_Bez_chd(2, X, near, mid, far, zero, &lambda, &w, &c, 1, 0.7, 1), 3);
}

TEST_F(ZqPtOnSrf, GeneralSurfaceFallsBackToTheClosestPoint)
{
    std::vector<double> points;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            points.insert(points.end(), {double(i), double(j), 0.3 * std::sin(i + 2.0 * j)});
    // A single bicubic span whose type is left unset here, unlike the planes and quads above.
    zq_surface* s = make_srf(3, 3, 3, 0, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, points);
    ASSERT_NE(s, nullptr);
    const double tol = 1e-6;
    for (double uv : {0.2, 0.55, 0.9}) {
        double S[3], N[3], P[3];
        zq_eval_srf_0_n(uv, 1 - uv, s, S, N);
        zq_V_ApbB(S, 0.5 * tol, N, P, 3);
        // Both start at the middle for each query, away from the parameters sought.
        double u = 0.5, v = 0.5;
        int status;
        ASSERT_EQ(zq_pt_on_srf(s, P, &u, &v, tol, &status), 1);
        EXPECT_NEAR(u, uv, 1e-6);
        EXPECT_NEAR(v, 1 - uv, 1e-6);
        zq_V_ApbB(S, 3 * tol, N, P, 3);
        EXPECT_EQ(zq_pt_on_srf(s, P, &u, &v, tol, &status), 0);
    }
    zq_db_srf(&s);
}

}  // namespace
