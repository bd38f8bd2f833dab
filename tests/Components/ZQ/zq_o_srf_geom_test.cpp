/*
 * Drives the generic geometry calls (evaluation, spans, domain, iso curves, boxes, transforms,
 * point queries, display) on small seeded surfaces and compares each result with a value computed
 * independently or known from the knots. A builder makes the surface, small helpers evaluate it
 * through the generic call, and the test frees it at the end. Evaluation also moves the surface's
 * current span, which several tests read to see which side of a knot was taken. Tests that detach
 * a pointer or change a field to force an error put it back before the surface is used again or
 * freed.
 */
#include "zq_srf_fixture.h"
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_o_bs.h"
#include "Components/ZQ/src/zq_o_srf.h"
#include "Components/ZQ/src/zq_sub_str.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using ZqSrfGeom = ZqTest;

using Pt = std::vector<double>;

// Storage kinds of the control points.
enum Storage { POLY = 0, PLAIN = 1, HOM = -1 };

// A bicubic-by-quadratic 3-D surface on u in [0, 2], v in [0, 1.5] with an
// interior knot in each direction; random points and weights from seed.
zq_surface* o_srf_geom_random_srf(Storage rat, unsigned seed, std::vector<double> uknots = {0, 0, 0, 1, 2, 2, 2},
                       std::vector<double> vknots = {0, 0, 1, 1.5, 1.5}, int mu = 3, int mv = 2)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> coord(-1.0, 1.0), weight(0.5, 2.0);
    // Each end knot is given as many times as the degree, so a vector holds spans + 2 * degree - 1
    // values. The defaults give 7 - 6 + 1 = 2 spans in u and 5 - 4 + 1 = 2 in v, hence 5 by 4
    // control points. Empty spans at repeated interior knots count too.
    const int nu = (int)uknots.size() - 2 * mu + 1, nv = (int)vknots.size() - 2 * mv + 1;
    std::vector<double> points;
    for (int j = 0; j < nv + mv; ++j)
        for (int i = 0; i < nu + mu; ++i) {
            // The jitter is at most 0.3 about the grid position (i, j), so neighbouring points
            // stay at least about 0.4 apart and keep their order.
            double X[3] = {i + 0.3 * coord(gen), j + 0.3 * coord(gen), coord(gen)};
            // POLY draws no weight from the generator, so the same seed gives it other points than
            // the rational kinds. PLAIN and HOM draw alike and describe the same surface up to
            // rounding. Weights between 0.5 and 2 keep the denominator positive.
            double w = rat == POLY ? 1.0 : weight(gen);
            for (double x : X)
                points.push_back(rat == HOM ? x * w : x);
            if (rat != POLY)
                points.push_back(w);
        }
    return make_srf(3, mu, mv, rat, rat, uknots, vknots, points);
}

zq_ob* ob(zq_surface* s)
{
    return (zq_ob*)s;
}

// The point and derivatives to total order n through the generic call.
std::vector<Pt> o_srf_geom_eval(zq_surface* s, double u, double v, int n, int side = 1, int* result = nullptr)
{
    // Slots run by total order, then by v order: n = 2 gives 3 * 4 / 2 = 6 slots, S, Su, Sv, Suu,
    // Suv, Svv. The derivative with u order i and v order j sits at t(t + 1)/2 + j, where t = i +
    // j.
    std::vector<Pt> out((n + 1) * (n + 2) / 2, Pt(3));
    std::vector<double*> ptr;
    for (Pt& p : out)
        ptr.push_back(p.data());
    // A caller that passes result judges the return value itself; without it anything but 0 is a
    // test failure, though the points are still returned.
    int r = zq_eval2_n(u, v, ob(s), side, n, ptr.data());
    if (result)
        *result = r;
    else
        EXPECT_EQ(r, 0);
    return out;
}

Pt o_srf_geom_point(zq_surface* s, double u, double v)
{
    return o_srf_geom_eval(s, u, v, 0)[0];
}

void o_srf_geom_expect_near(const Pt& a, const Pt& b, double tol)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k)
        EXPECT_NEAR(a[k], b[k], tol) << k;
}

TEST_F(ZqSrfGeom, EvalOrdersDerivativesByTotalOrder)
{
    for (Storage rat : {POLY, PLAIN, HOM}) {
        SCOPED_TRACE(rat);
        zq_surface* s = o_srf_geom_random_srf(rat, 7);
        // The point lies well away from the interior knots at 1, so the difference steps of h
        // never straddle two polynomial pieces.
        const double u = 1.37, v = 0.42, h = 1e-5;
        // Against the evaluator's own table (v order outer) at every order,
        // the heap-held reordering included.
        for (int n : {1, 2, 3, 7}) {
            std::vector<Pt> got = o_srf_geom_eval(s, u, v, n);
            std::vector<Pt> want;
            std::vector<double*> table;
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n - j; ++i)
                    want.push_back(Pt(3));
            for (Pt& p : want)
                table.push_back(p.data());
            ASSERT_EQ(zq_eval_bisp(u, v, n, n, s, table.data()), 0);
            int k = 0;
            for (int t = 0; t <= n; ++t)
                for (int j = 0; j <= t; ++j, ++k) {
                    // In the evaluator's table the row for v order jj has n - jj + 1 entries, so
                    // the rows before j are summed to find the start of row j. For n = 3, Sv has i
                    // = 0, j = 1: it is at index 4 in the table but at k = 2 in the generic order.
                    int i = t - j, index = 0;
                    for (int jj = 0; jj < j; ++jj)
                        index += n - jj + 1;
                    // Exact equality holds because both calls must yield the same numbers, merely
                    // in another order.
                    EXPECT_EQ(got[k], want[index + i]) << n << " " << i << " " << j;
                }
        }
        // And the meaning of the first slots by central differences.
        std::vector<Pt> d = o_srf_geom_eval(s, u, v, 2);
        Pt Su_fd(3), Sv_fd(3), Suu_fd(3), Suv_fd(3);
        for (int c = 0; c < 3; ++c) {
            Su_fd[c] = (o_srf_geom_point(s, u + h, v)[c] - o_srf_geom_point(s, u - h, v)[c]) / (2 * h);
            Sv_fd[c] = (o_srf_geom_point(s, u, v + h)[c] - o_srf_geom_point(s, u, v - h)[c]) / (2 * h);
            // Second derivatives come from differencing the analytic Su in slot 1, not from second
            // differences of positions, which would lose far more digits at this step size.
            Suu_fd[c] = (o_srf_geom_eval(s, u + h, v, 1)[1][c] - o_srf_geom_eval(s, u - h, v, 1)[1][c]) / (2 * h);
            Suv_fd[c] = (o_srf_geom_eval(s, u, v + h, 1)[1][c] - o_srf_geom_eval(s, u, v - h, 1)[1][c]) / (2 * h);
        }
        o_srf_geom_expect_near(d[1], Su_fd, 1e-7);
        o_srf_geom_expect_near(d[2], Sv_fd, 1e-7);
        o_srf_geom_expect_near(d[3], Suu_fd, 1e-6);
        o_srf_geom_expect_near(d[4], Suv_fd, 1e-6);
        zq_db_srf(&s);
    }
}

TEST_F(ZqSrfGeom, EvalKeepsTheCallersPointersAndRefusesOrdersBeyondTheTables)
{
    zq_surface* s = o_srf_geom_random_srf(PLAIN, 3);
    double a[6][3];
    double* out[6] = {a[0], a[1], a[2], a[3], a[4], a[5]};
    // A second copy of the pointers: the evaluator may shuffle results internally, but the
    // caller's array must come back in its own order.
    double* const before[6] = {a[0], a[1], a[2], a[3], a[4], a[5]};
    EXPECT_EQ(zq_eval2_n(0.5, 0.5, ob(s), 1, 2, out), 0);
    EXPECT_TRUE(std::equal(out, out + 6, before));
    out[2] = nullptr;  // skipped
    EXPECT_EQ(zq_eval2_n(0.5, 0.5, ob(s), 1, 2, out), 0);

    // The sentinel 7.0 shows any write. Both refused orders, one above the limit and one negative,
    // must return -1 before touching the output.
    std::vector<double> sink(3 * 700, 7.0);
    std::vector<double*> many;
    for (int k = 0; k < 700; ++k)
        many.push_back(&sink[3 * k]);
    EXPECT_EQ(zq_eval2_n(0.5, 0.5, ob(s), 1, ZQ_SRF_MAX_ORDER + 1, many.data()), -1);
    EXPECT_EQ(zq_eval2_n(0.5, 0.5, ob(s), 1, -1, many.data()), -1);
    for (double x : sink)
        ASSERT_EQ(x, 7.0);
    zq_db_srf(&s);
}

// A surface of degree 2 in u with a double interior knot at 1: continuous
// there, with a kink.
TEST_F(ZqSrfGeom, EvalSideChoosesTheSpanAtAKnot)
{
    // The u knots give 6 - 4 + 1 = 3 spans, the middle one empty between the two knots at 1.
    zq_surface* s = o_srf_geom_random_srf(PLAIN, 11, {0, 0, 1, 1, 2, 2}, {0, 0, 1, 1.5, 1.5}, 2, 2);
    int r = 0;
    std::vector<Pt> above = o_srf_geom_eval(s, 1.0, 0.7, 1, 1, &r);
    EXPECT_EQ(r, 0);
    // The current span's start tells which side was taken: side 1 uses the span from 1 to 2, side
    // 2 below uses the one from 0 to 1.
    EXPECT_EQ(*s->node->u, 1.0);
    std::vector<Pt> below = o_srf_geom_eval(s, 1.0, 0.7, 1, 2, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(*s->node->u, 0.0);
    o_srf_geom_expect_near(above[0], below[0], 1e-14);
    // The one-sided derivative is compared with the ordinary one a step of 1e-7 into the same
    // span; the tolerance of 1e-5 leaves room for the change over that step.
    o_srf_geom_expect_near(below[1], o_srf_geom_eval(s, 1.0 - 1e-7, 0.7, 1)[1], 1e-5);
    o_srf_geom_expect_near(above[1], o_srf_geom_eval(s, 1.0 + 1e-7, 0.7, 1)[1], 1e-5);
    // The two derivatives must really differ. Without this, an evaluator that ignored the side for
    // derivatives could not be told apart on a surface that happened to be smooth.
    EXPECT_GT(std::fabs(above[1][0] - below[1][0]) + std::fabs(above[1][1] - below[1][1]), 1e-3);
    // Quadrant 3 takes both lower limits; on v's interior knot 1 too.
    o_srf_geom_eval(s, 1.0, 1.0, 0, 3);
    EXPECT_EQ(*s->node->u, 0.0);
    EXPECT_EQ(*s->node->v, 0.0);
    // Quadrant 4 mixes the limits: upper in u, lower in v.
    o_srf_geom_eval(s, 1.0, 1.0, 0, 4);
    EXPECT_EQ(*s->node->u, 1.0);
    EXPECT_EQ(*s->node->v, 0.0);
    zq_db_srf(&s);
}

TEST_F(ZqSrfGeom, EvalWrapsAClosedDirectionToItsLastSpan)
{
    zq_surface* s = o_srf_geom_random_srf(POLY, 5);
    // Close it in u: the last column repeats the first.
    for (zq_snode* row = s->node0; row; row = row->vnext) {
        // The row's first node with a control point; following unext from it ends at the last
        // column, which carries one too. POLY points have no weight, so three coordinates are the
        // whole point.
        zq_snode* last = row;
        while (last->unext)
            last = last->unext;
        for (int k = 0; k < 3; ++k)
            last->Pw[k] = row->Pw[k];
    }
    s->formu = 1;
    // Side 2 asks for the limit from below at u = 0. In a closed direction that is the end of the
    // last span, so the result must match u = 2. Copying the column closes the position only,
    // which makes the derivative the telling comparison.
    std::vector<Pt> wrapped = o_srf_geom_eval(s, 0.0, 0.3, 1, 2);
    EXPECT_EQ(*s->node->u, 1.0);  // the last span's start
    std::vector<Pt> end = o_srf_geom_eval(s, 2.0, 0.3, 1, 1);
    o_srf_geom_expect_near(wrapped[0], end[0], 1e-14);
    o_srf_geom_expect_near(wrapped[1], end[1], 1e-12);
    // A parameter beyond the end comes back by one period.
    o_srf_geom_expect_near(o_srf_geom_point(s, 2.5, 0.3), o_srf_geom_point(s, 0.5, 0.3), 1e-14);
    // Open: the first span stays.
    s->formu = 0;
    o_srf_geom_eval(s, 0.0, 0.3, 0, 2);
    EXPECT_EQ(*s->node->u, 0.0);
    zq_db_srf(&s);
}

TEST_F(ZqSrfGeom, EvalOfABilinearSurfaceFlagsItsSpanLines)
{
    zq_surface* s = o_srf_geom_random_srf(POLY, 9, {0, 1, 2, 3}, {0, 0.5, 1}, 1, 1);
    // A starting value that none of the checks below expects, so a result left unset would show.
    int r = -5;
    // On a bilinear surface a parameter on an interior knot of either direction returns 1 instead
    // of 0. The cubic by quadratic surface below returns 0 on its own knot u = 1.
    o_srf_geom_eval(s, 1.0, 0.25, 0, 1, &r);
    EXPECT_EQ(r, 1);
    o_srf_geom_eval(s, 1.5, 0.5, 1, 1, &r);
    EXPECT_EQ(r, 1);
    o_srf_geom_eval(s, 1.5, 0.25, 1, 1, &r);
    EXPECT_EQ(r, 0);
    zq_surface* cubic = o_srf_geom_random_srf(POLY, 9);
    o_srf_geom_eval(cubic, 1.0, 0.25, 0, 1, &r);
    EXPECT_EQ(r, 0);
    // Missing corner knots fail.
    double* u = cubic->noden->u;
    // The knot pointer is only detached for one call; it is put back before the surface is freed.
    cubic->noden->u = nullptr;
    o_srf_geom_eval(cubic, 1.0, 0.25, 0, 1, &r);
    EXPECT_EQ(r, -1);
    cubic->noden->u = u;
    zq_db_srf(&s);
    zq_db_srf(&cubic);
}

TEST_F(ZqSrfGeom, SpansSkipEmptyOnes)
{
    zq_surface* s = o_srf_geom_random_srf(POLY, 1, {0, 0, 0, 1, 1, 2, 3, 3, 3}, {0, 0, 1, 2, 2});
    // nu counts the empty span between the two knots at 1: 9 - 6 + 1 = 4. The span count below
    // leaves it out and gives 3.
    ASSERT_EQ(s->nu, 4);
    int nu = 0, nv = 0;
    EXPECT_EQ(zq_span2_count(ob(s), &nu, &nv), 0);
    EXPECT_EQ(nu, 3);
    EXPECT_EQ(nv, 2);
    // Spans have one more breakpoint than their count, and each distinct knot appears once in the
    // result.
    std::vector<double> ub(nu + 1, -9.0), vb(nv + 1, -9.0);
    EXPECT_EQ(zq_span2_vector(ob(s), ub.data(), vb.data()), 0);
    EXPECT_EQ(ub, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(vb, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(zq_span2_count(ob(s), nullptr, &nv), 0);
    zq_db_srf(&s);
}

TEST_F(ZqSrfGeom, DomainAndIsoCurves)
{
    zq_surface* s = o_srf_geom_random_srf(HOM, 2);
    double d[4];
    EXPECT_EQ(zq_domain(ob(s), d), 0);
    // The order is both minima, then both maxima: umin, vmin, umax, vmax.
    EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{0, 0, 2, 1.5}));
    for (int dir : {1, 2}) {
        // Direction 1 fixes u at 0.8 and leaves v as the curve's parameter; direction 2 fixes v.
        // The caller owns the returned curve and deletes it.
        zq_ob* iso = zq_onetwo(ob(s), 0.8, dir);
        ASSERT_NE(iso, nullptr);
        EXPECT_EQ(iso->id, ZQ_SPLINE_ID);
        Pt on(3);
        ASSERT_GE(zq_eval1_0(0.6, iso, on.data()), 0);
        o_srf_geom_expect_near(on, dir == 1 ? o_srf_geom_point(s, 0.8, 0.6) : o_srf_geom_point(s, 0.6, 0.8), 1e-13);
        zq_delete(&iso);
    }
    zq_snode* last = s->noden;
    s->noden = nullptr;
    // Nonzero values in the upper slots show that a failed call clears its output and does not
    // leave the old domain behind.
    d[2] = d[3] = 5.0;
    EXPECT_EQ(zq_domain(ob(s), d), -1);
    EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{0, 0, 0, 0}));
    s->noden = last;
    zq_db_srf(&s);
}

// The box of the surface's control points, computed afresh.
std::pair<Pt, Pt> fresh_box(zq_surface* s)
{
    // Dropping the kept box first forces the next request to rebuild it from the control points.
    zq_boxdel(ob(s));
    Pt lo(3), hi(3);
    EXPECT_EQ(zq_box_get(ob(s), lo.data(), hi.data()), 0);
    return {lo, hi};
}

TEST_F(ZqSrfGeom, BoxIsBuiltLazilyAndKeptBySetAndDel)
{
    zq_surface* s = o_srf_geom_random_srf(HOM, 4);
    EXPECT_EQ(s->box, nullptr);
    zq_mmbox* box = zq_box(ob(s));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(zq_q_box_valid(box));
    // Homogeneous points are divided by their weight: the box holds the
    // surface.
    for (double u : {0.0, 0.7, 2.0})
        for (double v : {0.0, 1.2})
            EXPECT_TRUE(zq_box_pt_eps2(box, o_srf_geom_point(s, u, v).data(), 1e-20, 3));
    double lo[3] = {-1, -2, -3}, hi[3] = {1, 2, 3}, got[3];
    EXPECT_EQ(zq_box_set(ob(s), lo, hi), 0);
    EXPECT_EQ(zq_box_get(ob(s), nullptr, got), 0);
    EXPECT_EQ(Pt(got, got + 3), Pt(hi, hi + 3));
    // Deleting the box only marks it invalid; the record stays attached, which is why the next
    // request returns the same pointer.
    EXPECT_EQ(zq_boxdel(ob(s)), 0);
    EXPECT_FALSE(zq_q_box_valid(s->box));
    EXPECT_EQ(zq_box(ob(s)), box);  // recomputed in place
    EXPECT_TRUE(zq_q_box_valid(box));
    zq_db_srf(&s);
}

// Maps x by the matrix homogeneously.
Pt map_point(double** M, const Pt& x)
{
    // The matrix acts on a column vector (x, y, z, 1): the last column translates and the last row
    // gives the divisor. With the affine matrix of the next test the origin goes to (1, 2, 3) / 2
    // = (0.5, 1, 1.5).
    double w = M[3][3];
    Pt y(3);
    for (int k = 0; k < 3; ++k)
        w += M[3][k] * x[k];
    for (int i = 0; i < 3; ++i) {
        y[i] = M[i][3];
        for (int k = 0; k < 3; ++k)
            y[i] += M[i][k] * x[k];
        y[i] /= w;
    }
    return y;
}

TEST_F(ZqSrfGeom, TransformsMapTheSurfaceForEveryStorage)
{
    const double params[3][2] = {{0.1, 0.2}, {1.3, 0.9}, {2.0, 1.5}};
    // The affine matrix is a quarter turn about z with a shift, all divided by 2. In the
    // projective one the divisor is 1 + 0.05x + 0.02y, which varies from point to point.
    double rows_affine[4][4] = {{0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 2}};
    double rows_proj[4][4] = {{1, 0.2, 0, 1}, {0, 1, 0, 0}, {0.1, 0, 1, 0}, {0.05, 0.02, 0, 1}};
    double* affine[4] = {rows_affine[0], rows_affine[1], rows_affine[2], rows_affine[3]};
    double* proj[4] = {rows_proj[0], rows_proj[1], rows_proj[2], rows_proj[3]};
    double P[3] = {0.5, -0.2, 0.1}, N[3] = {0.6, 0.0, 0.8}, C[3] = {1, 2, 3}, T[3] = {-1, 0.5, 2};
    for (Storage rat : {POLY, PLAIN, HOM}) {
        for (int op = 0; op < 5; ++op) {
            SCOPED_TRACE(rat * 10 + op);
            zq_surface* s = o_srf_geom_random_srf(rat, 21 + op);
            // The box is built before the transform so that the checks below can see whether it
            // was carried along or dropped. The attached chunk must be gone after every operation.
            zq_box(ob(s));
            zq_sub_str_add(&s->sub, zq_al_mem(8), 99, 8, 3);
            std::vector<Pt> want;
            for (auto& uv : params) {
                Pt x = o_srf_geom_point(s, uv[0], uv[1]), y(3);
                double d = 0;
                // d is the signed distance from x to the mirror plane along N, which has unit
                // length (0.36 + 0.64 = 1). For x at the origin d = 0.3 + 0.08 = 0.38, so the
                // image is 0.76 * N.
                for (int k = 0; k < 3; ++k)
                    d += (P[k] - x[k]) * N[k];
                for (int k = 0; k < 3; ++k)
                    y[k] = op == 0   ? x[k] + 2 * d * N[k]
                           : op == 1 ? 0.5 * (x[k] - C[k]) + C[k]
                           : op == 2 ? x[k] + T[k]
                                     : 0;
                want.push_back(op == 3 ? map_point(affine, x) : op == 4 ? map_point(proj, x) : y);
            }
            std::vector<double> weights;
            // Covers the first row only. A POLY point has no fourth value to read, so 1.0 stands
            // in.
            for (zq_snode* n = s->node0; n; n = n->unext)
                weights.push_back(rat == POLY ? 1.0 : n->Pw[3]);
            int r = op == 0   ? zq_mirror(ob(s), P, N)
                    : op == 1 ? zq_scale(ob(s), C, 0.5)
                    : op == 2 ? zq_translate(ob(s), T)
                    : op == 3 ? zq_transform(ob(s), affine)
                              : zq_transform(ob(s), proj);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(s->sub, nullptr);
            for (size_t k = 0; k < want.size(); ++k)
                o_srf_geom_expect_near(o_srf_geom_point(s, params[k][0], params[k][1]), want[k], 1e-12);
            // Only the projective map gives polynomial points differing weights, so that case
            // alone turns POLY into PLAIN; every other case keeps its storage.
            EXPECT_EQ(s->ratu, op == 4 && rat == POLY ? PLAIN : rat);
            if (op <= 2 && rat != POLY) {  // weights stay
                int k = 0;
                for (zq_snode* n = s->node0; n; n = n->unext)
                    EXPECT_EQ(n->Pw[3], weights[k++]);
            }
            // Scale and translate carry the box along, the others drop it.
            if (op == 1 || op == 2) {
                // The carried box must be copied before fresh_box runs, because that call discards
                // it and computes it anew in the same record.
                Pt lo(s->box->min, s->box->min + 3), hi(s->box->max, s->box->max + 3);
                auto box = fresh_box(s);
                o_srf_geom_expect_near(lo, box.first, 1e-12);
                o_srf_geom_expect_near(hi, box.second, 1e-12);
            } else {
                // Reads the field directly; asking through zq_box would rebuild the box and hide
                // that it was dropped.
                EXPECT_FALSE(zq_q_box_valid(s->box));
            }
            EXPECT_EQ(zq_check(ob(s)), 0);
            zq_db_srf(&s);
        }
    }
}

TEST_F(ZqSrfGeom, AffineTransformDividesByTheLastDiagonal)
{
    zq_surface* s = o_srf_geom_random_srf(POLY, 8);
    // Points into the surface itself, so it shows the new coordinates after the transform, while
    // before keeps the old ones.
    const double* Pw = s->node0->unext->vnext->Pw;
    const Pt before(Pw, Pw + 3);
    double rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 2}};
    double* M[4] = {rows[0], rows[1], rows[2], rows[3]};
    EXPECT_EQ(zq_transform(ob(s), M), 0);
    EXPECT_EQ(s->ratu, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Pw[k], before[k] / 2);
    // With a zero last diagonal the affine matrix has nothing to divide by and is refused.
    rows[3][3] = 0;
    EXPECT_EQ(zq_transform(ob(s), M), -1);
    zq_db_srf(&s);
}

TEST_F(ZqSrfGeom, TransformsRefuseABrokenGridAndStopAtANullPoint)
{
    zq_surface* s = o_srf_geom_random_srf(POLY, 8);
    double T[3] = {1, 0, 0};
    const double x0 = s->node0->Pw[0];
    // A zero dimension is caught before the first point moves.
    s->dim = 0;
    EXPECT_EQ(zq_translate(ob(s), T), -1);
    s->dim = 3;
    EXPECT_EQ(s->node0->Pw[0], x0);
    // A NULL point ends the walk at once; the points before it moved.
    zq_snode* second = s->node0->unext;
    double* Pw = second->Pw;
    // The walk goes along u from node0, so exactly one point lies before the gap. It has already
    // moved when the call fails and is not moved back.
    second->Pw = nullptr;
    EXPECT_EQ(zq_translate(ob(s), T), -1);
    EXPECT_EQ(s->node0->Pw[0], x0 + 1);
    EXPECT_EQ(zq_check(ob(s)), 49);
    second->Pw = Pw;
    zq_db_srf(&s);
}

TEST_F(ZqSrfGeom, ActiveTellsInsideNearAndOutside)
{
    zq_surface* s = o_srf_geom_random_srf(POLY, 8);
    zq_class_record* rec = zq_get_class_record(ZQ_SURFACE_ID);
    // The codes in turn: 1 inside, 2 on an edge, 3 past the edge by no more than rounding, 4
    // clearly outside.
    EXPECT_EQ(rec->active.s(ob(s), 1.0, 0.7), 1);
    EXPECT_EQ(rec->active.s(ob(s), 0.0, 0.7), 2);
    EXPECT_EQ(rec->active.s(ob(s), 1.0, 1.5 + 1e-14), 3);
    EXPECT_EQ(rec->active.s(ob(s), -0.5, 0.7), 4);
    zq_db_srf(&s);
}

TEST_F(ZqSrfGeom, PointOnFindsSurfacePointsAndRejectsOthers)
{
    for (Storage rat : {POLY, PLAIN, HOM}) {
        for (bool single : {false, true}) {
            SCOPED_TRACE(rat * 10 + single);
            // The single variant is one patch, cubic by linear, on [0, 1] by [0, 0.5]; the other
            // has 2 by 2 spans.
            zq_surface* s = single ? o_srf_geom_random_srf(rat, 31, {0, 0, 0, 1, 1, 1}, {0, 0.5}, 3, 1) : o_srf_geom_random_srf(rat, 31);
            const double tol = 1e-6;
            for (auto uv : {std::pair<double, double>{0.3, 0.2}, {1.4, 0.45}}) {
                // Scales the parameters into the smaller domain: (1.4, 0.45) becomes (0.7, 0.15).
                double u = single ? uv.first / 2 : uv.first, v = single ? uv.second / 3 : uv.second;
                std::vector<Pt> d = o_srf_geom_eval(s, u, v, 1);
                // The cross product of Su and Sv, normal to the surface at the point.
                Pt N = {d[1][1] * d[2][2] - d[1][2] * d[2][1], d[1][2] * d[2][0] - d[1][0] * d[2][2],
                        d[1][0] * d[2][1] - d[1][1] * d[2][0]};
                double len = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
                double found[2] = {-1, -1};
                Pt on = d[0];
                EXPECT_EQ(zq_point_on(ob(s), on.data(), tol, found), 1);
                EXPECT_NEAR(found[0], u, 1e-6);
                EXPECT_NEAR(found[1], v, 1e-6);
                // Moving along the normal keeps the same foot, so the distance is 3 * tol and the
                // point must be rejected.
                Pt off = d[0];
                for (int k = 0; k < 3; ++k)
                    off[k] += 3 * tol * N[k] / len;
                EXPECT_EQ(zq_point_on(ob(s), off.data(), tol, found), 0);
                EXPECT_EQ(on, d[0]);  // the query point stays
            }
            double far[3] = {50, 50, 50}, uv[2];
            EXPECT_EQ(zq_point_on(ob(s), far, 1e-3, uv), 0);
            Pt near = o_srf_geom_eval(s, 0.2, 0.1, 0)[0];
            // Taken after the evaluation above, which itself sets the current span.
            zq_snode* node = s->node;
            EXPECT_EQ(zq_point_on(ob(s), near.data(), 1e-6, uv), 1);
            EXPECT_EQ(s->node, node);  // the current span is restored
            zq_db_srf(&s);
        }
    }
}

TEST_F(ZqSrfGeom, ClosestPointLandsOnTheFoot)
{
    zq_surface* s = o_srf_geom_random_srf(PLAIN, 41);
    std::vector<Pt> d = o_srf_geom_eval(s, 1.3, 0.6, 1);
    Pt N = {d[1][1] * d[2][2] - d[1][2] * d[2][1], d[1][2] * d[2][0] - d[1][0] * d[2][2],
            d[1][0] * d[2][1] - d[1][1] * d[2][0]};
    double len = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    // Lifted 1e-3 along the normal, the point still has its foot at the starting parameters (1.3,
    // 0.6), which the search must recover.
    Pt P = d[0];
    for (int k = 0; k < 3; ++k)
        P[k] += 1e-3 * N[k] / len;
    double uv[2] = {-1, -1};
    EXPECT_EQ(zq_close_point(ob(s), P.data(), uv), 0);
    EXPECT_NEAR(uv[0], 1.3, 1e-7);
    EXPECT_NEAR(uv[1], 0.6, 1e-7);
    zq_db_srf(&s);
}

std::vector<std::vector<double>>& o_srf_geom_shown()
{
    // The display callback has no argument for user data, so the pieces are collected in this
    // shared list; a test clears it before drawing.
    static std::vector<std::vector<double>> s;
    return s;
}

int o_srf_geom_show(int count, double* points)
{
    // Each control point arrives as four values, the weight last, and is copied into the list.
    o_srf_geom_shown().emplace_back(points, points + 4 * count);
    return 0;
}

TEST_F(ZqSrfGeom, DisplayDrawsInteriorIsoCurvesAndTheBoundary)
{
    zq_surface* s = o_srf_geom_random_srf(POLY, 12);  // 2 by 2 spans
    zq_display_callback = o_srf_geom_show;
    o_srf_geom_shown().clear();
    EXPECT_EQ(zq_display(ob(s)), 0);
    // Reset ahead of the ASSERT below, so an early exit cannot leave the callback installed for
    // later tests.
    zq_display_callback = nullptr;
    // One interior line each way (2 spans each), then the four edges
    // (2 spans each): 12 Bezier pieces, each starting on the surface.
    ASSERT_EQ(o_srf_geom_shown().size(), 12u);
    // In drawing order, two pieces each: the lines u = 1 and v = 1, then the edges u = 0, v = 0, u
    // = 2 and v = 1.5.
    const double starts[12][2] = {{1, 0}, {1, 1}, {0, 1}, {1, 1}, {0, 0},   {0, 1},
                                  {0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1.5}, {1, 1.5}};
    for (size_t k = 0; k < 12; ++k) {
        const std::vector<double>& piece = o_srf_geom_shown()[k];
        Pt first = {piece[0] / piece[3], piece[1] / piece[3], piece[2] / piece[3]};
        o_srf_geom_expect_near(first, o_srf_geom_point(s, starts[k][0], starts[k][1]), 1e-12);
    }
    EXPECT_EQ(zq_display(ob(s)), -1);  // no callback
    zq_db_srf(&s);
}

TEST_F(ZqSrfGeom, BuiltSurfacesCheckValid)
{
    for (Storage rat : {POLY, PLAIN, HOM}) {
        zq_surface* s = o_srf_geom_random_srf(rat, 50);
        EXPECT_EQ(zq_check(ob(s)), 0);
        zq_db_srf(&s);
    }
}

}  // namespace
