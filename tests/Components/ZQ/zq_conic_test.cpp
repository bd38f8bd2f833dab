/*
 * Checks the ZQ line, arc and conic routines against geometry worked out by hand. Small helpers
 * copy a spline's linked nodes into plain vectors, build a test quadratic, or sample an arc and
 * return its worst distance from a known circle. Classification and span evaluation work on the
 * span held in the spline's node member, so tests that want a span other than the first move that
 * member before such calls.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <vector>

namespace {

using ZqConic = ZqTest;
using Vec = std::vector<double>;
using ConicRows = std::vector<Vec>;

const double PI = std::acos(-1.0);
const double COS45 = std::sqrt(0.5);

ConicRows conic_control_points(const zq_spline* bs)
{
    ConicRows out;
    for (zq_cnd* node = bs->node0; node; node = node->next)
        out.emplace_back(node->Pw, node->Pw + zq_bs_ncoord(bs));
    return out;
}

// Starts at zq_cnd_bs_left rather than node0 to take in the knots before the first span too. Nodes
// that share a knot repeat its value, so a quadratic with n = 3 gives 3 + 2 * 2 - 1 = 6 entries.
Vec conic_knots(const zq_spline* bs)
{
    Vec out;
    for (zq_cnd* node = zq_cnd_bs_left(bs); node; node = node->next)
        out.push_back(*node->t);
    return out;
}

void expect_rows_near(const ConicRows& a, const ConicRows& b, double tol)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), b[i].size());
        for (size_t x = 0; x < a[i].size(); ++x)
            EXPECT_NEAR(a[i][x], b[i][x], tol) << "point " << i << " coordinate " << x;
    }
}

// A one-span rational quadratic of dimension 2 with the given points.
zq_spline* quadratic(const ConicRows& points)
{
    zq_spline* bs = zq_bld_bs_kn(2, nullptr, nullptr, 0, 2, 1, 1, 0, 1);
    zq_cnd* node = bs->node0;
    for (const Vec& P : points) {
        for (int x = 0; x < 3; ++x)
            node->Pw[x] = P[x];
        node = node->next;
    }
    return bs;
}

// The largest distance from the circle (C, r, unit normal N) over the arc's
// non-empty spans, sampled densely; also the largest distance from its plane.
double off_circle(zq_spline* arc, const double* C, double r, const double* N)
{
    // Distance from C alone would accept points anywhere on a sphere, so the offset along the unit
    // normal N is folded into the same maximum. The arc's node member is left on its last
    // non-empty span.
    double worst = 0.0;
    for (zq_cnd* span = arc->node0; span != arc->noden; span = span->next) {
        double ta = *span->t, tb = *span->next->t;
        if (ta == tb)
            continue;
        for (int i = 0; i <= 64; ++i) {
            double P[3] = {0, 0, 0}, D[3];
            // zq_eval_span_0 uses the span already in arc->node instead of searching, so at ta and
            // tb the point still comes from this span.
            arc->node = span;
            EXPECT_EQ(zq_eval_span_0(ta + (tb - ta) * i / 64.0, arc, P), 0);
            zq_V_AmB(P, C, D, 3);
            worst = std::max(worst, std::fabs(zq_v_len(D, 3) - r));
            worst = std::max(worst, std::fabs(zq_v_dot(D, N, 3)));
        }
    }
    return worst;
}

}  // namespace

TEST_F(ZqConic, LineBetweenTwoPoints)
{
    double P[] = {0, 0}, Q[] = {3, 4}, R[] = {0, 1e-7};
    zq_spline* line = zq_bs_line_2pt(P, Q, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(conic_knots(line), (Vec{0, 5}));
    EXPECT_EQ(conic_control_points(line), (ConicRows{{0, 0}, {3, 4}}));
    EXPECT_EQ(line->ctype, ZQ_LINE);
    EXPECT_EQ(line->rat, 0);
    EXPECT_EQ(line->form, 0);
    EXPECT_EQ(line->node, line->node0);
    EXPECT_EQ(zq_check((zq_ob*)line), 0);
    EXPECT_EQ(zq_type_conic(line), ZQ_LINE);
    zq_db_bs(&line);
    EXPECT_EQ(zq_bs_line_2pt(P, R, 2), nullptr);
}

TEST_F(ZqConic, HalfCircleThroughThreePoints)
{
    double P1[] = {1, 0}, P2[] = {0, 1}, P3[] = {-1, 0};
    int err = -1;
    zq_spline* arc = zq_bs_carc_3pt(P1, P2, P3, 2, &err);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(err, 0);
    // Two quadratic pieces of 90 degrees plus the empty span at their joint give n = 3. Each
    // corner point, such as (1, 1), is where the end tangents meet, and its weight is the cosine
    // of half the piece's sweep.
    EXPECT_EQ(arc->n, 3);
    EXPECT_EQ(arc->ctype, ZQ_CIRCLE);
    EXPECT_EQ(arc->rat, 1);
    EXPECT_EQ(arc->node, arc->node0);
    expect_rows_near(conic_control_points(arc), {{1, 0, 1}, {1, 1, COS45}, {0, 1, 1}, {-1, 1, COS45}, {-1, 0, 1}}, 1e-15);
    Vec t = conic_knots(arc);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_EQ(t[1], 0.0);
    EXPECT_EQ(t[2], t[3]) << "the middle span is empty";
    EXPECT_EQ(t[4], t[5]);
    EXPECT_NEAR(t[5], 2 * t[2], 1e-15);
    EXPECT_NEAR(t[5], PI, 0.05 * PI) << "close to arc length";
    EXPECT_EQ(zq_check((zq_ob*)arc), 0);

    double C[3], r, N[3];
    EXPECT_EQ(zq_pro_cir(arc, nullptr, C, &r, N), 1);
    EXPECT_NEAR(C[0], 0, 1e-15);
    EXPECT_NEAR(C[1], 0, 1e-15);
    EXPECT_NEAR(r, 1, 1e-15);
    // The points turn from +x toward +y, so the right-hand rule would give +z; the circle's normal
    // is the opposite one.
    EXPECT_EQ(N[2], -1.0) << "clockwise seen from +z";
    zq_db_bs(&arc);
}

// Arcs of one to four pieces in a tilted plane, both ways round.
TEST_F(ZqConic, ArcsLieOnTheirCircle)
{
    double E1[3] = {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}, E2[3], E3[3];
    zq_V_basis_3d(E1, E3, E1, E2);  // E3 the plane normal, E1 and E2 in the plane
    double C[3] = {0, 0, 0};
    for (double degrees : {10.0, 90.0, 91.0, 179.0, 180.0, 250.0, 270.0, 300.0, 359.0}) {
        for (double side : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees, side " << side);
            double a = degrees * PI / 180.0;
            double S[3], E[3], N[3], M[3];
            zq_V_copy(E1, S, 3);
            zq_V_aApbB(std::cos(a), E1, side * std::sin(a), E2, E, 3);
            // S, E and C fit two arcs, and N selects one: 90 degrees with side 1 and 270 degrees
            // with side -1 end at the same point E2 but have opposite normals.
            zq_V_aA(-side, E3, N, 3);  // turns from E1 toward side * E2
            int err = -1;
            zq_spline* arc = zq_bs_carc_radius(S, E, C, N, 1.0, 3, &err);
            ASSERT_NE(arc, nullptr);
            EXPECT_EQ(err, 0);
            int pieces = degrees <= 90 ? 1 : degrees <= 180 ? 2 : degrees <= 270 ? 3 : 4;
            EXPECT_EQ(arc->n, 2 * pieces - 1);
            EXPECT_LE(off_circle(arc, C, 1.0, N), 1e-15);
            EXPECT_EQ(zq_check((zq_ob*)arc), 0);

            // Its middle is the circle's point halfway round, its ends S and E.
            double T = *arc->noden->t, mid[3];
            ASSERT_EQ(zq_find_cnode(T / 2, arc), 1);
            ASSERT_EQ(zq_eval_span_0(T / 2, arc, M), 0);
            zq_V_aApbB(std::cos(a / 2), E1, side * std::sin(a / 2), E2, mid, 3);
            EXPECT_LT(zq_v_dist(M, mid, 3), 0.05);
            EXPECT_EQ(Vec(arc->node0->Pw, arc->node0->Pw + 3), Vec(S, S + 3));
            EXPECT_EQ(Vec(zq_Pw_bsk(arc), zq_Pw_bsk(arc) + 3), Vec(E, E + 3));
            // Two chords per piece of at most 90 degrees: within 2.6 percent.
            EXPECT_GT(T, 0.973 * a);
            // Chords are shorter than the arc they cut, so T stays below a. A full 90-degree piece
            // gives 4 sin(22.5 degrees) = 1.5307 against 1.5708, a ratio of 0.9745.
            EXPECT_LT(T, a);
            zq_db_bs(&arc);
        }
    }
}

TEST_F(ZqConic, CircleThroughThreePointsAndItsFailures)
{
    double P1[] = {4, 1, 2}, P2[] = {1, 4, 2}, P3[] = {-2, 1, 2}, C[3], N[3], r = -1;
    EXPECT_EQ(zq_cir_CrN_3pt(P1, P2, P3, 3, C, &r, N), 0);
    EXPECT_NEAR(C[0], 1, 1e-14);
    EXPECT_NEAR(C[1], 1, 1e-14);
    EXPECT_NEAR(C[2], 2, 1e-14);
    EXPECT_NEAR(r, 3, 1e-14);
    EXPECT_NEAR(N[2], -1, 1e-15);

    double Q[] = {2, 2}, R[] = {3, 3}, S[] = {1, 1};
    int err = 0;
    // The three points lie on the line y = x. The circle routine reports 3 and zeroes r, while the
    // arc builder answers the same input with error 2, so the two sets of codes are not
    // interchangeable.
    EXPECT_EQ(zq_cir_CrN_3pt(S, Q, R, 2, C, &r, N), 3);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(zq_bs_carc_3pt(S, Q, R, 2, &err), nullptr);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(zq_bs_carc_3pt(P1, P2, P3, 4, &err), nullptr);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(zq_bs_carc_radius(P1, P1, C, N, 3, 3, &err), nullptr) << "no chord";
    EXPECT_EQ(err, 2);
}

TEST_F(ZqConic, SpanClassification)
{
    // With end weights of 1 the middle weight decides: below 1 an ellipse, 1 a parabola, above 1 a
    // hyperbola, and a circle when it equals cos(45 degrees) for these equal, perpendicular legs.
    // The square of 1e-170 is too small for a double, and that case is expected to end up like
    // weight 0.
    struct Case {
        double w1;
        int kind;
    } cases[] = {{COS45, ZQ_CIRCLE}, {1.0, ZQ_PARABOLA}, {0.3, ZQ_ELLIPSE}, {2.0, ZQ_HYPERBOLA}, {0.0, 0}, {1e-170, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w1);
        zq_spline* bs = quadratic({{1, 0, 1}, {1, 1, c.w1}, {0, 1, 1}});
        zq_sp_pro pro;
        EXPECT_EQ(zq_q_sp_pro(bs, &pro), c.kind);
        EXPECT_EQ(pro.kind, c.kind);
        EXPECT_EQ(zq_type_conic(bs), c.kind);
        double C[3] = {9, 9, 9}, r = 9, N[3];
        EXPECT_EQ(zq_pro_cir(bs, &pro, C, &r, N), c.kind == ZQ_CIRCLE ? 1 : 0);
        if (c.kind == ZQ_CIRCLE) {
            EXPECT_NEAR(C[0], 0, 1e-15);
            EXPECT_NEAR(C[1], 0, 1e-15);
            EXPECT_NEAR(r, 1, 1e-15);
            EXPECT_EQ(pro.spline, bs);
            EXPECT_EQ(pro.span_node, bs->node);
            EXPECT_EQ(pro.t0, 0.0);
            EXPECT_EQ(pro.t1, 1.0);
            EXPECT_DOUBLE_EQ(pro.G, 0.5);
        }
        zq_db_bs(&bs);
    }
    zq_spline* straight = quadratic({{0, 0, 1}, {1, 1, 1}, {2, 2, 1}});
    EXPECT_EQ(zq_type_conic(straight), 0) << "parallel legs";
    zq_db_bs(&straight);
    zq_spline* cubic = zq_bld_bs_kn(2, nullptr, nullptr, 0, 3, 1, 0, 0, 1);
    EXPECT_EQ(zq_type_conic(cubic), 0);
    zq_db_bs(&cubic);
    EXPECT_EQ(zq_q_sp_pro(nullptr, nullptr), 0);
}

// Spans of a longer spline are classified through their Bezier piece, in
// 3-D with the plane's normal b x a.
TEST_F(ZqConic, SpansOfAnArcIn3D)
{
    double P1[] = {0, 0, 2}, P2[] = {0, 2, 0}, P3[] = {0, 0, -2};
    int err = -1;
    zq_spline* arc = zq_bs_carc_3pt(P1, P2, P3, 3, &err);
    ASSERT_NE(arc, nullptr);
    arc->node = arc->node0->next->next;
    zq_sp_pro pro;
    EXPECT_EQ(zq_q_sp_pro(arc, &pro), ZQ_CIRCLE);
    EXPECT_EQ(pro.dim, 3);
    EXPECT_EQ(pro.span_node, arc->node);
    // The arc turns from +z toward +y, and z x y is -x, so pro.N follows the right-hand rule here,
    // whereas the N from zq_pro_cir in the half-circle test points against it.
    EXPECT_NEAR(pro.N[0], -1, 1e-15);
    double C[3], r, N[3];
    EXPECT_EQ(zq_pro_cir(arc, &pro, C, &r, N), 1);
    EXPECT_NEAR(zq_v_len(C, 3), 0, 1e-15);
    EXPECT_NEAR(r, 2, 1e-15);
    arc->node = arc->node0->next;  // the empty middle span
    EXPECT_EQ(zq_type_conic(arc), 0);
    zq_db_bs(&arc);
}

TEST_F(ZqConic, ConicPieceLengthAndRayCrossing)
{
    double P0[] = {1, 0}, P1[] = {1, 1}, P2[] = {0, 1};
    EXPECT_NEAR(zq_fn_conic_dt(P0, P1, P2, COS45, 2), 4 * std::sin(PI / 8), 1e-15);
    // A negative weight falls back to the plain chord from P0 to P2, sqrt(2), instead of the two
    // chords through the curve's middle.
    EXPECT_NEAR(zq_fn_conic_dt(P0, P1, P2, -1, 2), std::sqrt(2.0), 1e-15);

    double P[] = {0, 0, 0}, U[] = {1, 0, 0}, Q[] = {3, -1, 0}, V[] = {0, 1, 0}, X[3];
    EXPECT_EQ(zq_x_ray_ray(P, U, Q, V, X, 3), 1);
    EXPECT_EQ(Vec(X, X + 3), (Vec{3, 0, 0}));
    double R[] = {3, -1, 1};
    EXPECT_EQ(zq_x_ray_ray(P, U, R, V, X, 3), 0);
    // The lines pass one unit apart at x = 3. The result is 0, yet X is still set to the midpoint
    // between (3, 0, 0) and (3, 0, 1).
    EXPECT_EQ(Vec(X, X + 3), (Vec{3, 0, 0.5}));
    EXPECT_EQ(zq_x_ray_ray(P, U, P, U, X, 3), 0) << "parallel";
}
