/*
 * Checks the bounding shapes of curve pieces (caps: an axis with a length and radius) and of
 * surface patches (cakes: a slab in its own frame). Curves and patches are built from rows of
 * points, bounded, and then sampled by separate evaluators written here, and the samples must lie
 * inside the bound. Storage is varied between non-rational, plain rational and homogeneous, since
 * bounds must describe the actual points and not their weighted coordinates. Other cases cover
 * degenerate geometry, tolerances and the error codes for input that cannot be bounded.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_cake.h"
#include "Components/ZQ/src/zq_cap.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

using ZqCap = ZqTest;
using Vec = std::vector<double>;
using CapRows = std::vector<Vec>;

// A one-span Bezier curve on [t0, t1] with the given points (with their
// weight when rat is not 0), stored as given.
zq_spline* bezier(int dim, int rat, const CapRows& points, double t0 = 0.0, double t1 = 1.0)
{
    int m = (int)points.size() - 1;
    // The knots at each end share one value, so writing through node0 and noden below moves the
    // entire clamped end to t0 or t1.
    zq_spline* bs = zq_bld_bs_kn(dim, nullptr, nullptr, 0, m, 1, rat, 0, 1);
    *bs->node0->t = t0;
    *bs->noden->t = t1;
    zq_cnd* p = bs->node0;
    for (const Vec& P : points) {
        for (size_t x = 0; x < P.size(); ++x)
            p->Pw[x] = P[x];
        p = p->next;
    }
    return bs;
}

// The curve point at relative s by de Casteljau on homogeneous points.
Vec curve_point(const CapRows& points, int dim, int rat, double s)
{
    // Works on a copy brought to homogeneous form: non-rational points gain a weight of 1, plain
    // rational ones are multiplied by their weight, and homogeneous ones (rat below 0) are used as
    // they are.
    CapRows H = points;
    for (Vec& P : H) {
        if (!rat)
            P.push_back(1.0);
        else if (rat > 0)
            for (int x = 0; x < dim; ++x)
                P[x] *= P[dim];
    }
    // Each round blends neighbouring points and shortens the row by one, so after m rounds H[0]
    // holds the curve point. The weight is blended too and divided out at the end.
    int m = (int)H.size() - 1;
    for (int k = 1; k <= m; ++k)
        for (int i = 0; i <= m - k; ++i)
            for (int x = 0; x <= dim; ++x)
                H[i][x] = (1 - s) * H[i][x] + s * H[i + 1][x];
    Vec P(dim);
    for (int x = 0; x < dim; ++x)
        P[x] = H[0][x] / H[0][dim];
    return P;
}

TEST_F(ZqCap, StraightAndDegeneratePieces)
{
    zq_spline* line = bezier(3, 0, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
    double params[2] = {0.0, 1.0};
    zq_cap cap;
    // Starts nonzero, so the 0 checked below must have been written by the call.
    int err = 7;
    zq_Bez_caps(line, 1, params, &cap, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(cap.radius, 0.0, 1e-15);
    EXPECT_NEAR(cap.bend, 0.0, 1e-15);
    EXPECT_NEAR(cap.length, std::sqrt(18.0), 1e-14);
    EXPECT_NEAR(cap.axis[0], std::sqrt(0.5), 1e-15);
    zq_db_bs(&line);

    // Start and end coincide, so the chord gives no direction and the axis falls back to x.
    zq_spline* loop = bezier(2, 0, {{1, 1}, {3, 2}, {1, 1}});
    zq_Bez_caps(loop, 1, params, &cap, &err);
    EXPECT_EQ(cap.length, 0.0);
    EXPECT_EQ(cap.radius, 0.0);
    EXPECT_EQ(cap.axis[0], 1.0);
    EXPECT_EQ(cap.axis[1], 0.0);
    zq_db_bs(&loop);
}

TEST_F(ZqCap, PieceTurningBackCoversItsOvershoot)
{
    // The middle point projects to 3 on an axis of length 2.
    zq_spline* q = bezier(2, 0, {{0, 0}, {3, 1}, {2, 0}});
    double params[2] = {0.0, 1.0};
    zq_cap cap;
    int err = 0;
    zq_Bez_caps(q, 1, params, &cap, &err);
    EXPECT_EQ(cap.bend, 3.0);
    // The curve has x = 6s - 4s^2, which peaks at 2.25 for s = 0.75, beyond its end point at 2. A
    // cap that stopped at the end of the chord would miss that part.
    EXPECT_GE(cap.start[0] + cap.length, 3.0 - 1e-14);
    for (double s = 0; s <= 1.0; s += 0.05) {
        Vec P = curve_point({{0, 0}, {3, 1}, {2, 0}}, 2, 0, s);
        EXPECT_TRUE(zq_q_pt_on_cap(&cap, P.data(), 1e-12, 2)) << s;
    }
    zq_db_bs(&q);
}

TEST_F(ZqCap, PiecesBoundTheirArcs)
{
    // A rational cubic in 3-D stored plain and homogeneous, on [2, 6].
    CapRows plain = {{0, 0, 0, 1}, {1, 2, 1, 0.5}, {3, 2, -1, 2}, {4, 0, 0, 1}};
    // Same curve in the other storage: the coordinates are multiplied by the weight and the weight
    // itself is kept.
    CapRows hom = plain;
    for (Vec& P : hom)
        for (int x = 0; x < 3; ++x)
            P[x] *= P[3];
    for (int rat : {1, -1}) {
        SCOPED_TRACE(rat);
        zq_spline* c = bezier(3, rat, rat > 0 ? plain : hom, 2.0, 6.0);
        // Four parameters bound three pieces, and they are given in the spline's own range [2, 6],
        // not relative to it.
        double params[4] = {2.4, 3.0, 4.8, 6.0};
        zq_cap caps[3];
        int err = 0;
        zq_Bez_caps(c, 3, params, caps, &err);
        ASSERT_EQ(err, 0);
        for (int k = 0; k < 3; ++k) {
            // Converts the piece's ends to the relative parameter of curve_point; the four values
            // become 0.1, 0.25, 0.7 and 1.
            double f = (params[k] - 2.0) / 4.0, h = (params[k + 1] - 2.0) / 4.0;
            EXPECT_LT(caps[k].bend, 1.0);
            for (int i = 0; i <= 20; ++i) {
                Vec P = curve_point(plain, 3, 1, f + (h - f) * i / 20.0);
                EXPECT_TRUE(zq_q_pt_on_cap(&caps[k], P.data(), 1e-12, 3)) << k << " " << i;
            }
        }
        zq_db_bs(&c);
    }
}

TEST_F(ZqCap, ToleranceDecidesNearPoints)
{
    // The axis runs along x from 0 to 2 with radius 0.5.
    zq_cap cap = {{0, 0, 0}, {1, 0, 0}, 2.0, 0.5, 0.0};
    // The ends are round. (-0.3, 0.5) lies sqrt(0.34), about 0.583, from the start, so it is
    // outside radius 0.5 but inside 0.6; (2.6, 0) lies 0.6 past the end and needs a tolerance of
    // at least 0.1.
    struct Case {
        double P[3];
        double tol;
        int on;
    } cases[] = {
        {{1, 0.6, 0}, 0.0, 0},    {{1, 0.6, 0}, 0.11, 1},                            // beside the axis
        {{-0.3, 0.5, 0}, 0.0, 0}, {{-0.3, 0.5, 0}, 0.1, 1},                          // behind the start
        {{2.4, 0, 0}, 0.0, 1},    {{2.6, 0, 0}, 0.0, 0},    {{2.6, 0, 0}, 0.11, 1},  // past the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(zq_q_pt_on_cap(&cap, c.P, c.tol, 3), c.on) << c.P[0] << " " << c.P[1] << " " << c.tol;
    // Given no target, the copy is allocated, and the caller releases it with zq_db_cap, which
    // also clears the pointer.
    zq_cap* copy = zq_cap_copy(&cap, NULL, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->length, 2.0);
    EXPECT_EQ(copy->axis[0], 1.0);
    zq_db_cap(&copy);
    EXPECT_EQ(copy, nullptr);
}

// Filled by the replacement error hook below, so a test can see which routine reported which code.
int last_code, last_routine;
void record_error(int routine, int code, int, int, int*)
{
    last_routine = routine;
    last_code = code;
}

TEST_F(ZqCap, ZeroWeightAndOversizePiecesFail)
{
    // The hook is global, so the old one is saved here and put back at the end; otherwise later
    // tests would report into record_error.
    void (*old)(int, int, int, int, int*) = zq_error;
    zq_error = record_error;
    // The middle weight is 0, so that control point has no finite position to bound.
    zq_spline* c = bezier(2, 1, {{0, 0, 1}, {1, 1, 0}, {2, 0, 1}});
    double params[2] = {0.0, 1.0};
    zq_cap cap;
    int err = 0;
    zq_Bez_caps(c, 1, params, &cap, &err);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(last_routine, 5010);
    EXPECT_EQ(last_code, 2);
    zq_db_bs(&c);

    // Beyond the work table's degree or the cap's 3 coordinates.
    CapRows many(ZQ_CAP_MAX_DEG + 2, Vec{0.0, 0.0});
    // Two more points than ZQ_CAP_MAX_DEG make a degree one above the limit.
    zq_spline* big = bezier(2, 0, many);
    zq_Bez_caps(big, 1, params, &cap, &err);
    EXPECT_EQ(err, 3);
    zq_db_bs(&big);
    zq_spline* wide = bezier(4, 0, {{0, 0, 0, 0}, {1, 1, 1, 1}});
    zq_Bez_caps(wide, 1, params, &cap, &err);
    EXPECT_EQ(err, 3);
    zq_db_bs(&wide);
    zq_error = old;
}

// A bi-Bezier patch on [0, 1]^2 from rows of points (v outer).
zq_surface* cap_patch(int mu, int mv, int rat, const CapRows& points)
{
    zq_surface* s = zq_bld_srf_Bez(3, 0, mu, mv, rat, rat, 0, 0);
    // k runs on across rows, so the points are listed with u fastest and v slowest.
    size_t k = 0;
    for (zq_snode* row = s->node0; row; row = row->vnext)
        for (zq_snode* n = row; n; n = n->unext, ++k)
            for (size_t x = 0; x < points[k].size(); ++x)
                n->Pw[x] = points[k][x];
    return s;
}

// The patch point at (s, r) from its homogeneous points.
Vec patch_point(const zq_surface* s, double a, double b)
{
    // The sign of the flags tells the storage: positive means plain coordinates that still need
    // their weight, negative means it is already multiplied in.
    bool rat = s->ratu || s->ratv, plain = s->ratu > 0 || s->ratv > 0;
    Vec H(4, 0.0);
    zq_snode* row = s->node0;
    for (int j = 0; j <= s->mv; ++j, row = row->vnext) {
        zq_snode* n = row;
        for (int i = 0; i <= s->mu; ++i, n = n->unext) {
            // The product of the two Bernstein polynomials, one in a for u and one in b for v.
            double f = ZQ_binom[s->mu][i] * std::pow(a, i) * std::pow(1 - a, s->mu - i) * ZQ_binom[s->mv][j] *
                       std::pow(b, j) * std::pow(1 - b, s->mv - j);
            double w = rat ? n->Pw[3] : 1.0;
            for (int x = 0; x < 3; ++x)
                H[x] += f * n->Pw[x] * (plain ? w : 1.0);
            H[3] += f * w;
        }
    }
    return {H[0] / H[3], H[1] / H[3], H[2] / H[3]};
}

TEST_F(ZqCap, FlatPatchCakeHasNoThickness)
{
    // Also stored homogeneously with unequal weights: the slab bounds the
    // points, not their weighted coordinates.
    CapRows plane = {{0, 0, 1}, {2, 0, 1}, {0.5, 1, 1}, {2.5, 1, 1}};
    CapRows hom = plane;
    double w[4] = {2, 3, 1.5, 2};
    for (int k = 0; k < 4; ++k) {
        for (double& x : hom[k])
            x *= w[k];
        // The weight is appended after the scaling loop, so it is not multiplied by itself.
        hom[k].push_back(w[k]);
    }
    for (int rat : {0, -1}) {
        SCOPED_TRACE(rat);
        zq_surface* s = cap_patch(1, 1, rat, rat ? hom : plane);
        zq_cake cake;
        ASSERT_EQ(zq_cake_Bez(s, &cake), 0);
        EXPECT_NEAR(cake.thick, 0.0, 1e-15);
        // The patch lies in the plane z = 0, and the normal may point to either side of it.
        EXPECT_NEAR(std::fabs(cake.e3[2]), 1.0, 1e-15);
        Vec P = patch_point(s, 0.3, 0.8);
        EXPECT_TRUE(zq_q_pt_on_cake(&cake, P.data(), rat ? 1e-14 : 0.0));
        // Raised 0.1 off a slab without thickness, the point must fail at tolerance 0.05 and pass
        // at 0.11.
        double above[3] = {P[0], P[1], P[2] + 0.1};
        EXPECT_FALSE(zq_q_pt_on_cake(&cake, above, 0.05));
        EXPECT_TRUE(zq_q_pt_on_cake(&cake, above, 0.11));
        zq_db_srf(&s);
    }
}

TEST_F(ZqCap, CakesBoundCurvedAndRationalPatches)
{
    // A fixed seed gives the same patches on every run with the same library, so a failure can be
    // repeated.
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), weight(0.5, 2.0);
    for (int rat : {0, 1, -1}) {
        SCOPED_TRACE(rat);
        CapRows pts;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 3; ++i) {
                // A 4 by 3 grid with unit spacing, disturbed by at most 0.3, so neighbouring
                // points keep their order in x and y.
                Vec P = {i + jitter(rng), j + jitter(rng), jitter(rng)};
                if (rat) {
                    // Weights stay between 0.5 and 2, so they are positive and the patch stays
                    // within the hull of its control points.
                    double w = weight(rng);
                    P.push_back(w);
                    if (rat < 0)
                        for (int x = 0; x < 3; ++x)
                            P[x] *= w;
                }
                pts.push_back(P);
            }
        zq_surface* s = cap_patch(3, 2, rat, pts);
        zq_cake cake;
        ASSERT_EQ(zq_cake_Bez(s, &cake), 0);
        EXPECT_EQ(s->ratu, rat) << "the caller's patch keeps its storage";
        EXPECT_GE(cake.bend, 0.0);
        EXPECT_LE(cake.bend, 1.0);
        // The step 0.125 is exact in binary, so both loops reach 1.0 and the far edges are sampled
        // too.
        for (double a = 0; a <= 1.0; a += 0.125)
            for (double b = 0; b <= 1.0; b += 0.125) {
                Vec P = patch_point(s, a, b);
                EXPECT_TRUE(zq_q_pt_on_cake(&cake, P.data(), 1e-12)) << a << " " << b;
            }
        zq_db_srf(&s);
    }
}

TEST_F(ZqCap, CakeFrameFromSvWhereSuVanishes)
{
    // Rows collapse at the middle u: u = 0.5 has Su = 0 along v = 0.5.
    zq_surface* s = cap_patch(2, 1, 0, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 2, 0}, {1, 2, 1}, {0, 2, 0}});
    zq_cake cake;
    ASSERT_EQ(zq_cake_Bez(s, &cake), 0);
    EXPECT_NEAR(cake.e2[0], 0.0, 1e-12);
    // The derivative in v at the centre: the rows pass through (0.5, 0, 0) and (0.5, 2, 0.5) at u
    // = 0.5, and their difference is (0, 2, 0.5).
    double Sv[3] = {0.0, 2.0, 0.5};
    double c = zq_v_dot(cake.e2, Sv, 3) / zq_v_len(Sv, 3);
    EXPECT_NEAR(c, 1.0, 1e-12) << "e2 along Sv";
    EXPECT_EQ(cake.bend, 1.0) << "the net folds back in u";
    zq_db_srf(&s);

    // A u degree past the row buffer kept on the stack.
    const int m = 31;
    // Evenly spaced points make this a flat unit square despite its high degree, so the expected
    // extent is 1 and the thickness 0.
    CapRows pts;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= m; ++i)
            pts.push_back({i / (double)m, (double)j, 0.0});
    zq_surface* wide = cap_patch(m, 1, 0, pts);
    ASSERT_EQ(zq_cake_Bez(wide, &cake), 0);
    EXPECT_NEAR(cake.ext1, 1.0, 1e-12);
    EXPECT_NEAR(cake.thick, 0.0, 1e-15);
    zq_db_srf(&wide);

    zq_surface* flat = zq_bld_srf_Bez(2, 0, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(zq_cake_Bez(flat, &cake), -1) << "slabs are 3-D";
    zq_db_srf(&flat);
}

}  // namespace
