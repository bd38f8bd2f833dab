/*
 * Checks spline evaluation against results computed here by other means. Plain vectors of knots
 * and points are the shared description: eval_bs_make_spline turns them into a linked spline,
 * while reference evaluates the same vectors through basis_ders, and expect_near_rows compares the
 * two. Out and Chain hold the two output layouts, an array of row pointers and a linked list of
 * points. zq_eval1_n finds the span for a parameter and leaves it in the spline's node member; the
 * span routines use whatever that member holds, so the order of calls matters.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_o_cp_list.h"
#include "Components/ZQ/src/zq_sub_str.h"

#include <cmath>
#include <vector>

namespace {

using ZqEvalBs = ZqTest;
using Vec = std::vector<double>;
using EvalBsRows = std::vector<Vec>;

// A spline of degree m from its whole node list's knots (n + 2m - 1
// values; equal values share one knot) and its n + m control points, each
// stored as given (with the weight last when rat is not 0).
zq_spline* eval_bs_make_spline(int dim, int m, int rat, int form, const Vec& knots, const EvalBsRows& points)
{
    // Inverts the n + 2m - 1 knot count: ten knots at degree 3 give n = 10 - 6 + 1 = 5 spans,
    // empty ones included, and so 8 control points.
    int n = (int)knots.size() - 2 * m + 1;
    zq_spline* bs = zq_bld_bs(dim, nullptr, nullptr, 0, m, n, rat, form);
    if (!bs)
        return nullptr;
    zq_cnd* node = zq_cnd_bs_left(bs);
    for (size_t i = 0; i < knots.size(); ++i, node = node->next) {
        if (i > 0 && knots[i] == knots[i - 1]) {
            node->t = node->prev->t;
        } else {
            node->t = zq_al_dbl(1);
            *node->t = knots[i];
        }
        // Control points start at node0, which is node m - 1. At degree 3, node 2 gets points[0]
        // and node 9 of ten gets points[7]; the nodes before node0 carry knots only.
        if (i + 1 >= (size_t)m) {
            const Vec& P = points[i + 1 - m];
            for (size_t x = 0; x < P.size(); ++x)
                node->Pw[x] = P[x];
        }
    }
    return bs;
}

// Independent reference: the basis functions of one span and their
// derivatives by the textbook triangle, valid for any t (the span's
// polynomial). s is the node index of the span's start (node0 is m - 1).
EvalBsRows basis_ders(int m, const Vec& knots, int s, double t, int nd)
{
    // The textbook's knot vector has one more knot at each end.
    Vec U;
    // The two extra knots only restore the textbook numbering, which is why span is s + 1. For s
    // from node0 to the last span the indices read stay between 1 and knots.size(), so the added
    // values themselves are not used.
    U.push_back(knots.front());
    U.insert(U.end(), knots.begin(), knots.end());
    U.push_back(knots.back());
    int span = s + 1;
    // ndu keeps two things in one square: basis values on and above the diagonal, knot differences
    // below it. The derivative part divides by the latter. Rows of ders above the degree stay at
    // their initial zero.
    EvalBsRows ndu(m + 1, Vec(m + 1)), a(2, Vec(m + 1)), ders(nd + 1, Vec(m + 1, 0.0));
    Vec left(m + 1), right(m + 1);
    ndu[0][0] = 1.0;
    for (int j = 1; j <= m; ++j) {
        left[j] = t - U[span + 1 - j];
        right[j] = U[span + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            // The knot difference covers the whole span s, so it is positive as long as that span
            // is not empty; an empty one would divide by zero.
            double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int j = 0; j <= m; ++j)
        ders[0][j] = ndu[j][m];
    for (int r = 0; r <= m; ++r) {
        // a has only two rows because order k needs just the coefficients of order k - 1; s1 and
        // s2 name the old and the new row and swap after each order.
        int s1 = 0, s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= nd && k <= m; ++k) {
            double d = 0.0;
            int rk = r - k, pk = m - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            // The bounds keep rk + j within the m - k + 1 functions of degree m - k, so ndu is
            // read only where such a function exists.
            int j1 = rk >= -1 ? 1 : -rk, j2 = r - 1 <= pk ? k - 1 : m - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(s1, s2);
        }
    }
    // The triangle leaves out the factor m! / (m - k)!; f builds it up order by order, giving 3, 6
    // and 6 for a cubic.
    double f = m;
    for (int k = 1; k <= nd && k <= m; ++k) {
        for (int j = 0; j <= m; ++j)
            ders[k][j] *= f;
        f *= m - k;
    }
    return ders;
}

// Point and derivatives 0..nd of the span starting at node s, Cartesian;
// rat 1 points hold plain coordinates and the weight, -1 homogeneous ones.
EvalBsRows reference(int dim, int m, int rat, const Vec& knots, const EvalBsRows& points, int s, double t, int nd)
{
    EvalBsRows N = basis_ders(m, knots, s, t, nd);
    int c = dim + (rat != 0);
    EvalBsRows A(nd + 1, Vec(c, 0.0));
    for (int k = 0; k <= nd; ++k)
        for (int j = 0; j <= m; ++j) {
            const Vec& P = points[s + 1 - m + j];
            double w = rat == 1 ? P[dim] : 1.0;
            for (int x = 0; x < c; ++x)
                A[k][x] += N[k][j] * (x < dim ? P[x] * w : P[x]);
        }
    if (rat == 0)
        return A;
    EvalBsRows C(nd + 1, Vec(dim));
    for (int k = 0; k <= nd; ++k)
        for (int x = 0; x < dim; ++x) {
            // Quotient rule solved for the highest order: at k = 2, C2 = (A2 - 2 w1 C1 - w2 C0) /
            // w0. Lower orders must be finished first, so k ascends. The weight at t must not be
            // zero.
            double v = A[k][x];
            for (int i = 1; i <= k; ++i)
                v -= zq_binom(k, i) * A[i][dim] * C[k - i][x];
            C[k][x] = v / A[0][dim];
        }
    return C;
}

void expect_near_rows(const EvalBsRows& want, double* const* got, int nd, int dim, double tol, const char* what, double t)
{
    for (int k = 0; k <= nd; ++k)
        for (int x = 0; x < dim; ++x) {
            // The tolerance is relative for values above 1 in size and absolute below; with tol
            // 0.0 the values have to match exactly.
            double scale = std::fabs(want[k][x]) > 1.0 ? std::fabs(want[k][x]) : 1.0;
            EXPECT_NEAR(got[k][x], want[k][x], tol * scale)
                << what << " t=" << t << " derivative " << k << " coordinate " << x;
        }
}

// Outputs for nd derivatives of dim coordinates.
struct Out {
    // ptrs holds addresses inside rows, so an Out must not be copied: the copy's pointers would
    // still lead to the original's rows.
    EvalBsRows rows;
    std::vector<double*> ptrs;
    Out(int nd, int dim, double fill = 0.0) : rows(nd + 1, Vec(dim, fill))
    {
        for (Vec& r : rows)
            ptrs.push_back(r.data());
    }
    double** p() { return ptrs.data(); }
};

// A chain of count control points of dim coordinates.
struct Chain {
    // The chain owns its list and releases it in the destructor, so copying a Chain would release
    // the same list twice.
    zq_cp_list* list;
    int dim;
    Chain(int count, int dim) : list(zq_bld_cpl(nullptr, nullptr, count, dim)), dim(dim) {}
    ~Chain() { zq_db_cpl(&list); }
    zq_cpoint* first() { return list->cp1; }
    double* at(int i)
    {
        zq_cpoint* p = list->cp1;
        while (i-- > 0)
            p = p->next;
        return p->coord;
    }
};

// Cubic in 3-D with a simple knot, a double knot and an empty span.
const Vec kCubicKnots = {0, 0, 0, 0.5, 1.5, 1.5, 2.5, 4, 4, 4};
const EvalBsRows kCubicPoints = {{0, 0, 0}, {1, 2, -1}, {2, -1, 3}, {3.5, 0, 1}, {4, 2, 2}, {5, 3, -2}, {6, 0, 0}, {7, 1, 1}};

// The node index of the span holding t from the side given.
int span_of(const Vec& knots, int m, double t, int side)
{
    int first = m - 1, last = (int)knots.size() - m - 1;  // node0 .. noden's predecessor
    int s = first;
    for (int i = first; i <= last; ++i) {
        // An empty span cannot hold a point. At the double knot 1.5 the answer is thus node 5,
        // [1.5, 2.5], from above and node 3, [0.5, 1.5], from below; at 0 from below no span
        // qualifies and s stays at the first.
        if (knots[i] == knots[i + 1])
            continue;
        if (side >= 0 ? knots[i] <= t : knots[i] < t)
            s = i;
    }
    return s;
}

TEST_F(ZqEvalBs, CubicMatchesIndependentEvaluation)
{
    zq_spline* bs = eval_bs_make_spline(3, 3, 0, 0, kCubicKnots, kCubicPoints);
    ASSERT_NE(bs, nullptr);
    // Forward, backward and jumping orders move the cached span every way.
    Vec ts;
    for (int i = 0; i <= 40; ++i)
        ts.push_back(i * 0.1);
    for (int i = 40; i >= 0; i -= 3)
        ts.push_back(i * 0.1);
    for (double t : {0.5, 1.5, 2.5, 0.0, 4.0, 3.99, 0.01, 1.5 - 1e-9, 1.5 + 1e-9})
        ts.push_back(t);
    for (int side : {1, -1}) {
        for (double t : ts) {
            Out out(3, 3);
            // A lower bound rather than equality, because at knots the return value can be 1,
            // which signals a jump and not a failure.
            ASSERT_GE(zq_eval1_n(t, (zq_ob*)bs, side, 3, out.p()), 0) << t;
            EvalBsRows want = reference(3, 3, 0, kCubicKnots, kCubicPoints, span_of(kCubicKnots, 3, t, side), t, 3);
            expect_near_rows(want, out.p(), 3, 3, 1e-11, side > 0 ? "above" : "below", t);
        }
    }
    zq_db_bs(&bs);
}

TEST_F(ZqEvalBs, ContinuityFlagAtKnots)
{
    zq_spline* bs = eval_bs_make_spline(3, 3, 0, 0, kCubicKnots, kCubicPoints);
    Out out(3, 3);
    // A knot of multiplicity k leaves a cubic with 3 - k continuous derivatives. The flag is 1
    // once nder goes beyond that: order 3 at the simple knot 0.5, order 2 at the double knot 1.5.
    // The open ends have no neighbouring span to disagree with.
    struct Case {
        double t;
        int side, nder, flag;
    } cases[] = {
        {0.5, 1, 2, 0}, {0.5, 1, 3, 1}, {0.5, -1, 2, 0}, {0.5, -1, 3, 1},  // simple knot
        {1.5, 1, 1, 0}, {1.5, 1, 2, 1}, {1.5, -1, 2, 1},                   // double knot
        {0.0, 1, 3, 0}, {4.0, 1, 3, 0}, {4.0, -1, 3, 0},                   // open ends
        {1.0, 1, 3, 0},                                                    // inside a span
    };
    for (const Case& c : cases)
        EXPECT_EQ(zq_eval1_n(c.t, (zq_ob*)bs, c.side, c.nder, out.p()), c.flag)
            << c.t << " side " << c.side << " nder " << c.nder;
    zq_db_bs(&bs);

    // The uniform cubic's interior knots.
    bs = zq_bld_bs_kn(3, nullptr, nullptr, 0, 3, 4, 0, 0, 1);
    EXPECT_EQ(zq_eval1_n(1.0, (zq_ob*)bs, 1, 2, out.p()), 0);
    EXPECT_EQ(zq_eval1_n(1.0, (zq_ob*)bs, 1, 3, out.p()), 1);
    zq_db_bs(&bs);
}

TEST_F(ZqEvalBs, ClosedSplineWrapsAtTheSeam)
{
    // Periodic cubic: 5 spans, the last three control points repeat the first.
    EvalBsRows P = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 1}, {0, -1, 0}, {2, 2, 2}};
    P.push_back(P[0]);
    P.push_back(P[1]);
    P.push_back(P[2]);
    // node0 sits on knot 0 and noden on knot 5, so the domain is [0, 5] with period 5; the knots
    // outside it continue the unit spacing that periodic data needs.
    Vec knots = {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7};
    zq_spline* bs = eval_bs_make_spline(3, 3, 0, 2, knots, P);
    zq_cnd* L = bs->noden->prev;

    Out at_end(2, 3), at_start(2, 3);
    // From above, the end parameter 5 is treated as 0, so the first span is used and left in
    // bs->node.
    EXPECT_EQ(zq_eval1_n(5.0, (zq_ob*)bs, 1, 2, at_end.p()), 0);
    EXPECT_EQ(bs->node, bs->node0);
    EXPECT_EQ(zq_eval1_n(0.0, (zq_ob*)bs, 1, 2, at_start.p()), 0);
    expect_near_rows(at_start.rows, at_end.p(), 2, 3, 0.0, "seam from above", 5.0);

    Out below(2, 3), below_end(2, 3);
    EXPECT_EQ(zq_eval1_n(0.0, (zq_ob*)bs, -1, 2, below.p()), 0);
    EXPECT_EQ(bs->node, L);
    EXPECT_EQ(zq_eval1_n(5.0, (zq_ob*)bs, -1, 2, below_end.p()), 0);
    expect_near_rows(below_end.rows, below.p(), 2, 3, 0.0, "seam from below", 0.0);
    // Periodic data is smooth across the seam.
    expect_near_rows(at_start.rows, below.p(), 2, 3, 1e-12, "smooth seam", 0.0);

    // Parameters outside the domain go round by whole periods.
    Out shifted(1, 3), inside(1, 3);
    zq_eval1_n(5.0 + 5 * 3 + 1.25, (zq_ob*)bs, 1, 1, shifted.p());
    zq_eval1_n(1.25, (zq_ob*)bs, 1, 1, inside.p());
    expect_near_rows(inside.rows, shifted.p(), 1, 3, 1e-12, "shifted", 1.25);

    // An open spline is not wrapped: tn from above stays in the last span.
    bs->form = 0;
    Out open_end(2, 3);
    EXPECT_EQ(zq_eval1_n(5.0, (zq_ob*)bs, 1, 2, open_end.p()), 0);
    EXPECT_EQ(bs->node, L);
    zq_db_bs(&bs);
}

TEST_F(ZqEvalBs, DomainOfTheSpline)
{
    zq_spline* bs = eval_bs_make_spline(3, 3, 0, 0, kCubicKnots, kCubicPoints);
    double d[2];
    EXPECT_EQ(zq_domain((zq_ob*)bs, d), 0);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[1], 4.0);
    bs->ctype = ZQ_BEZIER01;
    EXPECT_EQ(zq_domain((zq_ob*)bs, d), 0);
    EXPECT_EQ(d[1], 1.0);
    zq_db_bs(&bs);
    zq_spline* bare = zq_bld_bs_won(3, nullptr, nullptr, 0, 3, 1, 0, 0);
    // A failing zq_domain still writes d: both entries go from 7 to 0, so only the return value
    // tells a failure from a real answer.
    d[0] = d[1] = 7.0;
    EXPECT_EQ(zq_domain((zq_ob*)bare, d), -1);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[1], 0.0);
    Out out(0, 3);
    EXPECT_EQ(zq_eval1_n(0.5, (zq_ob*)bare, 1, 0, out.p()), -1);
    zq_db_bs(&bare);
}

TEST_F(ZqEvalBs, SpanEndsAreExactOneSidedValues)
{
    // Interior knot of full multiplicity: two Bezier pieces meeting at 1.
    Vec knots = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    EvalBsRows P = {{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}, {7, 5}, {8, 8}};
    zq_spline* bs = eval_bs_make_spline(2, 3, 0, 0, knots, P);
    zq_cnd* second = bs->node0->next->next->next;
    Out out(1, 2);
    bs->node = bs->node0;
    // Parameter 1 belongs to both pieces, and only bs->node decides which side's slope comes back.
    // Exact equality demands that a span end yields its control point without rounding.
    ASSERT_EQ(zq_eval_span_n(1.0, 1, bs, out.p()), 0);
    EXPECT_EQ(out.rows[0], (Vec{4, 1}));
    EXPECT_EQ(out.rows[1], (Vec{3, -6}));  // 3 (P3 - P2)
    bs->node = second;
    ASSERT_EQ(zq_eval_span_n(1.0, 1, bs, out.p()), 0);
    EXPECT_EQ(out.rows[0], (Vec{4, 1}));
    EXPECT_EQ(out.rows[1], (Vec{6, -3}));  // 3 (P4 - P3)
    ASSERT_EQ(zq_eval_span_n(2.0, 1, bs, out.p()), 0);
    EXPECT_EQ(out.rows[0], (Vec{8, 8}));
    EXPECT_EQ(out.rows[1], (Vec{3, 9}));
    zq_db_bs(&bs);
}

TEST_F(ZqEvalBs, OutsideTheSpanExtrapolates)
{
    zq_spline* bs = eval_bs_make_spline(3, 3, 0, 0, kCubicKnots, kCubicPoints);
    zq_cnd* span = bs->node0->next;  // [0.5, 1.5]
    for (double t : {-1.0, 0.2, 2.7, 6.0}) {
        bs->node = span;
        Out out(3, 3);
        ASSERT_EQ(zq_eval_span_n(t, 3, bs, out.p()), 0);
        // The literal 3 is the node index of [0.5, 1.5], since node0 is node 2; the reference runs
        // the same polynomial outside its span.
        expect_near_rows(reference(3, 3, 0, kCubicKnots, kCubicPoints, 3, t, 3), out.p(), 3, 3, 1e-10, "extrapolated",
                         t);
        EXPECT_EQ(bs->node, span);
    }
    zq_db_bs(&bs);
}

// A rational quadratic: a quarter of the unit circle and a second piece.
const Vec kArcKnots = {0, 0, 1, 2, 2};
const double kS = std::sqrt(0.5);
const EvalBsRows kArcPoints = {{1, 0, 1}, {1, 1, kS}, {0, 1, 1}, {-1, 2, 0.5}};

TEST_F(ZqEvalBs, DerivativesAboveTheDegree)
{
    zq_spline* bs = eval_bs_make_spline(2, 2, 0, 0, kArcKnots, {{1, 0}, {1, 1}, {0, 1}, {-1, 2}});
    // The fill of 99 proves that orders above the degree are written as zero rather than left
    // alone.
    Out out(5, 2, 99.0);
    ASSERT_EQ(zq_eval_span_n(0.3, 5, bs, out.p()), 0);
    for (int k = 3; k <= 5; ++k)
        EXPECT_EQ(out.rows[k], (Vec{0, 0})) << k;
    zq_db_bs(&bs);

    // Rational: every derivative order is right.
    bs = eval_bs_make_spline(2, 2, 1, 0, kArcKnots, kArcPoints);
    Out rat(5, 2);
    ASSERT_EQ(zq_eval_span_n(0.3, 5, bs, rat.p()), 0);
    expect_near_rows(reference(2, 2, 1, kArcKnots, kArcPoints, 1, 0.3, 5), rat.p(), 5, 2, 1e-10, "rational", 0.3);
    EXPECT_NE(rat.rows[4][0], 0.0);
    zq_db_bs(&bs);

    // The first three points alone are a quarter circle: |C| = 1, C . C' = 0.
    bs = eval_bs_make_spline(2, 2, 1, 0, {0, 0, 1, 1}, EvalBsRows(kArcPoints.begin(), kArcPoints.begin() + 3));
    ASSERT_EQ(zq_eval_span_n(0.3, 5, bs, rat.p()), 0);
    EXPECT_NEAR(rat.rows[0][0] * rat.rows[0][0] + rat.rows[0][1] * rat.rows[0][1], 1.0, 1e-15);
    EXPECT_NEAR(rat.rows[0][0] * rat.rows[1][0] + rat.rows[0][1] * rat.rows[1][1], 0.0, 1e-15);
    zq_db_bs(&bs);
}

TEST_F(ZqEvalBs, NullOutputsAreSkipped)
{
    zq_spline* bs = eval_bs_make_spline(3, 3, 0, 0, kCubicKnots, kCubicPoints);
    Out full(2, 3);
    ASSERT_EQ(zq_eval1_n(1.2, (zq_ob*)bs, 1, 2, full.p()), 0);
    Vec d2(3);
    // Only the second derivative is wanted; it must equal the full run exactly although the lower
    // orders have nowhere to go. The span is the one zq_eval1_n has just left in bs->node.
    double* values[3] = {nullptr, nullptr, d2.data()};
    EXPECT_EQ(zq_eval_span_n(1.2, 2, bs, values), 0);
    EXPECT_EQ(d2, full.rows[2]);
    zq_db_bs(&bs);
}

TEST_F(ZqEvalBs, HomogeneousAndPlainRationalAgree)
{
    EvalBsRows hom;
    for (const Vec& P : kArcPoints)
        hom.push_back({P[0] * P[2], P[1] * P[2], P[2]});
    zq_spline* plain = eval_bs_make_spline(2, 2, 1, 0, kArcKnots, kArcPoints);
    zq_spline* homog = eval_bs_make_spline(2, 2, -1, 0, kArcKnots, hom);
    for (double t : {0.0, 0.4, 1.0, 1.6, 2.0}) {
        for (int side : {1, -1}) {
            Out a(3, 2), b(3, 2);
            ASSERT_GE(zq_eval1_n(t, (zq_ob*)plain, side, 3, a.p()), 0);
            ASSERT_GE(zq_eval1_n(t, (zq_ob*)homog, side, 3, b.p()), 0);
            expect_near_rows(a.rows, b.p(), 3, 2, 1e-13, "rat -1 against rat 1", t);
        }
    }

    // The homogeneous span: the weight function comes last.
    Chain chain(3, 3);
    homog->node = homog->node0;
    ASSERT_EQ(zq_eval_hspan(0.25, 2, homog, chain.first()), 0);
    // The call yields the weight as an extra coordinate, yet the spline must come back with the
    // rat and dim it had.
    EXPECT_EQ(homog->rat, -1);
    EXPECT_EQ(homog->dim, 2);
    EvalBsRows N = basis_ders(2, kArcKnots, 1, 0.25, 2);
    for (int k = 0; k <= 2; ++k) {
        double w = 0.0;
        for (int j = 0; j <= 2; ++j)
            w += N[k][j] * hom[j][2];
        EXPECT_NEAR(chain.at(k)[2], w, 1e-14) << k;
    }
    Out cart(0, 2);
    zq_eval_span_n(0.25, 0, homog, cart.p());
    EXPECT_NEAR(chain.at(0)[0] / chain.at(0)[2], cart.rows[0][0], 1e-14);
    zq_db_bs(&plain);
    zq_db_bs(&homog);
}

TEST_F(ZqEvalBs, PowerBasisSpans)
{
    // p(s) = a0 + a1 s + a2 s^2 + a3 s^3 on [2, 4].
    EvalBsRows a = {{1, 0}, {2, -1}, {0, 3}, {-1, 1}};
    zq_spline* rel = eval_bs_make_spline(2, 3, 0, 0, {2, 2, 2, 4, 4, 4}, a);
    zq_spline* abs = eval_bs_make_spline(2, 3, 0, 0, {2, 2, 2, 4, 4, 4}, a);
    // The control points now act as power coefficients. ZQ_POWER01 takes s from 0 to 1 over the
    // span, ZQ_POWER the real parameter, where s = (t - 2) / 2; s = 0.3 is t = 2.6.
    rel->ctype = ZQ_POWER01;
    abs->ctype = ZQ_POWER;
    double s = 0.3;
    Chain cr(5, 2), ca(5, 2);
    ASSERT_EQ(zq_eval_pow(s, 4, rel, cr.first()), 0);
    ASSERT_EQ(zq_eval_pow(2 + s * 2, 4, abs, ca.first()), 0);
    for (int x = 0; x < 2; ++x) {
        double p = a[0][x] + s * (a[1][x] + s * (a[2][x] + s * a[3][x]));
        double dp = a[1][x] + s * (2 * a[2][x] + s * 3 * a[3][x]);
        double ddp = 2 * a[2][x] + 6 * s * a[3][x];
        EXPECT_NEAR(cr.at(0)[x], p, 1e-14);
        EXPECT_NEAR(ca.at(0)[x], p, 1e-14);
        EXPECT_NEAR(cr.at(1)[x], dp, 1e-14);
        // Each order in t brings one more factor 1 / 2 from the span length, hence dp / 2 here and
        // ddp / 4 below.
        EXPECT_NEAR(ca.at(1)[x], dp / 2, 1e-14);
        EXPECT_NEAR(cr.at(2)[x], ddp, 1e-13);
        EXPECT_NEAR(ca.at(2)[x], ddp / 4, 1e-13);
        EXPECT_NEAR(cr.at(3)[x], 6 * a[3][x], 1e-13);
        EXPECT_EQ(cr.at(4)[x], 0.0);
    }
    zq_db_bs(&rel);
    zq_db_bs(&abs);

    // A rational power span holds homogeneous coefficients: the quarter
    // circle ((1 - s^2), 2s) / (1 + s^2).
    zq_spline* circle = eval_bs_make_spline(2, 2, 1, 0, {0, 0, 1, 1}, {{1, 0, 1}, {0, 2, 0}, {-1, 0, 1}});
    circle->ctype = ZQ_POWER01;
    Chain cc(4, 2);
    ASSERT_EQ(zq_eval_pow(s, 3, circle, cc.first()), 0);
    double w = 1 + s * s;
    EXPECT_NEAR(cc.at(0)[0], (1 - s * s) / w, 1e-15);
    EXPECT_NEAR(cc.at(0)[1], 2 * s / w, 1e-15);
    EXPECT_NEAR(cc.at(1)[0], -4 * s / (w * w), 1e-14);
    EXPECT_NEAR(cc.at(1)[1], 2 * (1 - s * s) / (w * w), 1e-14);
    // The error of the difference quotient shrinks with h^2, so 1e-4 stays inside the 1e-6
    // allowed; a much smaller h would lose digits to rounding instead.
    double h = 1e-4;  // third derivative against central differences of the second
    Chain lo(3, 2), hi(3, 2);
    zq_eval_pow(s - h, 2, circle, lo.first());
    zq_eval_pow(s + h, 2, circle, hi.first());
    EXPECT_NEAR(cc.at(3)[1], (hi.at(2)[1] - lo.at(2)[1]) / (2 * h), 1e-6);
    EXPECT_NE(cc.at(3)[1], 0.0);
    zq_db_bs(&circle);
}

TEST_F(ZqEvalBs, HighDegreeAndManyDerivativesFit)
{
    const int m = 9;
    Vec knots;
    for (int i = 0; i < m; ++i)
        knots.push_back(0);
    knots.push_back(1);
    knots.push_back(3);
    for (int i = 0; i < m; ++i)
        knots.push_back(4);
    EvalBsRows P;
    for (int i = 0; i < m + 3; ++i)
        P.push_back({std::sin(i), std::cos(2.0 * i), 0.1 * i * i});
    zq_spline* bs = eval_bs_make_spline(3, m, 0, 0, knots, P);
    // One parameter for each of the spans [0, 1], [1, 3] and [3, 4]; the 20 knots give n = 20 - 18
    // + 1 = 3, matching the m + 3 points.
    for (double t : {0.5, 2.0, 3.9}) {
        Out out(8, 3);
        ASSERT_GE(zq_eval1_n(t, (zq_ob*)bs, 1, 8, out.p()), 0);
        expect_near_rows(reference(3, m, 0, knots, P, span_of(knots, m, t, 1), t, 8), out.p(), 8, 3, 1e-9, "degree 9",
                         t);
    }
    zq_db_bs(&bs);
}

int scratch_calls, scratch_ends;
void* counting_alloca(zq_alloca_link** head, int size)
{
    ++scratch_calls;
    return zq_alloca_malloc(head, size);
}
void counting_alloca_end(zq_alloca_link** head)
{
    ++scratch_ends;
    zq_alloca_malloc_free(head);
}

TEST_F(ZqEvalBs, LargeWorkAreasUseTheScratchHook)
{
    // The hooks are global state, so the old ones are saved and put back at the end. The checks in
    // between are EXPECT, since a fatal ASSERT would return with the counting hooks still
    // installed.
    void* (*old_alloca)(zq_alloca_link**, int) = zq_alloca;
    void (*old_end)(zq_alloca_link**) = zq_alloca_end;
    zq_alloca = counting_alloca;
    zq_alloca_end = counting_alloca_end;
    scratch_calls = scratch_ends = 0;

    zq_spline* small = eval_bs_make_spline(3, 3, 0, 0, kCubicKnots, kCubicPoints);
    Out point(0, 3);
    zq_eval_span_n(1.0, 0, small, point.p());
    EXPECT_EQ(scratch_calls, 0);
    zq_db_bs(&small);

    // 3000 coordinates: the rows need more than 64 KiB.
    const int dim = 3000;
    EvalBsRows P(4, Vec(dim));
    for (int i = 0; i < 4; ++i)
        for (int x = 0; x < dim; ++x)
            P[i][x] = i * x;
    zq_spline* wide = eval_bs_make_spline(dim, 3, 0, 0, {0, 0, 0, 1, 1, 1}, P);
    Out out(1, dim);
    EXPECT_EQ(zq_eval_span_n(0.5, 1, wide, out.p()), 0);
    EXPECT_EQ(scratch_calls, 1);
    EXPECT_EQ(scratch_ends, 1);
    EXPECT_NEAR(out.rows[0][dim - 1], 1.5 * (dim - 1), 1e-9);  // the control polygon is a line
    EXPECT_NEAR(out.rows[1][dim - 1], 3.0 * (dim - 1), 1e-9);
    zq_db_bs(&wide);

    zq_alloca = old_alloca;
    zq_alloca_end = old_end;
}

TEST_F(ZqEvalBs, Failures)
{
    // The fill of 7 shows whether a failing call touched its outputs; a null spline and an empty
    // span must leave them alone.
    Out out(1, 3, 7.0);
    Chain chain(2, 3);
    EXPECT_EQ(zq_eval_span_n(0.0, 1, nullptr, out.p()), -4);
    EXPECT_EQ(zq_eval_span(0.0, 1, nullptr, chain.first()), -4);
    EXPECT_EQ(zq_eval_hspan(0.0, 1, nullptr, chain.first()), -4);
    EXPECT_EQ(zq_eval_pow(0.0, 1, nullptr, chain.first()), -1);
    EXPECT_EQ(out.rows[0], (Vec{7, 7, 7}));

    // The empty span between the double knots.
    zq_spline* bs = eval_bs_make_spline(3, 3, 0, 0, kCubicKnots, kCubicPoints);
    bs->node = bs->node0->next->next;
    EXPECT_EQ(zq_eval_span_n(1.5, 1, bs, out.p()), -1);
    EXPECT_EQ(out.rows[0], (Vec{7, 7, 7}));
    zq_db_bs(&bs);

    // A zero weight at t gives the homogeneous values.
    zq_spline* rat = eval_bs_make_spline(2, 1, 1, 0, {0, 1}, {{1, 2, 1}, {3, 4, -1}});
    Out hom(0, 2);
    // The weights 1 and -1 cancel at 0.5, so no division is possible; unlike the failures above,
    // this one does write its output.
    EXPECT_EQ(zq_eval_span_n(0.5, 0, rat, hom.p()), -1);
    EXPECT_EQ(hom.rows[0], (Vec{-1, -1}));  // (1 - 3) / 2, (2 - 4) / 2
    EXPECT_EQ(zq_eval1_n(0.5, (zq_ob*)rat, 1, 0, hom.p()), -1);
    zq_db_bs(&rat);

    // A procedural spline whose procedure cannot evaluate: a record without
    // an evaluation callback.
    zq_spline* prc = eval_bs_make_spline(3, 3, 0, 0, kCubicKnots, kCubicPoints);
    zq_prc* record = zq_prc_bs_bld(prc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(zq_sub_str_add(&prc->sub, record, 23, sizeof(zq_prc), 2), 1);
    // The control points alone could be evaluated, but the attached record takes over. The span
    // call reports -3, and zq_eval1_n answers the same spline with -1.
    EXPECT_EQ(zq_eval_span_n(1.0, 0, prc, out.p()), -3);
    EXPECT_EQ(zq_eval1_n(1.0, (zq_ob*)prc, 1, 0, out.p()), -1);
    zq_db_bs(&prc);
}

TEST_F(ZqEvalBs, Shorthands)
{
    zq_spline* bs = eval_bs_make_spline(3, 3, 0, 0, kCubicKnots, kCubicPoints);
    Out full(1, 3);
    zq_eval1_n(2.0, (zq_ob*)bs, 1, 1, full.p());
    Vec p(3), d(3), T(3);
    EXPECT_EQ(zq_eval_bs_1(2.0, (zq_ob*)bs, p.data(), d.data()), 0);
    EXPECT_EQ(p, full.rows[0]);
    EXPECT_EQ(d, full.rows[1]);
    EXPECT_EQ(zq_eval_bs_0_t(2.0, (zq_ob*)bs, p.data(), T.data()), 0);
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int x = 0; x < 3; ++x)
        EXPECT_NEAR(T[x], d[x] / len, 1e-14);
    Vec q(3);
    // No parameter search happens here; the earlier calls at 2.0 left the right span in bs->node.
    EXPECT_EQ(zq_eval_span_0(2.0, bs, q.data()), 0);
    EXPECT_EQ(q, p);
    zq_db_bs(&bs);
}

}  // namespace
