/*
 * Checks knot insertion and the clamping of spline ends, first on small cases with known results
 * and then on random splines against SciPy. The random test builds each spline, edits it, and
 * writes the unedited one as a line of JSON with the question to ask. A single Python run answers
 * all the questions, and its output lines are matched to them by position, so each question must
 * produce exactly one line.
 */
#include "Components/ZQ/src/zq_bs_knot.h"

#include "Components/ZQ/src/zq_bs_edit.h"
#include "Components/ZQ/src/zq_init.h"
#include "vxTestTools.h"
#include "zq_bs_fixture.h"
#include "zq_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

using BsKnot = ZqTest;

// With 24 steps the samples include both ends and the midpoint, which in two of the tests is the
// inserted knot itself.
void bs_knot_expect_same_curve(zq_spline* a, zq_spline* b, double lo, double hi, double tol)
{
    for (int i = 0; i <= 24; ++i) {
        double t = lo + (hi - lo) * i / 24.0, Pa[3], Pb[3];
        ASSERT_EQ(bs_point(a, t, Pa), 0);
        ASSERT_EQ(bs_point(b, t, Pb), 0);
        for (int k = 0; k < a->dim; ++k)
            EXPECT_NEAR(Pa[k], Pb[k], tol) << "t " << t;
    }
}

TEST_F(BsKnot, InsertingIntoAQuadraticBezierKeepsTheCurve)
{
    zq_spline* bs = make_bs(2, 2, 0, 0, {0, 0, 1, 1}, {0, 0, 1, 2, 2, 0});
    zq_spline* ref = make_bs(2, 2, 0, 0, {0, 0, 1, 1}, {0, 0, 1, 2, 2, 0});
    // Halving the control polygon gives (0.5, 1) and (1.5, 1) between the old ends. These values
    // are exact in binary, so the points can be compared without a tolerance.
    EXPECT_EQ(zq_bs_add_kn_eps(0.5, 1, bs, ZQ_tol_knot), 1);
    EXPECT_EQ(bs->n, 2);
    EXPECT_EQ(bs_knots(bs), (std::vector<double>{0, 0, 0.5, 1, 1}));
    EXPECT_EQ(bs_points(bs), (std::vector<double>{0, 0, 0.5, 1, 1.5, 1, 2, 0}));
    bs_knot_expect_same_curve(bs, ref, 0, 1, 1e-15);
    zq_db_bs(&ref);
    zq_db_bs(&bs);
}

TEST_F(BsKnot, AKnotWithinEpsIsRaisedNotDuplicated)
{
    zq_spline* bs = make_bs(1, 2, 0, 0, {0, 0, 1, 2, 2}, {0, 1, 3, 4});
    // The second argument is the multiplicity wanted, not the number to add: the knot at 1 is
    // single, so asking for 2 adds one.
    EXPECT_EQ(zq_bs_add_kn_eps(1 + 1e-12, 2, bs, ZQ_tol_knot), 1);
    zq_cnd* one = bs->node0->next;
    // The existing value is kept; the slightly different parameter passed in must not replace it.
    EXPECT_EQ(*one->t, 1.0);
    EXPECT_EQ(one->next->t, one->t);
    EXPECT_EQ(bs_shared_values(bs), 3);
    // Already of the requested multiplicity: nothing to do.
    EXPECT_EQ(zq_bs_add_kn_eps(1.0, 2, bs, ZQ_tol_knot), 0);
    zq_db_bs(&bs);
}

TEST_F(BsKnot, FullMultiplicityPutsTheCurvePointOnTheRun)
{
    std::vector<double> knots = {0, 0, 0, 1, 2, 2, 2}, cp = {0, 0, 1, 3, 2, -1, 4, 4, 6, 0};
    zq_spline* bs = make_bs(2, 3, 0, 0, knots, cp);
    zq_spline* ref = make_bs(2, 3, 0, 0, knots, cp);
    // One more than the degree is requested and one knot is already there, so three are added.
    EXPECT_EQ(zq_bs_add_knot(1.0, 4, bs, ZQ_tol_knot), 3);
    EXPECT_EQ(bs_knots(bs), (std::vector<double>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(bs_shared_values(bs), 3);
    double P[2];
    ASSERT_EQ(bs_point(ref, 1.0, P), 0);
    // node0 sits at 0 and the next four nodes at 1, so four steps reach the last node of the run.
    // It and the node before it both hold the curve point.
    zq_cnd* last = bs->node0->next->next->next->next;
    for (zq_cnd* c : {last->prev, last}) {
        EXPECT_NEAR(c->Pw[0], P[0], 1e-15);
        EXPECT_NEAR(c->Pw[1], P[1], 1e-15);
    }
    bs_knot_expect_same_curve(bs, ref, 0, 2, 1e-14);
    zq_db_bs(&ref);
    zq_db_bs(&bs);
}

TEST_F(BsKnot, NothingIsInsertedAtTheDomainEnds)
{
    zq_spline* bs = make_bs(1, 2, 0, 0, {0, 0, 1, 2, 2}, {0, 1, 3, 4});
    // Parameters 1e-11 inside an end count as that end, and those outside the domain are refused
    // as well.
    for (double u : {0.0, 2.0, 1e-11, 2 - 1e-11, -1.0, 3.0})
        EXPECT_EQ(zq_bs_add_knot(u, 1, bs, ZQ_tol_knot), 0) << u;
    EXPECT_EQ(bs->n, 2);
    EXPECT_EQ(zq_bs_add_knot(0.5, 1, NULL, 0), 0);
    zq_db_bs(&bs);
}

TEST_F(BsKnot, AddKnotMovesTheCurrentSpanAndEndsTheBezierType)
{
    zq_spline* bs = make_bs(1, 2, 0, 0, {0, 0, 1, 1}, {0, 1, 3});
    bs->ctype = ZQ_BEZIER;
    // No knot exists at 0.25, so all three are new, one more than the degree.
    EXPECT_EQ(zq_bs_add_knot(0.25, 3, bs, ZQ_tol_knot), 3);
    EXPECT_EQ(bs->ctype, 0);
    EXPECT_EQ(*bs->node->t, 0.25);
    // The current node must be the last of the run, where the span from 0.25 to 1 begins; earlier
    // nodes of the run start spans of zero length.
    EXPECT_EQ(bs->node->next, bs->noden);
    zq_db_bs(&bs);
}

TEST_F(BsKnot, ClampingLeavesAClampedSplineAndClampsAPeriodicOne)
{
    zq_spline* bs = make_bs(1, 2, 0, 0, {0, 0, 1, 2, 2}, {0, 1, 3, 4});
    std::vector<double> P = bs_points(bs);
    EXPECT_EQ(zq_bs_mek(bs, 0), 0);
    EXPECT_EQ(bs_points(bs), P);
    // An unknown end selector and a null spline both give 1, while success gives 0.
    EXPECT_EQ(zq_bs_mek(bs, 2), 1);
    EXPECT_EQ(zq_bs_mek(NULL, 0), 1);
    zq_db_bs(&bs);

    // Nine knots at degree 3 give four spans on [0, 4] and seven points, the last three repeating
    // the first three.
    std::vector<double> knots = {-2, -1, 0, 1, 2, 3, 4, 5, 6};
    std::vector<double> cp = {1, 0, 0, 1, -1, 0, 0, -1, 1, 0, 0, 1, -1, 0};
    zq_spline* per = make_bs(2, 3, 0, 2, knots, cp);
    zq_spline* ref = make_bs(2, 3, 0, 2, knots, cp);
    ASSERT_EQ(zq_bs_mek(per, 0), 0);
    // Clamping ends the periodic storage, so the form goes from 2 to 1 although the curve is
    // unchanged.
    EXPECT_EQ(per->form, 1);
    EXPECT_TRUE(zq_q_bs_msek(per, 0));
    EXPECT_TRUE(zq_q_bs_msek(per, 1));
    bs_knot_expect_same_curve(per, ref, 0, 4, 1e-13);
    zq_db_bs(&ref);
    zq_db_bs(&per);

    // A first span too short to clamp.
    zq_spline* flat = make_bs(1, 2, 0, 0, {-1, 0, 0, 1, 2}, {0, 1, 3, 4});
    // node0 and its successor both lie at 0, so the first span has zero length.
    EXPECT_EQ(zq_bs_mek(flat, -1), 2);
    zq_db_bs(&flat);
}

// Random splines of the comparison table: stored knots, control points as
// stored, and the full knot vector with the two outer knots.
struct sample {
    int dim, m, rat, per;
    std::vector<double> knots, points;
};

sample bs_knot_random_spline(std::mt19937& gen, bool periodic)
{
    // The raw generator output is scaled by 2^32 into [0, 1) by hand. The standard fixes the
    // numbers mt19937 yields but not those of its distributions, so this keeps the samples equal
    // across libraries. Adding or removing a draw changes all samples after it.
    auto uni = [&](double lo, double hi) { return lo + (hi - lo) * (gen() / 4294967296.0); };
    sample s;
    s.dim = 1 + gen() % 3;
    s.m = 1 + gen() % 5;
    s.rat = gen() % 2;
    s.per = periodic;
    // Periodic insertion in scipy needs m interior knots on one side.
    int n = (periodic ? 2 * s.m + 1 : 1) + gen() % 6;
    std::vector<double> inner = {uni(-2, 0)};
    for (int i = 1; i <= n; ++i) {
        // Now and then a double knot, never at the domain ends.
        bool repeat = gen() % 5 == 0 && i > 1 && i < n && inner[i - 1] != inner[i - 2];
        // A repeat is allowed only if the previous gap was not zero, so no knot becomes triple.
        inner.push_back(inner.back() + (repeat ? 0.0 : uni(0.2, 1.5)));
    }
    int m = s.m, nc = s.dim + s.rat;
    double L = inner.back() - inner.front();
    // These m - 1 knots come before the domain in rising order. With degree 3 a periodic spline
    // starts with inner[n - 2] - L and inner[n - 1] - L.
    for (int i = m - 1; i >= 1; --i)
        s.knots.push_back(periodic ? inner[n - i] - L : inner.front());
    s.knots.insert(s.knots.end(), inner.begin(), inner.end());
    for (int i = 1; i < m; ++i)
        s.knots.push_back(periodic ? inner[i] + L : inner.back());
    // A periodic spline has only n free points; the second loop below repeats the first m of them
    // at the end.
    int unique = periodic ? n : n + m;
    // Index dim is reached only for rational splines. Their weights stay between 0.5 and 2, so the
    // denominator cannot come near zero.
    for (int i = 0; i < unique; ++i)
        for (int k = 0; k < nc; ++k)
            s.points.push_back(k == s.dim ? uni(0.5, 2) : uni(-3, 3));
    for (int i = unique; i < n + m; ++i)
        for (int k = 0; k < nc; ++k)
            s.points.push_back(s.points[(i - unique) * nc + k]);
    return s;
}

std::string list(const std::vector<double>& v)
{
    std::string out = "[";
    char buf[40];
    for (size_t i = 0; i < v.size(); ++i) {
        // Seventeen significant digits let a double be read back to the same value, so SciPy works
        // on the very same spline.
        snprintf(buf, sizeof buf, "%s%.17g", i ? "," : "", v[i]);
        out += buf;
    }
    return out + "]";
}

// Control points as homogeneous coordinate columns, one after another.
std::vector<std::vector<double>> hom_columns(zq_spline* bs)
{
    std::vector<double> P = bs_points(bs);
    int nc = zq_bs_ncoord(bs);
    std::vector<std::vector<double>> cols(nc);
    // Insertion is linear only in homogeneous coordinates, so x, y and z are multiplied by the
    // weight and the weight column is left as it is. A stored point 1, 2 with weight 2 becomes 2,
    // 4, 2.
    for (int k = 0; k < nc; ++k)
        for (size_t i = 0; i < P.size(); i += nc)
            cols[k].push_back(P[i + k] * (bs->rat == 1 && k < bs->dim ? P[i + bs->dim] : 1.0));
    return cols;
}

// The full knot vector and homogeneous coordinate columns of a spline.
std::string spline_json(zq_spline* bs, int per)
{
    std::vector<double> t = bs_knots(bs);
    double L = *bs->noden->t - *bs->node0->t;
    int n = bs->n, m = bs->m;
    // SciPy expects a knot vector with one more knot at each end than the spline stores. On the
    // left a periodic spline takes the knot n places further on, moved back by one period; a
    // clamped one repeats its first knot.
    t.insert(t.begin(), per ? t[n - 1] - L : t.front());
    t.push_back(per ? t[2 * m - 1] + L : t.back());
    std::string cols = "[";
    // The string already holds the opening bracket, so a length above 1 means a column was written
    // and a comma is due.
    for (const std::vector<double>& col : hom_columns(bs))
        cols += (cols.size() > 1 ? "," : "") + list(col);
    char head[80];
    snprintf(head, sizeof head, "\"k\":%d,\"per\":%d,\"rat\":%d,\"dim\":%d,", m, per, bs->rat != 0, bs->dim);
    return "{" + std::string(head) + "\"t\":" + list(t) + ",\"c\":" + cols + "]}";
}

// SciPy takes one coordinate column at a time, and its insertion pads the coefficients to the
// length of the knot vector, hence the slice to len(t2) - k - 1. A refused insertion still prints
// a line, which keeps answers and questions aligned. Evaluation divides by the last column when
// the spline is rational.
const char* scipy_script = R"(
import json, sys
import numpy as np
from scipy.interpolate import BSpline, insert
for line in open(sys.argv[1]):
    q = json.loads(line)
    t, k = np.array(q["t"]), q["k"]
    if q["op"] == "insert":
        out = []
        try:
            for c in q["c"]:
                t2, c2, _ = insert(q["x"], (t, np.array(c), k), q["times"], q["per"])
                out.append(list(c2[:len(t2) - k - 1]))
        except ValueError as e:
            print("refused", e)
            continue
        print(" ".join(repr(v) for v in [len(t2)] + list(t2)), "|",
              " ".join(" ".join(repr(v) for v in col) for col in out))
    else:
        cols = [BSpline(t, np.array(c), k)(q["xs"]) for c in q["c"]]
        if q["rat"]:
            cols = [col / cols[-1] for col in cols[:-1]]
        print(" ".join(repr(v) for x in range(len(q["xs"])) for v in [col[x] for col in cols]))
)";

std::vector<std::string> run_scipy(const std::vector<std::string>& queries)
{
    // mkdtemp overwrites the X characters in place, so the template must be a writable array.
    char dir[] = "/tmp/zqknotXXXXXX";
    if (!mkdtemp(dir))
        return {};
    std::string script = std::string(dir) + "/cmp.py", data = std::string(dir) + "/cases.json";
    std::ofstream(script) << scipy_script;
    std::ofstream out(data);
    for (const std::string& q : queries)
        out << q << "\n";
    // Closing flushes the questions to disk before Python opens the file. The script needs no such
    // call because its temporary stream closes at the end of its statement.
    out.close();
    auto [status, text] = vxTest::runCommand("/usr/bin/python3 " + script + " " + data);
    std::remove(script.c_str());
    std::remove(data.c_str());
    // The files go first, since rmdir removes only an empty directory.
    rmdir(dir);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(status, 0);
    return lines;
}

std::vector<double> numbers(const std::string& text)
{
    std::vector<double> v;
    std::istringstream in(text);
    // Reading stops at the first token that is not a number, so an error text gives a short or
    // empty list and the size check in expect_close fails.
    for (double x; in >> x;)
        v.push_back(x);
    return v;
}

void expect_close(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    // The tolerance grows with the largest expected value but never drops below 1e-12: a maximum
    // of 50 allows 5e-11.
    double scale = 1.0;
    for (double w : want)
        scale = std::max(scale, std::fabs(w));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_LE(std::fabs(got[i] - want[i]), 1e-12 * scale) << what << " entry " << i;
}

TEST_F(BsKnot, InsertionAndDegreeRaisingAgreeWithScipy)
{
    VX_REQUIRE_TOOL("/usr/bin/python3");
    // The fixed seed makes every run test the same 40 splines.
    std::mt19937 gen(20261213);
    // These lists and the ones below run in parallel with the questions and must grow together. An
    // entry of -1 in dims marks an insertion; a positive one marks an evaluation and gives the
    // dimension.
    std::vector<std::string> queries, names;
    std::vector<std::vector<double>> knots, points;
    std::vector<int> dims;
    for (int c = 0; c < 40; ++c) {
        bool periodic = c % 2;
        sample s = bs_knot_random_spline(gen, periodic);
        zq_spline* bs = make_bs(s.dim, s.m, s.rat, periodic ? 2 : 0, s.knots, s.points);
        ASSERT_NE(bs, nullptr);
        std::string before = spline_json(bs, periodic);
        double t0 = *bs->node0->t, tn = *bs->noden->t;
        // Half the insertions land on an existing interior knot.
        double x = t0 + (tn - t0) * ((gen() % 1000) + 0.5) / 1000.0;
        // A single span has no interior knot, so such a spline keeps the random x. The remainder
        // by 4 gives both clamped and periodic splines a share of each kind.
        if (c % 4 < 2 && bs->n > 1)
            x = *bs->node0->next->t;
        int mult = 1 + gen() % s.m;
        char desc[120];
        snprintf(desc, sizeof desc, "case %d: periodic %d degree %d rat %d x %.17g mult %d", c, periodic, s.m, s.rat, x,
                 mult);

        // Insertion works in place, so it gets a twin and bs stays as the source for raising the
        // degree.
        zq_spline* ins = make_bs(s.dim, s.m, s.rat, periodic ? 2 : 0, s.knots, s.points);
        int done = zq_bs_add_knot(x, mult, ins, ZQ_tol_knot);
        // Nothing is added if the knot already has the wanted multiplicity, and then there is
        // nothing to compare. Otherwise SciPy is told the number really added, not the
        // multiplicity.
        if (done > 0) {
            // The closing brace is cut off so that more fields can follow, and the brackets of the
            // one-element list are stripped to leave a bare number.
            queries.push_back(before.substr(0, before.size() - 1) + ",\"op\":\"insert\",\"x\":" +
                              list({x}).substr(1, list({x}).size() - 2) + ",\"times\":" + std::to_string(done) + "}");
            names.push_back(desc);
            knots.push_back(bs_knots(ins));
            std::vector<double> flat;
            for (const std::vector<double>& col : hom_columns(ins))
                flat.insert(flat.end(), col.begin(), col.end());
            points.push_back(flat);
            dims.push_back(-1);
        }

        zq_spline* up = zq_bs_deg_up(bs);
        ASSERT_NE(up, nullptr) << desc;
        // Raised polylines keep their corners, which the check rejects.
        if (zq_check((zq_ob*)bs) == 0) {
            EXPECT_EQ(zq_check((zq_ob*)ins), 0) << desc;
            if (s.m >= 2) {
                EXPECT_EQ(zq_check((zq_ob*)up), 0) << desc;
            }
        }
        std::vector<double> xs, got;
        for (int i = 0; i <= 10; ++i) {
            double t = t0 + (tn - t0) * i / 10.0, P[3];
            xs.push_back(t);
            // The raised spline is sampled here, while SciPy evaluates the original at the same
            // parameters; agreement shows that raising kept the curve.
            ASSERT_EQ(bs_point(up, t, P), 0);
            got.insert(got.end(), P, P + s.dim);
        }
        queries.push_back(before.substr(0, before.size() - 1) + ",\"op\":\"eval\",\"xs\":" + list(xs) + "}");
        names.push_back(std::string("raised ") + desc);
        // The empty entry holds the place of this question in the list of knots.
        knots.push_back({});
        points.push_back(got);
        dims.push_back(s.dim);
        zq_db_bs(&up);
        zq_db_bs(&ins);
        zq_db_bs(&bs);
    }
    std::vector<std::string> lines = run_scipy(queries);
    ASSERT_EQ(lines.size(), queries.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (dims[i] > 0) {
            expect_close(points[i], numbers(lines[i]), names[i]);
            continue;
        }
        size_t bar = lines[i].find('|');
        ASSERT_NE(bar, std::string::npos) << names[i] << ": " << lines[i];
        // The part before the bar is the knot count followed by the full knot vector; the part
        // after it lists the columns one after another, in the order of flat above.
        std::vector<double> t = numbers(lines[i].substr(0, bar)), c = numbers(lines[i].substr(bar + 1));
        t.erase(t.begin());
        // The count is already gone, and the outermost knot at each end is dropped because the
        // spline does not store it.
        expect_close(knots[i], std::vector<double>(t.begin() + 1, t.end() - 1), names[i] + " knots");
        expect_close(points[i], c, names[i] + " points");
    }
}

}  // namespace
