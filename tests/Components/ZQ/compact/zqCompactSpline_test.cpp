#include "../zq_bs_fixture.h"
#include "../zq_test_support.h"
#include "zq_compact_fixture.h"

#include "Components/ZQ/compact/zqCompactSpline.h"
#include "Components/ZQ/src/zq_pob.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using vxZQ::zqCompactSpline;
using vxZQ::zqCompactSplineEval;

namespace {

class CompactSpline : public ZqTest {};

struct BsDeleter {
    void operator()(zq_spline* bs) const { zq_db_bs(&bs); }
};
using BsPtr = std::unique_ptr<zq_spline, BsDeleter>;

// Derivatives 0 .. n of the compact copy, dim doubles each.
std::vector<std::vector<double>> compactDerivs(const zqCompactSpline& c, double t, bool side, int n)
{
    std::vector<std::vector<double>> out(n + 1, std::vector<double>(c.dim, 99.0));
    std::vector<double*> P;
    for (auto& v : out)
        P.push_back(v.data());
    EXPECT_EQ(c.eval_n(t, side, P.data(), n), 0);
    return out;
}

std::vector<std::vector<double>> classDerivs(zq_spline* bs, double t, int side, int n)
{
    std::vector<std::vector<double>> out(n + 1, std::vector<double>(bs->dim, 0.0));
    std::vector<double*> P;
    for (auto& v : out)
        P.push_back(v.data());
    EXPECT_GE(zq_eval1_n(t, (zq_ob*)bs, side, n, P.data()), 0);
    return out;
}

// A random spline: clamped with random interior knots (some repeated up to
// the degree) when open, uniform knots continued outward when periodic;
// weights in [0.5, 2] when rational.
zq_spline* randomSpline(std::mt19937& rng, int dim, int m, int n, int rat, int form)
{
    std::uniform_real_distribution<double> coord(-3, 3), weight(0.5, 2), gap(0.2, 1.5);
    std::vector<double> knots;
    if (form == 2) {
        double step = gap(rng);
        for (int k = 1 - m; k <= n + m - 1; ++k)
            knots.push_back(1.5 + k * step);
    } else {
        double t = coord(rng);
        knots.assign(m, t);
        for (int k = 1; k < n;) {
            t += gap(rng);
            int mult = std::min<int>(1 + rng() % m, n - k);
            knots.insert(knots.end(), mult, t);
            k += mult;
        }
        knots.insert(knots.end(), m, t + gap(rng));
    }
    std::vector<double> points;
    for (int k = 0; k < n + m; ++k) {
        for (int d = 0; d < dim; ++d)
            points.push_back(coord(rng));
        if (rat)
            points.push_back(weight(rng));
    }
    return make_bs(dim, m, rat, form, knots, points);
}

double norm(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x * x;
    return std::sqrt(s);
}

// 1e-14 relative to the control points' size (or the derivative's, when
// larger), times k + 1 for order k: the quotient rule sums k terms.
void expectSameDerivs(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b,
                      double scale)
{
    for (size_t k = 0; k < a.size(); ++k)
        for (size_t d = 0; d < a[k].size(); ++d)
            EXPECT_NEAR(a[k][d], b[k][d], 1e-14 * (k + 1) * std::max(scale, norm(b[k]))) << "order " << k;
}

TEST_F(CompactSpline, BezierSpanExample)
{
    BsPtr bs(make_bs(2, 3, 0, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 2, 3, 2, 4, 0}));
    zqCompactSpline c(bs.get());
    auto d = compactDerivs(c, 0.5, true, 5);
    EXPECT_DOUBLE_EQ(d[0][0], 2);
    EXPECT_DOUBLE_EQ(d[0][1], 1.5);
    EXPECT_DOUBLE_EQ(d[1][0], 4.5);
    EXPECT_NEAR(d[1][1], 0, 1e-15);
    EXPECT_NEAR(d[2][0], 0, 1e-14);
    EXPECT_DOUBLE_EQ(d[2][1], -12);
    EXPECT_DOUBLE_EQ(d[3][0], -12);
    EXPECT_NEAR(d[3][1], 0, 1e-14);
    for (int k = 4; k <= 5; ++k)
        EXPECT_EQ(d[k], std::vector<double>(2, 0.0));

    // n below 0 writes the point only.
    double p[2] = {7, 7}, q[2] = {7, 7};
    double* P[2] = {p, q};
    EXPECT_EQ(c.eval_n(0.25, true, P, -1), 0);
    EXPECT_NE(p[0], 7);
    EXPECT_EQ(q[0], 7);
}

// The copy evaluates like the spline class, rational splines included, at
// random parameters and at every knot from both sides.
TEST_F(CompactSpline, EvaluationMatchesSplineClass)
{
    std::mt19937 rng(20261213);
    for (int trial = 0; trial < 200; ++trial) {
        int m = 1 + trial % 5, n = 1 + (trial / 5) % 6, dim = 1 + trial % 4, rat = (trial / 2) % 2;
        int form = trial % 3 == 0 ? 2 : trial % 3 == 1 ? 1 : 0;
        BsPtr bs(randomSpline(rng, dim, m, n, rat, form));
        ASSERT_TRUE(bs);
        zqCompactSpline c(bs.get());
        ASSERT_FALSE(c.empty());
        double a = zq_bs_start(bs.get()), b = zq_bs_end(bs.get());
        std::vector<double> ts;
        std::uniform_real_distribution<double> inside(a, b);
        for (int k = 0; k < 8; ++k)
            ts.push_back(inside(rng));
        if (form != 0)
            ts.push_back(b + (b - a) * 0.375);  // wrapped by a period
        for (zq_cnd* p = bs->node0; p != bs->noden->next; p = p->next)
            ts.push_back(*p->t);
        double scale = 1;
        for (int k = 0; k < n + m; ++k)
            scale = std::max(scale, norm(std::vector<double>(c.point(k), c.point(k) + dim)));
        for (double t : ts)
            for (int side : {-1, 1}) {
                SCOPED_TRACE(testing::Message() << "trial " << trial << " t " << t << " side " << side);
                expectSameDerivs(compactDerivs(c, t, side > 0, m + 1), classDerivs(bs.get(), t, side, m + 1), scale);
            }
    }
}

TEST_F(CompactSpline, HomogeneousSplineEvaluatesAsPolynomialOfOneMoreCoordinate)
{
    BsPtr bs(make_bs(3, 2, -1, 0, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 4, 2, 2, 3, 3, 3, 1.5, 1, 1, 1, 1}));
    zqCompactSpline c(bs.get());
    EXPECT_EQ(c.dim, 4);
    EXPECT_FALSE(c.inputRat);
    BsPtr poly(make_bs(4, 2, 0, 0, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 4, 2, 2, 3, 3, 3, 1.5, 1, 1, 1, 1}));
    for (double t : {0.0, 0.3, 1.0, 1.7, 2.0})
        expectSameDerivs(compactDerivs(c, t, true, 2), classDerivs(poly.get(), t, 1, 2), 10);
    BsPtr back(c.toZQ());
    EXPECT_EQ(back->rat, 0);
    EXPECT_EQ(back->dim, 4);
}

// The side rules at knots and domain ends, on K = 0, 1, 1, 2, 3 (an empty
// span at 1) with 4 spans.
TEST_F(CompactSpline, FindIntervalSides)
{
    BsPtr bs(make_bs(1, 1, 0, 0, {0, 1, 1, 2, 3}, {0, 1, 2, 3, 4}));
    zqCompactSpline c(bs.get());
    const double* K = c.knots;
    struct Case {
        double t;
        bool side;
        int form;
        int span;
        double tOut;
    } cases[] = {
        {1, true, 0, 2, 1},                  // from above: the span that starts at 1, past the empty one
        {1, false, 0, 0, 1},                 // from below: the span that ends at 1
        {1 - 2e-16, true, 0, 2, 1 - 2e-16},  // just below a knot, from above
        {0, false, 0, 0, 0},                 // open start stays on span 0
        {0, false, 1, 3, 3},                 // closed start from below: the end
        {3, true, 1, 0, 0},                  // closed end from above: the start
        {3, true, 0, 3, 3},                  // open end stays on the last span
        {2.5, true, 0, 3, 2.5},
        {4.25, false, 2, 2, 1.25},  // wrapped by a period
    };
    for (const Case& cs : cases)
        for (int hint : {0, 3}) {
            double t = cs.t;
            EXPECT_EQ(c.findInterval(t, cs.side, 4, cs.form, K[0], K[4], K, hint), cs.span) << cs.t;
            EXPECT_DOUBLE_EQ(t, cs.tOut) << cs.t;
        }
}

TEST_F(CompactSpline, MidSpanIsEvaluatedForward)
{
    BsPtr bs(make_bs(1, 2, 0, 0, {0, 0, 1, 2, 2}, {0, 1, 5, 2}));
    zqCompactSpline c(bs.get());
    zqCompactSplineEval* ctx = vxZQ::getSplineEvalCtx(2, 1, 1);
    ASSERT_TRUE(c.loadWorkspace(0.5, true, ctx));
    EXPECT_EQ(ctx->knot(1), 1);  // forward: KW[1] = K[i + 1]
    ASSERT_TRUE(c.loadWorkspace(0.75, true, ctx));
    EXPECT_EQ(ctx->knot(1), 0);  // mirrored toward the nearer end
    vxZQ::returnSplineEvalCtx(ctx);
}

TEST_F(CompactSpline, ContextsAreGuardedAndPooled)
{
    EXPECT_EQ(vxZQ::getSplineEvalCtx(0, 3, 3), nullptr);
    EXPECT_EQ(vxZQ::getSplineEvalCtx(2, 3, 5), nullptr);
    EXPECT_EQ(vxZQ::getSplineEvalCtx(2, 0, 0), nullptr);

    BsPtr cubic(make_bs(2, 3, 0, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 2, 3, 2, 4, 0}));
    zqCompactSpline c(cubic.get());
    zqCompactSplineEval* small = vxZQ::getSplineEvalCtx(2, 2, 2);
    EXPECT_FALSE(c.loadWorkspace(0.5, true, small));  // too few rows for a cubic
    zqCompactSplineEval* other = vxZQ::getSplineEvalCtx(3, 3, 3);
    EXPECT_FALSE(c.loadWorkspace(0.5, true, other));  // another dimension
    vxZQ::returnSplineEvalCtx(other);
    vxZQ::returnSplineEvalCtx(small);
    vxZQ::returnSplineEvalCtx(nullptr);

    // Last in, first out; a pooled context grows for a higher degree.
    zqCompactSplineEval* again = vxZQ::getSplineEvalCtx(5, 2, 3);
    EXPECT_EQ(again, small);
    EXPECT_GE(again->capacity, 6);
    EXPECT_TRUE(again->rational);
    vxZQ::returnSplineEvalCtx(again);

    // Rational orders above the degree need rows beyond the degree's.
    BsPtr arc(make_bs(2, 2, 1, 0, {0, 0, 1, 1}, {1, 0, 1, 1, 1, std::sqrt(0.5), 0, 1, 1}));
    zqCompactSpline rational(arc.get());
    auto d = compactDerivs(rational, 0.3, true, 6);
    auto ref = classDerivs(arc.get(), 0.3, 1, 6);
    expectSameDerivs(d, ref, 1);
    EXPECT_GT(norm(d[6]), 1);
    double q[2];
    double* Q[1] = {q};
    EXPECT_EQ(rational.eval_n(0.3, true, Q, vxZQ::kCompactSplineMaxOrder + 1), -1);

    zqCompactSpline empty(nullptr);
    double p[2];
    double* P[1] = {p};
    EXPECT_EQ(empty.eval_n(0, true, P, 0), -1);
    EXPECT_EQ(empty.toZQ(), nullptr);
}

TEST_F(CompactSpline, LayoutAndRefill)
{
    BsPtr quad(make_bs(2, 2, 0, 0, {0, 0, 1, 1}, {0, 0, 1, 1, 2, 0}));
    zqCompactSpline c(quad.get());
    for (int k = -2; k <= 3; ++k)
        EXPECT_EQ(c.knots[k], k < 1 ? 0 : 1) << k;
    double lo[2], hi[2];
    c.getBoundingBox(lo, hi);
    EXPECT_EQ(std::vector<double>(lo, lo + 2), (std::vector<double>{0, 0}));
    EXPECT_EQ(std::vector<double>(hi, hi + 2), (std::vector<double>{2, 1}));
    double s, e;
    c.getDomain(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 1);

    const double* array = c.array;
    BsPtr same(make_bs(2, 2, 0, 0, {5, 5, 6, 6}, {1, 1, 1, 1, 1, 1}));
    ASSERT_TRUE(c.fromZQ(same.get()));
    EXPECT_EQ(c.array, array);
    EXPECT_EQ(c.knots[0], 5);
    c.getBoundingBox(lo, hi);
    EXPECT_EQ(hi[0], 1);  // the refill dropped the cached box

    zqCompactSpline copy(c);
    EXPECT_NE(copy.array, c.array);
    EXPECT_TRUE(std::equal(c.knots - 2, c.knots + 4, copy.knots - 2));
    EXPECT_TRUE(std::equal(c.cvs, c.cvs + 6, copy.cvs));
    copy = copy;
    EXPECT_EQ(copy.n, 1);

    BsPtr longer(make_bs(2, 2, 0, 0, {0, 0, 1, 2, 2}, {0, 0, 1, 1, 2, 0, 3, 3}));
    ASSERT_TRUE(c.fromZQ(longer.get()));
    EXPECT_EQ(c.n, 2);

    BsPtr rational(make_bs(3, 2, 1, 0, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1, 0, 2, 2, 0, 0, 1}));
    ASSERT_TRUE(c.fromZQ(rational.get()));
    EXPECT_EQ(c.dimh, 4);
    BsPtr back(c.toZQ());
    EXPECT_EQ(back->rat, 1);
    EXPECT_EQ(bs_points(back.get()), bs_points(rational.get()));
    EXPECT_EQ(bs_knots(back.get()), bs_knots(rational.get()));
}

TEST_F(CompactSpline, ConversionBackJoinsAndSeparatesKnots)
{
    // Interior knots 1 and 1 + 1e-12 become one shared value.
    BsPtr near(make_bs(1, 2, 0, 0, {0, 0, 1, 1 + 1e-12, 3, 3}, {0, 1, 2, 3, 4}));
    zqCompactSpline c(near.get());
    BsPtr back(c.toZQ());
    EXPECT_EQ(bs_shared_values(back.get()), 3);
    EXPECT_EQ(back->n, 3);

    // The tolerance grows with the knots' magnitude: on [0, 300] it is
    // 3e-8, which joins 100 and 100 + 1e-9 but not 100 and 100 + 1e-7.
    BsPtr far(make_bs(1, 2, 0, 0, {0, 0, 100, 100 + 1e-9, 300, 300}, {0, 1, 2, 3, 4}));
    c.fromZQ(far.get());
    back.reset(c.toZQ());
    EXPECT_EQ(bs_shared_values(back.get()), 3);
    BsPtr apart(make_bs(1, 2, 0, 0, {0, 0, 100, 100 + 1e-7, 300, 300}, {0, 1, 2, 3, 4}));
    c.fromZQ(apart.get());
    back.reset(c.toZQ());
    EXPECT_EQ(bs_shared_values(back.get()), 4);
    EXPECT_EQ(bs_knots(back.get()), bs_knots(apart.get()));

    // An empty first span: the knot after node0 is raised into a value of
    // its own.
    BsPtr empty(make_bs(1, 2, 0, 0, {0, 0, 0, 1, 1}, {0, 1, 2, 3}));
    c.fromZQ(empty.get());
    back.reset(c.toZQ());
    zq_cnd* n0 = back->node0;
    EXPECT_NE(n0->next->t, n0->t);
    EXPECT_DOUBLE_EQ(*n0->next->t, 2e-10);
    EXPECT_EQ(*n0->t, 0);

    // A cubic with an interior knot of multiplicity 5 loses two nodes.
    BsPtr over(make_bs(1, 3, 0, 0, {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2}, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(over->n, 6);
    c.fromZQ(over.get());
    back.reset(c.toZQ());
    EXPECT_EQ(back->n, 4);
    EXPECT_EQ(bs_knots(back.get()), (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(bs_points(back.get()).size(), 7u);
}

TEST_F(CompactSpline, Print)
{
    BsPtr quad(make_bs(2, 2, 0, 0, {0, 0, 1, 1}, {0, 0, 1, 1, 2, 0}));
    const std::string text = printed(zqCompactSpline(quad.get()));
    EXPECT_NE(text.find("zqCompactSpline: degree: 2\n                 span: 1\n"), std::string::npos);
    EXPECT_NE(text.find("                 dim dimh: 2 2\n"), std::string::npos);
    EXPECT_NE(text.find("  cv: 2.000000 0.000000 \n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 17);
}

}  // namespace
