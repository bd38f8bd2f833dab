#include "zq_bs_fixture.h"
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_clspt.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <functional>
#include <random>

namespace {

using ZqClspt = ZqTest;

// The smallest squared distance from P over t in [a, b]: a dense sampling,
// then a golden-section refinement around the best sample.
double clspt_dense_min(const std::function<double(double)>& d2, double a, double b)
{
    const int n = 2000;
    int best = 0;
    double fbest = d2(a);
    for (int i = 1; i <= n; ++i) {
        double f = d2(a + (b - a) * i / n);
        if (f < fbest)
            fbest = f, best = i;
    }
    double lo = a + (b - a) * std::max(best - 1, 0) / n, hi = a + (b - a) * std::min(best + 1, n) / n;
    for (int k = 0; k < 100; ++k) {
        double m1 = lo + 0.382 * (hi - lo), m2 = hi - 0.382 * (hi - lo);
        (d2(m1) < d2(m2) ? hi : lo) = d2(m1) < d2(m2) ? m2 : m1;
    }
    return std::min(fbest, d2(0.5 * (lo + hi)));
}

zq_spline* wavy_spline()
{
    return make_bs(3, 3, 0, 0, {0, 0, 0, 1, 2, 3, 3, 3}, {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, -1, 4, 2, 0, 5, 0, 1});
}

double spline_d2(zq_spline* bs, const double* P, double t)
{
    double C[3];
    zq_eval1_0(t, (zq_ob*)bs, C);
    return zq_v_dist2(C, P, 3);
}

TEST_F(ZqClspt, SplineAnswersAreNoFartherThanADenseSampling)
{
    zq_spline* bs = wavy_spline();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-1.0, 5.0), start(0.0, 3.0);
    for (int k = 0; k < 40; ++k) {
        double P[3] = {coord(rng), coord(rng) * 0.6, coord(rng) * 0.4};
        double best = clspt_dense_min([&](double t) { return spline_d2(bs, P, t); }, 0.0, 3.0);
        for (int maxit : {0, 3, 20}) {
            double t = start(rng);
            ASSERT_EQ(zq_clspt_crv((zq_ob*)bs, P, maxit, &t), ZQ_CLSPT_FOUND);
            ASSERT_GE(t, 0.0);
            ASSERT_LE(t, 3.0);
            double d2 = spline_d2(bs, P, t);
            if (maxit == 0) {
                EXPECT_LE(d2, best + 1e-9) << "k " << k;
            }
            // From a start next to the answer the local phase lands on it.
            double near = t + 1e-3 * (t < 1.5 ? 1 : -1);
            double t2 = near;
            EXPECT_EQ(zq_clspt_crv((zq_ob*)bs, P, maxit ? maxit : 5, &t2), ZQ_CLSPT_FOUND);
            EXPECT_NEAR(spline_d2(bs, P, t2), d2, 1e-9);
        }
    }
    zq_db_bs(&bs);
}

// A closed spline whose start is found across the seam from a start value
// near its end: the answer moves to the end. A zero-length span under the
// start makes the local phase give way to the global search.
TEST_F(ZqClspt, ClosedSplineKeepsTheStartsSideOfTheSeam)
{
    zq_spline* bs = make_bs(2, 1, 0, 1, {0, 1, 2, 3, 4, 5}, {0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0});
    const double P[2] = {-0.1, -0.2};
    double t = 3.5;
    ASSERT_EQ(zq_clspt_crv((zq_ob*)bs, P, 0, &t), ZQ_CLSPT_FOUND);
    ASSERT_EQ(t, 0.0);
    t = 3.5;
    EXPECT_EQ(zq_clspt_crv((zq_ob*)bs, P, 5, &t), ZQ_CLSPT_FOUND);
    EXPECT_EQ(t, 5.0);
    t = 1.0;
    EXPECT_EQ(zq_clspt_crv((zq_ob*)bs, P, 5, &t), ZQ_CLSPT_FOUND);
    EXPECT_EQ(t, 0.0);
    zq_db_bs(&bs);
}

test_polyline* corner()
{
    const double P0[3] = {0, 0, 0}, P1[3] = {1, 0, 0}, P2[3] = {1, 1, 0};
    return test_polyline_new(P0, P1, P2);
}

TEST_F(ZqClspt, LocalPhaseOnACurveWithoutGlobalSearch)
{
    zq_ob* poly = (zq_ob*)corner();
    struct Case {
        double P[3];
        int maxit;
        double start;
        int status;
        double t;
    } cases[] = {
        // A line needs two Newton iterations: maxit 1 is raised to 5.
        {{0.3, 0.2, 0}, 1, 0.05, ZQ_CLSPT_FOUND, 0.15},
        // Newton settles in the local minimum of its span.
        {{0.9, 0.2, 0}, 10, 0.1, ZQ_CLSPT_FOUND, 0.45},
        // It overshoots into the next span, turns, and the bracket and
        // Brent's search find the foot.
        {{1.3, 0.05, 0}, 10, 0.4, ZQ_CLSPT_FOUND, 0.525},
        // Other kinds have no global search.
        {{0.3, 0.2, 0}, 0, 0.05, ZQ_CLSPT_OTHER_GLOBAL, 0.05},
    };
    for (const Case& c : cases) {
        double t = c.start;
        EXPECT_EQ(zq_clspt_crv(poly, c.P, c.maxit, &t), c.status) << c.P[0];
        EXPECT_NEAR(t, c.t, 1e-7) << c.P[0];
    }
    zq_delete(&poly);
}

TEST_F(ZqClspt, MissingObjectsAndTrimEdgesWithoutACurve)
{
    const double P[3] = {0, 0, 0};
    double t = 0.5;
    EXPECT_EQ(zq_clspt_crv(NULL, P, 5, &t), ZQ_CLSPT_NO_OBJECT);
    zq_tedge te{};
    te.id = ZQ_TEDGE_ID;
    EXPECT_EQ(zq_clspt_crv((zq_ob*)&te, P, 5, &t), ZQ_CLSPT_NO_OBJECT);
    EXPECT_EQ(t, 0.5);
    double pt = 0, twin = 0;
    EXPECT_EQ(zq_pedge_t_at_edge_t(&te, 0.25, &pt, NULL), 0);
    EXPECT_EQ(pt, 0.25);
    EXPECT_EQ(zq_pedge_t_at_edge_t(&te, 0.25, &pt, &twin), -1);
    EXPECT_EQ(twin, -0.25);
}

// A bicubic dome over [0, 1]^2; its v = 1 row collapses to one point when
// pole is set.
zq_surface* dome(bool pole)
{
    zq_surface* s = zq_bld_srf_Bez(3, 0, 3, 3, 0, 0, 0, 0);
    int j = 0;
    for (zq_snode* row = s->node0; row; row = row->vnext, ++j) {
        int i = 0;
        for (zq_snode* n = row; n; n = n->unext, ++i) {
            double x = pole && j == 3 ? 0.5 : i / 3.0;
            n->Pw[0] = x;
            n->Pw[1] = j / 3.0;
            n->Pw[2] = 0.5 * (i % 3 != 0) * (j % 3 != 0) + 0.1 * j;
        }
    }
    s->polev = pole ? 2 : 0;
    return s;
}

// A context whose operations answer set values and record what they saw.
struct FakeCtx {
    zq_clspt_ctx ctx;
    double iterated[2];
    int iterate_ok;
    double projected[2];
    int project_ok;
    int iterate_calls = 0, project_calls = 0, forms_seen = -1;
};

int fake_iterate(zq_clspt_ctx* c, const double*, double* uv)
{
    FakeCtx* f = (FakeCtx*)c;
    ++f->iterate_calls;
    f->forms_seen = c->surface->formu | c->surface->formv;
    uv[0] = f->iterated[0];
    uv[1] = f->iterated[1];
    return f->iterate_ok;
}

int fake_project(zq_clspt_ctx* c, const double*, double* uv)
{
    FakeCtx* f = (FakeCtx*)c;
    ++f->project_calls;
    if (f->project_ok) {
        uv[0] = f->projected[0];
        uv[1] = f->projected[1];
    }
    return f->project_ok;
}

TEST_F(ZqClspt, SurfaceDriverSeamsSnapsAndPoles)
{
    zq_surface* s = dome(false);
    const double P[3] = {0, 0, 0};
    const double k = ZQ_tol_knot;
    struct Case {
        int formu, formv, poleu, polev, maxit;
        double start[2];
        double iterated[2];
        int iterate_ok;
        double projected[2];
        int project_ok;
        int result;
        double uv[2];
    } cases[] = {
        // Across the seam of a closed u direction, back to the start's side.
        {1, 0, 0, 0, 5, {0.95, 0.5}, {0.005, 0.5}, 1, {0, 0}, 0, 0, {1.0, 0.5}},
        {0, 1, 0, 0, 5, {0.5, 0.02}, {0.5, 0.995}, 1, {0, 0}, 0, 0, {0.5, 0.0}},
        // Open directions keep the answer.
        {0, 0, 0, 0, 5, {0.95, 0.5}, {0.005, 0.5}, 1, {0, 0}, 0, 0, {0.005, 0.5}},
        // No iteration: the projection, and no seam rule.
        {1, 0, 0, 0, 0, {0.95, 0.5}, {0.5, 0.5}, 1, {0.005, 0.4}, 1, 0, {0.005, 0.4}},
        // Iteration fails: the projection.
        {0, 0, 0, 0, 5, {0.5, 0.5}, {0.5, 0.5}, 0, {0.25, 0.75}, 1, 0, {0.25, 0.75}},
        {0, 0, 0, 0, 5, {0.5, 0.5}, {0.5, 0.5}, 0, {0, 0}, 0, -1, {0.5, 0.5}},
        // Snapping to the domain's ends.
        {0, 0, 0, 0, 5, {0.5, 0.5}, {0.5 * k, 1 - 0.5 * k}, 1, {0, 0}, 0, 0, {0.0, 1.0}},
        // Collapsed edges.
        {0, 0, 1, 0, 5, {0.5, 0.5}, {0.0, 0.3}, 1, {0, 0}, 0, 1, {0.0, 0.3}},
        {0, 0, 0, 2, 5, {0.5, 0.5}, {0.3, 1.0}, 1, {0, 0}, 0, 2, {0.3, 1.0}},
        {0, 0, 2, 0, 5, {0.5, 0.5}, {1.0, 0.3}, 1, {0, 0}, 0, 3, {1.0, 0.3}},
        {0, 0, 0, 1, 5, {0.5, 0.5}, {0.3, 0.0}, 1, {0, 0}, 0, 4, {0.3, 0.0}},
        {0, 0, 0, 3, 5, {0.5, 0.5}, {0.3, 0.5}, 1, {0, 0}, 0, 0, {0.3, 0.5}},
    };
    for (const Case& c : cases) {
        s->formu = c.formu;
        s->formv = c.formv;
        s->poleu = c.poleu;
        s->polev = c.polev;
        FakeCtx f{{fake_iterate, fake_project, s},
                  {c.iterated[0], c.iterated[1]},
                  c.iterate_ok,
                  {c.projected[0], c.projected[1]},
                  c.project_ok};
        double uv[2] = {c.start[0], c.start[1]};
        int r = zq_clspt_srf_guts(&f.ctx, P, c.maxit, uv);
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(s->formu, c.formu);
        EXPECT_EQ(s->formv, c.formv);
        EXPECT_EQ(f.iterate_calls, c.maxit >= 1);
        if (f.iterate_calls) {
            EXPECT_EQ(f.forms_seen, 0);
        }
        if (r >= 0) {
            EXPECT_EQ(uv[0], c.uv[0]);
            EXPECT_EQ(uv[1], c.uv[1]);
        }
    }
    zq_db_srf(&s);
}

TEST_F(ZqClspt, SurfaceDriverFindsTheFootAndThePole)
{
    zq_surface* s = dome(true);
    zq_clspt_ctx ctx{zq_clspt_srf_iterate, zq_clspt_srf_project, s};
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> in(0.1, 0.9);
    for (int k = 0; k < 10; ++k) {
        double u = in(rng), v = in(rng), S[3], Su[3], Sv[3], N[3], P[3];
        zq_eval_srf_1(u, v, s, S, Su, Sv);
        zq_V_AxB(Su, Sv, N);
        zq_V_norm(N, 3);
        zq_V_ApbB(S, 0.05, N, P, 3);
        for (int maxit : {0, 40}) {
            double uv[2] = {u + 0.02, v - 0.02};
            EXPECT_EQ(zq_clspt_srf_guts(&ctx, P, maxit, uv), 0);
            EXPECT_NEAR(uv[0], u, 1e-6);
            EXPECT_NEAR(uv[1], v, 1e-6);
        }
    }
    double pole[3];
    zq_eval_srf_0(0.2, 1.0, s, pole);
    double uv[2] = {0.3, 0.9};
    EXPECT_EQ(zq_clspt_srf_guts(&ctx, pole, 40, uv), 2);
    EXPECT_EQ(uv[1], 1.0);
    zq_db_srf(&s);
}

TEST_F(ZqClspt, EdgeParameterOnTheParameterSpaceCurve)
{
    zq_surface* s = dome(true);
    // A curve in parameter space from (0.2, 0) up to the pole (0.6, 1).
    zq_spline* pedge = make_bs(2, 1, 0, 0, {0, 2}, {0.2, 0.0, 0.6, 1.0});
    zq_tedge te{};
    te.id = ZQ_TEDGE_ID;
    te.pedge = (zq_ob*)pedge;
    te.e_tol = 1e-6;
    for (double t : {0.0, 0.3, 1.1, 2.0}) {
        double q[2], X[3], pt = -1;
        zq_eval1_0(t, (zq_ob*)pedge, q);
        zq_eval_srf_0(q[0], q[1], s, X);
        EXPECT_EQ(zq_pedge_t_at_pt(&te, s, X, t, &pt), 0);
        EXPECT_NEAR(pt, t, 1e-6) << t;
    }
    // A reversed edge runs its parameter the other way.
    te.revedge = 1;
    double q[2], X[3], pt = -1;
    zq_eval1_0(0.7, (zq_ob*)pedge, q);
    zq_eval_srf_0(q[0], q[1], s, X);
    EXPECT_EQ(zq_pedge_t_at_pt(&te, s, X, -0.7, &pt), 0);
    EXPECT_NEAR(pt, 0.7, 1e-6);
    EXPECT_EQ(zq_pedge_t_at_pt(&te, NULL, X, -0.7, &pt), -1);
    zq_db_bs(&pedge);
    zq_db_srf(&s);
}

}  // namespace
