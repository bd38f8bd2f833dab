/*
 * Checks surface evaluation against values computed independently: SciPy's bisplev, run through a
 * Python script, for polynomial surfaces, and a local basis-function and quotient-rule evaluation
 * for rational ones. Smaller tests use hand-built patches whose values can be worked out on paper.
 * Partials travel in one flat table order, v order outermost and u order innermost, so order 2
 * gives S, Su, Suu, Sv, Suv, Svv; both references, kernel_partials and the index arithmetic in the
 * tests rely on it. kernel_partials calls zq_find_snode before zq_eval_bisp with the same
 * parameters, and each test hands its surfaces to zq_db_srf when done.
 */
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_srf.h"
#include "vxTestTools.h"
#include "zq_reference_tool.h"
#include "zq_srf_fixture.h"
#include "zq_test_support.h"

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

namespace {

using Vec = std::vector<double>;

// A clamped knot vector of degree m with n spans on [a, b], some interior
// knots doubled.
Vec random_knots(std::mt19937& rng, int m, int n, double a, double b)
{
    // Steps bounded away from zero keep distinct knots well apart after scaling, so no span is
    // nearly empty.
    std::uniform_real_distribution<double> gap(0.3, 1.7);
    Vec steps;
    for (int i = 0; i < n; ++i)
        steps.push_back(gap(rng));
    double total = 0;
    for (double s : steps)
        total += s;
    Vec K(m + 1, a);
    double t = a;
    // Only the n - 1 interior knots come from the running sum; b is appended as given, so rounding
    // in t cannot move the domain end. The doubling needs n of at least 3: m = 3 and n = 3 give 4
    // + 3 + 4 = 11 knots, while n = 2 gives a single simple interior knot.
    for (int i = 0; i + 1 < n; ++i) {
        t += steps[i] / total * (b - a);
        K.push_back(t);
        if (i == 1)
            K.push_back(t);  // a double knot
    }
    K.insert(K.end(), m + 1, b);
    return K;
}

// The nonzero basis functions of degree p at t and their derivatives up to
// n: D[k][r] is the k-th derivative of N(span - p + r).
int eval_srf_span_of(const Vec& K, int p, double t)
{
    // The last nonempty span of a clamped vector. At or beyond the end the last span is used, so
    // the domain end is evaluated from the left instead of in the empty span after it.
    int last = int(K.size()) - p - 2;
    if (t >= K[last + 1])
        return last;
    int k = p;
    // Equal knots are stepped over, so a parameter on a knot belongs to the span on its right. For
    // degree 3 and knots 0 0 0 0 1 1.5 1.5 3 3 3 3, t = 1.5 moves k from 3 to 6, past the empty
    // span between the two 1.5s.
    while (k < last && !(t < K[k + 1]))
        ++k;
    return k;
}

// Works on one triangular table: the upper part of ndu, diagonal included, collects basis values
// of rising degree, the part below it the knot differences they were divided by. The derivatives
// are then built from both parts. The span must be nonempty, otherwise a knot difference of zero
// becomes a divisor.
std::vector<Vec> eval_srf_basis_ders(const Vec& K, int p, int span, double t, int n)
{
    std::vector<Vec> ndu(p + 1, Vec(p + 1)), a(2, Vec(p + 1));
    Vec left(p + 1), right(p + 1);
    ndu[0][0] = 1;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - K[span + 1 - j];
        right[j] = K[span + j] - t;
        double saved = 0;
        for (int r = 0; r < j; ++r) {
            // The t terms cancel, leaving a pure knot difference that the derivative loop divides
            // by again. For p = 1 on the span [0, 2] at t = 0.5 it is 1.5 + 0.5 = 2, and the two
            // basis values become 0.75 and 0.25.
            ndu[j][r] = right[r + 1] + left[j - r];
            double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    // Rows start at zero because the loops below stop at k = p; derivatives above the degree
    // therefore stay zero.
    std::vector<Vec> D(n + 1, Vec(p + 1, 0.0));
    for (int j = 0; j <= p; ++j)
        D[0][j] = ndu[j][p];
    for (int r = 0; r <= p; ++r) {
        // The coefficients of order k need only those of order k - 1, so two rows of a are enough
        // and s1 and s2 swap roles after each order.
        int s1 = 0, s2 = 1;
        a[0][0] = 1;
        for (int k = 1; k <= n && k <= p; ++k) {
            double d = 0;
            int rk = r - k, pk = p - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            // The bounds keep rk + j within the functions that exist at degree p - k. For p = 3, r
            // = 0, k = 2 they are j1 = 2 and j2 = 1, so the loop is skipped and only the r <= pk
            // branch contributes.
            int j1 = rk >= -1 ? 1 : -rk, j2 = r - 1 <= pk ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            D[k][r] = d;
            std::swap(s1, s2);
        }
    }
    // Applies the factor p! / (p - k)! left out above. For p = 3 the rows k = 1, 2, 3 are
    // multiplied by 3, 6 and 6.
    for (int k = 1, f = p; k <= n && k <= p; f *= p - k, ++k)
        for (int j = 0; j <= p; ++j)
            D[k][j] *= f;
    return D;
}

// Direct evaluation of the homogeneous form: H(i, j) = sum of N_a^(i)
// M_b^(j) w P, then the quotient rule. Returns S(i, j) in table order for
// orders n, n. P holds c = dim + 1 doubles per point, plain storage.
std::vector<Vec> rational_reference(int dim, int mu, int mv, const Vec& U, const Vec& V, const Vec& P, double u,
                                    double v, int n)
{
    const int nu = int(U.size()) - mu - 1;
    const int su = eval_srf_span_of(U, mu, u), sv = eval_srf_span_of(V, mv, v);
    auto Du = eval_srf_basis_ders(U, mu, su, u, n), Dv = eval_srf_basis_ders(V, mv, sv, v, n);
    // Only the (mu + 1)(mv + 1) control points whose basis functions are nonzero on the span take
    // part. The last component is the same derivative of the weight function.
    auto H = [&](int i, int j) {
        Vec h(dim + 1, 0.0);
        for (int b = 0; b <= mv; ++b)
            for (int a = 0; a <= mu; ++a) {
                // Points are stored with u running fastest, nu to a row, so the v index selects
                // the row.
                const double* q = &P[((size_t)(sv - mv + b) * nu + (su - mu + a)) * (dim + 1)];
                double f = Du[i][a] * Dv[j][b];
                for (int x = 0; x < dim; ++x)
                    h[x] += f * q[x] * q[dim];
                h[dim] += f * q[dim];
            }
        return h;
    };
    auto C = [](int a, int b) {
        double r = 1;
        // Multiplying before dividing keeps each intermediate result a whole number: C(3, 2) runs
        // through 2 and then 3.
        for (int k = 1; k <= b; ++k)
            r = r * (a - b + k) / k;
        return r;
    };
    std::vector<std::vector<Vec>> S(n + 1, std::vector<Vec>(n + 1));
    std::vector<Vec> out;
    // This is the table order, and it also makes the recursion work: S[i - a][j - b] has either a
    // smaller j or the same j and a smaller i, so it is already filled in.
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i + j <= n; ++i) {
            Vec s = H(i, j);
            for (int a = 0; a <= i; ++a)
                for (int b = 0; b <= j; ++b) {
                    // The term with a = b = 0 holds the unknown S(i, j) itself; it is left out of
                    // the sum and accounted for by the division by w0.
                    if (!a && !b)
                        continue;
                    double w = H(a, b)[dim];
                    for (int x = 0; x < dim; ++x)
                        s[x] -= C(i, a) * C(j, b) * w * S[i - a][j - b][x];
                }
            double w0 = H(0, 0)[dim];
            for (int x = 0; x < dim; ++x)
                s[x] /= w0;
            // Drops the weight component, so that later terms and the caller see plain
            // coordinates.
            s.resize(dim);
            S[i][j] = s;
            out.push_back(s);
        }
    return out;
}

// The kernel's partials for orders n, n in table order.
std::vector<Vec> kernel_partials(zq_surface* s, double u, double v, int n)
{
    // Number of pairs with i + j <= n, for example 6 for n = 2 and 10 for n = 3.
    int count = (n + 1) * (n + 2) / 2;
    std::vector<Vec> out(count, Vec(s->dim, NAN));
    std::vector<double*> table(count);
    for (int k = 0; k < count; ++k)
        table[k] = out[k].data();
    // Must come before the evaluation with the same u and v, since zq_eval_bisp works on the span
    // found here.
    zq_find_snode(u, v, s);
    EXPECT_EQ(zq_eval_bisp(u, v, n, n, s, table.data()), 0);
    return out;
}

// Largest coordinate difference divided by the largest reference coordinate, but never by less
// than 1. Small or vanishing partials are thus judged by absolute error: a difference of 2e-12
// counts as 5e-13 when the largest coordinate is 4, and as 2e-12 when it is 0.1.
double rel_err(const Vec& got, const Vec& want)
{
    double d = 0, m = 1;
    for (size_t x = 0; x < want.size(); ++x) {
        d = std::max(d, std::fabs(got[x] - want[x]));
        m = std::max(m, std::fabs(want[x]));
    }
    return d / m;
}

// Reads five lines per case (degrees with dimension and order, u knots, v knots, control points, u
// v pairs) and prints one line per pair, with the partials in table order. The points arrive with
// u fastest while bisplev wants v fastest, hence the transpose. repr prints enough digits to
// restore the same double.
const char* bisplev_script = R"(
import sys
import numpy as np
from scipy.interpolate import bisplev
lines = sys.stdin.read().split('\n')
out = []
i = 0
while i < len(lines) and lines[i]:
    mu, mv, dim, n = map(int, lines[i].split())
    tx = np.array(list(map(float, lines[i + 1].split())))
    ty = np.array(list(map(float, lines[i + 2].split())))
    c = np.array(list(map(float, lines[i + 3].split())))
    uv = list(map(float, lines[i + 4].split()))
    i += 5
    nx, ny = len(tx) - mu - 1, len(ty) - mv - 1
    c = c.reshape(ny, nx, dim)
    for k in range(0, len(uv), 2):
        u, v = uv[k], uv[k + 1]
        row = []
        for j in range(n + 1):
            for a in range(n + 1 - j):
                for x in range(dim):
                    coef = c[:, :, x].T.reshape(-1)
                    row.append(float(bisplev(u, v, [tx, ty, coef, mu, mv], dx=a, dy=j)))
        out.append(' '.join(repr(r) for r in row))
print('\n'.join(out))
)";

}  // namespace

class ZqSurfaceEval : public ZqTest {};

// Collects all cases into one input text first, so the script is started once, then walks the
// output lines in the order in which the pairs were written.
TEST_F(ZqSurfaceEval, BicubicPartialsAgreeWithReferenceTool)
{
    VX_REQUIRE_TOOL("python3");
    std::mt19937 rng(2026121301);
    std::uniform_real_distribution<double> coord(-5.0, 5.0), unit(0.0, 1.0);
    const int n = 2;  // the tool's partials stop below the degree
    struct Case {
        zq_surface* s;
        Vec U, V, P, uv;
    };
    std::vector<Case> cases;
    std::ostringstream in;
    // Seventeen significant digits bring a double back unchanged; the default of six would swamp
    // the 1e-12 comparison.
    in.precision(17);
    for (int k = 0; k < 4; ++k) {
        Case c;
        c.U = random_knots(rng, 3, 3 + k, -1.0, 2.0 + k);
        c.V = random_knots(rng, 3, 4, 0.5, 3.0);
        const int cu = int(c.U.size()) - 4, cv = int(c.V.size()) - 4;
        for (int i = 0; i < cu * cv * 3; ++i)
            c.P.push_back(coord(rng));
        // Twelve random pairs and the three fixed ones below make fifteen output lines per case.
        // Among the fixed ones, U[5] is the doubled knot and V[4] a simple one.
        for (int i = 0; i < 12; ++i) {
            c.uv.push_back(c.U.front() + unit(rng) * (c.U.back() - c.U.front()));
            c.uv.push_back(c.V.front() + unit(rng) * (c.V.back() - c.V.front()));
        }
        // Knots and domain ends, where the span choice matters.
        c.uv.insert(c.uv.end(), {c.U[5], c.V[4], c.U.front(), c.V.back(), c.U.back(), c.V.front()});
        c.s = zq_test_srf(3, 3, 3, c.U, c.V, c.P);
        ASSERT_NE(c.s, nullptr);
        in << "3 3 3 " << n << '\n';
        for (const Vec* a : {&c.U, &c.V, &c.P, &c.uv}) {
            for (double x : *a)
                in << x << ' ';
            in << '\n';
        }
        // The copy shares the raw surface pointer, so the surface is passed to zq_db_srf only
        // once, after its points are compared.
        cases.push_back(c);
    }
    auto [status, text] = zq_reference_tool("zq_srf_ref", bisplev_script, in.str());
    ASSERT_EQ(status, 0) << text;
    std::istringstream lines(text);
    for (Case& c : cases) {
        for (size_t k = 0; k < c.uv.size(); k += 2) {
            std::string line;
            ASSERT_TRUE(std::getline(lines, line)) << text;
            std::istringstream nums(line);
            Vec want;
            for (double x; nums >> x;)
                want.push_back(x);
            // Six partials of three coordinates.
            ASSERT_EQ(want.size(), 18u) << line;
            // Through the point grid of the span-searching entry.
            double out[6][3];
            zq_snode g[6];
            // The setter takes its targets by total order, with Sv before Suu. Passing out[3]
            // ahead of out[2] puts the results into table order, so out[e] lines up with the
            // numbers from 3 * e on.
            zq_set_sp2(&g[0], &g[1], &g[2], &g[3], &g[4], &g[5], out[0], out[1], out[3], out[2], out[4], out[5]);
            EXPECT_GE(zq_eval_srf(c.uv[k], c.uv[k + 1], n, n, c.s, &g[0]), 0);
            for (int e = 0; e < 6; ++e)
                EXPECT_LT(rel_err(Vec(out[e], out[e] + 3), Vec(&want[3 * e], &want[3 * e] + 3)), 1e-12)
                    << "partial " << e << " at (" << c.uv[k] << ", " << c.uv[k + 1] << ")";
        }
        zq_db_srf(&c.s);
    }
}

// Plain-storage and homogeneous rational surfaces against the quotient
// rule applied to a direct evaluation of the homogeneous form.
TEST_F(ZqSurfaceEval, RationalPartialsFollowQuotientRule)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-3.0, 3.0), weight(0.4, 2.5), unit(0.0, 1.0);
    // With 1 the stored points are plain coordinates followed by the weight; with -1 the
    // coordinates are already multiplied by it.
    for (int rat : {1, -1})
        for (int mu : {2, 3}) {
            const int mv = 2;
            Vec U = random_knots(rng, mu, 3, 0.0, 1.0), V = random_knots(rng, mv, 2, -1.0, 1.0);
            const int cu = int(U.size()) - mu - 1, cv = int(V.size()) - mv - 1;
            Vec P;  // plain: coordinates, weight
            for (int i = 0; i < cu * cv; ++i) {
                for (int x = 0; x < 3; ++x)
                    P.push_back(coord(rng));
                // Weights of at least 0.4 keep the denominator at 0.4 or more, since the basis
                // functions are nonnegative and sum to 1.
                P.push_back(weight(rng));
            }
            // The reference always reads the plain P; only the copy given to the kernel changes
            // form. With -1, a point (2, -1, 3) of weight 0.5 is stored as (1, -0.5, 1.5, 0.5).
            Vec stored = P;
            if (rat == -1)
                for (size_t i = 0; i < stored.size(); i += 4)
                    for (int x = 0; x < 3; ++x)
                        stored[i + x] *= stored[i + 3];
            zq_surface* s = zq_test_srf(3, mu, mv, U, V, stored, rat, rat);
            ASSERT_NE(s, nullptr);
            for (int k = 0; k < 8; ++k) {
                double u = unit(rng), v = -1 + 2 * unit(rng);
                // Order 3 exceeds the v degree and, for mu = 2, the u degree too. Rational
                // partials do not vanish there, because the quotient rule still brings in products
                // of lower orders.
                for (int order : {2, 3}) {
                    auto want = rational_reference(3, mu, mv, U, V, P, u, v, order);
                    auto got = kernel_partials(s, u, v, order);
                    for (size_t e = 0; e < want.size(); ++e)
                        EXPECT_LT(rel_err(got[e], want[e]), 1e-11)
                            << "rat " << rat << " mu " << mu << " order " << order << " partial " << e;
                }
            }
            zq_db_srf(&s);
        }
}

namespace {

// A bicubic 3-D surface on [0, 3] x [0, 2] with a double interior u knot.
zq_surface* bicubic(Vec* U = nullptr, Vec* V = nullptr, Vec* P = nullptr)
{
    Vec u = {0, 0, 0, 0, 1, 1.5, 1.5, 3, 3, 3, 3}, v = {0, 0, 0, 0, 0.8, 2, 2, 2, 2}, p;
    const int cu = int(u.size()) - 4, cv = int(v.size()) - 4;
    for (int j = 0; j < cv; ++j)
        for (int i = 0; i < cu; ++i)
            p.insert(p.end(), {i + 0.1 * j * j, j - 0.2 * i, std::sin(i + 2.0 * j)});
    if (U)
        *U = u;
    if (V)
        *V = v;
    if (P)
        *P = p;
    return zq_test_srf(3, 3, 3, u, v, p);
}

}  // namespace

TEST_F(ZqSurfaceEval, OrdersBeyondTheTablesAreRefused)
{
    zq_surface* s = bicubic();
    // The 7s are markers: a refused call must leave them untouched.
    double out[3] = {7, 7, 7};
    zq_snode g[1] = {};
    g[0].Pw = out;
    EXPECT_EQ(zq_eval_srf(1, 1, ZQ_SRF_MAX_ORDER + 1, 0, s, g), -1);
    EXPECT_EQ(zq_eval_srf(1, 1, 0, ZQ_SRF_MAX_ORDER + 1, s, g), -1);
    EXPECT_EQ(zq_eval_srf(1, 1, -1, 0, s, g), -1);
    double* table[1] = {out};
    EXPECT_EQ(zq_eval_bisp(1, 1, -1, 0, s, table), -1);
    EXPECT_EQ(out[0], 7.0);

    // Orders above the degrees, past the local work area: the higher
    // partials vanish and the others are unchanged.
    const int n = 10, count = (n + 1) * (n + 2) / 2;
    // NaN compares unequal to everything, so an entry that was never written fails the exact
    // comparisons below.
    std::vector<Vec> big(count, Vec(3, NAN));
    std::vector<double*> bt(count);
    for (int k = 0; k < count; ++k)
        bt[k] = big[k].data();
    zq_find_snode(1.2, 0.5, s);
    ASSERT_EQ(zq_eval_bisp(1.2, 0.5, n, n, s, bt.data()), 0);
    auto low = kernel_partials(s, 1.2, 0.5, 2);
    int k = 0;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i + j <= n; ++i, ++k) {
            if (i > 3 || j > 3) {
                EXPECT_EQ(big[k], Vec(3, 0.0)) << i << ", " << j;
            }
            if (i + j <= 2) {
                // Rows of the order 2 table start at 0, 3 and 5, whereas with n = 10 the second
                // row starts at 11; S(0, 1) is therefore big[11] and low[3].
                EXPECT_EQ(big[k], low[(j == 0 ? 0 : j == 1 ? 3 : 5) + i]) << i << ", " << j;
            }
        }
    // The full triangle of the largest order still fits.
    const int m = ZQ_SRF_MAX_ORDER, all = (m + 1) * (m + 2) / 2;
    std::vector<Vec> huge(all, Vec(3, NAN));
    std::vector<double*> ht(all);
    for (int e = 0; e < all; ++e)
        ht[e] = huge[e].data();
    EXPECT_EQ(zq_eval_bisp(1.2, 0.5, m, m, s, ht.data()), 0);
    // The last entry is S(0, m), a pure v partial far above the cubic degree.
    EXPECT_EQ(huge[all - 1], Vec(3, 0.0));
    zq_db_srf(&s);
}

TEST_F(ZqSurfaceEval, PointsWiderThanASlotAreRefused)
{
    // 4 coordinates and a weight do not fit the kernel's point slots.
    Vec U = {0, 0, 1, 1}, P;
    for (int i = 0; i < 4; ++i)
        P.insert(P.end(), {1.0 * i, 2, 3, 4, 1});
    zq_surface* s = zq_test_srf(4, 1, 1, U, U, P, 1, 1);
    ASSERT_NE(s, nullptr);
    double out[4] = {7, 7, 7, 7};
    double* table[1] = {out};
    // Neither entry may write before it refuses, or the markers in out would change.
    EXPECT_EQ(zq_eval_bisp(0.5, 0.5, 0, 0, s, table), -1);
    EXPECT_EQ(zq_eval_srf_0(0.5, 0.5, s, out), -1);
    EXPECT_EQ(out[0], 7.0);
    zq_db_srf(&s);
}

TEST_F(ZqSurfaceEval, FirstOrdersFillExactlyPointAndFirstPartials)
{
    zq_surface* s = bicubic();
    auto want = kernel_partials(s, 2.2, 1.1, 2);
    // Exactly three outputs: a fourth would be written past this array.
    std::vector<double> three(9, NAN);
    EXPECT_EQ(zq_eval_srf_1(2.2, 1.1, s, &three[0], &three[3], &three[6]), 1);
    EXPECT_EQ(Vec(&three[0], &three[3]), want[0]);
    EXPECT_EQ(Vec(&three[3], &three[6]), want[1]);
    // Sv is entry 3 of the order 2 table, because Suu sits at 2. The comparisons are exact: the
    // shorter entry has to give the very same doubles.
    EXPECT_EQ(Vec(&three[6], &three[9]), want[3]);
    zq_db_srf(&s);
}

TEST_F(ZqSurfaceEval, MidSpanTakesMirroredOrderingWithSameValues)
{
    zq_surface* s = bicubic();
    const double um = 0.5, vm = 0.4;  // middles of the first spans
    auto mid = kernel_partials(s, um, vm, 2);
    // A shift of 1e-14 leaves the exact middle but moves the values only by about the slope times
    // 1e-14, so a larger difference would come from the evaluation order itself.
    auto near = kernel_partials(s, um - 1e-14, vm - 1e-14, 2);
    for (size_t e = 0; e < mid.size(); ++e)
        EXPECT_LT(rel_err(mid[e], near[e]), 1e-12) << e;
    zq_db_srf(&s);
}

TEST_F(ZqSurfaceEval, InsideFlagAndExtrapolation)
{
    zq_surface* s = bicubic();
    double p[3];
    // The domain is closed: its far corner (3, 2) still counts as inside. A result of 0 covers
    // both a parameter outside and a null surface.
    EXPECT_EQ(zq_eval_srf_0(3.0, 2.0, s, p), 1);
    EXPECT_EQ(zq_eval_srf_0(3.5, 1.0, s, p), 0);
    EXPECT_EQ(zq_eval_srf_0(0.0, 0.0, nullptr, p), 0);
    zq_db_srf(&s);
}

// The patch is S(u, v) = (2u, v - 1, 0) on [0, 2] x [1, 3], so (1, 2) maps to (2, 1, 0) and u =
// 2.2 extrapolates to x = 4.4.
TEST_F(ZqSurfaceEval, PlanarPatchShortcut)
{
    Vec U = {0, 0, 2, 2}, V = {1, 1, 3, 3};
    Vec P = {0, 0, 0, 4, 0, 0, 0, 2, 0, 4, 2, 0};
    zq_surface* s = zq_test_srf(3, 1, 1, U, V, P);
    s->stype = 1;
    EXPECT_EQ(zq_q_pln(s), 1);
    double p[3];
    EXPECT_EQ(zq_eval_srf_0(1.0, 2.0, s, p), 1);
    EXPECT_EQ(Vec(p, p + 3), Vec({2, 1, 0}));
    // An overshoot of 1e-12 is within tolerance and still reported as inside; 0.2 is not.
    EXPECT_EQ(zq_eval_srf_0(2.0 + 1e-12, 1.0, s, p), 1);
    EXPECT_EQ(zq_eval_srf_0(2.2, 1.0, s, p), 0);
    EXPECT_NEAR(p[0], 4.4, 1e-12);  // still written, extrapolated
    s->ratu = 1;
    EXPECT_EQ(zq_q_pln(s), 0);
    s->ratu = 0;
    zq_db_srf(&s);
}

TEST_F(ZqSurfaceEval, NormalFallsBackToMixedPartialAtCollapsedEdge)
{
    // Biquadratic patch whose v-minimum row of control points is one point.
    Vec U = {0, 0, 0, 1, 1, 1}, V = U, P;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            P.insert(P.end(), {j * (i - 1.0), j * (0.5 * i * i), 0.3 * j + 0.1 * i * j});
    zq_surface* s = zq_test_srf(3, 2, 2, U, V, P);
    s->polev = 1;
    double n[3], Su[3], Sv[3], pt[3];
    auto d = kernel_partials(s, 0.3, 0.0, 2);
    EXPECT_EQ(zq_eval_srf_0_n(0.3, 0.0, s, pt, n), 0);
    // Su is zero along v = 0, so Su x Sv gives no direction. Just above the edge Su is about v
    // times Suv, which makes Suv x Sv (entries 4 and 3) the limit direction with the right sign.
    double c[3] = {d[4][1] * d[3][2] - d[4][2] * d[3][1], d[4][2] * d[3][0] - d[4][0] * d[3][2],
                   d[4][0] * d[3][1] - d[4][1] * d[3][0]};
    double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    ASSERT_GT(len, 0.0);
    for (int x = 0; x < 3; ++x)
        EXPECT_NEAR(n[x], c[x] / len, 1e-12);
    // Away from the pole: Su x Sv made unit.
    ASSERT_EQ(zq_eval_srf_1(0.3, 0.6, s, pt, Su, Sv), 1);
    // The point output is optional, while a null surface or a null normal gives -1.
    EXPECT_EQ(zq_eval_srf_0_n(0.3, 0.6, s, nullptr, n), 0);
    double e[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
    len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    for (int x = 0; x < 3; ++x)
        EXPECT_NEAR(n[x], e[x] / len, 1e-12);
    EXPECT_EQ(zq_eval_srf_0_n(0.3, 0.6, nullptr, nullptr, n), -1);
    EXPECT_EQ(zq_eval_srf_0_n(0.3, 0.6, s, nullptr, nullptr), -1);
    zq_db_srf(&s);
}

TEST_F(ZqSurfaceEval, UnitSquareMaps)
{
    zq_surface* s = bicubic();
    double rel[2], abs[2];
    const double in[2] = {0.25, 0.5};
    // The unit-square pair is the first argument of both maps: it is the input here and the output
    // in zq_uv_to_uv01.
    zq_uv01_to_uv(in, s, abs);
    EXPECT_DOUBLE_EQ(abs[0], 0.75);
    EXPECT_DOUBLE_EQ(abs[1], 1.0);
    EXPECT_EQ(zq_uv_to_uv01(rel, s, abs), 0);
    EXPECT_DOUBLE_EQ(rel[0], 0.25);
    EXPECT_DOUBLE_EQ(rel[1], 0.5);
    zq_db_srf(&s);
    Vec flat = {0, 0, 0, 0}, V = {0, 0, 1, 1}, P(12, 1.0);
    s = zq_test_srf(3, 1, 1, flat, V, P);
    const double uv[2] = {0.0, 0.25};
    // The u range has zero length, so dividing by it is impossible; the result 1 reports this and
    // u becomes the middle, 0.5, while v is still mapped normally.
    EXPECT_EQ(zq_uv_to_uv01(rel, s, uv), 1);
    EXPECT_EQ(rel[0], 0.5);
    EXPECT_EQ(rel[1], 0.25);
    zq_db_srf(&s);
}

TEST_F(ZqSurfaceEval, PowerPatchOnItsKnotsAndOnTheUnitSquare)
{
    // a(k, l) for degrees (2, 1), one coordinate pattern per k, l.
    auto a = [](int k, int l, int x) { return 1.0 + k + 2.0 * l + 0.5 * x * (k - l); };
    Vec V = {1, 1, 3, 3};
    Vec Uq = {2, 2, 2, 4, 4, 4};
    Vec P;
    for (int l = 0; l <= 1; ++l)
        for (int k = 0; k <= 2; ++k)
            for (int x = 0; x < 3; ++x)
                P.push_back(a(k, l, x));
    zq_surface* pw = zq_test_srf(3, 2, 1, Uq, V, P);
    pw->stype = ZQ_POWER;
    double out[3][3];
    zq_snode g[3];
    zq_set_sp1(&g[0], &g[1], &g[2], out[0], out[1], out[2]);
    ASSERT_EQ(zq_eval_bipow(3.0, 2.0, 1, 1, pw, &g[0]), 0);
    // Local parameters on the knot spans: (3 - 2) / 2 and (2 - 1) / 2. Both spans have length 2,
    // hence the division of the first partials by 2. For x = 0 this gives S = 5.875, Su = 4.75 and
    // Sv = 3.125.
    const double s = 0.5, r = 0.5;
    for (int x = 0; x < 3; ++x) {
        double S = 0, Su = 0, Sv = 0;
        for (int k = 0; k <= 2; ++k)
            for (int l = 0; l <= 1; ++l) {
                S += a(k, l, x) * std::pow(s, k) * std::pow(r, l);
                if (k)
                    Su += k * a(k, l, x) * std::pow(s, k - 1) * std::pow(r, l) / 2.0;
                if (l)
                    Sv += a(k, l, x) * std::pow(s, k) / 2.0;
            }
        EXPECT_NEAR(out[0][x], S, 1e-13);
        EXPECT_NEAR(out[1][x], Su, 1e-13);
        EXPECT_NEAR(out[2][x], Sv, 1e-13);
    }
    double unit[3][3];
    // The grid is pointed at a second array so that the first results survive for comparison. On
    // the unit square the chain-rule factor 1/2 is gone, so the partials are twice as large.
    zq_set_sp1(&g[0], &g[1], &g[2], unit[0], unit[1], unit[2]);
    pw->stype = ZQ_POWER01;
    ASSERT_EQ(zq_eval_bipow(0.5, 0.5, 1, 1, pw, &g[0]), 0);
    for (int x = 0; x < 3; ++x) {
        EXPECT_NEAR(unit[0][x], out[0][x], 1e-13);
        EXPECT_NEAR(unit[1][x], 2.0 * out[1][x], 1e-13);
        EXPECT_NEAR(unit[2][x], 2.0 * out[2][x], 1e-13);
    }
    zq_db_srf(&pw);
}
