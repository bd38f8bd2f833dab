/*
 * Checks multiplicity and span queries on a surface's knots, the splines built from its knot
 * vectors, and the removal of one occurrence of a knot. The removal tests draw on build_pair,
 * which raises the multiplicity of a knot with the spline kernel, so that the surface before
 * insertion is the expected result of the removal. Removal works on the knot at s->node, so the
 * tests set that node before they call it.
 */
#include "Components/ZQ/src/zq_srf_knot.h"

#include "Components/ZQ/src/zq_bs_knot.h"
#include "Components/ZQ/src/zq_init.h"
#include "zq_bs_fixture.h"
#include "zq_srf_fixture.h"
#include "zq_test_support.h"

#include <cmath>
#include <vector>

namespace {

using SrfKnot = ZqTest;

// A knot vector here holds points + degree - 1 values, so a cubic with 4 control points takes 6
// knots, and a clamped end repeats its knot 3 times, as often as the degree.
std::vector<double> clamped_cubic = {0, 0, 0, 1, 1, 1};

TEST_F(SrfKnot, MultiplicitiesAndClampedEnds)
{
    zq_surface* srf = make_srf(1, 3, 3, 0, 0, clamped_cubic, clamped_cubic, std::vector<double>(16, 0.0));
    // Starts one node before node0 in u, inside the leading run of zeros, so the count has to look
    // both ways along the run.
    for (zq_snode* n = srf->node0->uprev; n; n = n->vnext)
        EXPECT_EQ(zq_mlt_kn_srf(n, 0), 3);
    EXPECT_EQ(zq_mlt_kn_srf(srf->node0, 1), 3);
    for (int edge = 0; edge < 4; ++edge)
        EXPECT_EQ(zq_srf_mek_mult(srf, edge), 3) << edge;
    EXPECT_EQ(zq_srf_mek_mult(srf, 4), 0);
    EXPECT_EQ(zq_q_srf_mek_u(srf), 1);
    EXPECT_EQ(zq_q_srf_mek_v(srf), 1);
    EXPECT_EQ(zq_mlt_kn_srf(NULL, 0), 0);
    EXPECT_EQ(zq_srf_mek_mult(NULL, 0), 0);
    EXPECT_EQ(zq_q_srf_mek_u(NULL), 0);
    zq_db_srf(&srf);

    // Clamped in u only; v is linear, which counts as clamped.
    srf = make_srf(1, 3, 1, 0, 0, {-2, -1, 0, 1, 1, 1}, {0, 1}, std::vector<double>(8, 0.0));
    // Edge 3 is the start of u, where -2, -1, 0 leaves the boundary knot single; edge 1 is the end
    // of u, where 1 is triple.
    EXPECT_EQ(zq_srf_mek_mult(srf, 3), 1);
    EXPECT_EQ(zq_srf_mek_mult(srf, 1), 3);
    EXPECT_EQ(zq_q_srf_mek_u(srf), 0);
    EXPECT_EQ(zq_q_srf_mek_v(srf), 1);
    zq_db_srf(&srf);
}

TEST_F(SrfKnot, EmptySpansAreNotCounted)
{
    zq_surface* srf = make_srf(1, 3, 1, 0, 0, {0, 0, 0, 1, 1, 2, 2, 2}, {0, 1}, std::vector<double>(12, 0.0));
    // nu includes the empty span: between 0 and 2 lie [0, 1], [1, 1] and [1, 2], of which two have
    // a length.
    ASSERT_EQ(srf->nu, 3);
    EXPECT_EQ(zq_n_spu_in_srf(srf), 2);
    EXPECT_EQ(zq_n_spv_in_srf(srf), 1);
    EXPECT_EQ(zq_mlt_kn_srf(srf->node0->unext, 0), 2);
    EXPECT_EQ(zq_n_spu_in_srf(NULL), 0);
    zq_db_srf(&srf);
}

TEST_F(SrfKnot, KnotSplinesCopyTheKnotsAndTheirSharing)
{
    zq_surface* srf =
        make_srf(2, 3, 2, 1, 0, {0, 0, 0, 1, 1, 4, 4, 4}, {2, 3, 5, 5}, std::vector<double>(6 * 3 * 3, 1.0));
    zq_spline* bu = zq_bld_bs_srf_u(srf, 0);
    ASSERT_NE(bu, nullptr);
    // The dimension 0 passed above means the surface's own, 2; the v spline below takes the 5 it
    // is given, and a negative dimension yields no spline.
    EXPECT_EQ(bu->dim, 2);
    EXPECT_EQ(bu->m, 3);
    EXPECT_EQ(bu->n, 3);
    EXPECT_EQ(bu->rat, 1);
    EXPECT_EQ(bs_knots(bu), srf_knots(srf, 0));
    // Eight knots hold the three values 0, 1 and 4, so repeated knots must share storage within
    // the spline, while the pointer check below shows that this storage is not the surface's.
    EXPECT_EQ(bs_shared_values(bu), 3);
    EXPECT_NE(bu->node0->t, srf->node0->u);
    zq_spline* bv = zq_bld_bs_srf_v(srf, 5);
    ASSERT_NE(bv, nullptr);
    EXPECT_EQ(bv->dim, 5);
    EXPECT_EQ(bv->m, 2);
    EXPECT_EQ(bv->n, 1);
    EXPECT_EQ(bs_knots(bv), srf_knots(srf, 1));
    EXPECT_EQ(bs_shared_values(bv), 3);
    EXPECT_EQ(zq_bld_bs_srf_u(srf, -1), nullptr);
    zq_db_bs(&bv);
    zq_db_bs(&bu);
    zq_db_srf(&srf);
}

// A cubic-by-linear surface (u knots 0 0 0 1 2 2 2) and the same surface
// with the knot 1 inserted once more, built row by row with the spline
// kernel's insertion; transposed for v.
struct Removal {
    int bs_rat;   // rational flag of the row splines
    int bs_dim;   // their coordinates before any weight
    int srf_rat;  // the surface's flag in the direction of the rows
    // In the homogeneous cases this is 2 while the rows have 3 plain coordinates: the third one
    // becomes the weight of the surface.
    int srf_dim;
    int dir;
};

struct Pair {
    zq_surface* before = NULL;
    zq_surface* after = NULL;
};

// Inserting the knot into the two row splines is enough to raise the whole surface, because the
// net is linear across the rows. The caller releases both surfaces.
Pair build_pair(const Removal& r)
{
    std::vector<double> knots = {0, 0, 0, 1, 2, 2, 2};
    int nc = r.bs_dim + (r.bs_rat != 0);
    std::vector<std::vector<double>> rows(2), raised(2);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < nc; ++k)
                rows[j].push_back(k == 2 && r.srf_rat != 0 ? 1.0 + 0.25 * ((i + j) % 3)
                                                           : std::sin(1.0 + i * 1.7 + j * 2.3 + k));
        zq_spline* bs = make_bs(r.bs_dim, 3, r.bs_rat, 0, knots, rows[j]);
        // The 2 is the multiplicity to reach, not the number of insertions: 1.0 is there once
        // already, so a row grows from 5 points to 6, matching raised_knots below.
        zq_bs_add_kn_eps(1.0, 2, bs, ZQ_tol_knot);
        raised[j] = bs_points(bs);
        zq_db_bs(&bs);
    }
    // Flattens the two lines with u running fastest. Rows along u are simply joined; rows along v
    // are transposed, so that the points with the same index i in both lines become neighbours.
    auto grid = [&](const std::vector<std::vector<double>>& line) {
        std::vector<double> out;
        int count = (int)line[0].size() / nc;
        if (r.dir == 0) {
            for (const auto& l : line)
                out.insert(out.end(), l.begin(), l.end());
        } else {
            for (int i = 0; i < count; ++i)
                for (const auto& l : line)
                    out.insert(out.end(), l.begin() + i * nc, l.begin() + (i + 1) * nc);
        }
        return out;
    };
    std::vector<double> raised_knots = {0, 0, 0, 1, 1, 2, 2, 2}, lin = {0, 1};
    Pair p;
    if (r.dir == 0) {
        p.before = make_srf(r.srf_dim, 3, 1, r.srf_rat, 0, knots, lin, grid(rows));
        p.after = make_srf(r.srf_dim, 3, 1, r.srf_rat, 0, raised_knots, lin, grid(raised));
    } else {
        p.before = make_srf(r.srf_dim, 1, 3, 0, r.srf_rat, lin, knots, grid(rows));
        p.after = make_srf(r.srf_dim, 1, 3, 0, r.srf_rat, lin, raised_knots, grid(raised));
    }
    return p;
}

TEST_F(SrfKnot, RemovingAnInsertedKnotRestoresTheSurface)
{
    const Removal cases[] = {
        {0, 2, 0, 2, 0},   // polynomial
        {0, 2, 0, 2, 1},   // polynomial, in v
        {1, 2, 1, 2, 0},   // rational
        {1, 2, 1, 2, 1},   // rational, in v
        {0, 3, -1, 2, 0},  // homogeneous: removed as plain coordinates
        {0, 3, -1, 2, 1},
    };
    for (const Removal& r : cases) {
        SCOPED_TRACE(testing::Message() << "rat " << r.srf_rat << " dir " << r.dir);
        Pair p = build_pair(r);
        zq_surface* s = p.after;
        // The second node of the knot's run: the removal finds the first.
        zq_snode* two = s->node0;
        for (int k = 0; k < 2; ++k)
            two = r.dir == 0 ? two->unext : two->vnext;
        s->node = two;
        int err = -1;
        // A fourth argument of 1 measures the removal error and leaves nu at 3; the later call
        // with 0 performs the removal and brings nu down to 2.
        EXPECT_LT(zq_srf_rem_kn(s, r.dir, -1, 1, &err), 1e-12);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(r.dir == 0 ? s->nu : s->nv, 3);
        EXPECT_EQ(s->node, two);
        EXPECT_EQ(zq_srf_rem_kn(s, r.dir, -1, 0, &err), 0.0);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(r.dir == 0 ? s->nu : s->nv, 2);
        EXPECT_EQ(srf_knots(s, r.dir), srf_knots(p.before, r.dir));
        EXPECT_EQ(zq_n_spu_in_srf(s) + zq_n_spv_in_srf(s), 3);
        std::vector<double> got = srf_points(s), want = srf_points(p.before);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-12) << i;
        zq_db_srf(&p.before);
        zq_db_srf(&p.after);
    }
}

TEST_F(SrfKnot, MeasuringARealKnotLeavesTheSurfaceAlone)
{
    Pair p = build_pair({0, 2, 0, 2, 0});
    zq_surface* s = p.after;
    s->node = s->node0->unext;
    // Shifting one control point after the insertion means the knot now carries shape, so removing
    // it would change the surface. The points are recorded after this shift.
    s->node0->unext->unext->Pw[0] += 0.5;
    std::vector<double> points = srf_points(s);
    int err = -1;
    EXPECT_GT(zq_srf_rem_kn(s, 0, -1, 1, &err), 0.1);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(srf_points(s), points);
    EXPECT_EQ(s->nu, 3);
    zq_db_srf(&p.before);
    zq_db_srf(&p.after);
}

TEST_F(SrfKnot, RemovalRefusesWhatItCannotDo)
{
    Pair p = build_pair({0, 2, 0, 2, 0});
    zq_surface* s = p.after;
    s->node = s->node0->unext;
    int err = 0;
    // A refusal returns 0.0, just as an exact removal does, so err is what tells them apart. It is
    // reset before each call so that an earlier 1 cannot satisfy the check.
    EXPECT_EQ(zq_srf_rem_kn(NULL, 0, -1, 0, &err), 0.0);
    EXPECT_EQ(err, 1);
    err = 0;
    EXPECT_EQ(zq_srf_rem_kn(s, 0, 0, 0, &err), 0.0);
    EXPECT_EQ(err, 1);
    // The clamped start has no control point before its run.
    s->node = s->node0;
    err = 0;
    EXPECT_EQ(zq_srf_rem_kn(s, 0, -1, 0, &err), 0.0);
    EXPECT_EQ(err, 1);
    // Nor has the clamped end the neighbours after it.
    s->node = s->noden;
    err = 0;
    EXPECT_EQ(zq_srf_rem_kn(s, 0, -1, 1, &err), 0.0);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(s->nu, 3);
    zq_db_srf(&p.before);
    zq_db_srf(&p.after);
}

}  // namespace
