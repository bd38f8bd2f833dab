#include "zq_bs_fixture.h"
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pt_on_crv.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <vector>

namespace {

using ZqPtOnCrv = ZqTest;
using Vec = std::vector<double>;

// Bernstein coefficients on [0, 1] of the polynomial with power
// coefficients a (constant first).
Vec bernstein(const Vec& a)
{
    int n = (int)a.size() - 1;
    Vec b(n + 1, 0.0);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= i; ++j)
            b[i] += zq_binom(i, j) / zq_binom(n, j) * a[j];
    return b;
}

// Power coefficients of the product of (t - r) over the roots.
Vec from_roots(const Vec& roots)
{
    Vec a = {1.0};
    for (double r : roots) {
        Vec next(a.size() + 1, 0.0);
        for (size_t i = 0; i < a.size(); ++i) {
            next[i + 1] += a[i];
            next[i] -= r * a[i];
        }
        a = next;
    }
    return a;
}

Vec zeros_of(const Vec& coef, double a, int take_a, double b, int take_b)
{
    Vec out(coef.size() + 1);
    int n = zq_Bez_zero(coef.data(), (int)coef.size() - 1, a, take_a, b, take_b, out.data());
    out.resize(n < 0 ? 0 : n);
    return out;
}

void expect_zeros(const Vec& got, const Vec& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tol) << "zero " << i;
}

TEST_F(ZqPtOnCrv, BernsteinZerosSimpleDoubleAndAtTheEnds)
{
    expect_zeros(zeros_of(bernstein(from_roots({0.3, 0.7})), 0, 0, 1, 0), {0.3, 0.7}, 1e-14);
    // A double zero has no sign change: the derivative row finds it.
    expect_zeros(zeros_of(bernstein(from_roots({0.4, 0.4, -1.0})), 0, 0, 1, 0), {0.4}, 1e-7);
    // t (1 - t) vanishes only at the ends, which count only when asked for.
    Vec ends = {0.0, 0.5, 0.0};
    expect_zeros(zeros_of(ends, 0, 0, 1, 0), {}, 0);
    expect_zeros(zeros_of(ends, 0, 1, 1, 1), {0.0, 1.0}, 0);
    // The interval maps onto the coefficients: zeros at 2 + 3 (0.3, 0.7).
    expect_zeros(zeros_of(bernstein(from_roots({0.3, 0.7})), 2, 0, 5, 0), {2.9, 4.1}, 1e-13);
    // No zero at all, a constant, and a degree beyond the stack scratch.
    expect_zeros(zeros_of(bernstein(from_roots({1.5, -0.5})), 0, 0, 1, 0), {}, 0);
    expect_zeros(zeros_of({2.0}, 0, 1, 1, 1), {}, 0);
    Vec roots = {0.05, 0.13, 0.21, 0.3, 0.38, 0.47, 0.55, 0.62, 0.71, 0.8, 0.88, 0.96};
    expect_zeros(zeros_of(bernstein(from_roots(roots)), 0, 0, 1, 0), roots, 1e-9);
}

TEST_F(ZqPtOnCrv, BernsteinZerosRejectBadArguments)
{
    double coef[2] = {1.0, -1.0}, out[3];
    EXPECT_EQ(zq_Bez_zero(coef, -1, 0, 0, 1, 0, out), -1);
    EXPECT_EQ(zq_Bez_zero(coef, 1, 1, 0, 1, 0, out), -1);
    EXPECT_EQ(zq_Bez_zero(nullptr, 1, 0, 0, 1, 0, out), -1);
    zq_Bez_fn_data f{coef, 1, 0.0, 2.0, out};
    EXPECT_DOUBLE_EQ(zq_Bez_zero_fn(0.5, &f), 0.5);
}

// A planar-ish 3-D cubic of three spans; its spans bend, so none is a line.
zq_spline* pt_on_crv_cubic(int rat, double weight)
{
    Vec pts = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 0, 2, 4, 2, 1, 5, 0, 0};
    Vec stored;
    for (size_t i = 0; i < pts.size(); i += 3) {
        double w = rat ? weight * (1.0 + 0.1 * (double)i) : 1.0;
        for (int k = 0; k < 3; ++k)
            stored.push_back(rat < 0 ? pts[i + k] * w : pts[i + k]);
        if (rat)
            stored.push_back(w);
    }
    return make_bs(3, 3, rat, 0, {0, 0, 0, 1, 2, 3, 3, 3}, stored);
}

// A unit vector perpendicular to the spline's tangent at t.
void off_direction(zq_spline* bs, double t, double* D)
{
    double P[3], T[3];
    zq_eval_bs_1(t, (zq_ob*)bs, P, T);
    double X[3] = {0.3, -0.7, 0.5};
    zq_V_AxB(T, X, D);
    zq_V_norm(D, 3);
}

TEST_F(ZqPtOnCrv, FindsPointsOnASplineWithinTheGivenTolerance)
{
    for (int rat : {0, 1, -1}) {
        SCOPED_TRACE(rat);
        zq_spline* bs = pt_on_crv_cubic(rat, 3.0);
        zq_cnd* entry = bs->node0->next;
        for (double s : {0.37, 1.5, 2.81}) {
            double P[3], D[3], t = -1.0;
            int status = 7;
            zq_eval_bs_0(s, (zq_ob*)bs, P);
            bs->node = entry;
            EXPECT_EQ(zq_pt_on_bs(bs, P, &t, 1e-6, &status), 1) << s;
            EXPECT_EQ(status, 0);
            EXPECT_NEAR(t, s, 1e-8);
            EXPECT_EQ(bs->node, entry);
            // The tolerance given decides, not the kernel's distance one.
            off_direction(bs, s, D);
            bs->node = entry;
            double Q[3], R[3];
            zq_V_ApbB(P, 0.5e-3, D, Q, 3);
            zq_V_ApbB(P, 2e-3, D, R, 3);
            EXPECT_EQ(zq_pt_on_bs(bs, Q, &t, 1e-3, &status), 1) << s;
            EXPECT_NEAR(t, s, 1e-3);
            EXPECT_EQ(zq_pt_on_bs(bs, R, &t, 1e-3, &status), 0) << s;
            EXPECT_EQ(zq_pt_on_bs(bs, Q, &t, 1e-4, &status), 0) << s;
            EXPECT_EQ(bs->node, entry);
        }
        zq_db_bs(&bs);
    }
}

TEST_F(ZqPtOnCrv, StartAndSpanEndsAnswerTheirKnots)
{
    zq_spline* bs = pt_on_crv_cubic(0, 1.0);
    double t = -1.0;
    int status;
    double start[3] = {0, 0, 0};
    EXPECT_EQ(zq_pt_on_bs(bs, start, &t, 1e-9, &status), 1);
    EXPECT_EQ(t, 0.0);
    for (double k : {1.0, 2.0, 3.0}) {
        double P[3];
        bs_point(bs, k, P);
        EXPECT_EQ(zq_pt_on_bs(bs, P, &t, 1e-9, &status), 1);
        EXPECT_EQ(t, k);
    }
    zq_db_bs(&bs);
}

// Homogeneous control points far from their Cartesian places: a box of the
// stored coordinates would reject points on the curve.
TEST_F(ZqPtOnCrv, HomogeneousSpansAreBoxedInCartesianCoordinates)
{
    zq_spline* bs = pt_on_crv_cubic(-1, 40.0);
    double P[3], t;
    int status;
    zq_eval_bs_0(1.5, (zq_ob*)bs, P);
    zq_spline* shifted = pt_on_crv_cubic(-1, 0.02);
    EXPECT_EQ(zq_pt_on_bs(bs, P, &t, 1e-7, &status), 1);
    EXPECT_NEAR(t, 1.5, 1e-8);
    zq_eval_bs_0(2.5, (zq_ob*)shifted, P);
    EXPECT_EQ(zq_pt_on_bs(shifted, P, &t, 1e-7, &status), 1);
    EXPECT_NEAR(t, 2.5, 1e-8);
    zq_db_bs(&bs);
    zq_db_bs(&shifted);
}

TEST_F(ZqPtOnCrv, LinesPlainAndRational)
{
    // Degree 1, end weights 1 and 4: the chord fraction is not the parameter.
    for (int rat : {0, 1, -1}) {
        SCOPED_TRACE(rat);
        Vec stored = rat == 0   ? Vec{0, 0, 0, 4, 2, 0}
                     : rat == 1 ? Vec{0, 0, 0, 1, 4, 2, 0, 4}
                                : Vec{0, 0, 0, 1, 16, 8, 0, 4};
        zq_spline* bs = make_bs(3, 1, rat, 0, {2, 5}, stored);
        double P[3], t = 0.0;
        zq_eval_bs_0(2.6, (zq_ob*)bs, P);
        EXPECT_EQ(zq_pt_on_line(bs, P, &t, 1e-9), 1);
        EXPECT_NEAR(t, 2.6, 1e-12);
        EXPECT_EQ(zq_pt_on_bs(bs, P, &t, 1e-9, nullptr), 1);
        EXPECT_NEAR(t, 2.6, 1e-12);
        // Beyond the end the parameter clamps and the test fails.
        double beyond[3] = {5, 2.5, 0};
        EXPECT_EQ(zq_pt_on_line(bs, beyond, &t, 1e-3), 0);
        EXPECT_EQ(t, 5.0);
        zq_db_bs(&bs);
    }
}

TEST_F(ZqPtOnCrv, CircularArcInItsPlane)
{
    double A[3] = {1, 0, 0}, B[3] = {0, 1, 0}, C[3] = {-1, 0, 0};
    int err = 0;
    zq_spline* arc = zq_bs_carc_3pt(A, B, C, 3, &err);
    ASSERT_NE(arc, nullptr);
    double t0 = zq_bs_start(arc), t1 = zq_bs_end(arc);
    for (double f : {0.1, 0.45, 0.8}) {
        double s = t0 + f * (t1 - t0), P[3], t = -1.0;
        int status = 3;
        zq_eval_bs_0(s, (zq_ob*)arc, P);
        EXPECT_EQ(zq_pt_on_bs(arc, P, &t, 1e-6, &status), 1) << f;
        EXPECT_NEAR(t, s, 1e-6);
        EXPECT_EQ(status, 0);
        // Just off the plane, on either side.
        for (double z : {2e-6, -2e-6}) {
            double Q[3] = {P[0], P[1], z};
            EXPECT_EQ(zq_pt_on_bs(arc, Q, &t, 1e-6, &status), 0) << f << " " << z;
        }
        // Inside the circle within the plane.
        double R[3] = {0.9 * P[0], 0.9 * P[1], 0.0};
        EXPECT_EQ(zq_pt_on_bs(arc, R, &t, 1e-6, &status), 0) << f;
    }
    zq_db_bs(&arc);
}

TEST_F(ZqPtOnCrv, ConicTestWantsAQuadraticSpan)
{
    zq_spline* bs = pt_on_crv_cubic(0, 1.0);
    double P[3] = {0, 0, 0}, t;
    int status = 0;
    EXPECT_EQ(zq_pt_on_conic(bs, nullptr, P, &t, 1e-6, &status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(zq_pt_on_conic(nullptr, nullptr, P, &t, 1e-6, &status), 0);
    EXPECT_EQ(status, 1);
    zq_db_bs(&bs);
    // A straight quadratic is tested on the segment.
    zq_spline* straight = make_bs(2, 2, 0, 0, {0, 0, 1, 1}, {0, 0, 1, 1, 2, 2});
    double Q[2] = {0.5, 0.5}, off[2] = {0.5, 0.6};
    EXPECT_EQ(zq_pt_on_conic(straight, nullptr, Q, &t, 1e-9, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(t, 0.25, 1e-12);
    EXPECT_EQ(zq_pt_on_conic(straight, nullptr, off, &t, 1e-3, &status), 0);
    zq_db_bs(&straight);
}

}  // namespace
