/*
 * Checks the linked node grid behind a spline surface: how it is built, given knots, searched,
 * boxed and classified. A test builds a surface, moves through it by the unext, uprev, vnext and
 * vprev links, and frees it with zq_db_srf. Two pointers carry the state between calls: node0 is
 * the fixed origin of the domain, while node is the current span, which the search reads as its
 * start and leaves on its result. Several expectations therefore depend on where the preceding
 * call or assignment left srf->node.
 */
#include "Components/ZQ/src/zq_srf.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_init.h"
#include "zq_srf_fixture.h"
#include "zq_test_support.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

using Srf = ZqTest;

// Finds the lower left node of the whole grid by walking back from node0, first in u, then in v.
// For degrees p and q that is p-1 columns and q-1 rows away, so loops over all knots start here
// and not at node0. The surface must have a grid.
zq_snode* corner_of(const zq_surface* srf)
{
    zq_snode* n = srf->node0;
    while (n->uprev)
        n = n->uprev;
    while (n->vprev)
        n = n->vprev;
    return n;
}

// The node at column i, row j counted from node0 (negative: towards the
// corner).
zq_snode* srf_node_at(const zq_surface* srf, int i, int j)
{
    // Offsets count nodes and not distinct knot values, so a repeated knot still takes a step. The
    // target must lie inside the grid, since the walk doesn't test for its edge.
    zq_snode* n = srf->node0;
    for (; i > 0; --i)
        n = n->unext;
    for (; i < 0; ++i)
        n = n->uprev;
    for (; j > 0; --j)
        n = n->vnext;
    for (; j < 0; ++j)
        n = n->vprev;
    return n;
}

TEST_F(Srf, GridIsAFullyLinkedRectangleWithPointsRightOfAndAboveNode0)
{
    // Degrees 3 and 2 with 2 and 1 spans. A direction has 2 * degree + spans - 1 nodes, so 7
    // columns and 4 rows, and degree + spans points, so 5 x 3 = 15.
    zq_surface* srf = zq_bld_srf(3, 0, 3, 2, 2, 1, 0, 0, 0, 0);
    ASSERT_NE(srf, nullptr);
    EXPECT_EQ(srf->node, srf->node0);
    EXPECT_EQ(srf->poleu, 0);
    EXPECT_EQ(srf->box, nullptr);
    zq_snode* corner = corner_of(srf);
    EXPECT_EQ(srf_node_at(srf, -2, -1), corner);
    int rows = 0, nodes = 0, points = 0;
    // Holds the first node of the row before, and b steps along that row in time with n. In the
    // bottom row b stays null, which makes the first check demand a null vprev there.
    zq_snode* below = NULL;
    for (zq_snode* row = corner; row; row = row->vnext, ++rows) {
        int cols = 0;
        zq_snode* b = below;
        for (zq_snode* n = row; n; n = n->unext, ++cols, ++nodes) {
            EXPECT_EQ(n->vprev, b);
            EXPECT_TRUE(!b || b->vnext == n);
            EXPECT_TRUE(!n->unext || n->unext->uprev == n);
            EXPECT_EQ(n->u, nullptr);
            EXPECT_EQ(n->v, nullptr);
            // node0 sits at column 2, row 1 of the full grid. Nodes left of or below it exist only
            // to carry knots and have no control point.
            EXPECT_EQ(n->Pw != nullptr, cols >= 2 && rows >= 1) << cols << "," << rows;
            points += n->Pw != nullptr;
            b = b ? b->unext : NULL;
        }
        EXPECT_EQ(cols, 7);
        below = row;
    }
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(nodes, 28);
    EXPECT_EQ(points, 15);
    // noden closes the domain: it lies one node per span from node0, here 2 columns and 1 row, and
    // is not the last node of the grid.
    EXPECT_EQ(srf->noden, srf_node_at(srf, 2, 1));
    zq_db_srf(&srf);
    EXPECT_EQ(srf, nullptr);
}

TEST_F(Srf, SimpleKnotsClampOrContinueUniformly)
{
    zq_surface* srf = zq_bld_srf(3, 0, 3, 2, 2, 1, 0, 0, 0, 0);
    ASSERT_EQ(zq_set_srf_sim_knu(srf), 0);
    ASSERT_EQ(zq_set_srf_sim_knv(srf), 0);
    EXPECT_EQ(srf_knots(srf, 0), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
    EXPECT_EQ(srf_knots(srf, 1), (std::vector<double>{0, 0, 1, 1}));
    // Collects addresses, not numbers: nodes with equal clamped knots share one double, so 0 0 0 1
    // 2 2 2 gives three entries. Writing through one node's u thus changes the knot for all nodes
    // that share it.
    std::set<double*> values;
    for (zq_snode* n = corner_of(srf); n; n = n->unext) {
        values.insert(n->u);
        for (zq_snode* m = n; m; m = m->vnext)
            EXPECT_EQ(m->u, n->u);
    }
    EXPECT_EQ(values.size(), 3u);
    zq_db_srf(&srf);

    // The 2 in the ninth argument makes u continue past the domain instead of clamping. The domain
    // is still [0, 2], but the outer knots run on in unit steps from -2 to 4, and each column has
    // its own value.
    srf = zq_bld_srf(3, 0, 3, 2, 2, 1, 0, 0, 2, 0);
    ASSERT_EQ(zq_set_srf_sim_knu(srf), 0);
    ASSERT_EQ(zq_set_srf_sim_knv(srf), 0);
    EXPECT_EQ(srf_knots(srf, 0), (std::vector<double>{-2, -1, 0, 1, 2, 3, 4}));
    // The old addresses belong to the deleted surface and would spoil the count if they stayed in
    // the set.
    values.clear();
    for (zq_snode* n = corner_of(srf); n; n = n->unext)
        values.insert(n->u);
    EXPECT_EQ(values.size(), 7u);
    zq_db_srf(&srf);
}

TEST_F(Srf, BilinearBezierPatchHasFourNodesOnTheUnitSquare)
{
    // With degree 1 there are no knot nodes before node0, so the corner and node0 coincide and all
    // four nodes carry points. The knots are already set by this builder.
    zq_surface* srf = zq_bld_srf_Bez(3, 0, 1, 1, 0, 0, 0, 0);
    ASSERT_NE(srf, nullptr);
    EXPECT_EQ(corner_of(srf), srf->node0);
    EXPECT_EQ(srf->node, srf->node0);
    EXPECT_EQ(srf->noden, srf->node0->unext->vnext);
    EXPECT_EQ(srf_knots(srf, 0), (std::vector<double>{0, 1}));
    EXPECT_EQ(srf_knots(srf, 1), (std::vector<double>{0, 1}));
    for (zq_snode* n : {srf->node0, srf->node0->unext, srf->node0->vnext, srf->noden})
        EXPECT_NE(n->Pw, nullptr);
    zq_db_srf(&srf);
}

TEST_F(Srf, DuplicatedKnotsAreNewValuesSharedLikeTheSource)
{
    // Six u knots at degree 2 mean 6 - 2 * 2 + 1 = 3 spans, and four v knots mean one. The target
    // must be built with the same degrees and span counts before knots can be copied into it.
    zq_surface* src = make_srf(1, 2, 2, 0, 0, {0, 0, 1, 1, 3, 3}, {5, 5, 6, 6}, std::vector<double>(15, 0.0));
    zq_surface* dst = zq_bld_srf(1, 0, 2, 2, 3, 1, 0, 0, 0, 0);
    ASSERT_EQ(zq_set_srf_dup_knu(src, dst), 0);
    ASSERT_EQ(zq_set_srf_dup_knv(src, dst), 0);
    EXPECT_EQ(srf_knots(dst, 0), srf_knots(src, 0));
    EXPECT_EQ(srf_knots(dst, 1), srf_knots(src, 1));
    for (zq_snode *s = corner_of(src), *d = corner_of(dst); s; s = s->unext, d = d->unext) {
        EXPECT_NE(s->u, d->u);
        // Neighbours share a knot address in the copy exactly where they do in the source, so
        // multiplicities survive, while the check above shows that no address is shared between
        // the two surfaces.
        EXPECT_TRUE(!s->unext || (s->u == s->unext->u) == (d->u == d->unext->u));
        for (zq_snode* m = d; m; m = m->vnext)
            EXPECT_EQ(m->u, d->u);
    }
    // A grid of another size is refused.
    zq_surface* other = zq_bld_srf(1, 0, 2, 2, 2, 1, 0, 0, 0, 0);
    EXPECT_EQ(zq_set_srf_dup_knu(src, other), -1);
    zq_db_srf(&other);
    zq_db_srf(&dst);
    zq_db_srf(&src);
}

// A biquadratic surface on [0, 2] x [0, 2] with its grid of spans.
zq_surface* two_by_two()
{
    // Knots are 0 0 1 2 2 each way, so the spans begin at offsets 0 and 1 from node0, and there
    // are 4 x 4 points in a 5 x 5 grid. The caller deletes the surface.
    zq_surface* srf = zq_bld_srf(1, 0, 2, 2, 2, 2, 0, 0, 0, 0);
    zq_set_srf_sim_knu(srf);
    zq_set_srf_sim_knv(srf);
    return srf;
}

TEST_F(Srf, SpanSearchAtAndBeyondTheDomainEnds)
{
    zq_surface* srf = two_by_two();
    // The end of the domain belongs to the last span, the one that begins at knot 1, and not to
    // noden, which begins none.
    EXPECT_EQ(zq_find_snode(2, 2, srf), 1);
    EXPECT_EQ(srf->node, srf_node_at(srf, 1, 1));
    srf->node = srf->node0;
    // Outside the domain the result is 0, yet node still moves to the nearest span: u = 3 gives
    // the last column and u = -1 the first.
    EXPECT_EQ(zq_find_snode(3, 0, srf), 0);
    EXPECT_EQ(srf->node, srf_node_at(srf, 1, 0));
    EXPECT_EQ(zq_find_snode(-1, 1.5, srf), 0);
    EXPECT_EQ(srf->node, srf_node_at(srf, 0, 1));
    EXPECT_EQ(zq_find_snode(0, 0, srf), 1);
    EXPECT_EQ(srf->node, srf->node0);
    zq_db_srf(&srf);
}

TEST_F(Srf, SpanSearchAtAnInteriorKnotDependsOnTheSide)
{
    zq_surface* srf = two_by_two();
    // The knot u = 1 ends one span and begins the next, and both contain it. The search keeps the
    // start span if it already holds the parameter, so setting node beforehand chooses the side.
    srf->node = srf_node_at(srf, 1, 0);
    EXPECT_EQ(zq_find_snode(1, 0.5, srf), 1);
    EXPECT_EQ(srf->node, srf_node_at(srf, 1, 0));
    srf->node = srf->node0;
    EXPECT_EQ(zq_find_snode(1, 0.5, srf), 1);
    EXPECT_EQ(srf->node, srf->node0);
    // From the right of the knot the search stops in the span beginning there.
    srf->node = srf_node_at(srf, 1, 1);
    EXPECT_EQ(zq_find_snode(1, 1, srf), 1);
    EXPECT_EQ(srf->node, srf_node_at(srf, 1, 1));
    // A node that begins no span is not used as a start.
    srf->node = srf_node_at(srf, -1, -1);
    EXPECT_EQ(zq_find_snode(1.5, 1.5, srf), 1);
    EXPECT_EQ(srf->node, srf_node_at(srf, 1, 1));
    zq_db_srf(&srf);
}

TEST_F(Srf, SpanSearchSkipsEmptySpans)
{
    // u knots 0 0 | 1 1 | 2 2: the span between the two 1s is empty.
    zq_surface* srf = make_srf(1, 2, 1, 0, 0, {0, 0, 1, 1, 2, 2}, {0, 1}, std::vector<double>(10, 0.0));
    ASSERT_EQ(srf->nu, 3);
    // Offset 1 begins the empty span [1, 1] and offset 2 begins [1, 2]. Going from 2 down to 0.5
    // must pass over offset 1 and end at node0.
    srf->node = srf_node_at(srf, 2, 0);
    EXPECT_EQ(zq_find_snode(0.5, 0.5, srf), 1);
    EXPECT_EQ(srf->node, srf->node0);
    EXPECT_EQ(zq_find_snode(1.5, 0.5, srf), 1);
    EXPECT_EQ(srf->node, srf_node_at(srf, 2, 0));
    // At the double knot the answer is again the side the search came from, offset 2 or 0, but not
    // the empty span at offset 1.
    EXPECT_EQ(zq_find_snode(1, 0.5, srf), 1);
    EXPECT_EQ(srf->node, srf_node_at(srf, 2, 0));
    srf->node = srf->node0;
    EXPECT_EQ(zq_find_snode(1, 0.5, srf), 1);
    EXPECT_EQ(srf->node, srf->node0);
    zq_db_srf(&srf);
}

TEST_F(Srf, BoxesOfHomogeneousPointsAreDividedByTheirWeight)
{
    // Bilinear, homogeneous rational: stored (w x, w y, w z, w).
    std::vector<double> pts = {0, 0, 0, 1, 2, 0, 0, 2, 0, 4, 0, 4, 3, 3, 3, 3};
    // The -1 marks points stored already multiplied by their weight. Divided, the corners are (0,
    // 0, 0), (1, 0, 0), (0, 1, 0) and (1, 1, 1), which gives the unit cube.
    zq_surface* srf = make_srf(3, 1, 1, -1, 0, {0, 1}, {0, 1}, pts);
    ASSERT_EQ(zq_set_box_srf(srf), 0);
    ASSERT_NE(srf->box, nullptr);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(srf->box->min[k], 0.0);
        EXPECT_EQ(srf->box->max[k], 1.0);
    }
    // With a null second argument the function returns a new box, which the caller must free.
    zq_mmbox* span = zq_box_spsp(srf, NULL);
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(span->max[2], 1.0);
    zq_db_mmbox(&span, 3);
    // A zero weight cannot be boxed: the box is refused and left empty.
    srf->node0->Pw[3] = 0.0;
    EXPECT_EQ(zq_set_box_srf(srf), -1);
    EXPECT_FALSE(zq_q_box_valid(srf->box));
    zq_mmbox own = *srf->box;
    EXPECT_EQ(zq_box_spsp(srf, &own), nullptr);
    zq_db_srf(&srf);
}

TEST_F(Srf, BoxesOfNonHomogeneousPointsIgnoreTheWeight)
{
    // Here the coordinates are stored undivided beside the weight. The last point (3, 3, 3) has
    // weight 2, and dividing it would lower the maximum x from 3 to 2.
    std::vector<double> pts = {0, 0, 0, 5, 2, 0, 0, 1, 0, 4, 0, 1, 3, 3, 3, 2};
    zq_surface* srf = make_srf(3, 1, 1, 1, 1, {0, 1}, {0, 1}, pts);
    ASSERT_EQ(zq_set_box_srf(srf), 0);
    EXPECT_EQ(srf->box->max[0], 3.0);
    EXPECT_EQ(srf->box->max[1], 4.0);
    EXPECT_EQ(zq_set_box_srf(NULL), 0);
    zq_db_srf(&srf);
}

TEST_F(Srf, SpanBoxCoversOnlyTheCurrentSpan)
{
    zq_surface* srf = two_by_two();
    int i = 0;
    for (zq_snode* row = srf->node0; row; row = row->vnext)
        for (zq_snode* n = row; n; n = n->unext)
            n->Pw[0] = i++;  // 4 x 4 points, 0 .. 15
    // Point (i, j) has the value i + 4j. The span at offset (1, 1) uses the 3 x 3 points from its
    // own node on, so the smallest is 1 + 4 = 5 and the largest 3 + 12 = 15.
    srf->node = srf_node_at(srf, 1, 1);
    zq_mmbox* box = zq_box_spsp(srf, NULL);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->min[0], 5.0);
    EXPECT_EQ(box->max[0], 15.0);
    zq_db_mmbox(&box, 1);
    zq_db_srf(&srf);
}

TEST_F(Srf, StencilsLinkTheirNodesAsPointGrids)
{
    // The nodes stand for the value, the u partial and the v partial, so a step along unext or
    // vnext raises the derivative order in that direction. Only the addresses in P matter; its
    // numbers are not read.
    zq_snode n[6] = {};
    double P[6][3];
    zq_set_sp1(&n[0], &n[1], &n[2], P[0], P[1], P[2]);
    EXPECT_EQ(n[0].unext, &n[1]);
    EXPECT_EQ(n[1].uprev, &n[0]);
    EXPECT_EQ(n[0].vnext, &n[2]);
    EXPECT_EQ(n[2].vprev, &n[0]);
    EXPECT_EQ(n[1].vnext, nullptr);
    EXPECT_EQ(n[2].unext, nullptr);
    EXPECT_EQ(n[2].Pw, P[2]);

    // Six nodes form a triangle of orders up to two. The mixed partial n[4] is reached both from
    // n[1] by v and from n[2] by u, and links that would lead to order three are null.
    zq_set_sp2(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], P[0], P[1], P[2], P[3], P[4], P[5]);
    EXPECT_EQ(n[0].unext->unext, &n[3]);
    EXPECT_EQ(n[2].unext, &n[4]);
    EXPECT_EQ(n[1].vnext, &n[4]);
    EXPECT_EQ(n[4].vprev, &n[1]);
    EXPECT_EQ(n[0].vnext->vnext, &n[5]);
    EXPECT_EQ(n[3].vnext, nullptr);
    EXPECT_EQ(n[4].unext, nullptr);
    EXPECT_EQ(n[4].vnext, nullptr);
    EXPECT_EQ(n[5].unext, nullptr);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(n[k].Pw, P[k]);
}

TEST_F(Srf, PlaneDataStartsAtTheFirstCorner)
{
    // The edges from the first corner are (4, 0, 0) over a u interval of 2 and (0, 8, 0) over a v
    // interval of 4, hence partials of length 2. uv is the start of both intervals, (0, 1).
    zq_surface* srf = make_srf(3, 1, 1, 0, 0, {0, 2}, {1, 5}, {1, 1, 1, 5, 1, 1, 1, 9, 1, 5, 9, 1});
    double uv[2], S[3], Su[3], Sv[3], N[3];
    zq_snode n[3] = {};
    zq_srfdat rec;
    zq_set_sp1(&n[0], &n[1], &n[2], NULL, NULL, NULL);
    zq_set_srfdat(srf, uv, S, Su, Sv, N, &n[0], NULL, &rec);
    EXPECT_EQ(n[0].Pw, S);
    EXPECT_EQ(n[1].Pw, Su);
    EXPECT_EQ(n[2].Pw, Sv);
    ASSERT_EQ(zq_srfd_init_pl(&rec), 1);
    EXPECT_EQ(uv[0], 0.0);
    EXPECT_EQ(uv[1], 1.0);
    EXPECT_EQ(std::vector<double>(Su, Su + 3), (std::vector<double>{2, 0, 0}));
    EXPECT_EQ(std::vector<double>(Sv, Sv + 3), (std::vector<double>{0, 2, 0}));
    EXPECT_EQ(std::vector<double>(N, N + 3), (std::vector<double>{0, 0, 1}));
    zq_db_srf(&srf);

    // A zero-length first u interval writes only S and uv.
    srf = make_srf(3, 1, 1, 0, 0, {0, 0}, {1, 5}, {1, 1, 1, 5, 1, 1, 1, 9, 1, 5, 9, 1});
    // The record still points at the deleted surface, so it must be given the new one before the
    // next call. The output arrays stay attached.
    rec.surface = srf;
    Su[0] = Sv[0] = N[0] = 42;
    EXPECT_EQ(zq_srfd_init_pl(&rec), 0);
    EXPECT_EQ(S[0], 1.0);
    EXPECT_EQ(Su[0], 42.0);
    EXPECT_EQ(Sv[0], 42.0);
    EXPECT_EQ(N[0], 42.0);
    zq_db_srf(&srf);

    // Parallel partials: no normal.
    srf = make_srf(3, 1, 1, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0});
    // The partials are (1, 0, 0) and (2, 0, 0), whose cross product vanishes. Unlike the case
    // before, N is written, as zeros.
    rec.surface = srf;
    EXPECT_EQ(zq_srfd_init_pl(&rec), 0);
    EXPECT_EQ(std::vector<double>(N, N + 3), (std::vector<double>{0, 0, 0}));
    zq_db_srf(&srf);
}

TEST_F(Srf, BilinearPlanarPatchesAreTyped)
{
    struct Case {
        std::vector<double> points;
        int stype;
    } cases[] = {
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, 1},   // parallelogram
        {{0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0}, 21},  // planar quadrilateral
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1}, 0},   // twisted
    };
    // Only the fourth corner or one edge differs between cases: a parallelogram needs P00 + P11 =
    // P10 + P01, a planar patch only four coplanar corners.
    for (const Case& c : cases) {
        zq_surface* srf = make_srf(3, 1, 1, 0, 0, {0, 1}, {0, 1}, c.points);
        zq_set_stype(srf);
        EXPECT_EQ(srf->stype, c.stype);
        zq_db_srf(&srf);
    }
    zq_surface* srf = make_srf(3, 1, 1, 0, 0, {0, 1}, {0, 1}, cases[1].points);
    // A type that is already set is kept, although these points alone would give 21.
    srf->stype = 8;
    zq_set_stype(srf);
    EXPECT_EQ(srf->stype, 8);
    zq_db_srf(&srf);
}

TEST_F(Srf, FormsFollowTheEdgeCurvesNotJustTheCorners)
{
    // Quadratic in u, linear in v; the v edges share their corners.
    std::vector<double> closed = {0, 0, 0, 1, 1, 0, 2, 0, 0, 0, 0, 0, 1, 1, 0, 2, 0, 0};
    std::vector<double> open = {0, 0, 0, 1, 1, 0, 2, 0, 0, 0, 0, 0, 1, -1, 0, 2, 0, 0};
    zq_surface* srf = make_srf(3, 2, 1, 0, 0, {0, 0, 1, 1}, {0, 1}, closed);
    // The -2 leaves both forms to be worked out. The rows v = 0 and v = 1 agree point by point, so
    // v is closed, while the edges u = 0 and u = 1 lie at x = 0 and x = 2.
    srf->formu = srf->formv = -2;
    zq_set_formuv(srf);
    EXPECT_EQ(srf->formv, 1);
    EXPECT_EQ(srf->formu, 0);
    zq_db_srf(&srf);

    srf = make_srf(3, 2, 1, 0, 0, {0, 0, 1, 1}, {0, 1}, open);
    // The middle points (1, 1) and (1, -1) differ although the corners meet, so the preset closed
    // v form is withdrawn. The preset 2 in u is left alone.
    srf->formv = 1;
    srf->formu = 2;
    zq_set_formuv(srf);
    EXPECT_EQ(srf->formv, 0);
    EXPECT_EQ(srf->formu, 2);
    zq_db_srf(&srf);
}

TEST_F(Srf, BuilderHookMayHandOverTheBlocks)
{
    // The hook is a plain function pointer, so its lambda can't capture. Static storage lets it
    // reach these variables and keeps the blocks alive while the surface uses them.
    static std::vector<double> doubles;
    static std::vector<zq_snode> nodes;
    static int asked[3];
    zq_bld_srf_pre_allocate = [](int ncp, int nnodes, int ncoord, double** d, zq_snode** n) {
        asked[0] = ncp;
        asked[1] = nnodes;
        asked[2] = ncoord;
        doubles.assign((size_t)ncp * ncoord, 0.0);
        nodes.assign(nnodes, zq_snode{});
        *d = doubles.data();
        *n = nodes.data();
    };
    zq_surface* srf = zq_bld_srf(3, 0, 3, 2, 2, 1, 1, 0, 0, 0);
    // The hook is global and would serve later builds too, so it is cleared before an assertion
    // can leave the test.
    zq_bld_srf_pre_allocate = NULL;
    ASSERT_NE(srf, nullptr);
    EXPECT_EQ(asked[0], 15);
    EXPECT_EQ(asked[1], 28);
    EXPECT_EQ(asked[2], 4);
    EXPECT_EQ(corner_of(srf), &nodes[0]);
    // Nodes lie row by row, 7 to a row, so node0 at column 2, row 1 is index 9. Points have 5 to a
    // row and 4 doubles each, which puts noden's point at index 7.
    EXPECT_EQ(srf->node0, &nodes[2 + 7]);
    EXPECT_EQ(srf->node0->Pw, doubles.data());
    EXPECT_EQ(srf->noden->Pw, doubles.data() + 4 * (2 + 5));
    // The blocks are the hook's: take the grid off before the delete.
    srf->node0 = srf->noden = srf->node = NULL;
    zq_db_srf(&srf);
}

}  // namespace
