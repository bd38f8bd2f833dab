/*
 * Tests the nearest-point searches on splines, curves and surfaces, mostly against a brute-force
 * reference. Fixtures build random geometry from a seeded generator, and a query point then goes
 * both to the search and to dense_min, which samples the squared distance and polishes the best
 * sample. The two answers are compared by distance and by the points they land on. Other tests use
 * geometry whose foot is known beforehand, or call the power-form, single-patch and Newton
 * routines directly. Geometry is released at the end of each test that builds it, and the release
 * call depends on how it was obtained.
 */
#include "zq_bs_fixture.h"
#include "zq_srf_fixture.h"
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_cls_pt.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_srf_basis.h"
#include "Components/ZQ/src/zq_srf_iso.h"
#include "Components/ZQ/src/zq_vec.h"

#include <array>
#include <cmath>
#include <functional>
#include <random>

namespace {

class ZqClsPt : public ZqTest {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts from this seed
    // whatever ran before it. Adding, removing or reordering draws within a test changes all the
    // geometry and query points drawn after that place.
    std::mt19937 rng_{20261213};

    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
};

// Knots of n spans of degree m: clamped on [0, n], or uniform with the
// domain [0, n] for periodic data.
std::vector<double> knots_of(int m, int n, bool periodic)
{
    // The list holds n + 2m - 1 knots, which suits n + m control points. For m = 2 and n = 3 the
    // clamped form is 0 0 1 2 3 3 and the periodic one is -1 0 1 2 3 4; in both, the domain starts
    // at index m - 1.
    std::vector<double> k;
    for (int i = 0; i < n + 2 * m - 1; ++i)
        k.push_back(periodic ? i - (m - 1) : std::min(std::max(i - (m - 1), 0), n));
    return k;
}

// A control point as stored for the rational flag.
void push_point(std::vector<double>& out, const double* X, double w, int rat)
{
    // A negative flag stores coordinates multiplied by the weight, a positive one stores them
    // plain with the weight behind, and zero stores no weight. The point (10, 10, 0) with weight
    // 40 becomes 400 400 0 40, or 10 10 0 40, or 10 10 0.
    for (int x = 0; x < 3; ++x)
        out.push_back(rat < 0 ? X[x] * w : X[x]);
    if (rat != 0)
        out.push_back(w);
}

// The best of a dense sampling of f over [lo, hi] (one or two parameters),
// refined locally by a shrinking pattern search.
double dense_min(const std::function<double(const double*)>& f, int params, const double* lo, const double* hi,
                 int samples, double* best)
{
    double d = INFINITY, p[2];
    // With one parameter the inner loop runs once and p[1] stays 0, so lo[1] and hi[1] are not
    // read and callers may pass arrays of length one.
    for (int i = 0; i <= samples; ++i)
        for (int j = 0; j <= (params == 2 ? samples : 0); ++j) {
            p[0] = lo[0] + (hi[0] - lo[0]) * i / samples;
            p[1] = params == 2 ? lo[1] + (hi[1] - lo[1]) * j / samples : 0.0;
            double e = f(p);
            if (e < d) {
                d = e;
                best[0] = p[0];
                best[1] = p[1];
            }
        }
    // The pattern search starts with a step of one sample spacing, so it can reach the
    // neighbouring samples. It finds a local minimum only: the sampling must already have hit the
    // right valley.
    double h[2] = {(hi[0] - lo[0]) / samples, params == 2 ? (hi[1] - lo[1]) / samples : 0.0};
    while (h[0] > 1e-13 * (hi[0] - lo[0])) {
        bool moved = false;
        // k / 2 picks the parameter and k % 2 the sign, giving +u, -u, +v, -v. Each trial starts
        // from the current best, so a gain in one direction is used at once by the next.
        for (int k = 0; k < 2 * params; ++k) {
            double q[2] = {best[0], best[1]};
            q[k / 2] += (k % 2 ? -1 : 1) * h[k / 2];
            // Clamping keeps trials inside the domain, so a minimum on an end or edge can be
            // reached exactly.
            q[k / 2] = std::min(std::max(q[k / 2], lo[k / 2]), hi[k / 2]);
            double e = f(q);
            if (e < d) {
                d = e;
                best[0] = q[0];
                best[1] = q[1];
                moved = true;
            }
        }
        // Steps shrink only after a round without gain. Both halve together, which is why testing
        // h[0] alone is enough to end the loop.
        if (!moved)
            h[0] /= 2, h[1] /= 2;
    }
    return d;
}

// Squared distance from P to the spline at t. A failed evaluation counts as infinitely far, so
// dense_min can never choose it.
double bs_d2(zq_spline* bs, double t, const double* P)
{
    double S[4];
    return bs_point(bs, t, S) == 0 ? zq_v_dist2(S, P, 3) : INFINITY;
}

// Surface counterpart of bs_d2. Here any result that is not negative counts as a successful
// evaluation, not just zero.
double srf_d2(zq_surface* s, const double* uv, const double* P)
{
    double S[4];
    return zq_eval_srf_0(uv[0], uv[1], s, S) >= 0 ? zq_v_dist2(S, P, 3) : INFINITY;
}

// --- curves -------------------------------------------------------------

struct bs_case {
    // Degree, span count and the rational flag as push_point reads it.
    int m, n, rat;
    bool periodic;
};

class ZqClsPtBs : public ZqClsPt {
protected:
    // Scatters n + m control points around the z axis at random radii. The caller checks the
    // result for null and releases it.
    zq_spline* random_bs(const bs_case& c)
    {
        std::vector<double> pts;
        int count = c.n + c.m;
        std::vector<std::array<double, 4>> ctl(count);
        for (int i = 0; i < count; ++i) {
            // A periodic spline repeats its first m control points at the end. With m = 3 and n =
            // 6 there are nine points, and points 6, 7 and 8 copy 0, 1 and 2, weights included.
            int k = c.periodic ? i % c.n : i;
            if (c.periodic && i >= c.n) {
                ctl[i] = ctl[k];
            } else {
                // Periodic data divides the full turn by n, so the copies continue the circle
                // evenly. Open data divides by the full count and stops one step short of closing.
                double a = 2 * M_PI * i / (c.periodic ? c.n : count);
                ctl[i] = {std::cos(a) * uniform(1, 3), std::sin(a) * uniform(1, 3), uniform(-1, 1),
                          c.rat ? uniform(0.5, 2) : 1.0};
            }
            push_point(pts, ctl[i].data(), ctl[i][3], c.rat);
        }
        return make_bs(3, c.m, c.rat, c.periodic ? 2 : 0, knots_of(c.m, c.n, c.periodic), pts);
    }

    // Our answer is never farther than the dense reference and lands on its
    // point.
    void expect_as_dense(zq_spline* bs, const double* P)
    {
        // The starting values lie outside any valid answer, so the checks below notice if the
        // search leaves t or status unwritten.
        double t = -99.0, ref[2], lo[1] = {*bs->node0->t}, hi[1] = {*bs->noden->t};
        int status = -1;
        ASSERT_EQ(zq_cls_pt_bs(bs, P, &t, &status), 1);
        EXPECT_EQ(status, 0);
        double want = dense_min([&](const double* p) { return bs_d2(bs, p[0], P); }, 1, lo, hi, 4000, ref);
        double got = bs_d2(bs, t, P);
        EXPECT_LE(std::sqrt(got), std::sqrt(want) + ZQ_tol_dist) << "t " << t << " ref " << ref[0];
        double S[4], R[4];
        // Points are compared, not parameters, because different parameters can give the same
        // point, as both ends of a periodic spline do.
        bs_point(bs, t, S);
        bs_point(bs, ref[0], R);
        EXPECT_LT(std::sqrt(zq_v_dist2(S, R, 3)), 1e-6);
    }
};

TEST_F(ZqClsPtBs, MatchesDenseSamplingOnRandomSplines)
{
    const bs_case cases[] = {
        {3, 1, 0, false}, {3, 4, 0, false},  {2, 6, 0, false}, {3, 14, 0, false},  // 14 spans: heap scratch
        {1, 4, 0, false}, {1, 3, 1, false},  // polylines: feet inside their segments
        {3, 5, 1, false}, {2, 4, -1, false}, {3, 6, 0, true},  {2, 5, 1, true},   {3, 7, -1, true},
    };
    for (const bs_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "m " << c.m << " n " << c.n << " rat " << c.rat << " periodic "
                                        << c.periodic);
        zq_spline* bs = random_bs(c);
        ASSERT_NE(bs, nullptr);
        for (int q = 0; q < 8; ++q) {
            double P[3] = {uniform(-4, 4), uniform(-4, 4), uniform(-2, 2)};
            expect_as_dense(bs, P);
        }
        zq_db_bs(&bs);
    }
}

// Stored homogeneously, the heavy first point lies far out; a box built
// from the stored points would rank the first span behind the second, whose
// nearest point then prunes it.
TEST_F(ZqClsPtBs, BoxesDivideHomogeneousPointsByTheirWeight)
{
    std::vector<double> pts;
    // The first point is stored as (400, 400, 0) with weight 40. From stored values the first
    // span's box would begin at x = 30, 20 away from P, while the second span's box contains P.
    // After division the first box spans 10 to 40 in x and y and contains P too.
    const double X[5][3] = {{10, 10, 0}, {40, 40, 0}, {30, 10, 0}, {10, 12, 0}, {0, 30, 0}};
    const double w[5] = {40, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i)
        push_point(pts, X[i], w[i], -1);
    zq_spline* bs = make_bs(3, 2, -1, 0, {0, 0, 1, 2, 3, 3}, pts);
    ASSERT_NE(bs, nullptr);
    const double P[3] = {10, 10.5, 0};
    double t = -1.0;
    int status = 0;
    ASSERT_EQ(zq_cls_pt_bs(bs, P, &t, &status), 1);
    // The clamped curve starts at (10, 10, 0), only 0.5 from P, so the foot must lie early in the
    // first span.
    EXPECT_LT(t, 0.5);
    expect_as_dense(bs, P);
    zq_db_bs(&bs);
}

TEST_F(ZqClsPtBs, CurveSearchLeavesTheWinningSplineCurrent)
{
    std::vector<zq_spline*> parts;
    for (int i = 0; i < 12; ++i) {
        zq_spline* bs = random_bs({2, 1, 0, false});
        // The splines are not rational, so Pw[0] is the plain x coordinate and adding to it moves
        // the whole spline. The steps of 3 spread the twelve splines along x, and the query range
        // of -3 to 36 covers them all.
        for (zq_cnd* c = bs->node0; c; c = c->next)
            c->Pw[0] += 3.0 * i;
        parts.push_back(bs);
    }
    zq_curve* crv = zq_bld_crv(3);
    int n = (int)parts.size();
    // Links the splines into a closed ring in both directions. Adding n - 1 rather than
    // subtracting 1 keeps the index from going negative: for i = 0 it gives 11.
    for (int i = 0; i < n; ++i) {
        parts[i]->next = parts[(i + 1) % n];
        parts[i]->prev = parts[(i + n - 1) % n];
    }
    crv->bs0 = parts[0];
    zq_set_nbs(crv);
    for (int q = 0; q < 6; ++q) {
        double P[3] = {uniform(-3, 36), uniform(-4, 4), uniform(-2, 2)};
        double best = INFINITY, R[4];
        for (zq_spline* bs : parts) {
            double lo[1] = {0}, hi[1] = {1}, ref[2];
            best = std::min(best, dense_min([&](const double* p) { return bs_d2(bs, p[0], P); }, 1, lo, hi, 2000, ref));
        }
        double t = -1;
        int status = 7;
        ASSERT_EQ(zq_cls_pt_crv(crv, P, &t, &status), 1);
        EXPECT_EQ(status, 0);
        // Every part has the domain [0, 1], so t alone does not identify a point. It is meaningful
        // only on the spline the search left in crv->bs.
        ASSERT_EQ(bs_point(crv->bs, t, R), 0);
        EXPECT_LE(std::sqrt(zq_v_dist2(R, P, 3)), std::sqrt(best) + 1e-9);
    }
    zq_db_crv(&crv);
}

// A hook's candidates replace the defaults; -1 asks for them.
int half_only(zq_spline*, int value, double** cand)
{
    // The caller receives the address of this value and reads it after the hook has returned, so
    // it must be static.
    static double half = 0.5;
    if (value == 0)
        return -1;
    *cand = &half;
    return 1;
}

TEST_F(ZqClsPtBs, PowerSpanCandidates)
{
    // Evenly spaced control points make this a straight line with x = 2s for s in 0..1. The foot
    // of (1.5, 1, 0) is therefore s = 0.75 at squared distance 1.
    zq_spline* bs = make_bs(3, 2, 0, 0, {0, 0, 2, 2}, {0, 0, 0, 1, 0, 0, 2, 0, 0});
    zq_spline* bez = zq_bs_sp_to_Bez(bs, NULL);
    ASSERT_NE(bez, nullptr);
    ASSERT_NE(zq_bs_Bez_to_pow(bez), nullptr);
    bez->ctype = ZQ_POWER01;
    const double P[3] = {1.5, 1, 0};
    // A negative best means that none is set yet, so the first candidate is accepted whatever its
    // distance.
    double best = -2.0, s = -1.0;
    EXPECT_EQ(zq_cls_pow(bez, half_only, 0, P, &best, &s), 1);
    EXPECT_NEAR(s, 0.75, 1e-12);
    EXPECT_NEAR(best, 1.0, 1e-12);
    // Only strictly nearer candidates replace a set best.
    EXPECT_EQ(zq_cls_pow(bez, half_only, 1, P, &best, &s), 0);
    EXPECT_NEAR(s, 0.75, 1e-12);
    // At s = 0.5 the squared distance is 0.25 + 1 = 1.25, which lost to the 1.0 found before. With
    // best reset, the same candidate wins.
    best = -2.0;
    EXPECT_EQ(zq_cls_pow(bez, half_only, 1, P, &best, &s), 1);
    EXPECT_EQ(s, 0.5);
    // Beyond the end: the end itself.
    const double far[3] = {5, 1, 0};
    EXPECT_EQ(zq_cls_pt_pow(bez, far, &s), 1);
    EXPECT_EQ(s, 1.0);
    EXPECT_EQ(zq_min_dist_f(bez, 0, nullptr), -1);
    // The span from the Bezier conversion goes back through zq_Bez_ret, while the spline from
    // make_bs is released with zq_db_bs.
    zq_Bez_ret(&bez);
    zq_db_bs(&bs);
}

TEST_F(ZqClsPtBs, BadArgumentsFindNothing)
{
    // Status must be cleared to 0 even when nothing is found, whereas t and best must keep the
    // values given here.
    double t = 3.0, best = -2.0;
    int status = 5;
    const double P[3] = {0, 0, 0};
    EXPECT_EQ(zq_cls_pt_bs(nullptr, P, &t, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(zq_cls_bs(nullptr, zq_min_dist_f, 0, P, &best, &t, &status), 0);
    EXPECT_EQ(zq_cls_pt_crv(nullptr, P, &t, &status), 0);
    EXPECT_EQ(t, 3.0);
    EXPECT_EQ(best, -2.0);
}

// --- surfaces -----------------------------------------------------------

struct srf_case {
    int mu, mv, nu, nv, rat;
    bool periodic_u, collapsed;
};

class ZqClsPtSrf : public ZqClsPt {
protected:
    // A wavy sheet, or a wavy tube when periodic in u; collapsed: the v-min
    // row meets in one point.
    zq_surface* random_srf(const srf_case& c)
    {
        int cu = c.nu + c.mu, cv = c.nv + c.mv;
        std::vector<std::array<double, 4>> ctl(cu * cv);
        for (int j = 0; j < cv; ++j)
            for (int i = 0; i < cu; ++i) {
                // Control points are stored row by row with u running fastest, so wrapping in u
                // copies from nu places earlier in the same row, which is already filled.
                std::array<double, 4>& X = ctl[j * cu + i];
                if (c.periodic_u && i >= c.nu) {
                    X = ctl[j * cu + i - c.nu];
                    continue;
                }
                double w = c.rat ? uniform(0.5, 2) : 1.0;
                if (c.periodic_u) {
                    double a = 2 * M_PI * i / c.nu, r = uniform(1.5, 2.5);
                    X = {r * std::cos(a), r * std::sin(a), j + uniform(-0.3, 0.3), w};
                } else {
                    X = {i + uniform(-0.3, 0.3), j + uniform(-0.3, 0.3), uniform(-1, 1), w};
                }
                // This comes after the random placement so that it overrides it. The weights may
                // still differ: a rational row whose points all coincide gives that one point for
                // any positive weights.
                if (c.collapsed && j == 0)
                    X = {1, -1, 0, w};
            }
        std::vector<double> pts;
        for (const auto& X : ctl)
            push_point(pts, X.data(), X[3], c.rat);
        zq_surface* s =
            make_srf(3, c.mu, c.mv, c.rat, c.rat, knots_of(c.mu, c.nu, c.periodic_u), knots_of(c.mv, c.nv, false), pts);
        // The form is set afterwards because make_srf is given only knots and points. The null
        // check lets the caller's own assertion report a failed build.
        if (s && c.periodic_u)
            s->formu = 2;
        return s;
    }

    void expect_as_dense(zq_surface* s, const double* P)
    {
        double uv[2] = {-99, -99}, ref[2];
        int status = -1;
        ASSERT_EQ(zq_cls_pt_srf(s, P, uv, &status), 1);
        EXPECT_EQ(status, 0);
        double lo[2] = {zq_srf_u0(s), zq_srf_v0(s)}, hi[2] = {zq_srf_u1(s), zq_srf_v1(s)};
        // 60 steps each way give 61 x 61 = 3721 samples, far coarser per direction than for
        // curves, so the refinement in dense_min does more of the work.
        double want = dense_min([&](const double* p) { return srf_d2(s, p, P); }, 2, lo, hi, 60, ref);
        double got = srf_d2(s, uv, P);
        EXPECT_LE(std::sqrt(got), std::sqrt(want) + ZQ_tol_dist)
            << "uv " << uv[0] << " " << uv[1] << " ref " << ref[0] << " " << ref[1];
        double S[4], R[4];
        zq_eval_srf_0(uv[0], uv[1], s, S);
        zq_eval_srf_0(ref[0], ref[1], s, R);
        // The distance is the strict check: where it is nearly flat along the
        // surface (P near a centre of curvature) the point settles more loosely.
        EXPECT_LT(std::sqrt(zq_v_dist2(S, R, 3)), 1e-3);
    }
};

TEST_F(ZqClsPtSrf, MatchesDenseSamplingOnRandomSurfaces)
{
    const srf_case cases[] = {
        {3, 3, 1, 1, 0, false, false}, {3, 3, 3, 2, 0, false, false},  {2, 3, 6, 5, 0, false, false},  // 30 patches
        {3, 2, 2, 3, 1, false, false}, {2, 2, 3, 3, -1, false, false}, {3, 3, 4, 2, 0, true, false},
        {2, 3, 5, 2, 1, true, false},  {3, 3, 2, 2, 0, false, true},   {3, 2, 3, 2, -1, false, true},
    };
    for (const srf_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "degrees " << c.mu << "," << c.mv << " spans " << c.nu << "," << c.nv
                                        << " rat " << c.rat << " periodic " << c.periodic_u << " collapsed "
                                        << c.collapsed);
        zq_surface* s = random_srf(c);
        ASSERT_NE(s, nullptr);
        double lo[3], hi[3];
        for (int x = 0; x < 3; ++x)
            lo[x] = INFINITY, hi[x] = -INFINITY;
        for (zq_snode* row = s->node0; row; row = row->vnext)
            for (zq_snode* n = row; n; n = n->unext)
                for (int x = 0; x < 3; ++x) {
                    // Homogeneous coordinates are divided by their weight so that the box is in
                    // real space. Query points are then drawn from that box widened by 1 on each
                    // side.
                    double X = c.rat < 0 ? n->Pw[x] / n->Pw[3] : n->Pw[x];
                    lo[x] = std::min(lo[x], X), hi[x] = std::max(hi[x], X);
                }
        for (int q = 0; q < 6; ++q) {
            double P[3];
            for (int x = 0; x < 3; ++x)
                P[x] = uniform(lo[x] - 1, hi[x] + 1);
            expect_as_dense(s, P);
        }
        zq_db_srf(&s);
    }
}

// The patch search starts the Newton projection from the best point of a
// degree by degree grid of iso-curves and answers where it settles, not the
// grid point.
TEST_F(ZqClsPtSrf, PatchSearchKeepsTheRefinedFoot)
{
    // Reseeding fixes one particular surface and query point. The surface must be built before P
    // is drawn, or both become a different case.
    rng_.seed(1522);
    zq_surface* s = random_srf({2, 3, 1, 1, 1, false, false});
    ASSERT_NE(s, nullptr);
    double P[3];
    for (double& x : P)
        x = uniform(-1, 4);
    double uv[2] = {-1, -1}, d2 = -1, ref[2];
    ASSERT_EQ(zq_cls_pt_Bezs(s, 0, P, uv, &d2), 1);
    const double lo[2] = {0, 0}, hi[2] = {1, 1};
    double want = dense_min([&](const double* p) { return srf_d2(s, p, P); }, 2, lo, hi, 60, ref);
    // The returned distance is checked first, then the distance evaluated again at uv, so a d2 and
    // a uv that belong to different points cannot pass.
    EXPECT_NEAR(std::sqrt(d2), std::sqrt(want), ZQ_tol_dist);
    EXPECT_NEAR(std::sqrt(srf_d2(s, uv, P)), std::sqrt(want), ZQ_tol_dist);
    zq_db_srf(&s);
}

// Just past the end of the last u span, the answer is the end knot itself.
TEST_F(ZqClsPtSrf, AnswersNearTheDomainEndSnapToIt)
{
    zq_surface* s = random_srf({3, 3, 2, 2, 0, false, false});
    ASSERT_NE(s, nullptr);
    double S[4], N[3];
    ASSERT_GE(zq_eval_srf_0_n(2.0, 0.7, s, S, N), 0);
    double Su[3], Sv[3];
    zq_eval_srf_1(2.0, 0.7, s, S, Su, Sv);
    // A point beyond the u-max edge along the outward tangent.
    double P[3];
    // AmbB computes A - b * B, so the negative factor moves P forward by 0.5 along the unit u
    // tangent, off the end of the domain [0, 2].
    zq_V_AmbB(S, -0.5 / zq_v_len(Su, 3), Su, P, 3);
    double uv[2];
    int status = 0;
    ASSERT_EQ(zq_cls_pt_srf(s, P, uv, &status), 1);
    // Exact equality is intended: a value that merely comes close to the end knot must fail.
    EXPECT_EQ(uv[0], 2.0);
    zq_db_srf(&s);
}

TEST_F(ZqClsPtSrf, NewtonRefinementFromAStart)
{
    zq_surface* s = random_srf({3, 3, 2, 2, 0, false, false});
    ASSERT_NE(s, nullptr);
    double S[4], Su[3], Sv[3], N[3];
    zq_eval_srf_1(1.3, 0.6, s, S, Su, Sv);
    zq_V_AxB(Su, Sv, N);
    double P[3];
    // P sits 0.05 from S along the surface normal, so its foot is S itself, at (1.3, 0.6). The
    // small offset and a start only 0.05 away in u and v keep Newton near that foot.
    zq_V_AmbB(S, 0.05 / zq_v_len(N, 3), N, P, 3);
    double u = 1.25, v = 0.65, Q[3];
    ASSERT_EQ(zq_cls_pt_srf_uv(s, P, &u, &v, Q, -1.0), 1);
    EXPECT_NEAR(u, 1.3, 1e-6);
    EXPECT_NEAR(v, 0.6, 1e-6);
    EXPECT_LT(std::sqrt(zq_v_dist2(Q, S, 3)), 1e-6);
    zq_db_srf(&s);
}

// The alternating iteration on a patch in absolute power form works in
// 0..1 and hands back absolute parameters and the POWER type; each half
// pass is exact on its iso-curve, so it never ends farther than it began.
TEST_F(ZqClsPtSrf, AlternatingIterationOnAbsolutePowerPatch)
{
    zq_surface* s = random_srf({2, 2, 1, 1, 0, false, false});
    ASSERT_NE(s, nullptr);
    *s->noden->u = 2.0;
    *s->noden->v = 2.0;
    // The end knots were moved to 2 before this conversion, so absolute parameters are twice the
    // 0..1 ones and mixing up the two scales shows.
    ASSERT_NE(zq_srf_Bez_to_pow(s), nullptr);
    s->stype = ZQ_POWER01;
    const double P[3] = {1.0, 1.0, 3.0};
    double grid_uv[2], grid_d2;
    // A single line in a direction lies on its minimum edge.
    ASSERT_EQ(zq_dm_pows_pt_grd(s, P, 1, 1, grid_uv, &grid_d2), 1);
    EXPECT_TRUE(grid_uv[0] == 0.0 || grid_uv[1] == 0.0);
    ASSERT_EQ(zq_dm_pows_pt_grd(s, P, 3, 3, grid_uv, &grid_d2), 1);
    s->stype = ZQ_POWER;
    // The grid answered in 0..1 while the iteration expects absolute parameters, hence the factor
    // 2: a grid value of 0.5 starts at 1.0.
    double uv[2] = {2 * grid_uv[0], 2 * grid_uv[1]}, d2 = -1;
    EXPECT_EQ(zq_dm_pows_pt_it(s, P, 1e-9, 200, uv, &d2), 1);
    EXPECT_EQ(s->stype, ZQ_POWER);
    EXPECT_LE(d2, grid_d2 + 1e-12);
    for (double x : uv) {
        EXPECT_GE(x, 0.0);
        EXPECT_LE(x, 2.0);
    }
    s->stype = ZQ_POWER01;
    double S[4];
    // Evaluating in 0..1 again means halving uv. Fixing u gives a curve in v, whose point at uv[1]
    // / 2 must lie at the distance the iteration reported.
    zq_spline* iso = zq_bs_pow_u(uv[0] / 2, s, NULL);
    ASSERT_NE(iso, nullptr);
    // The evaluator writes its point through cp into S, so S must outlive the call.
    zq_cpoint cp{NULL, NULL, S};
    ASSERT_EQ(zq_eval_pow(uv[1] / 2, 0, iso, &cp), 0);
    EXPECT_NEAR(zq_v_dist2(S, P, 3), d2, 1e-9);
    zq_Bez_ret(&iso);
    zq_db_srf(&s);
}

}  // namespace
