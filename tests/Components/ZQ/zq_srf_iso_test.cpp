/*
 * Checks curves taken from a surface at a fixed parameter, and the loading and evaluation of small
 * coefficient arrays. The surfaces come from the fixture, given by textbook knot vectors and
 * control points. For Bezier-type surfaces a curve is extracted, evaluated and compared with the
 * surface on the same line; for power patches the row coefficients are compared with sums worked
 * out in the test. An extraction without a given spline returns a new one, which the test frees,
 * while a given spline is refilled in place or refused.
 */
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_iso.h"
#include "zq_srf_fixture.h"
#include "zq_test_support.h"

#include <cmath>
#include <vector>

namespace {

using Vec = std::vector<double>;

// Bicubic by biquadratic, 3-D, with a u knot of full multiplicity at 1.4;
// rat gives every point a weight (stored plain, or homogeneous for -1).
zq_surface* surface(int rat = 0)
{
    Vec U = {0, 0, 0, 0, 0.6, 1.4, 1.4, 1.4, 3, 3, 3, 3}, V = {0, 0, 0, 0.8, 2, 2, 2}, P;
    // Control points in one direction are knots minus degree minus 1: 12 - 4 = 8 columns and 7 - 3
    // = 4 rows.
    const int cu = int(U.size()) - 4, cv = int(V.size()) - 3;
    // u runs fastest, which is the order in which the fixture hands the numbers to the nodes.
    for (int j = 0; j < cv; ++j)
        for (int i = 0; i < cu; ++i) {
            // Weights stay between 0.7 and 1.3, so the denominator cannot vanish.
            double w = 1.0 + 0.3 * std::sin(1.0 + i + 2 * j);
            double X[3] = {i + 0.1 * j * j, j - 0.2 * i, std::sin(i + 2.0 * j)};
            for (int x = 0; x < 3; ++x)
                P.push_back(rat == -1 ? X[x] * w : X[x]);
            if (rat)
                P.push_back(w);
        }
    return zq_test_srf(3, 3, 2, U, V, P, rat, rat);
}

// The curve's point at t through the spline's eval method.
Vec srf_iso_curve_point(zq_spline* bs, double t)
{
    Vec p(3);
    double* values[1] = {p.data()};
    // A negative return means failure. EXPECT is used because the ASSERT macros cannot stand in a
    // function that returns a value.
    EXPECT_GE(zq_eval1_n(t, (zq_ob*)bs, 1, 0, values), 0);
    return p;
}

Vec surface_point(zq_surface* s, double u, double v)
{
    Vec p(3);
    zq_eval_srf_0(u, v, s, p.data());
    return p;
}

// The tolerance is absolute, and b must be at least as long as a, which sets the loop.
void srf_iso_expect_near(const Vec& a, const Vec& b, double tol, const std::string& what)
{
    for (size_t x = 0; x < a.size(); ++x)
        EXPECT_NEAR(a[x], b[x], tol) << what;
}

}  // namespace

class ZqSurfaceIso : public ZqTest {};

// Iso-curves evaluate to the surface along their line, for polynomial,
// plain rational and homogeneous storage, at knots and between them.
TEST_F(ZqSurfaceIso, IsoCurvesTraceTheSurface)
{
    for (int rat : {0, 1, -1}) {
        zq_surface* s = surface(rat);
        ASSERT_NE(s, nullptr);
        // The values cover both ends, the interior knot 0.8 and points between knots, so
        // extraction at a knot and inside a span are both exercised. The u values do the same with
        // the triple knot 1.4.
        for (double v : {0.0, 0.37, 0.8, 1.3, 2.0}) {
            zq_spline* bs = zq_bs_srf_v(v, s, nullptr);
            ASSERT_NE(bs, nullptr) << v;
            // The curve takes over the storage of the surface, sign included.
            EXPECT_EQ(bs->rat, rat);
            for (double u : {0.0, 0.4, 1.0, 1.4, 2.2, 3.0})
                srf_iso_expect_near(srf_iso_curve_point(bs, u), surface_point(s, u, v), 1e-12,
                            "rat " + std::to_string(rat) + " v " + std::to_string(v) + " u " + std::to_string(u));
            zq_db_bs(&bs);
        }
        for (double u : {0.0, 0.4, 1.0, 1.4, 2.2, 3.0}) {
            zq_spline* bs = zq_bs_srf_u(u, s, nullptr);
            ASSERT_NE(bs, nullptr) << u;
            // Fixing u leaves a curve that runs in v, so v is its parameter.
            for (double v : {0.0, 0.37, 0.8, 1.3, 2.0})
                srf_iso_expect_near(srf_iso_curve_point(bs, v), surface_point(s, u, v), 1e-12,
                            "rat " + std::to_string(rat) + " u " + std::to_string(u) + " v " + std::to_string(v));
            zq_db_bs(&bs);
        }
        zq_db_srf(&s);
    }
}

TEST_F(ZqSurfaceIso, FullMultiplicityKnotGivesTheControlColumn)
{
    // The column is copied as stored, weights included, for every storage.
    for (int rat : {0, 1, -1}) {
        zq_surface* s = surface(rat);
        zq_spline* bs = zq_bs_srf_u(1.4, s, nullptr);
        ASSERT_NE(bs, nullptr);
        // u = 1.4 has full multiplicity 3: the curve is control column 4, the
        // nodes four steps along u from node0.
        zq_snode* col = s->node0;
        // At a knot of multiplicity 3 in a cubic direction a single basis function is 1. 1.4
        // occupies U[5] to U[7], so the function is number 7 - 3 = 4.
        for (int i = 0; i < 4; ++i)
            col = col->unext;
        const int nc = rat ? 4 : 3;
        zq_cnd* c = bs->node0;
        for (zq_snode* p = col; p; p = p->vnext, c = c->next) {
            ASSERT_NE(c, nullptr);
            // Compared exactly: the control points are copied, so no rounding is allowed.
            EXPECT_EQ(Vec(c->Pw, c->Pw + nc), Vec(p->Pw, p->Pw + nc)) << "rat " << rat;
        }
        zq_db_bs(&bs);
        zq_db_srf(&s);
    }
}

TEST_F(ZqSurfaceIso, ParameterOutsideTheDomain)
{
    zq_surface* s = surface();
    // A parameter 1e-12 past the end counts as the end, while 2.1 and -0.1 below are refused with
    // NULL.
    zq_spline* bs = zq_bs_srf_v(2.0 + 1e-12, s, nullptr);
    ASSERT_NE(bs, nullptr);  // snapped to the end
    srf_iso_expect_near(srf_iso_curve_point(bs, 1.2), surface_point(s, 1.2, 2.0), 1e-12, "snapped");
    zq_db_bs(&bs);
    EXPECT_EQ(zq_bs_srf_v(2.1, s, nullptr), nullptr);
    EXPECT_EQ(zq_bs_srf_u(-0.1, s, nullptr), nullptr);
    EXPECT_EQ(zq_bs_srf_u(1.0, nullptr, nullptr), nullptr);
    zq_db_srf(&s);
}

TEST_F(ZqSurfaceIso, GivenSplineIsFilledOrRefused)
{
    zq_surface* s = surface();
    zq_spline* bs = zq_bs_srf_v(0.5, s, nullptr);
    ASSERT_NE(bs, nullptr);
    // The given spline has the degree and number of points that a curve in u needs, so it is
    // refilled and the same pointer returns.
    EXPECT_EQ(zq_bs_srf_v(1.7, s, bs), bs);
    srf_iso_expect_near(srf_iso_curve_point(bs, 0.9), surface_point(s, 0.9, 1.7), 1e-12, "refilled");
    // A curve running in v has another structure.
    EXPECT_EQ(zq_bs_srf_u(0.5, s, bs), nullptr);
    zq_db_bs(&bs);
    zq_db_srf(&s);
}

namespace {

// A one-span bi-power patch of degrees (2, 1) on [2, 4] x [1, 3].
zq_surface* power_patch(int stype, int ratu)
{
    Vec U = {2, 2, 2, 4, 4, 4}, V = {1, 1, 3, 3}, P;
    // Node (k, l) holds the coefficient of s^k r^l, with coordinate x equal to 1 + k + 2l + 0.5x(k
    // - l).
    for (int l = 0; l <= 1; ++l)
        for (int k = 0; k <= 2; ++k) {
            for (int x = 0; x < 3; ++x)
                P.push_back(1.0 + k + 2.0 * l + 0.5 * x * (k - l));
            if (ratu)
                P.push_back(k == 0 ? 1.0 : 0.25 * k);  // weights depend on k only
        }
    zq_surface* s = zq_test_srf(3, 2, 1, U, V, P, ratu, 0);
    // The type decides how a parameter is read: on the knots for ZQ_POWER, on [0, 1] for
    // ZQ_POWER01. The stored coefficients are the same for both.
    s->stype = stype;
    return s;
}

}  // namespace

TEST_F(ZqSurfaceIso, PowerRowsOnKnotsAndOnUnitSquareAgree)
{
    zq_surface* p = power_patch(ZQ_POWER, 0);
    zq_surface* q = power_patch(ZQ_POWER01, 0);
    // On the knots [2, 4] the parameter 3 is relative (3 - 2) / (4 - 2) = 0.5, the value given
    // directly to the unit-square patch.
    zq_spline* a = zq_bs_pow_u(3.0, p, nullptr);
    zq_spline* b = zq_bs_pow_u(0.5, q, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->ctype, ZQ_POWER);
    EXPECT_EQ(b->ctype, ZQ_POWER01);
    zq_cnd* ca = a->node0;
    zq_cnd* cb = b->node0;
    for (int l = 0; l <= 1; ++l, ca = ca->next, cb = cb->next)
        EXPECT_EQ(Vec(ca->Pw, ca->Pw + 3), Vec(cb->Pw, cb->Pw + 3));
    // The row runs in v and therefore carries the v knots 1 and 3.
    EXPECT_EQ(*a->node0->t, 1.0);
    EXPECT_EQ(*a->noden->t, 3.0);
    // Row l: sum over k of a(k, l) 0.5^k.
    ca = a->node0;
    for (int l = 0; l <= 1; ++l, ca = ca->next)
        for (int x = 0; x < 3; ++x) {
            // For l = 0 and x = 0 the sum is 1 + 2 * 0.5 + 3 * 0.25 = 2.75.
            double want = 0;
            for (int k = 0; k <= 2; ++k)
                want += (1.0 + k + 2.0 * l + 0.5 * x * (k - l)) * std::pow(0.5, k);
            EXPECT_DOUBLE_EQ(ca->Pw[x], want);
        }
    zq_db_bs(&a);
    zq_db_bs(&b);
    zq_db_srf(&p);
    zq_db_srf(&q);
}

TEST_F(ZqSurfaceIso, PowerRowOfPatchRationalInUOnlyIsPolynomial)
{
    zq_surface* p = power_patch(ZQ_POWER, 1);
    zq_spline* row = zq_bs_pow_u(3.0, p, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->rat, 0);
    // The weights do not depend on l, so both rows share W = 1.25. Dividing by it leaves a curve
    // without weights: the first coefficient becomes 2.75 / 1.25 = 2.2.
    double W = 1.0 + 0.25 * 0.5 + 0.5 * 0.25;
    zq_cnd* c = row->node0;
    for (int l = 0; l <= 1; ++l, c = c->next)
        for (int x = 0; x < 3; ++x) {
            double A = 0;
            for (int k = 0; k <= 2; ++k)
                A += (1.0 + k + 2.0 * l + 0.5 * x * (k - l)) * std::pow(0.5, k);
            EXPECT_NEAR(c->Pw[x], A / W, 1e-14);
        }
    zq_db_bs(&row);
    zq_db_srf(&p);
}

TEST_F(ZqSurfaceIso, SlotArraysLoadAndEvaluate)
{
    zq_surface* s = surface(1);
    double slots[4 * 4];
    ASSERT_EQ(zq_ld_uv_coef(3, s->node0, 1, 1, 1, slots, 3), 0);
    // Homogenised: coordinates times the weight, then the weight.
    const double* P = s->node0->unext->Pw;
    // Slots are four doubles apart, so the second point starts at index 4. The surface stores
    // plain points, hence the product with the weight.
    EXPECT_DOUBLE_EQ(slots[4 + 0], P[0] * P[3]);
    EXPECT_DOUBLE_EQ(slots[4 + 3], P[3]);
    ASSERT_EQ(zq_ld_uv_coef(3, s->node0, 0, 0, 1, slots, 3), 0);
    // The first node now sits in the last slot, with its coordinate as stored and not multiplied
    // by the weight.
    EXPECT_EQ(slots[4 * 3], s->node0->Pw[0]);  // reversed
    EXPECT_EQ(zq_ld_uv_coef(3, s->node0, 1, 1, 1, slots, 4), -1);

    // The first u span of the bottom row as a rational cubic at t = 0.3.
    ASSERT_EQ(zq_ld_uv_coef(3, s->node0, 1, 1, 1, slots, 3), 0);
    // Passing K + 2 makes index 0 the last of the equal start knots, so a cubic can look back to
    // index -2. The parameter 0.3 lies in the span from K[0] = 0 to K[1] = 0.6.
    const double K[] = {0, 0, 0, 0.6, 1.4, 1.4};  // K[-2 .. 3]
    double out[4];
    ASSERT_EQ(zq_eval_sp_ary(0.3, 0, K + 2, slots, 3, 1, out, 3), 0);
    // The clamped bottom row is the surface's edge at v = 0, so its first four points alone give
    // the surface point there.
    srf_iso_expect_near(Vec(out, out + 3), surface_point(s, 0.3, 0.0), 1e-13, "slot evaluation");
    EXPECT_EQ(zq_eval_sp_ary(0.3, 4, K + 2, slots, 3, 1, out, 3), -1);
    zq_db_srf(&s);
}
