/*
 * Tests the spline class against an outside reference and against small curves worked out by hand.
 * Random splines go to a Python script, which answers one row of values per parameter; evaluation
 * and the two pieces of a cut are then compared with those rows in the order they were asked for.
 * The remaining tests cover the stream format, boxes, transforms, parameter queries, span counts
 * and display. Control points are given as flat number lists: rat 0 has no weights, 1 has plain
 * coordinates followed by a weight, and -1 has coordinates already multiplied by the weight.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_bs_join.h"
#include "Components/ZQ/src/zq_bs_knot.h"
#include "Components/ZQ/src/zq_o_bs.h"
#include "Components/ZQ/src/zq_vec.h"
#include "vxTestTools.h"
#include "zq_bs_fixture.h"
#include "zq_reference_tool.h"

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

namespace {

// A spline with uniform knots 0 .. n and the given control points (with
// weights when rat is not 0).
zq_spline* o_bs_make_bs(int dim, int m, int n, int rat, int form, const std::vector<double>& P)
{
    // With degree m and n spans there are n + m control points, so P must hold (n + m) times nc
    // numbers. For m = 3, n = 2 in the plane that is 5 points and 10 numbers.
    zq_spline* bs = zq_bld_bs_kn(dim, NULL, NULL, 0, m, n, rat, form, 1);
    int nc = zq_bs_ncoord(bs);
    int i = 0;
    for (zq_cnd* p = bs->node0; p; p = p->next, ++i)
        for (int c = 0; c < nc; ++c)
            p->Pw[c] = P[i * nc + c];
    return bs;
}

// Collects n + 2m - 1 knots, repeated ones included, from the leftmost node on. The plane cubic
// below gives 7: 0 0 0 1 2 2 2.
std::vector<double> o_bs_knots_of(const zq_spline* bs)
{
    std::vector<double> t;
    for (zq_cnd* p = zq_cnd_bs_left(bs); p; p = p->next)
        t.push_back(*p->t);
    return t;
}

// One reference case for the other tool: knots with one extra at each end,
// homogeneous coefficients and the parameters to evaluate at.
struct ReferenceCase {
    std::vector<double> knots;
    std::vector<double> coef;  // ncoord per point, weight last when rational
    // rat is 0 or 1 here, and periodic makes the script wrap parameters that lie outside the
    // domain.
    int m, dim, rat, periodic;
    std::vector<double> params;
};

// Reads four lines per case and stops at an empty one. Rational points are multiplied by their
// weight first, and derivatives of the quotient are then built from lower orders with the binomial
// rule. Derivatives above the degree are given as zeros.
const char* reference_script = R"(
import sys
import numpy as np
from math import comb
from scipy.interpolate import BSpline
out = []
lines = sys.stdin.read().split('\n')
i = 0
while i + 2 < len(lines) and lines[i]:
    m, dim, rat, periodic, nder = map(int, lines[i].split())
    t = np.array(list(map(float, lines[i + 1].split())))
    c = np.array(list(map(float, lines[i + 2].split())))
    x = list(map(float, lines[i + 3].split()))
    i += 4
    nc = dim + (1 if rat else 0)
    c = c.reshape(-1, nc)
    if rat:
        c = np.hstack([c[:, :dim] * c[:, dim:], c[:, dim:]])
    ext = 'periodic' if periodic else True
    b = BSpline(t, c, m, extrapolate=ext)
    for xv in x:
        H = [b(xv, nu=k) if k <= m else np.zeros(c.shape[1]) for k in range(nder + 1)]
        if rat:
            P = []
            for k in range(nder + 1):
                v = H[k][:dim].copy()
                for j in range(1, k + 1):
                    v -= comb(k, j) * H[j][dim] * P[k - j]
                P.append(v / H[0][dim])
        else:
            P = H
        out.append(' '.join(repr(float(v)) for k in range(nder + 1) for v in P[k]))
print('\n'.join(out))
)";

// Values of the reference tool, one row of (nder + 1) * dim numbers per
// parameter and case, in order.
std::vector<std::vector<double>> o_bs_reference(const std::vector<ReferenceCase>& cases, int nder)
{
    std::ostringstream in;
    // 17 significant digits bring a double back unchanged, so the script works on exactly the same
    // numbers.
    in.precision(17);
    for (const ReferenceCase& c : cases) {
        in << c.m << ' ' << c.dim << ' ' << c.rat << ' ' << c.periodic << ' ' << nder << '\n';
        for (double v : c.knots)
            in << v << ' ';
        in << '\n';
        for (double v : c.coef)
            in << v << ' ';
        in << '\n';
        for (double v : c.params)
            in << v << ' ';
        in << '\n';
    }
    auto [status, text] = zq_reference_tool("zq_bs_ref", reference_script, in.str());
    EXPECT_EQ(status, 0) << text;
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    // Each output line becomes a row. If the script failed, its message may end up here too, so
    // callers check the number of rows before using them.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream nums(line);
        std::vector<double> row;
        for (double v; nums >> v;)
            row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

ReferenceCase reference_case(const zq_spline* bs, const std::vector<double>& params, bool periodic)
{
    ReferenceCase c;
    // SciPy wants points + degree + 1 knots, two more than are stored here: 9 against 7 for a
    // cubic with 5 points.
    c.knots = o_bs_knots_of(bs);
    // For open splines the end knot is simply repeated. The periodic ones have knots one apart, so
    // the extra knots continue that spacing.
    double gap = 1.0;
    c.knots.insert(c.knots.begin(), c.knots.front() - (periodic ? gap : 0.0));
    c.knots.push_back(c.knots.back() + (periodic ? gap : 0.0));
    int nc = zq_bs_ncoord(bs);
    for (zq_cnd* p = bs->node0; p; p = p->next)
        c.coef.insert(c.coef.end(), p->Pw, p->Pw + nc);
    c.m = bs->m;
    c.dim = bs->dim;
    c.rat = bs->rat != 0;
    c.periodic = periodic;
    c.params = params;
    return c;
}

// Random splines of degree 1 .. 5: open ones with random interior knots
// (one with a double knot), periodic ones with wrapped control points,
// polynomial and rational.
std::vector<zq_spline*> random_splines(std::mt19937& rng)
{
    std::uniform_real_distribution<double> coord(-2.0, 2.0), weight(0.5, 2.0);
    std::vector<zq_spline*> out;
    for (int m = 1; m <= 5; ++m) {
        for (int rat = 0; rat <= 1; ++rat) {
            for (int form : {0, 2}) {
                int n = m + 3, dim = 3, nc = dim + rat;
                std::vector<double> P((n + m) * nc);
                // A periodic spline has n free points, and the last m repeat the first m. With m =
                // 1 and n = 4, point 4 is a copy of point 0.
                int free_points = form == 2 ? n : n + m;
                for (int i = 0; i < free_points; ++i)
                    for (int c = 0; c < nc; ++c)
                        P[i * nc + c] = c == dim ? weight(rng) : coord(rng);
                for (int i = free_points; i < n + m; ++i)
                    for (int c = 0; c < nc; ++c)
                        P[i * nc + c] = P[(i - n) * nc + c];
                zq_spline* bs = o_bs_make_bs(dim, m, n, rat, form, P);
                if (form == 0) {
                    // t grows by at least 0.3 per knot and the last knot lies 0.7 further on, so
                    // the knots rise strictly and no span is empty at this stage.
                    double t = 0.0;
                    for (zq_cnd* p = bs->node0->next; p != bs->noden; p = p->next)
                        *p->t = (t += 0.3 + std::uniform_real_distribution<double>(0.0, 1.0)(rng));
                    *bs->noden->t = t + 0.7;
                    // A double knot needs degree 2 or more; at degree 1 the curve could jump
                    // there.
                    if (m >= 2)
                        zq_bs_add_knot(*bs->node0->next->next->t, 2, bs, ZQ_tol_knot);
                }
                bs->form = form;
                out.push_back(bs);
            }
        }
    }
    return out;
}

void o_bs_expect_close(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    // The tolerance grows with the largest expected entry but never falls below 1e-12. High
    // derivatives can be large: with an entry of 50 it becomes 5e-11.
    double scale = 1.0;
    for (double v : want)
        scale = std::fmax(scale, std::fabs(v));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-12 * scale) << what << " entry " << i;
}

std::vector<double> eval_all(zq_spline* bs, double t, int nder)
{
    std::vector<double> values((nder + 1) * bs->dim);
    std::vector<double*> out(nder + 1);
    for (int k = 0; k <= nder; ++k)
        out[k] = &values[k * bs->dim];
    // One flat buffer takes all orders, and out[k] points at the start of derivative k. An answer
    // above 0 is accepted as well, since 1 can come from a derivative that is not continuous at a
    // knot.
    EXPECT_GE(zq_eval1_n(t, (zq_ob*)bs, 1, nder, out.data()), 0);
    return values;
}

}  // namespace

class ZqSplineClass : public ZqTest {};

TEST_F(ZqSplineClass, EvaluationAndSplittingAgreeWithReferenceTool)
{
    VX_REQUIRE_TOOL("python3");
    // The fixed seed gives the same splines and parameters on every run, so a failure can be
    // repeated.
    std::mt19937 rng(20261213);
    std::vector<zq_spline*> splines = random_splines(rng);
    const int nder = 3;
    std::vector<ReferenceCase> cases;
    std::vector<std::vector<double>> params;
    for (zq_spline* bs : splines) {
        double a = *bs->node0->t, b = *bs->noden->t;
        std::vector<double> ts;
        for (int i = 0; i < 7; ++i)
            ts.push_back(a + (b - a) * std::uniform_real_distribution<double>(0.0, 1.0)(rng));
        // Periodic splines are also asked outside their domain. On [0, 4] these parameters are
        // -1.48 and 8.84.
        if (bs->form == 2) {
            ts.push_back(a - 0.37 * (b - a));
            ts.push_back(b + 1.21 * (b - a));
        }
        params.push_back(ts);
        // params and cases are filled in step, so walking both in the same order finds the
        // matching row of the reference.
        cases.push_back(reference_case(bs, ts, bs->form == 2));
    }
    std::vector<std::vector<double>> want = o_bs_reference(cases, nder);
    // The count is settled before any row is used, because the loops below index want without a
    // check of their own.
    ASSERT_EQ(want.size(), [&] {
        size_t n = 0;
        for (auto& p : params)
            n += p.size();
        return n;
    }());

    size_t row = 0;
    for (size_t s = 0; s < splines.size(); ++s) {
        zq_spline* bs = splines[s];
        std::string what =
            "degree " + std::to_string(bs->m) + " rat " + std::to_string(bs->rat) + " form " + std::to_string(bs->form);
        for (double t : params[s])
            o_bs_expect_close(eval_all(bs, t, nder), want[row++], what + " eval");
    }

    // Each spline cut at a random interior parameter: both pieces trace the
    // original, checked at the same parameters.
    row = 0;
    for (size_t s = 0; s < splines.size(); ++s) {
        zq_spline* after = splines[s];
        // The ends and the form are read before the cut, since zq_bs_div leaves the later piece in
        // the same object.
        double a = *after->node0->t, b = *after->noden->t;
        double cut = a + (b - a) * 0.4321;
        bool periodic = after->form == 2;
        zq_spline* before = zq_bs_div(after, cut);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(before, after);
        EXPECT_EQ(zq_check((zq_ob*)before), 0);
        EXPECT_EQ(zq_check((zq_ob*)after), 0);
        for (double t : params[s]) {
            // The row is taken before the parameter can be skipped; otherwise all later
            // comparisons would use the wrong row.
            const std::vector<double>& w = want[row++];
            // The pieces of a periodic spline no longer wrap around, so parameters outside the
            // original domain have nothing to compare with.
            if (periodic && (t < a || t > b))
                continue;
            zq_spline* piece = t < cut ? before : after;
            std::vector<double> got = eval_all(piece, t, 0);
            o_bs_expect_close(got, std::vector<double>(w.begin(), w.begin() + after->dim),
                         "split of case " + std::to_string(s) + " at " + std::to_string(t));
        }
        zq_db_bs(&before);
        zq_db_bs(&after);
    }
}

namespace {

// A cubic with knots 0 0 0 [0 1 2] 2 2 2 in the plane.
zq_spline* plane_cubic()
{
    // Five points for degree 3 and two spans, on the domain [0, 2].
    return o_bs_make_bs(2, 3, 2, 0, 0, {0, 0, 1, 2, 2, 2, 3, 1, 4, 0});
}

std::string with_int_at(std::string bytes, size_t offset, int value)
{
    // Stores the high byte first, as the stream does. bytes is a copy, so the caller's stream
    // stays whole for the next case.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = (char)((unsigned)value >> (24 - 8 * i));
    return bytes;
}

}  // namespace

TEST_F(ZqSplineClass, BuiltSplinesCheckAndReadBackEqual)
{
    zq_spline* open = plane_cubic();
    // A quarter of the unit circle in homogeneous form: the last point (0, 2, 2) stands for (0, 1)
    // with weight 2.
    zq_spline* rational = o_bs_make_bs(2, 2, 1, -1, 0, {1, 0, 1, 1, 1, 1, 0, 2, 2});
    for (zq_spline* bs : {open, rational}) {
        EXPECT_EQ(zq_check((zq_ob*)bs), 0);
        // The box is computed before writing so that it takes part in the round trip.
        zq_box((zq_ob*)bs);
        std::string bytes = zq_test_write((zq_ob*)bs);
        ASSERT_FALSE(bytes.empty());
        zq_ob* back = zq_test_read(bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(zq_compare((zq_ob*)bs, back), 0);
        EXPECT_EQ(zq_check(back), 0);
        // Writing the copy again must give the same bytes, which also covers stored values that
        // zq_compare might pass over.
        EXPECT_EQ(zq_test_write(back), bytes);
        zq_delete(&back);
    }
    zq_db_bs(&open);
    zq_db_bs(&rational);
}

TEST_F(ZqSplineClass, ReaderRefusesCountsTheStreamDoesNotHold)
{
    zq_spline* bs = plane_cubic();
    std::string bytes = zq_test_write((zq_ob*)bs);
    zq_db_bs(&bs);
    // The header starts behind the class name and its zero byte, at offset 10. The span count, the
    // fifth integer, is therefore at offset 26.
    size_t body = std::string("ZQ_SPLINE").size() + 1;
    // Header ints: dim, form, ctype, m, n, rat; then the first run.
    struct {
        size_t offset;
        int value;
    } cases[] = {
        {body + 4 * 4, 1 << 29},  // spans: nodes would be made only as runs arrive
        {body + 0 * 4, 1 << 28},  // dimension: points grow only as doubles arrive
        {body + 3 * 4, 1 << 20},  // degree beyond what one run may allocate
        {body + 3 * 4, 0},        // degree
        {body + 5 * 4, 2},        // rat
        {body + 6 * 4, 5},        // first run longer than the degree
        {body + 6 * 4, 0},        // empty run
    };
    for (auto c : cases)
        EXPECT_EQ(zq_test_read(with_int_at(bytes, c.offset, c.value)), nullptr) << c.offset << " " << c.value;
    EXPECT_EQ(zq_test_read(bytes.substr(0, bytes.size() - 9)), nullptr);
    // The unchanged stream must still be read, which ties each refusal above to the one value that
    // was altered.
    zq_ob* whole = zq_test_read(bytes);
    EXPECT_NE(whole, nullptr);
    zq_delete(&whole);
}

TEST_F(ZqSplineClass, RationalEvaluationFailsWhereTheDenominatorVanishes)
{
    // Homogeneous quadratic with weights 1, -1, 1: the denominator
    // (1 - t)^2 - 2t(1 - t) + t^2 = (2t - 1)^2 vanishes at t = 1/2.
    zq_spline* bs = o_bs_make_bs(2, 2, 1, -1, 0, {0, 0, 1, -1, -1, -1, 2, 0, 1});
    double t = 0.5;
    double P[2];
    EXPECT_EQ(zq_eval1_0(t, (zq_ob*)bs, P), -1);
    // At this distance the denominator is (2e-9)^2 = 4e-18: not zero, but still too small to
    // divide by.
    EXPECT_EQ(zq_eval1_0(t + 1e-9, (zq_ob*)bs, P), -1);
    EXPECT_EQ(zq_eval1_0(0.0, (zq_ob*)bs, P), 0);
    zq_db_bs(&bs);
}

TEST_F(ZqSplineClass, BoxOfHomogeneousSpanWithNegativeWeight)
{
    // Weights 1, -0.25, 1 keep the denominator positive; 1, -2, 1 do not.
    zq_spline* good = o_bs_make_bs(2, 2, 1, -1, 0, {0, 0, 1, -0.25, -0.25, -0.25, 2, 0, 1});
    zq_mmbox* box = zq_box((zq_ob*)good);
    ASSERT_NE(box, nullptr);
    // The curve runs from (0, 0) to (2, 0) through the point at t = 1/2.
    double P[2];
    // At t = 1/2 the weight is 0.375 and the point is (1, -1/3). The curve dips below zero
    // although the middle control point divides to (1, 1), so a box made from the divided points
    // would miss it.
    ASSERT_EQ(zq_eval1_0(0.5, (zq_ob*)good, P), 0);
    EXPECT_LE(box->min[0], 0.0);
    EXPECT_GE(box->max[0], 2.0);
    EXPECT_LE(box->min[1], P[1]);
    // Here the weight at t = 1/2 is 0.25 - 1 + 0.25 = -0.5, so the denominator crosses zero and
    // the curve has no finite box.
    zq_spline* bad = o_bs_make_bs(2, 2, 1, -1, 0, {0, 0, 1, -2, -2, -2, 2, 0, 1});
    EXPECT_EQ(zq_box((zq_ob*)bad), nullptr);
    // The end weights 1 and -1 have opposite signs, so the weight must pass through zero in
    // between.
    zq_spline* opposite = o_bs_make_bs(2, 2, 1, -1, 0, {0, 0, 1, 1, 1, 1, -2, 0, -1});
    EXPECT_EQ(zq_box((zq_ob*)opposite), nullptr);
    zq_db_bs(&good);
    zq_db_bs(&bad);
    zq_db_bs(&opposite);
}

TEST_F(ZqSplineClass, BoxOfUnclampedHomogeneousSpanWithNegativeWeightHoldsTheCurve)
{
    // One span of an unclamped quadratic on [0, 1] (knots -1, 0, 1, 2) with a
    // negative middle weight and a denominator that stays positive: its
    // control points are no Bezier points until both ends are clamped.
    zq_spline* bs = make_bs(2, 2, -1, 0, {-1, 0, 1, 2}, {0, 0, 1, 0.2, -0.2, -0.2, 2, 0, 1});
    zq_mmbox* box = zq_box((zq_ob*)bs);
    ASSERT_NE(box, nullptr);
    // Samples 21 parameters including both ends, each with next to no slack against the box.
    for (int i = 0; i <= 20; ++i) {
        double P[2];
        ASSERT_EQ(zq_eval1_0(i / 20.0, (zq_ob*)bs, P), 0);
        EXPECT_EQ(zq_box_pt_eps2(box, P, 1e-18, 2), 1) << "t = " << i / 20.0 << ": (" << P[0] << ", " << P[1] << ")";
    }
    zq_db_bs(&bs);
}

TEST_F(ZqSplineClass, CheckCompareAndEvalEdgeCases)
{
    zq_spline* bs = plane_cubic();
    // Only the type is changed, and the check must answer 30. It is put back before the
    // evaluations.
    bs->ctype = ZQ_POWER_STD;
    EXPECT_EQ(zq_check((zq_ob*)bs), 30);
    bs->ctype = 0;

    double d[4][2];
    double* out[4] = {d[0], d[1], d[2], d[3]};
    // The parameter 1.0 is a simple interior knot of a cubic. Derivatives up to the second are
    // continuous there; the third may jump, which the answer 1 of the next call reports.
    EXPECT_EQ(zq_eval1_n(1.0, (zq_ob*)bs, 1, 2, out), 0);
    EXPECT_EQ(zq_eval1_n(1.0, (zq_ob*)bs, 1, 3, out), 1);

    zq_spline* shifted = (zq_spline*)zq_copy((zq_ob*)bs);
    // Nodes of a repeated knot share one stored value. Comparing the t pointers moves each value
    // once; without it the triple end knots would be shifted three times.
    for (zq_cnd* p = zq_cnd_bs_left(shifted); p; p = p->next)
        if (!p->prev || p->prev->t != p->t)
            *p->t += 1.0;
    EXPECT_EQ(zq_compare((zq_ob*)bs, (zq_ob*)shifted), 508);
    zq_db_bs(&shifted);
    zq_db_bs(&bs);

    zq_spline* line = o_bs_make_bs(2, 1, 1, 0, 0, {0, 0, 1, 1});
    PrintCapture capture;
    zq_print((zq_ob*)line, 2);
    EXPECT_NE(capture.text().find("Control points: { 0, 0 }, { 1, 1 }\n"), std::string::npos) << capture.text();
    // Two points fit at print level 2, so nothing may be shortened to dots.
    EXPECT_EQ(capture.text().find("..."), std::string::npos);
    zq_db_bs(&line);
}

TEST_F(ZqSplineClass, MirrorKeepsHomogeneousShape)
{
    zq_spline* bs = o_bs_make_bs(2, 2, 1, -1, 0, {0, 0, 1, 2, 2, 2, 4, 0, 1});
    double before[2], after[2];
    zq_eval1_0(0.3, (zq_ob*)bs, before);
    // The mirror line passes through (0, 1) with its normal along y, so x stays and y becomes 2 -
    // y.
    double P[2] = {0, 1}, N[2] = {0, 1};
    ASSERT_EQ(zq_mirror((zq_ob*)bs, P, N), 0);
    zq_eval1_0(0.3, (zq_ob*)bs, after);
    EXPECT_NEAR(after[0], before[0], 1e-15);
    EXPECT_NEAR(after[1], 2.0 - before[1], 1e-15);
    zq_db_bs(&bs);
}

namespace {

std::vector<double> o_bs_point_at(zq_spline* bs, double t)
{
    std::vector<double> P(bs->dim);
    // A failed evaluation is reported together with its parameter, but the test goes on with
    // whatever P holds.
    EXPECT_EQ(zq_eval1_0(t, (zq_ob*)bs, P.data()), 0) << t;
    return P;
}

// The homogeneous quadratic through (0, 0), (2, 2)/2 and (4, 0).
zq_spline* homogeneous_quadratic()
{
    return o_bs_make_bs(2, 2, 1, -1, 0, {0, 0, 1, 2, 2, 2, 4, 0, 1});
}

}  // namespace

TEST_F(ZqSplineClass, ScaleAndTranslateMoveShapeAndBox)
{
    double C[2] = {1, -1}, V[2] = {0.5, 3};
    // Both maps run on a polynomial and on a homogeneous spline, since the weight must be taken
    // into account when stored points are moved.
    for (bool translate : {false, true}) {
        for (zq_spline* bs : {plane_cubic(), homogeneous_quadratic()}) {
            double a = *bs->node0->t, b = *bs->noden->t;
            std::vector<std::vector<double>> before;
            for (int i = 0; i <= 8; ++i)
                before.push_back(o_bs_point_at(bs, a + (b - a) * i / 8));
            ASSERT_NE(zq_box((zq_ob*)bs), nullptr);
            // Keeps the old corners as min x, min y, max x, max y, so box[c] and box[c + 2] belong
            // to the same coordinate.
            std::vector<double> box(bs->box->min, bs->box->min + 2);
            box.insert(box.end(), bs->box->max, bs->box->max + 2);
            ASSERT_EQ(translate ? zq_translate((zq_ob*)bs, V) : zq_scale((zq_ob*)bs, C, -2.0), 0);
            // The factor -2 about x = 1 sends 0 to 3 and 4 to -5, so the old lower end becomes the
            // upper one. The expected corners are therefore sorted with fmin and fmax.
            auto map = [&](double x, int c) { return translate ? x + V[c] : C[c] - 2.0 * (x - C[c]); };
            for (int i = 0; i <= 8; ++i) {
                std::vector<double> P = o_bs_point_at(bs, a + (b - a) * i / 8);
                for (int c = 0; c < 2; ++c)
                    EXPECT_NEAR(P[c], map(before[i][c], c), 1e-14) << translate << " rat " << bs->rat << " " << i;
            }
            // The box follows the points; a negative factor swaps its corners.
            double lo[2], hi[2];
            ASSERT_EQ(zq_box_get((zq_ob*)bs, lo, hi), 0);
            for (int c = 0; c < 2; ++c) {
                EXPECT_NEAR(lo[c], std::fmin(map(box[c], c), map(box[c + 2], c)), 1e-14);
                EXPECT_NEAR(hi[c], std::fmax(map(box[c], c), map(box[c + 2], c)), 1e-14);
            }
            zq_db_bs(&bs);
        }
    }
}

TEST_F(ZqSplineClass, TransformMapsEveryPointProjectively)
{
    struct {
        double M[3][3];
        int rat_in, rat_out;
    } cases[] = {
        {{{0, -1, 2}, {1, 0, -1}, {0, 0, 1}}, 0, 0},     // quarter turn and move
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 2}}, 0, 0},       // the weight row halves
        {{{1, 0, 0}, {0, 2, 0}, {0.25, 0, 1}}, 0, 1},    // projective: made rational
        {{{1, 0, 1}, {0, 1, 0}, {0, 0.25, 1}}, -1, -1},  // stays homogeneous
        {{{1, 0, 1}, {0, 1, 0}, {0, 0.25, 1}}, 1, 1},    // turned back
    };
    for (auto& c : cases) {
        zq_spline* bs = c.rat_in == 0 ? plane_cubic() : homogeneous_quadratic();
        // The homogeneous quadratic is turned into the form with plain coordinates, so the same
        // curve enters with rat 1.
        if (c.rat_in == 1)
            zq_bs_to_real(bs);
        ASSERT_EQ(bs->rat, c.rat_in);
        double a = *bs->node0->t, b = *bs->noden->t;
        std::vector<std::vector<double>> before;
        for (int i = 0; i <= 8; ++i)
            before.push_back(o_bs_point_at(bs, a + (b - a) * i / 8));
        zq_box((zq_ob*)bs);
        double* rows[3] = {c.M[0], c.M[1], c.M[2]};
        ASSERT_EQ(zq_transform((zq_ob*)bs, rows), 0);
        EXPECT_EQ(bs->rat, c.rat_out);
        // A general map drops the box instead of carrying it along as scaling and translation do.
        EXPECT_EQ(bs->box, nullptr);
        for (int i = 0; i <= 8; ++i) {
            // The expected point is the matrix applied to (x, y, 1) and divided by the third
            // result. With the third row (0.25, 0, 1), the point (4, 0) gets weight 2 and lands on
            // (2, 0).
            double X[3] = {before[i][0], before[i][1], 1}, h[3];
            for (int r = 0; r < 3; ++r)
                h[r] = zq_v_dot(c.M[r], X, 3);
            std::vector<double> P = o_bs_point_at(bs, a + (b - a) * i / 8);
            EXPECT_NEAR(P[0], h[0] / h[2], 1e-14) << &c - cases << " " << i;
            EXPECT_NEAR(P[1], h[1] / h[2], 1e-14) << &c - cases << " " << i;
        }
        zq_db_bs(&bs);
    }
    // A weight row that reaches a control point's weight of zero keeps the
    // spline homogeneous.
    zq_spline* bs = plane_cubic();
    // The new weight is 1 - x / 4, which is zero for the last control point (4, 0). Its plain
    // coordinates could not be recovered by dividing, so rat has to become -1.
    double M[3][3] = {{1, 0, 0}, {0, 1, 0}, {-0.25, 0, 1}};
    double* rows[3] = {M[0], M[1], M[2]};
    ASSERT_EQ(zq_transform((zq_ob*)bs, rows), 0);
    EXPECT_EQ(bs->rat, -1);
    zq_db_bs(&bs);
    bs = plane_cubic();
    // rows points into M, so the change reaches the next call. The third row is now all zeros,
    // every weight would vanish, and the transform must refuse.
    M[2][0] = M[2][2] = 0;
    EXPECT_EQ(zq_transform((zq_ob*)bs, rows), -1);
    zq_db_bs(&bs);
}

TEST_F(ZqSplineClass, ActiveTellsWhereTheParameterLies)
{
    zq_spline* open = plane_cubic();  // on [0, 2]
    int (*active)(zq_ob*, double) = zq_get_class_record(ZQ_SPLINE_ID)->active.c;
    // e is twice the knot tolerance, so e / 2 lies right at its limit and 2 * e well beyond it.
    double e = 2 * ZQ_tol_knot;
    struct {
        double t;
        int want;
    } cases[] = {
        {-1.0, 0}, {-2 * e, 0},    {-e / 2, 3},    {0.0, 2},       {e / 2, 2},
        {1.0, 1},  {2 - e / 2, 2}, {2 + e / 2, 3}, {2 + 2 * e, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(active((zq_ob*)open, c.t), c.want) << c.t;
    // A Bezier on [0, 1] whatever its knots.
    open->ctype = ZQ_BEZIER01;
    // 1.5 lies inside the knot range [0, 2] but outside [0, 1], so the type decides and not the
    // knots.
    EXPECT_EQ(active((zq_ob*)open, 1.5), 0);
    EXPECT_EQ(active((zq_ob*)open, 0.5), 1);
    zq_db_bs(&open);

    // The last point repeats the first and the domain is [0, 3]. On a closed spline 7.0 still
    // counts as inside, because the parameter wraps.
    zq_spline* closed = o_bs_make_bs(2, 1, 3, 0, -2, {0, 0, 1, 0, 1, 1, 0, 0});
    EXPECT_EQ(active((zq_ob*)closed, 7.0), 1);
    zq_db_bs(&closed);
}

TEST_F(ZqSplineClass, SpanCountsSkipEmptySpans)
{
    zq_spline* line = o_bs_make_bs(2, 1, 1, 0, 0, {0, 0, 1, 1});
    zq_spline* cubic = o_bs_make_bs(2, 3, 3, 0, 0, {0, 0, 1, 0, 2, 1, 3, 1, 4, 0, 5, 0});
    // Doubling the knot 1 raises n from 3 to 4 by adding a span of no length. The count must stay
    // 3, and 1 must be listed once.
    ASSERT_EQ(zq_bs_add_knot(1.0, 2, cubic, ZQ_tol_knot), 1);
    ASSERT_EQ(cubic->n, 4);
    struct {
        zq_spline* bs;
        int count;
        std::vector<double> breaks;
    } cases[] = {
        {line, 1, {0, 1}},
        {cubic, 3, {0, 1, 2, 3}},
        {plane_cubic(), 2, {0, 1, 2}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(zq_span_count((zq_ob*)c.bs), c.count) << c.bs->m;
        // n spans have at most n + 1 breaks, which gives room enough when spans are empty. A
        // negative answer empties the vector and makes the comparison fail.
        std::vector<double> out(c.bs->n + 1);
        int written = zq_span_vector((zq_ob*)c.bs, out.data());
        out.resize(written < 0 ? 0 : written);
        EXPECT_EQ(out, c.breaks) << c.bs->m;
        zq_db_bs(&c.bs);
    }
}

namespace {

// The display callback is a plain function with no argument for test data, so the calls are
// collected in a static store that each test step clears first.
std::vector<std::vector<double>>& shown()
{
    static std::vector<std::vector<double>> calls;
    return calls;
}

int show(int count, double* points)
{
    // Each point has four numbers, x, y, z and the weight. They are copied, so the record does not
    // depend on the caller's array after the return.
    shown().emplace_back(points, points + 4 * count);
    return 0;
}

int refuse(int, double*)
{
    // Anything but 0 tells the display to stop and fail.
    return 1;
}

// The point of the Bezier given by homogeneous points (x, y, z, w) at u.
std::vector<double> bezier_at(const std::vector<double>& pts, double u)
{
    // Repeated blending of neighbours on all four coordinates, one point fewer per round, with the
    // division by the weight left to the end. Working from left to right in place is fine, because
    // point i + 1 still holds its old value when point i is computed.
    std::vector<double> h(pts);
    for (size_t k = h.size() / 4; k > 1; --k)
        for (size_t i = 0; i + 1 < k; ++i)
            for (int c = 0; c < 4; ++c)
                h[4 * i + c] = (1 - u) * h[4 * i + c] + u * h[4 * (i + 1) + c];
    return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

}  // namespace

TEST_F(ZqSplineClass, DisplayHandsEachSpanAsABezier)
{
    zq_spline* cubic = plane_cubic();
    // A one-dimensional spline is shown as a graph, with the parameter as x and the value as y.
    zq_spline* graph = o_bs_make_bs(1, 1, 2, 0, 0, {5, 6, 7});
    zq_spline* rational_graph = o_bs_make_bs(1, 1, 1, 1, 0, {2, 1, 3, 2});  // on [0, 4]
    *rational_graph->noden->t = 4.0;
    // With no callback installed there is nowhere to send the spans, so the display fails.
    EXPECT_EQ(zq_display((zq_ob*)cubic), -1);

    zq_display_callback = show;
    shown().clear();
    EXPECT_EQ(zq_display((zq_ob*)cubic), 0);
    ASSERT_EQ(shown().size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        // 16 numbers are 4 points, one span of degree 3.
        ASSERT_EQ(shown()[s].size(), 16u);
        for (double u : {0.0, 0.3, 1.0}) {
            // The knots are 0, 1, 2, so u on span s stands for the parameter s + u.
            std::vector<double> want = o_bs_point_at(cubic, s + u), got = bezier_at(shown()[s], u);
            EXPECT_NEAR(got[0], want[0], 1e-15) << s << " " << u;
            EXPECT_NEAR(got[1], want[1], 1e-15) << s << " " << u;
            EXPECT_EQ(got[2], 0.0);
        }
    }

    shown().clear();
    EXPECT_EQ(zq_display((zq_ob*)graph), 0);
    // Two linear spans of two points each: (0, 5) to (1, 6), then (1, 6) to (2, 7).
    EXPECT_EQ(shown(), (std::vector<std::vector<double>>{{0, 5, 0, 1, 1, 6, 0, 1}, {1, 6, 0, 1, 2, 7, 0, 1}}));

    // A rational graph comes one degree higher, since t times the weight is.
    shown().clear();
    EXPECT_EQ(zq_display((zq_ob*)rational_graph), 0);
    ASSERT_EQ(shown().size(), 1u);
    // 12 numbers are 3 points, degree 2 for a spline of degree 1.
    ASSERT_EQ(shown()[0].size(), 12u);
    for (double u : {0.0, 0.25, 0.5, 1.0}) {
        // The values 2 and 3 with weights 1 and 2 give the numerator ends 2 and 6. At u = 0.5 that
        // is 4 / 1.5, about 2.667, at the parameter 2.
        double y = (2 * (1 - u) + 6 * u) / ((1 - u) + 2 * u), t = 4 * u;
        std::vector<double> P = bezier_at(shown()[0], u);
        EXPECT_NEAR(P[0], t, 1e-15) << u;
        EXPECT_NEAR(P[1], y, 1e-15) << u;
    }

    zq_display_callback = refuse;
    EXPECT_EQ(zq_display((zq_ob*)cubic), -1);
    // The callback is global, so it is cleared to keep later tests from calling into this one.
    zq_display_callback = nullptr;
    zq_db_bs(&cubic);
    zq_db_bs(&graph);
    zq_db_bs(&rational_graph);
}
