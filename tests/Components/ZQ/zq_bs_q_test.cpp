/*
 * Checks queries on splines and points against shapes whose answers are known in closed form:
 * curve type, open, closed or periodic form, end points, equality of two curves, normals and
 * perpendicular feet. Tests build their splines by hand through bs_q_make_spline, which takes the
 * whole knot list and the control points exactly as stored, so a test controls storage, weights
 * and knot spacing. Some queries leave results in the spline itself (ctype, form, the current
 * node), and the tests read those fields as well as the return values. Splines are released with
 * zq_db_bs at the end of the test or loop pass that built them.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <vector>

namespace {

using ZqBsQ = ZqTest;
using Vec = std::vector<double>;
using BsQRows = std::vector<Vec>;

// A spline of degree m from its whole node list's knots (equal values share
// one knot) and its control points as stored.
zq_spline* bs_q_make_spline(int dim, int m, int rat, int ctype, const Vec& knots, const BsQRows& points)
{
    // A node list holds n + 2m - 1 knots, so the span count follows from its length: the 11 knots
    // of the periodic cubic below give 11 - 6 + 1 = 6 spans.
    int n = (int)knots.size() - 2 * m + 1;
    // The form goes in as -2, not as a real form, so zq_get_form_bs has to find the answer from
    // the knots and points.
    zq_spline* bs = zq_bld_bs(dim, nullptr, nullptr, ctype, m, n, rat, -2);
    zq_cnd* node = zq_cnd_bs_left(bs);
    for (size_t i = 0; i < knots.size(); ++i, node = node->next) {
        if (i > 0 && knots[i] == knots[i - 1]) {
            node->t = node->prev->t;
        } else {
            // A new value is allocated just where the knot changes; repeated knots point at the
            // previous node's value, the sharing that the spline's own builders use.
            node->t = zq_al_dbl(1);
            *node->t = knots[i];
        }
        // The first m - 1 nodes carry no control point. For a cubic, node 2 receives points[0];
        // comparing i + 1 with m first keeps the unsigned index i + 1 - m from wrapping.
        if (i + 1 >= (size_t)m)
            for (size_t x = 0; x < points[i + 1 - m].size(); ++x)
                node->Pw[x] = points[i + 1 - m][x];
    }
    return bs;
}

// One quadratic span from (1, 0) to (0, 1) with its middle point at (1, 1). Coordinates are stored
// plain, so changing a weight does not move a control point.
zq_spline* conic(double w0, double w1, double w2)
{
    return bs_q_make_spline(2, 2, 1, 0, {0, 0, 1, 1}, {{1, 0, w0}, {1, 1, w1}, {0, 1, w2}});
}

TEST_F(ZqBsQ, SpecialTypes)
{
    // With both end weights 1 the conic is decided by w1 squared: 0.25 is an ellipse, 1 a parabola
    // and 4 a hyperbola. A zero middle weight leaves a straight segment and is expected to get no
    // special type.
    struct {
        double w1;
        int type;
    } cases[] = {{0.5, ZQ_ELLIPSE}, {1.0, ZQ_PARABOLA}, {2.0, ZQ_HYPERBOLA}, {0.0, 0}};
    for (auto c : cases) {
        zq_spline* bs = conic(1.0, c.w1, 1.0);
        EXPECT_EQ(zq_set_type_bs(bs), c.type) << c.w1;
        EXPECT_EQ(bs->ctype, c.type);
        zq_db_bs(&bs);
    }
    zq_spline* parabola = bs_q_make_spline(2, 2, 0, 0, {0, 0, 1, 1}, {{1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(zq_set_type_bs(parabola), ZQ_PARABOLA);
    zq_spline* line = bs_q_make_spline(2, 1, 0, 0, {0, 1}, {{0, 0}, {1, 1}});
    EXPECT_EQ(zq_set_type_bs(line), ZQ_LINE);
    zq_spline* cubic = bs_q_make_spline(2, 3, 0, 0, {0, 0, 0, 1, 1, 1}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    // A stale type is planted first, so the expected 0 shows that the call overwrites ctype and
    // does not just leave it alone.
    cubic->ctype = ZQ_POWER;
    EXPECT_EQ(zq_set_type_bs(cubic), 0);
    EXPECT_EQ(zq_q_Bez(cubic), 1);
    zq_db_bs(&cubic);
    zq_db_bs(&line);
    zq_db_bs(&parabola);
}

// Six points around the unit circle.
BsQRows hexagon()
{
    BsQRows P;
    for (int i = 0; i < 6; ++i)
        P.push_back({cos(i * M_PI / 3), sin(i * M_PI / 3)});
    return P;
}

TEST_F(ZqBsQ, FormsOfOpenClosedAndPeriodicCubics)
{
    BsQRows P = hexagon();
    // Six periodic cubic spans need 6 + 3 = 9 control points, so the first three are repeated at
    // the end to match the knots that run past the domain [0, 6].
    BsQRows wrapped = P;
    wrapped.insert(wrapped.end(), {P[0], P[1], P[2]});
    zq_spline* periodic = bs_q_make_spline(2, 3, 0, 0, {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}, wrapped);
    EXPECT_EQ(zq_q_Bez(periodic), 0);
    EXPECT_EQ(zq_get_form_bs(periodic), 2);
    EXPECT_EQ(periodic->form, 2);

    // Clamped ends interpolate the outer control points, so repeating P[0] at the end closes the
    // curve without making it periodic, which is form 1.
    BsQRows closed = P;
    closed.push_back(P[0]);
    zq_spline* clamped = bs_q_make_spline(2, 3, 0, 0, {0, 0, 0, 1, 2, 3, 4, 4, 4}, closed);
    EXPECT_EQ(zq_set_form_bs(clamped), 1);
    zq_spline* open = bs_q_make_spline(2, 3, 0, 0, {0, 0, 0, 1, 2, 3, 3, 3}, P);
    EXPECT_EQ(zq_set_form_bs(open), 0);
    // A stored form stands until it is marked unknown.
    open->form = 1;
    EXPECT_EQ(zq_get_form_bs(open), 1);
    zq_set_form_bs_invalid(open);
    EXPECT_EQ(zq_get_form_bs(open), 0);

    // A knot that breaks the periodic pattern loses form 2.
    *periodic->noden->next->next->t += 0.5;
    // The last knot moves from 8 to 8.5, so its distance to the knot one period earlier (2) is 6.5
    // and no longer 6. zq_q_bsp is asked directly because zq_get_form_bs would return the stored
    // 2.
    EXPECT_NE(zq_q_bsp((zq_ob*)periodic, ZQ_tol_knot, ZQ_tol_dist), 2);
    zq_db_bs(&open);
    zq_db_bs(&clamped);
    zq_db_bs(&periodic);
}

TEST_F(ZqBsQ, EndPointsOfClampedAndUnclampedSplines)
{
    BsQRows P = hexagon();
    zq_spline* clamped = bs_q_make_spline(2, 3, 0, 0, {0, 0, 0, 1, 2, 3, 3, 3}, P);
    double E[2];
    // The second argument picks the end: 0 for the start, 1 for the end. On a clamped spline the
    // end is the last control point, so it is compared exactly.
    ASSERT_EQ(zq_set_pt_soe_bs(clamped, 1, E), 0);
    EXPECT_EQ(E[0], P[5][0]);
    EXPECT_EQ(E[1], P[5][1]);
    zq_spline* uniform = bs_q_make_spline(2, 3, 0, 0, {-2, -1, 0, 1, 2, 3, 4, 5}, P);
    ASSERT_EQ(zq_set_pt_soe_bs(uniform, 0, E), 0);
    // A uniform cubic starts at (P0 + 4 P1 + P2) / 6.
    EXPECT_NEAR(E[0], (P[0][0] + 4 * P[1][0] + P[2][0]) / 6, 1e-15);
    EXPECT_NEAR(E[1], (P[0][1] + 4 * P[1][1] + P[2][1]) / 6, 1e-15);
    EXPECT_EQ(uniform->node, uniform->node0);
    ASSERT_EQ(zq_set_pt_soe_bs(uniform, 1, E), 0);
    EXPECT_NEAR(E[0], (P[3][0] + 4 * P[4][0] + P[5][0]) / 6, 1e-15);
    // Evaluation leaves bs->node on the span it used. A span is named by the node that begins it,
    // so the last one is noden->prev, not noden.
    EXPECT_EQ(uniform->node, uniform->noden->prev);
    zq_db_bs(&uniform);
    zq_db_bs(&clamped);
}

TEST_F(ZqBsQ, SameCurveForwardReversedAndDifferent)
{
    const Vec knots = {0, 0, 0, 1, 3, 3, 3};
    BsQRows P = {{0, 0, 1}, {1, 2, 0.5}, {3, 1, 2}, {4, 0, 1}, {5, 5, 1}};
    BsQRows R(P.rbegin(), P.rend());
    zq_spline* a = bs_q_make_spline(2, 3, 1, 0, knots, P);
    zq_spline* b = bs_q_make_spline(2, 3, 1, 0, knots, P);
    // Reversing maps a knot t to 3 - t, so the interior knot 1 becomes 2 and the span lengths 1, 2
    // become 2, 1.
    zq_spline* reversed = bs_q_make_spline(2, 3, 1, 0, {0, 0, 0, 2, 3, 3, 3}, R);
    // Starts at a value the function does not return, so a missing write to answer would show.
    int answer = 7;
    EXPECT_EQ(zq_q_bs_same(a, b, 1e-9, &answer), 1);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(zq_q_bs_same(a, reversed, 1e-9, &answer), -1);
    EXPECT_EQ(answer, -1);
    // Reversed points on the forward knots: spans differ.
    zq_spline* wrong = bs_q_make_spline(2, 3, 1, 0, knots, R);
    EXPECT_EQ(zq_q_bs_same(a, wrong, 1e-9, nullptr), 0);
    // The weight goes from 0.5 to 0.6. That 0.1 difference exceeds the tolerance 1e-9 but lies
    // within the 0.2 used afterwards.
    b->node0->next->Pw[2] = 0.6;  // one weight differs
    EXPECT_EQ(zq_q_bs_same(a, b, 1e-9, &answer), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(zq_q_bs_same(a, b, 0.2, nullptr), 1);
    zq_db_bs(&wrong);
    zq_db_bs(&reversed);
    zq_db_bs(&b);
    zq_db_bs(&a);
}

TEST_F(ZqBsQ, NormalsAndCoplanarity)
{
    const double P[3] = {1, 1, 1}, Q[3] = {2, 3, 4}, R[3] = {3, 5, 7};
    double N[3];
    // P, Q and R advance by (1, 2, 3) each time, so they are collinear and the cross product
    // vanishes. The result 1 reports this, yet N must still be a unit vector perpendicular to the
    // line.
    EXPECT_EQ(zq_nrm_3pt(P, Q, R, 3, N), 1);
    EXPECT_NEAR(zq_v_len(N, 3), 1.0, 1e-15);
    EXPECT_NEAR(N[0] * 1 + N[1] * 2 + N[2] * 3, 0.0, 1e-15);

    const double X[3] = {1, 0, 0}, O[3] = {0, 0, 0}, Y[3] = {0, 1, 0};
    EXPECT_EQ(zq_nrm_3pt(X, O, Y, 3, N), 0);
    EXPECT_EQ(N[2], 1.0);
    // Swapping the outer points flips the normal. With dimension 2 the result is still a 3-D
    // vector along z.
    EXPECT_EQ(zq_nrm_3pt(Y, O, X, 2, N), 0);
    EXPECT_EQ(N[2], -1.0);
    EXPECT_EQ(zq_nrm_3pt(O, O, O, 3, N), 1);
    EXPECT_EQ(N[2], 1.0);

    const double S[3] = {5, 7, 0}, T[3] = {5, 7, 1e-3};
    EXPECT_EQ(zq_q_copln_4pt(X, O, Y, S), 1);
    EXPECT_EQ(zq_q_copln_4pt(X, O, Y, T), 0);
    // Three collinear points share a plane with any fourth point, so T counts as coplanar here
    // although it failed against X, O, Y.
    EXPECT_EQ(zq_q_copln_4pt(P, Q, R, T), 1);  // collinear three
}

TEST_F(ZqBsQ, PerpendicularFeetOnPowerSpans)
{
    // C(s) = (s, s^2) on [0, 1]; from (0, 1): (C - P) . C' = 2s^3 - s.
    zq_spline* parabola = bs_q_make_spline(2, 2, 0, ZQ_POWER01, {0, 0, 1, 1}, {{0, 0}, {1, 0}, {0, 1}});
    // The roots of 2s^3 - s are 0 and plus or minus sqrt(0.5); the negative one falls outside the
    // range, which leaves two feet.
    const double P[2] = {0, 1}, range[2] = {0, 1};
    double out[8];
    ASSERT_EQ(zq_prp_pow(P, parabola, range, out), 2);
    EXPECT_NEAR(out[0], 0.0, 1e-15);
    EXPECT_NEAR(out[1], sqrt(0.5), 1e-15);

    // The unit quarter circle (1 - s^2, 2s) / (1 + s^2) on the knots 2 .. 4:
    // from a point outside, the foot lies at s = tan(angle / 2).
    zq_spline* arc = bs_q_make_spline(2, 2, 1, ZQ_POWER, {2, 2, 4, 4}, {{1, 0, 1}, {0, 2, 0}, {-1, 0, 1}});
    const double Q[2] = {3 * cos(0.6), 3 * sin(0.6)}, whole[2] = {2, 4};
    // Feet come back in the spline's own parameter: s = tan(0.3) maps to t = 2 + 2s, about 2.619.
    // The opposite foot, at angle 0.6 + pi, is not on this quarter.
    ASSERT_EQ(zq_prp_pow(Q, arc, whole, out), 1);
    EXPECT_NEAR(out[0], 2 + 2 * tan(0.3), 1e-14);
    zq_db_bs(&arc);
    zq_db_bs(&parabola);
}

TEST_F(ZqBsQ, ControlPointChain)
{
    zq_cpoint a, b, c;
    double A[2], B[2], C[2];
    EXPECT_EQ(zq_set_cp2(&a, &b, &c, A, B, C), &a);
    EXPECT_EQ(a.prev, nullptr);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(c.prev, &b);
    EXPECT_EQ(c.next, nullptr);
    // Compares addresses: the chain points at the caller's coordinate arrays, so they must live as
    // long as the control points are used.
    EXPECT_EQ(b.coord, B);
}

}  // namespace
