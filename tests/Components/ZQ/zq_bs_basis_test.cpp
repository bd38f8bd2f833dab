/*
 * Checks the conversions between a spline's spans, Bezier pieces and power form, and the
 * arithmetic on power polynomials. make_spline and random_spline build the input, a test points
 * bs->node at the span it wants converted, and the piece that comes back is compared with the
 * spline by value or by control points. Rational splines come in two storages: rat 1 keeps plain
 * coordinates beside the weight, rat -1 keeps them multiplied by it. The last test has scipy
 * compute the same Bezier pieces by knot insertion.
 */
#include "zq_test_support.h"

#include "vxTestTools.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_o_cp_list.h"

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZqBsBasis = ZqTest;
using Vec = std::vector<double>;
using BsBasisRows = std::vector<Vec>;

// A spline of degree m from its whole node list's knots (equal values share
// one knot) and its n + m control points, stored as given.
zq_spline* make_spline(int dim, int m, int rat, int form, const Vec& knots, const BsBasisRows& points)
{
    // The node list holds n + 2m - 1 knots, so n follows from its length: {0, 0, 1, 1, 2, 2} at
    // degree 2 gives 6 - 4 + 1 = 3 spans, the empty one at the double knot included, and needs 5
    // points.
    int n = (int)knots.size() - 2 * m + 1;
    zq_spline* bs = zq_bld_bs(dim, nullptr, nullptr, 0, m, n, rat, form);
    zq_cnd* node = zq_cnd_bs_left(bs);
    for (size_t i = 0; i < knots.size(); ++i, node = node->next) {
        if (i > 0 && knots[i] == knots[i - 1]) {
            // Equal neighbours point at one double, so a later write through node0->t moves the
            // whole multiple knot. Knots must therefore be given in increasing order.
            node->t = node->prev->t;
        } else {
            node->t = zq_al_dbl(1);
            *node->t = knots[i];
        }
        // The first m - 1 nodes carry only a knot. Point 0 sits on node m - 1, which is bs->node0,
        // and the last of the n + m points on the last node.
        if (i + 1 >= (size_t)m)
            for (size_t x = 0; x < points[i + 1 - m].size(); ++x)
                node->Pw[x] = points[i + 1 - m][x];
    }
    return bs;
}

// Random increasing knots, clamped at both ends unless periodic, and random
// points (weights in [0.5, 2] when rational).
zq_spline* random_spline(std::mt19937& rng, int dim, int m, int n, int rat, int form)
{
    std::uniform_real_distribution<double> step(0.2, 1.5), coord(-3.0, 3.0), weight(0.5, 2.0);
    Vec knots;
    double t = 0.0;
    for (int i = 0; i < n + 2 * m - 1; ++i) {
        // The first m and the last m knots come out equal: degree 2 with n = 4 gives 0, 0, a, b,
        // c, d, d. Other steps are at least 0.2, so no span is empty, which the conversion would
        // refuse.
        bool clamped = form != 2 && (i < m || i >= n + m);
        if (i > 0 && !clamped)
            t += step(rng);
        knots.push_back(t);
    }
    BsBasisRows points(n + m, Vec(dim + (rat != 0)));
    for (Vec& P : points) {
        for (int x = 0; x < dim; ++x)
            P[x] = coord(rng);
        if (rat != 0)
            P[dim] = weight(rng);
    }
    return make_spline(dim, m, rat, form, knots, points);
}

Vec point_at(zq_spline* bs, double t)
{
    Vec P(bs->dim);
    // Evaluates on the span the spline currently stands on, so for a spline of several spans the
    // caller sets bs->node first.
    EXPECT_EQ(zq_eval_span_0(t, bs, P.data()), 0);
    return P;
}

Vec power_at(zq_spline* bs, double t)
{
    zq_cpoint* P = zq_bld_cpt(nullptr, nullptr, bs->dim);
    EXPECT_EQ(zq_eval_pow(t, 0, bs, P), 0);
    // The coordinates are copied out before the point that holds them is deleted.
    Vec out(P->coord, P->coord + bs->dim);
    zq_db_cpts(&P, bs->dim);
    return out;
}

void expect_near(const Vec& a, const Vec& b, double tol)
{
    ASSERT_EQ(a.size(), b.size());
    // The bound mixes absolute and relative error: at b = 3 and tol 1e-12 it is 4e-12, and near
    // zero it stays at tol.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tol * (1.0 + std::fabs(b[i]))) << "coordinate " << i;
}

BsBasisRows control_points(const zq_spline* bs)
{
    BsBasisRows out;
    // Gives the m + 1 points that shape the first span, weights included when there are any. For a
    // Bezier piece that is all of them.
    zq_cnd* node = bs->node0;
    for (int k = 0; k <= bs->m && node; ++k, node = node->next)
        out.emplace_back(node->Pw, node->Pw + zq_bs_ncoord(bs));
    return out;
}

std::string py_list(const Vec& v)
{
    std::ostringstream out;
    // 17 significant digits bring a double back exactly, so scipy works on the same knots and
    // points.
    out.precision(17);
    out << "[";
    for (double x : v)
        out << x << ",";
    out << "]";
    return out.str();
}

// A Python literal (degree, node-list knots, control points) of a
// polynomial spline.
std::string py_case(const zq_spline* bs)
{
    Vec t;
    // Starts at the leftmost node, not node0, because the script needs the m - 1 leading knots as
    // well.
    for (zq_cnd* node = zq_cnd_bs_left(bs); node; node = node->next)
        t.push_back(*node->t);
    std::string points = "[";
    for (zq_cnd* node = bs->node0; node; node = node->next)
        points += py_list(Vec(node->Pw, node->Pw + bs->dim)) + ",";
    return "(" + std::to_string(bs->m) + "," + py_list(t) + "," + points + "]),";
}

// For every case and every non-empty span, one line with the span's
// Bernstein coefficients, found by inserting its end knots up to full
// multiplicity.
const char* const BERNSTEIN_SCRIPT = R"(
import numpy as np
from scipy.interpolate import BSpline, insert
for m, kn, pts in CASES:
    t = np.array([kn[0] - 1.0] + kn + [kn[-1] + 1.0])
    b = BSpline(t, np.array(pts), m)
    for ta, tb in zip(kn[m - 1:], kn[m:len(kn) - m + 1]):
        if ta == tb:
            continue
        s = b
        for x in (ta, tb):
            while np.count_nonzero(s.t == x) < m:
                s = insert(x, s)
        i = np.searchsorted(s.t, ta, 'right') - 1
        print(' '.join('%.17g' % v for v in s.c[i - m:i + 1].ravel()))
)";

}  // namespace

// Every span of open and periodic, polynomial, plain and homogeneous
// splines: the Bezier piece, its power form and the way back all trace the
// span's polynomial.
TEST_F(ZqBsBasis, SpansConvertToBezierAndPowerAndBack)
{
    // A fixed seed keeps the splines the same from run to run, so a failure can be repeated.
    std::mt19937 rng(118);
    for (int m = 1; m <= 5; ++m) {
        for (int rat : {0, 1, -1}) {
            for (int form : {0, 2}) {
                SCOPED_TRACE(testing::Message() << "m " << m << " rat " << rat << " form " << form);
                zq_spline* bs = random_spline(rng, 3, m, 4, rat, form);
                for (zq_cnd* span = bs->node0; span != bs->noden; span = span->next) {
                    bs->node = span;
                    double ta = *span->t, tb = *span->next->t;
                    // The span is taken from bs->node, and the piece keeps the span's own ends ta
                    // and tb rather than 0 and 1, so both curves can be evaluated at the same t.
                    zq_spline* bez = zq_bs_sp_to_Bez(bs, nullptr);
                    ASSERT_NE(bez, nullptr);
                    EXPECT_EQ(bez->rat, rat);
                    EXPECT_EQ(*bez->node0->t, ta);
                    EXPECT_EQ(*bez->noden->t, tb);
                    BsBasisRows bernstein = control_points(bez);
                    for (double f : {0.0, 0.3, 0.5, 1.0}) {
                        double t = ta + f * (tb - ta);
                        // The span is set again before each evaluation, so that t = tb, which also
                        // belongs to the next span, is judged on this one.
                        bs->node = span;
                        expect_near(point_at(bez, t), point_at(bs, t), 1e-12);
                    }
                    // Both conversions work in place and return their argument. On the way a
                    // rational piece changes storage: the power form is homogeneous, rat -1, and
                    // the Bezier form that comes back is plain, rat 1, whichever it was before.
                    ASSERT_EQ(zq_bs_Bez_to_pow(bez), bez);
                    EXPECT_EQ(bez->ctype, ZQ_POWER);
                    EXPECT_EQ(bez->rat, rat == 0 ? 0 : -1);
                    bs->node = span;
                    expect_near(power_at(bez, (ta + tb) / 2), point_at(bs, (ta + tb) / 2), 1e-12);
                    ASSERT_EQ(zq_bs_pow_to_Bez(bez), bez);
                    EXPECT_EQ(bez->rat, rat == 0 ? 0 : 1);
                    BsBasisRows back = control_points(bez);
                    for (size_t k = 0; k < back.size(); ++k) {
                        Vec expected = bernstein[k];
                        // The rows saved from a homogeneous spline are still multiplied by their
                        // weight, while the rows coming back are plain, so x, y and z are divided
                        // first. The weight itself is compared as it is.
                        if (rat < 0)
                            for (int x = 0; x < 3; ++x)
                                expected[x] /= expected[3];
                        expect_near(back[k], expected, 1e-12);
                    }
                    zq_Bez_ret(&bez);
                }
                zq_db_bs(&bs);
            }
        }
    }
}

TEST_F(ZqBsBasis, ClampedSpanIsCopiedAndGivenOutputIsReused)
{
    BsBasisRows points = {{0, 0, 1}, {1, 2, 0.5}, {3, 1, 2}};
    zq_spline* bs = make_spline(2, 2, 1, 0, {1, 1, 4, 4}, points);
    zq_spline* out = zq_Bez_get(2, 1, 7, 2);
    // Both end knots already have multiplicity 2, the degree, so the control points are the Bezier
    // points and must match exactly, without a tolerance. The type 7 given to the output survives.
    ASSERT_EQ(zq_bs_sp_to_Bez(bs, out), out);
    EXPECT_EQ(out->ctype, 7);
    EXPECT_EQ(control_points(out), points);
    EXPECT_EQ(*out->node0->t, 1.0);
    EXPECT_EQ(*out->noden->t, 4.0);

    // A given output has to match in degree and leave room for the weight: cubic has the 3 doubles
    // a point but degree 3, flat has degree 2 but only 2 doubles.
    zq_spline* cubic = zq_Bez_get(3, 1, 0, 2);
    EXPECT_EQ(zq_bs_sp_to_Bez(bs, cubic), nullptr) << "degree differs";
    zq_spline* flat = zq_Bez_get(2, 0, 0, 2);
    EXPECT_EQ(zq_bs_sp_to_Bez(bs, flat), nullptr) << "no room for weights";
    zq_Bez_ret(&cubic);
    zq_Bez_ret(&flat);
    zq_Bez_ret(&out);
    zq_db_bs(&bs);
}

TEST_F(ZqBsBasis, SpansThatCannotConvert)
{
    zq_spline* bs = make_spline(1, 2, 0, 0, {0, 0, 1, 1, 2, 2}, {{0}, {1}, {2}, {3}, {4}});
    EXPECT_EQ(zq_bs_sp_to_Bez(nullptr, nullptr), nullptr);
    bs->node = bs->node0->next;  // the empty span at the double knot
    EXPECT_EQ(zq_bs_sp_to_Bez(bs, nullptr), nullptr);
    // Without a current span there is nothing to convert, and the result is NULL just as for a
    // null spline.
    bs->node = nullptr;
    EXPECT_EQ(zq_bs_sp_to_Bez(bs, nullptr), nullptr);
    zq_db_bs(&bs);
}

TEST_F(ZqBsBasis, StorageSwitches)
{
    // Dividing by the weight turns (2, 4, 2) into (1, 2, 2). At weight 0 the division is skipped,
    // but going back multiplies by 0, so (5, 7, 0) ends as (0, 0, 0) and the round trip loses that
    // point.
    zq_spline* bs = make_spline(2, 1, -1, 0, {0, 1}, {{2, 4, 2}, {5, 7, 0}});
    ASSERT_EQ(zq_bs_to_real(bs), bs);
    EXPECT_EQ(bs->rat, 1);
    EXPECT_EQ(control_points(bs), (BsBasisRows{{1, 2, 2}, {5, 7, 0}})) << "weight 0 leaves the point";
    zq_bs_to_hom(bs);
    EXPECT_EQ(bs->rat, -1);
    EXPECT_EQ(control_points(bs), (BsBasisRows{{2, 4, 2}, {0, 0, 0}}));
    zq_db_bs(&bs);
}

// The binomial table ends at row 65: a higher degree is refused, never read
// past the table.
TEST_F(ZqBsBasis, DegreeBeyondTheBinomialTableFails)
{
    zq_spline* bs = zq_bld_bs_kn(1, nullptr, nullptr, ZQ_BEZIER, ZQ_BINOM_ROWS + 4, 1, 0, 0, 1);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(zq_bs_Bez_to_pow(bs), nullptr);
    EXPECT_EQ(zq_bs_pow_to_Bez(bs), nullptr);
    // A refused conversion leaves the type alone, so the spline still counts as a Bezier one.
    EXPECT_EQ(bs->ctype, ZQ_BEZIER);
    zq_db_bs(&bs);
}

TEST_F(ZqBsBasis, PowerPolynomials)
{
    // Coefficients run from the constant term up: P is 1 + 2s and Q is 3 + 4s + 5s^2 + 6s^3. In
    // the difference the shorter one counts as zero beyond its degree, so the last terms are -5
    // and -6.
    double P[] = {1, 2};
    double Q[] = {3, 4, 5, 6};
    double R[8];
    int r = 0;
    zq_pow_PmQ(P, 1, Q, 3, R, &r);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(Vec(R, R + 4), (Vec{-2, -2, -5, -6}));
    zq_pow_PmQ(Q, 3, P, 1, R, &r);
    EXPECT_EQ(Vec(R, R + 4), (Vec{2, 2, 5, 6}));
    zq_pow_PQ(P, 1, Q, 3, R, &r);
    EXPECT_EQ(r, 4);
    // For example, the s term is 1 * 4 + 2 * 3 = 10 and the s^2 term 1 * 5 + 2 * 4 = 13.
    EXPECT_EQ(Vec(R, R + 5), (Vec{3, 10, 13, 16, 12}));
    // Degree -1 stands for no polynomial and carries over to the result.
    zq_pow_PQ(P, -1, Q, 3, R, &r);
    EXPECT_EQ(r, -1);
}

TEST_F(ZqBsBasis, PowerSplineProductsWeightsAndDerivative)
{
    // (1 + 2s, 3s^2) and (s, 1): dot product s + 2s^2 + 3s^2.
    zq_spline* a = make_spline(2, 2, 0, 0, {0, 0, 1, 1}, {{1, 0}, {2, 0}, {0, 3}});
    zq_spline* b = make_spline(2, 1, 0, 0, {0, 1}, {{0, 1}, {1, 0}});
    // make_spline only fills the slots; with this type each row is read as the coefficients of one
    // power of s.
    a->ctype = b->ctype = ZQ_POWER;
    double R[4];
    int r = 0;
    zq_pow_PdotP(a, b, R, &r, 2);
    // The degree is the sum 2 + 1 and is not trimmed, so the s^3 coefficient is there and is 0.
    EXPECT_EQ(r, 3);
    EXPECT_EQ(Vec(R, R + 4), (Vec{0, 1, 5, 0}));
    zq_pow_PdotP(a, nullptr, R, &r, 2);
    EXPECT_EQ(r, -1);

    // A polynomial spline has the constant weight 1, of degree 0. The homogeneous w below keeps
    // its weight in the last column, which gives 2 + 3s.
    zq_pow_wts(a, R, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(R[0], 1.0);
    zq_spline* w = make_spline(1, 1, -1, 0, {0, 1}, {{1, 2}, {0, 3}});
    zq_pow_wts(w, R, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Vec(R, R + 2), (Vec{2, 3}));

    *a->node0->t = 2.0;
    *a->noden->t = 5.0;
    // The derivative is taken in s, not in the knot parameter: over the span from 2 to 5 the
    // result is still (2, 6s), with no division by the length 3, and the ends are carried over.
    zq_spline* d = zq_bs_Pow_der(a, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m, 1);
    EXPECT_EQ(control_points(d), (BsBasisRows{{2, 0}, {0, 6}}));
    EXPECT_EQ(*d->node0->t, 2.0);
    EXPECT_EQ(*d->noden->t, 5.0);
    EXPECT_EQ(zq_bs_Pow_der(d, a), nullptr) << "an output of the wrong degree";
    // A line's derivative is a constant, kept at degree 1.
    zq_spline* dd = zq_bs_Pow_der(d, nullptr);
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(dd->m, 1);
    EXPECT_EQ(control_points(dd), (BsBasisRows{{0, 6}, {0, 0}}));
    zq_Bez_ret(&dd);
    zq_Bez_ret(&d);
    zq_db_bs(&a);
    zq_db_bs(&b);
    zq_db_bs(&w);
}

// The Bezier pieces of open and periodic splines agree with an independent
// knot insertion.
TEST_F(ZqBsBasis, BezierPiecesMatchScipyKnotInsertion)
{
    VX_REQUIRE_TOOL("/usr/bin/python3");
    std::mt19937 rng(1180);
    std::vector<zq_spline*> splines;
    // All splines go to one Python run, and its output lines are read back in the order the cases
    // were added.
    std::string cases = "CASES = [";
    for (int m = 1; m <= 5; ++m)
        for (int form : {0, 2}) {
            splines.push_back(random_spline(rng, 2, m, 5, 0, form));
            cases += py_case(splines.back());
        }
    cases += "]";
    // The quoted EOF keeps the shell from expanding anything in the script. The script adds one
    // knot at each end, because scipy wants two more than the node list holds; they do not affect
    // the curve between node0 and noden.
    auto [status, output] = vxTest::runCommand("/usr/bin/python3 - <<'EOF'\n" + cases + BERNSTEIN_SCRIPT + "EOF\n");
    ASSERT_EQ(status, 0) << output;
    std::istringstream lines(output);
    for (zq_spline* bs : splines) {
        SCOPED_TRACE(testing::Message() << "m " << bs->m << " form " << bs->form);
        for (zq_cnd* span = bs->node0; span != bs->noden; span = span->next) {
            std::string line;
            // One line is due for each span, 10 splines of 5 spans each, so output that ends early
            // fails here.
            ASSERT_TRUE(std::getline(lines, line));
            std::istringstream numbers(line);
            bs->node = span;
            zq_spline* bez = zq_bs_sp_to_Bez(bs, nullptr);
            ASSERT_NE(bez, nullptr);
            for (const Vec& P : control_points(bez)) {
                Vec expected(2);
                // Each line lists x and y of point 0, then of point 1 and so on, the order in
                // which the rows are visited.
                numbers >> expected[0] >> expected[1];
                expect_near(P, expected, 1e-12);
            }
            zq_Bez_ret(&bez);
        }
        zq_db_bs(&bs);
    }
}
