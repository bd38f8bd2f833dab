/*
 * Checks zqCompactSurface, a copy of a kernel zq_surface, against the kernel itself and against
 * values worked out by hand. Apart from the periodicWrap test, each test makes a kernel surface
 * with make_srf or random_srf, constructs the copy from it, then evaluates, converts back, edits
 * or prints that copy and deletes the kernel surface. Evaluation writes through the pointer table
 * of Partials, whose slots start at -7 so that an unwritten slot can be told from a computed one.
 * Points are edited in place through point(), and modified() has to follow before poles or the box
 * are asked for again. Contexts taken by hand from the evaluation pool go back to it.
 */
#include "Components/ZQ/compact/zqCompactSurface.h"

#include "../zq_srf_fixture.h"
#include "../zq_test_support.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_knot.h"
#include "zq_compact_fixture.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Vec = std::vector<double>;
using vxZQ::zqCompactSurface;

enum Kind { kOpen, kPeriodic };

// The net has nu + mu columns and nv + mv rows, and the domain is [0, nu] x [0, nv]. A nonzero rat
// appends one weight to the dim coordinates of a point.
struct Shape {
    int dim, mu, mv, nu, nv, rat;
    Kind ku, kv;
    bool pole;  // the v-min edge collapsed to a point
};

// A random surface of the shape; periodic directions repeat their first
// control columns (rows) at the end.
zq_surface* random_srf(std::mt19937& rng, const Shape& s)
{
    std::uniform_real_distribution<double> coord(-2, 2), weight(0.5, 2);
    const int cu = s.nu + s.mu, cv = s.nv + s.mv, c = s.dim + (s.rat != 0);
    Vec P((size_t)cu * cv * c);
    for (int j = 0; j < cv; ++j)
        for (int i = 0; i < cu; ++i) {
            // Points lie row after row with u running fastest. With 7 columns and 4 doubles a
            // point, column 2 of row 1 starts at (1 * 7 + 2) * 4 = 36.
            double* p = &P[((size_t)j * cu + i) * c];
            // With nu = 4 and mu = 3, columns 4, 5 and 6 repeat columns 0, 1 and 2. The source
            // lies earlier in the same row or in an earlier row, so it is already filled when it
            // is copied, weight included.
            int si = s.ku == kPeriodic && i >= s.nu ? i - s.nu : i;
            int sj = s.kv == kPeriodic && j >= s.nv ? j - s.nv : j;
            if (si != i || sj != j) {
                for (int x = 0; x < c; ++x)
                    p[x] = P[((size_t)sj * cu + si) * c + x];
                continue;
            }
            for (int x = 0; x < s.dim; ++x)
                p[x] = s.pole && j == 0 ? 0.5 * x : coord(rng);
            // Weights stay random even along a collapsed row: its points coincide, its weights do
            // not.
            if (s.rat)
                p[s.dim] = weight(rng);
        }
    zq_surface* srf = make_srf(s.dim, s.mu, s.mv, s.rat, s.rat, random_knots(rng, s.ku == kPeriodic, s.mu, s.nu, true),
                               random_knots(rng, s.kv == kPeriodic, s.mv, s.nv, true), P);
    // make_srf gets no closing information, so the form flags are set here; 2 marks the direction
    // whose control points were repeated above.
    srf->formu = s.ku == kPeriodic ? 2 : 0;
    srf->formv = s.kv == kPeriodic ? 2 : 0;
    // Only an open v direction gets the pole flag. A periodic one may still have a collapsed first
    // row, which SingularEdges uses.
    srf->polev = s.pole && s.kv == kOpen ? 1 : 0;
    return srf;
}

// Partials up to total order n through the pointer table of either side.
struct Partials {
    // Room for (n + 1)(n + 2) / 2 partials of width doubles: order 2 at width 3 gives 6 slots and
    // 18 doubles. The table points into values, so values must not be resized afterwards, and a
    // copied Partials would still point into its source.
    explicit Partials(int n, int width) : values((n + 1) * (n + 2) / 2 * width, -7.0)
    {
        for (size_t k = 0; k < values.size(); k += width)
            table.push_back(&values[k]);
    }
    Vec values;
    std::vector<double*> table;
};

class CompactSurfaceTest : public ZqTest {};

TEST_F(CompactSurfaceTest, EvaluationEqualsTheSurfaceClass)
{
    // The list mixes degrees 1 to 5, equal and unequal in u and v, with and without weights,
    // periodic in either or both directions, with a pole, and one surface of dimension 4.
    const Shape shapes[] = {
        {3, 3, 3, 4, 3, 0, kOpen, kOpen, false},         {3, 5, 5, 2, 3, 0, kOpen, kOpen, false},
        {3, 2, 4, 3, 2, 0, kOpen, kOpen, false},         {3, 3, 2, 3, 4, 1, kOpen, kOpen, false},
        {3, 3, 3, 4, 3, 1, kOpen, kOpen, false},         {3, 5, 5, 2, 2, 1, kOpen, kOpen, false},
        {3, 3, 3, 4, 3, 0, kPeriodic, kOpen, false},     {3, 2, 3, 5, 4, 1, kOpen, kPeriodic, false},
        {3, 3, 2, 4, 4, 1, kPeriodic, kPeriodic, false}, {3, 3, 3, 3, 3, 0, kOpen, kOpen, true},
        {3, 2, 2, 3, 3, 1, kPeriodic, kOpen, true},      {4, 3, 2, 3, 3, 0, kOpen, kOpen, false},
        {3, 1, 1, 3, 2, 0, kOpen, kOpen, false},
    };
    std::mt19937 rng(2711);
    const int n = vxZQ::kCompactMaxOrder;
    for (const Shape& s : shapes) {
        zq_surface* srf = random_srf(rng, s);
        ASSERT_NE(srf, nullptr);
        zqCompactSurface compact(srf);
        ASSERT_FALSE(compact.empty());
        const int width = s.dim == 3 ? 3 : 4;
        // The range reaches 0.2 past both ends, so open directions are compared outside their
        // domain and periodic ones beyond the seam.
        std::uniform_real_distribution<double> pu(-0.2, s.nu + 0.2), pv(-0.2, s.nv + 0.2);
        std::vector<std::pair<double, double>> params;
        for (int k = 0; k < 30; ++k)
            params.push_back({pu(rng), pv(rng)});
        // Knot lines, where the quadrant decides.
        params.push_back({0, 0});
        // uKnots[0] is the domain start and uKnots[nu] its end. For open directions with at least
        // 3 spans and degree 2 or more, random_knots makes knots 1 and 2 equal, so these lines
        // also border an empty span.
        params.push_back({compact.uKnots[1], compact.vKnots[1]});
        params.push_back({compact.uKnots[s.nu - 1], compact.vKnots[s.nv]});
        params.push_back({double(s.nu), compact.vKnots[2]});
        for (auto [u, v] : params)
            for (int quadrant = 1; quadrant <= 4; ++quadrant) {
                Partials ours(n, width), kernel(n, width);
                // A quadrant number becomes two side flags: u is taken from above in quadrants 1
                // and 4, v from above in 1 and 2. Quadrant 3 is therefore from below in both.
                EXPECT_EQ(compact.eval_n(u, v, quadrant == 1 || quadrant == 4, quadrant <= 2, ours.table.data(), n), 0);
                ASSERT_GE(zq_eval2_n(u, v, (zq_ob*)srf, quadrant, n, kernel.table.data()), 0);
                // Relative to the largest partial of the same total order:
                // a partial that vanishes (along a pole) is the difference of
                // terms of that size.
                for (int d = 0, e = 0; d <= n; ++d) {
                    // Starting at 1 keeps the tolerance from shrinking to nothing when a whole
                    // order is close to zero.
                    double scale = 1;
                    // Order d fills d + 1 slots beginning at e. For d = 2 these are slots 3, 4 and
                    // 5, and e moves on only in the second loop, after the scale is known.
                    for (int k = 0; k <= d; ++k)
                        for (int x = 0; x < s.dim; ++x)
                            scale = std::fmax(scale, std::fabs(kernel.table[e + k][x]));
                    for (int k = 0; k <= d; ++k, ++e)
                        for (int x = 0; x < s.dim; ++x)
                            EXPECT_NEAR(ours.table[e][x], kernel.table[e][x], 1e-14 * scale)
                                << "shape " << &s - shapes << " u " << u << " v " << v << " quadrant " << quadrant
                                << " partial " << e << " coordinate " << x;
                }
            }
        zq_delete_var(&srf);
    }
}

TEST_F(CompactSurfaceTest, BilinearPatchExample)
{
    // These four points give S(u, v) = (u, v, uv). At (0.5, 0.5) the position is (0.5, 0.5, 0.25),
    // Su = (1, 0, v) = (1, 0, 0.5) and Sv = (0, 1, u) = (0, 1, 0.5), all exact in binary, hence
    // the plain equality.
    zq_surface* srf = make_srf(3, 1, 1, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1});
    zqCompactSurface compact(srf);
    Partials p(1, 3);
    ASSERT_EQ(compact.eval_n(0.5, 0.5, true, true, p.table.data(), 1), 0);
    EXPECT_EQ(p.values, (Vec{0.5, 0.5, 0.25, 1, 0, 0.5, 0, 1, 0.5}));
    zq_delete_var(&srf);
}

TEST_F(CompactSurfaceTest, PadsTheKnotsByRepeatingTheOutermostInterval)
{
    struct Case {
        int mu;
        Vec stored, padded;
    } cases[] = {
        {3, {0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 0, 1, 2, 2, 2, 2}},
        {3, {-2, -1, 0, 1, 2, 3}, {-3, -2, -1, 0, 1, 2, 3, 4}},
        {1, {0, 1, 3}, {0, 0, 1, 3, 3}},
    };
    for (const Case& c : cases) {
        // The stored vector has nu + 2 * mu - 1 knots: 7 knots at degree 3 mean 2 spans. Padding
        // adds one knot at each end, which makes 9.
        const int nu = int(c.stored.size()) - 2 * c.mu + 1;
        Vec P((size_t)(nu + c.mu) * 2 * 3, 1.0);
        zq_surface* srf = make_srf(3, c.mu, 1, 0, 0, c.stored, {0, 1}, P);
        zqCompactSurface compact(srf);
        // uKnots points past the mu padded knots at the domain start, so negative indices down to
        // -mu are valid and the last valid index is nu + mu.
        Vec U(compact.uKnots - c.mu, compact.uKnots + nu + c.mu + 1);
        EXPECT_EQ(U, c.padded);
        zq_delete_var(&srf);
    }
}

TEST_F(CompactSurfaceTest, PeriodicWrap)
{
    // Both ends of the range stay where they are, and a whole number of periods above it lands on
    // the end: 2 becomes 1, not 0.
    const double cases[][2] = {{2.25, 0.25}, {-0.25, 0.75}, {2, 1}, {1, 1}, {0, 0}, {0.5, 0.5}};
    for (auto [t, wrapped] : cases) {
        double x = t;
        vxZQ::periodicWrap(x, 0, 1);
        EXPECT_EQ(x, wrapped) << t;
    }
}

// Degree 1 in u with a kink at u = 1 and a double knot at u = 2 (an empty
// span), so each side of a knot line has its own slope.
TEST_F(CompactSurfaceTest, SidesAtKnotLines)
{
    Vec P;
    // The slopes per span are 1 on [0, 1], 2 on [1, 2] and 4 on [2, 3]. The step from 3 to 4
    // belongs to the empty span at 2 and must not show up in a result.
    const double xs[] = {0, 1, 3, 4, 8};
    for (int j = 0; j < 2; ++j)
        for (double x : xs)
            P.insert(P.end(), {x, double(j), 0});
    zq_surface* srf = make_srf(3, 1, 1, 0, 0, {0, 1, 2, 2, 3}, {0, 1}, P);
    zqCompactSurface compact(srf);
    // Slot 1 is Su, and its x coordinate is the slope of the span that was chosen.
    auto su = [&](double u, bool side) {
        Partials p(1, 3);
        EXPECT_EQ(compact.eval_n(u, 0.5, side, true, p.table.data(), 1), 0);
        return p.table[1][0];
    };
    EXPECT_DOUBLE_EQ(su(1, true), 2);
    EXPECT_DOUBLE_EQ(su(1, false), 1);
    EXPECT_DOUBLE_EQ(su(2, true), 4);
    EXPECT_DOUBLE_EQ(su(2, false), 2);  // past the empty span
    // A parameter this close above a knot counts as lying on it, so the side flag still picks the
    // span below.
    EXPECT_DOUBLE_EQ(su(1 + 1e-14, false), 1);
    EXPECT_DOUBLE_EQ(su(0, false), 1);  // open: stays on the first span
    Partials beyond(0, 3);
    compact.eval_n(3.5, 0.5, true, true, beyond.table.data(), 0);
    // The last span runs from 4 with slope 4, so u = 3.5 gives 4 + 4 * 1.5 = 10.
    EXPECT_DOUBLE_EQ(beyond.table[0][0], 10);  // the last span extrapolated
    zq_delete_var(&srf);
}

TEST_F(CompactSurfaceTest, PeriodicStartFromBelowIsTheEnd)
{
    std::mt19937 rng(5);
    zq_surface* srf = random_srf(rng, {3, 3, 2, 4, 3, 1, kPeriodic, kOpen, false});
    zqCompactSurface compact(srf);
    Partials below(1, 3), end(1, 3), above(1, 3);
    // Asked for from below, u = 0 has no span before it in a periodic direction, so the result
    // must be that of u = 4 from below, bit for bit.
    compact.eval_n(0, 1.3, false, true, below.table.data(), 1);
    compact.eval_n(4, 1.3, false, true, end.table.data(), 1);
    compact.eval_n(0, 1.3, true, true, above.table.data(), 1);
    EXPECT_EQ(below.values, end.values);
    // From above, the first span is used instead of the last. The position is the same point but
    // is summed from other terms, so it is compared with a tolerance.
    for (int x = 0; x < 3; ++x)
        EXPECT_NEAR(below.table[0][x], above.table[0][x], 1e-14);
    zq_delete_var(&srf);
}

TEST_F(CompactSurfaceTest, OrdersAboveTheDegreeAreZero)
{
    std::mt19937 rng(9);
    zq_surface* srf = random_srf(rng, {3, 1, 2, 2, 2, 0, kOpen, kOpen, false});
    zqCompactSurface compact(srf);
    Partials p(4, 3);
    // Slots 4, 5 and 8 (Suv, Svv and Suvv) are left out of the list below, since degrees 1 and 2
    // allow them to be nonzero.
    ASSERT_EQ(compact.eval_n(0.3, 0.7, true, true, p.table.data(), 4), 0);
    // Suu, Suuu, Suuv, Svvv, Suuuu, ...: more than one u or three v derivatives.
    for (int e : {3, 6, 7, 9, 10, 11, 12, 13, 14})
        EXPECT_EQ(Vec(p.table[e], p.table[e] + 3), Vec(3, 0.0)) << e;
    Partials only(2, 3);
    ASSERT_EQ(compact.eval_n(0.3, 0.7, true, true, only.table.data(), 0), 0);
    // Order 0 may write the first slot only; the other 5 slots of 3 doubles keep their fill.
    EXPECT_EQ(Vec(only.values.begin() + 3, only.values.end()), Vec(15, -7.0));
    zq_delete_var(&srf);
}

// The partials table has offsets for total orders up to 6 and the slots
// hold 4 doubles: anything beyond fails without writing.
TEST_F(CompactSurfaceTest, FixedSizesAreGuarded)
{
    std::mt19937 rng(3);
    zq_surface* srf = random_srf(rng, {3, 3, 3, 2, 2, 0, kOpen, kOpen, false});
    zqCompactSurface compact(srf);
    // The table is larger than order 7 needs, so a write that should not happen lands in memory
    // the check can see.
    Partials p(8, 3);
    EXPECT_EQ(compact.eval_n(0.5, 0.5, true, true, p.table.data(), 7), -1);
    EXPECT_EQ(p.values, Vec(p.values.size(), -7.0));

    // A context is made for particular degrees. This one is for degree 2 in u while the surface
    // has degree 3, so evaluation has to refuse it.
    vxZQ::zqCompactSurfaceEval* other = vxZQ::getSurfaceEvalCtx(2, 3, 3, 3);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(compact.eval_n(other, 0.5, 0.5, true, true, p.table.data(), 2), -1);
    vxZQ::returnSurfaceEvalCtx(other);
    EXPECT_EQ(p.values, Vec(p.values.size(), -7.0));

    // Hints left by a larger surface stay inside this one's knots.
    vxZQ::zqCompactSurfaceEval* stale = vxZQ::getSurfaceEvalCtx(3, 3, 3, 3);
    // The surface has 2 spans each way, so neither hint is a valid span index. Evaluation must
    // still find the right span and match a context from the pool exactly.
    stale->uHint = 50;
    stale->vHint = -4;
    Partials fromStale(1, 3), pooled(1, 3);
    EXPECT_EQ(compact.eval_n(stale, 1.5, 0.5, true, true, fromStale.table.data(), 1), 0);
    EXPECT_EQ(compact.eval_n(1.5, 0.5, true, true, pooled.table.data(), 1), 0);
    EXPECT_EQ(fromStale.values, pooled.values);
    vxZQ::returnSurfaceEvalCtx(stale);

    EXPECT_EQ(vxZQ::getSurfaceEvalCtx(3, 3, 2, 2), nullptr);
    EXPECT_EQ(vxZQ::getSurfaceEvalCtx(3, 3, 4, 5), nullptr);
    EXPECT_EQ(vxZQ::getSurfaceEvalCtx(3, 3, 5, 5), nullptr);
    zq_delete_var(&srf);

    // Five coordinates do not fit the box or the slots: the copy stays empty.
    zq_surface* wide = make_srf(5, 1, 1, 0, 0, {0, 1}, {0, 1}, Vec(20, 1.0));
    zqCompactSurface tooWide(wide);
    EXPECT_TRUE(tooWide.empty());
    EXPECT_EQ(tooWide.toZQ(), nullptr);
    EXPECT_EQ(tooWide.eval_n(0.5, 0.5, true, true, p.table.data(), 0), -1);
    zq_delete_var(&wide);
    // Four coordinates and a weight also make five doubles per point, so a rational surface of
    // dimension 4 is refused although a polynomial one is accepted.
    zq_surface* ratWide = make_srf(4, 1, 1, 1, 1, {0, 1}, {0, 1}, Vec(20, 1.0));
    EXPECT_TRUE(zqCompactSurface(ratWide).empty());
    zq_delete_var(&ratWide);
}

TEST_F(CompactSurfaceTest, ConvertsBackToAnEqualSurface)
{
    std::mt19937 rng(44);
    const Shape shapes[] = {{3, 3, 2, 4, 3, 0, kOpen, kOpen, false},
                            {3, 2, 3, 3, 4, 1, kOpen, kPeriodic, false},
                            {3, 3, 3, 3, 3, 0, kOpen, kOpen, true}};
    for (const Shape& s : shapes) {
        zq_surface* srf = random_srf(rng, s);
        zqCompactSurface compact(srf);
        zq_surface* back = compact.toZQ();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(srf_knots(back, 0), srf_knots(srf, 0));
        EXPECT_EQ(srf_knots(back, 1), srf_knots(srf, 1));
        EXPECT_EQ(srf_points(back), srf_points(srf));
        EXPECT_EQ(back->formu, srf->formu);
        EXPECT_EQ(back->ratu, srf->ratu);
        EXPECT_EQ(back->polev, s.pole ? 1 : 0);
        // The same verdict: a double knot of a quadratic is a kink either way.
        EXPECT_EQ(zq_check((zq_ob*)back), zq_check((zq_ob*)srf));
        // Equal knots share one value, as in the kernel's own surfaces.
        EXPECT_EQ(zq_mlt_kn_srf(back->node0, 0), zq_mlt_kn_srf(srf->node0, 0));
        // These are pointers, so the test is that both nodes share one knot, not merely equal
        // numbers. The three shapes are open in u with degree 2 or more, so the start knot is
        // repeated.
        EXPECT_EQ(back->node0->u, back->node0->uprev->u);
        zq_delete_var(&back);
        zq_delete_var(&srf);
    }
}

TEST_F(CompactSurfaceTest, HomogeneousSurfaceBecomesOneDimensionMore)
{
    Vec P;
    for (int k = 0; k < 4; ++k)
        P.insert(P.end(), {double(k), 1, 2, 2});
    // A rationality of -1 marks points that are already homogeneous. The weight 2 is then treated
    // as a fourth plain coordinate, and the points come back undivided.
    zq_surface* srf = make_srf(3, 1, 1, -1, -1, {0, 1}, {0, 1}, P);
    zqCompactSurface compact(srf);
    EXPECT_EQ(compact.dim, 4);
    EXPECT_EQ(compact.dimh, 4);
    EXPECT_FALSE(compact.inputRat);
    zq_surface* back = compact.toZQ();
    EXPECT_EQ(back->dim, 4);
    EXPECT_EQ(back->ratu, 0);
    EXPECT_EQ(srf_points(back), P);
    zq_delete_var(&back);
    zq_delete_var(&srf);
}

TEST_F(CompactSurfaceTest, ConversionBackJoinsAndSeparatesKnots)
{
    // u knots 1 and 1 + 1e-12 become one shared value; an empty first v
    // span gets a knot of its own just above the domain start.
    zq_surface* srf = make_srf(3, 2, 2, 0, 0, {0, 0, 1, 1 + 1e-12, 2, 2}, {0, 0, 0, 1, 1}, Vec(5 * 4 * 3, 0.0));
    zqCompactSurface compact(srf);
    zq_surface* back = compact.toZQ();
    ASSERT_NE(back, nullptr);
    zq_snode* one = back->node0->unext;
    // The pair takes the value of its lower knot, and both nodes point to that one double.
    EXPECT_EQ(*one->u, 1);
    EXPECT_EQ(one->u, one->unext->u);
    zq_snode* v1 = back->node0->vnext;
    EXPECT_NE(v1->v, back->node0->v);
    EXPECT_DOUBLE_EQ(*v1->v, 2e-10);
    EXPECT_EQ(*back->node0->v, 0);
    zq_delete_var(&back);
    zq_delete_var(&srf);
}

TEST_F(CompactSurfaceTest, SingularEdges)
{
    std::mt19937 rng(12);
    zq_surface* srf = random_srf(rng, {3, 2, 2, 2, 2, 0, kOpen, kOpen, true});
    zqCompactSurface compact(srf);
    compact.determineSingularities();
    EXPECT_EQ(compact.polev, 1);
    EXPECT_EQ(compact.poleu, 0);
    // The v-max row collapsed as well.
    for (int i = 0; i < compact.nu + compact.mu; ++i)
        for (int x = 0; x < 3; ++x)
            compact.point(i, compact.nv + compact.mv - 1)[x] = -1;
    // point() hands out a plain pointer, so the surface cannot notice the write. modified() drops
    // the old pole flags, and determineSingularities() has to run again to set them.
    compact.modified();
    EXPECT_EQ(compact.polev, 0);
    compact.determineSingularities();
    // Bit 1 stands for the v-min edge and bit 2 for v-max, so 3 means both are collapsed.
    EXPECT_EQ(compact.polev, 3);
    zq_delete_var(&srf);

    // Unclamped ends are never singular, whatever their points.
    zq_surface* periodic = random_srf(rng, {3, 2, 2, 3, 3, 0, kOpen, kPeriodic, true});
    zqCompactSurface open(periodic);
    EXPECT_FALSE(open.edgeIsSingular(0));
    EXPECT_FALSE(open.edgeIsSingular(7));
    zq_delete_var(&periodic);
}

TEST_F(CompactSurfaceTest, BoxFollowsModifiedPoints)
{
    zq_surface* srf = make_srf(3, 1, 1, 0, 0, {0, 1}, {0, 1}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3});
    zqCompactSurface compact(srf);
    double lo[3], hi[3];
    // Asking for the box before the edit makes sure that one kept from this call would show up as
    // stale afterwards.
    compact.getBoundingBox(lo, hi);
    EXPECT_EQ(Vec(lo, lo + 3), (Vec{1, 2, 3}));
    EXPECT_EQ(Vec(hi, hi + 3), (Vec{1, 2, 3}));
    compact.point(1, 1)[2] = 9;
    compact.modified();
    compact.getBoundingBox(lo, hi);
    EXPECT_EQ(Vec(hi, hi + 3), (Vec{1, 2, 9}));
    zq_delete_var(&srf);
}

TEST_F(CompactSurfaceTest, CopiesAreDeep)
{
    std::mt19937 rng(8);
    zq_surface* srf = random_srf(rng, {3, 2, 2, 2, 2, 1, kOpen, kOpen, false});
    zqCompactSurface compact(srf);
    zqCompactSurface copy(compact);
    // Self-assignment must not free the array it is about to read.
    copy = copy;
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(copy.array, compact.array);
    EXPECT_EQ(copy.refCount(), 0);
    copy.point(0, 0)[0] += 1;
    EXPECT_NE(copy.point(0, 0)[0], compact.point(0, 0)[0]);
    EXPECT_EQ(copy.point(1, 1)[3], compact.point(1, 1)[3]);
    EXPECT_EQ(copy.vKnots[copy.nv + copy.mv], compact.vKnots[compact.nv + compact.mv]);
    zq_delete_var(&srf);
}

TEST_F(CompactSurfaceTest, PrintLayout)
{
    zq_surface* srf = make_srf(3, 1, 1, 0, 0, {0, 1}, {0, 1}, Vec(12, 0.5));
    const std::string out = printed(zqCompactSurface(srf));
    EXPECT_EQ(out.substr(0, out.find("U-knots")), "--------------------\n"
                                                  "zqCompactSurface: mu mv: 1 1\n"
                                                  "                  nu nv: 1 1\n"
                                                  "                  formu, formv: 0 0\n"
                                                  "                  poleu, polev: 0 0\n"
                                                  "                  dim dimh: 3 3\n"
                                                  "                  input rat: 0 really rat: 0\n");
    EXPECT_NE(out.find("  cv   1   0: 0.500000 0.500000 0.500000\n"), std::string::npos);
    zq_delete_var(&srf);
}

TEST_F(CompactSurfaceTest, ContextsArePooled)
{
    zq_surface* srf = make_srf(3, 1, 1, 0, 0, {0, 1}, {0, 1}, Vec(12, 0.5));
    zqCompactSurface compact(srf);
    Partials p(0, 3);
    compact.eval_n(0.5, 0.5, true, true, p.table.data(), 0);
    const int pooled = vxZQ::evalCache.size();
    ASSERT_GE(pooled, 1);
    // The pool may already hold contexts from earlier evaluations, so the test compares against
    // the size and last entry found here, not against fixed numbers.
    vxZQ::zqCompactSurfaceEval* last = vxZQ::evalCache.back();
    compact.eval_n(0.2, 0.5, true, true, p.table.data(), 0);
    EXPECT_EQ(vxZQ::evalCache.size(), pooled);
    EXPECT_EQ(vxZQ::evalCache.back(), last);

    void (*lock)() = zq_lock;
    // Without a lock function, a returned context is not put back. Taking one out of the pool and
    // returning it therefore leaves the pool one smaller. The lock is restored before anything
    // else runs.
    zq_lock = nullptr;
    vxZQ::zqCompactSurfaceEval* taken = vxZQ::getSurfaceEvalCtx(1, 1, 3, 3);
    vxZQ::returnSurfaceEvalCtx(taken);  // deleted, not pooled
    zq_lock = lock;
    EXPECT_EQ(vxZQ::evalCache.size(), pooled - 1);
    vxZQ::returnSurfaceEvalCtx(nullptr);
    zq_delete_var(&srf);
}

}  // namespace
