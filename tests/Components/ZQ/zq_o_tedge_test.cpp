/*
 * Exercises trim edges, each of which pairs a 3-D edge with a pedge in the parameter plane of a
 * face and sits in the ring of a boundary. The tests build them on small patches, alone, as a
 * square ring of four or as twins on two faces, and then evaluate, check, delete, copy, write or
 * divide them. The relations that matter throughout are the sign change between a reversed edge
 * and its pedge, the ring links, and which of two twins holds the shared edge.
 */
#include "Components/ZQ/src/zq_o_tedge.h"

#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_vec.h"
#include "zq_tedge_fixture.h"
#include "zq_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

class ZqTedge : public ZqTest {};

TEST_F(ZqTedge, BuiltSquareChecksAndClosesItsRing)
{
    Face f(patch(kFloor));
    square(f);
    EXPECT_EQ(ring_size(f.bnd.te), 4);
    zq_tedge* te = f.bnd.te;
    for (int i = 0; i < 4; ++i, te = te->next) {
        EXPECT_EQ(zq_check((zq_ob*)te), 0) << i;
        EXPECT_EQ(zq_check_te_tol_and_dir(te), 0);
        EXPECT_EQ(zq_face_of_te(te), &f.face);
        EXPECT_EQ(zq_srf_of_te(te), f.face.srf);
        EXPECT_EQ(zq_edge_of_te(te), te->edge);
    }
    // A pedge running against its edge is caught by the sampled direction.
    te = f.bnd.te;
    // Swapping the pedges of two neighbours leaves each 3-D edge with a curve that belongs to
    // another side. The swap is undone below so that the codes 33 and 36 each come from a single
    // changed field.
    std::swap(te->pedge, te->next->pedge);
    EXPECT_NE(zq_check((zq_ob*)te), 0);
    std::swap(te->pedge, te->next->pedge);
    te->gcon = 0;  // no twin, so nothing to be continuous with
    EXPECT_EQ(zq_check((zq_ob*)te), 33);
    te->gcon = -1;
    te->mono = 0;
    EXPECT_EQ(zq_check((zq_ob*)te), 36);
}

TEST_F(ZqTedge, ReversedEdgeAnswersInItsOwnParameter)
{
    Face f(patch(kFloor));
    // Edge from (1, 0, 0) to (0, 0, 0) over [0, 2] with a break at 1; the trim
    // edge runs from the origin along +x, so it is reversed.
    zq_ob* edge = (zq_ob*)polyline(3, {0, 1, 2}, {1, 0, 0, 0.5, 0, 0, 0, 0, 0});
    // The pedge runs over [-2, 0] because a reversed trim edge at parameter t stands for its edge
    // at -t. At -2 that is edge parameter 2, the origin, and at 0 it is edge parameter 0, the
    // point (1, 0, 0).
    zq_tedge* te = zq_bld_te(NULL, NULL, &f.bnd, edge, 0.0, 1, -1, 1, line2(0, 0, 1, 0, -2, 0), 0.0, NULL);
    f.bnd.te = te;
    double dom[2];
    ASSERT_EQ(zq_domain((zq_ob*)te, dom), 0);
    EXPECT_DOUBLE_EQ(dom[0], -2.0);
    EXPECT_DOUBLE_EQ(dom[1], 0.0);
    double P[3], D[3], E[3], ED[3];
    ASSERT_GE(zq_eval1_1(-0.5, (zq_ob*)te, P, D), 0);
    ASSERT_GE(zq_eval1_1(0.5, edge, E, ED), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(P[i], E[i]);
        // The chain rule for t to -t flips the sign of the first derivative, while the point stays
        // the same.
        EXPECT_DOUBLE_EQ(D[i], -ED[i]);
    }
    double br[3];
    ASSERT_EQ(zq_span_vector((zq_ob*)te, br), 3);
    EXPECT_DOUBLE_EQ(br[0], -2.0);
    EXPECT_DOUBLE_EQ(br[1], -1.0);
    EXPECT_DOUBLE_EQ(br[2], 0.0);
    double Q[3] = {0.5, 0.3, 0.0}, t = 0.0;
    EXPECT_EQ(zq_close_point((zq_ob*)te, Q, &t), 0);
    // Q projects to (0.5, 0, 0), which the edge reaches at its break 1, so the trim edge answers
    // -1.
    EXPECT_NEAR(t, -1.0, 1e-12);
    EXPECT_EQ(zq_check((zq_ob*)te), 0);
    te->revedge = 0;  // the edge's domain no longer matches the pedge's
    EXPECT_EQ(zq_check((zq_ob*)te), 22);
}

TEST_F(ZqTedge, ActiveGradesTheParameterAgainstTheDomain)
{
    Face f(patch(kFloor));
    square(f);
    zq_ob* te = (zq_ob*)f.bnd.te;
    double d = ZQ_tol_knot;
    // The grades for the domain [0, 1]: 1 is well inside, 2 inside but within the knot tolerance
    // of an end, 3 outside but still within it, and 0 beyond. So -0.5 * d gives 3, while -3 * d
    // gives 0.
    struct Case {
        double t;
        int want;
    } cases[] = {{-3 * d, 0},      {-0.5 * d, 3},    {0.5 * d, 2},  {0.5, 1},
                 {1 - 0.5 * d, 2}, {1 + 0.5 * d, 3}, {1 + 3 * d, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(zq_get_class_record(ZQ_TEDGE_ID)->active.c(te, c.t), c.want) << c.t;
}

TEST_F(ZqTedge, TwinsPairAndHandOverTheEdgeOnDelete)
{
    Twins tw(kWall);
    EXPECT_EQ(tw.ta->twin, tw.tb);
    EXPECT_EQ(tw.tb->twin, tw.ta);
    // The first twin holds the 3-D edge, and the second reaches it through its twin pointer.
    EXPECT_EQ(zq_edge_of_te(tw.tb), tw.ta->edge);
    // With a twin present 0 is accepted, whereas the same value on a lone trim edge gives 33.
    tw.ta->gcon = tw.tb->gcon = 0;
    EXPECT_EQ(zq_check((zq_ob*)tw.tb), 0);
    zq_ob* edge = tw.ta->edge;
    zq_tedge* ta = tw.ta;
    // Clears the boundary's entry first, so that face a keeps no pointer to the trim edge deleted
    // next.
    tw.a.bnd.te = NULL;
    zq_delete_var(&ta);
    EXPECT_EQ(tw.tb->edge, edge);
    EXPECT_EQ(tw.tb->twin, nullptr);
    // The survivor falls back to -1, the value a trim edge without a twin must have, so the check
    // below cannot stop at 33.
    EXPECT_EQ(tw.tb->gcon, -1);
    EXPECT_NE(zq_check((zq_ob*)tw.tb), 33);
}

TEST_F(ZqTedge, TwinsRunOppositeWaysCountingTheFacesFlip)
{
    // Twins agree when exactly one of flip_b and rev_b is set; with both or neither the check
    // answers 9. A want of 0 demands only that the result is not 9, so another code may still come
    // back.
    struct Case {
        int flip_b, rev_b, want;
    } cases[] = {{0, 1, 0}, {0, 0, 9}, {1, 0, 0}, {1, 1, 9}};
    for (const Case& c : cases) {
        Twins tw(kWall, 0, c.flip_b, c.rev_b);
        int r = zq_check((zq_ob*)tw.ta);
        if (c.want == 9)
            EXPECT_EQ(r, 9) << c.flip_b << c.rev_b;
        else
            EXPECT_NE(r, 9) << c.flip_b << c.rev_b;
    }
}

TEST_F(ZqTedge, DeletingReSplicesTheRing)
{
    Face f(patch(kFloor));
    square(f);
    zq_tedge* first = f.bnd.te;
    zq_tedge *gone = first->next, *after = gone->next;
    zq_delete_var(&gone);
    EXPECT_EQ(first->next, after);
    EXPECT_EQ(after->prev, first);
    EXPECT_EQ(ring_size(first), 3);
    // A separate pointer is used so that the boundary's own entry can change only through the
    // deletion itself.
    zq_tedge* entry = f.bnd.te;
    zq_delete_var(&entry);  // the boundary's entry moves on
    ASSERT_NE(f.bnd.te, nullptr);
    EXPECT_NE(f.bnd.te, first);
    EXPECT_EQ(ring_size(f.bnd.te), 2);
}

TEST_F(ZqTedge, SingularEdgeFindsItsPole)
{
    // v = 1 collapses to the apex (0.5, 1, 1).
    Face f(patch({0, 0, 0, 1, 0, 0, 0.5, 1, 1, 0.5, 1, 1}));
    // No 3-D edge is given, since the whole side maps to one point. The pedge runs from (1, 1) to
    // (0, 1), that is, with u falling along v = 1.
    zq_tedge* te = zq_bld_te(NULL, NULL, &f.bnd, NULL, 0.0, 0, -1, 1, line2(1, 1, 0, 1), 0.0, NULL);
    f.bnd.te = te;
    double pole[3];
    EXPECT_EQ(zq_q_te_sing(te, 1, pole), 3);
    EXPECT_DOUBLE_EQ(pole[0], 0.5);
    EXPECT_DOUBLE_EQ(pole[2], 1.0);
    double P[3];
    ASSERT_EQ(zq_eval1_0(0.3, (zq_ob*)te, P), 0);
    EXPECT_TRUE(zq_q_V_equal(P, pole, 3));
    // The old pedge is deleted before it is replaced, as the trim edge would otherwise lose its
    // only pointer to it.
    zq_delete(&te->pedge);
    te->pedge = line2(0, 1, 1, 1);
    // Now u rises along v = 1. With 1 as second argument the direction counts and no pole is
    // reported; with 0 the collapsed side is enough.
    EXPECT_EQ(zq_q_te_sing(te, 1, pole), 0);
    EXPECT_EQ(zq_q_te_sing(te, 0, pole), 3);
    EXPECT_EQ(zq_check((zq_ob*)te), 12);
    // Along a side that does not collapse there is no pole.
    zq_delete(&te->pedge);
    te->pedge = line2(0, 0, 1, 0);
    EXPECT_EQ(zq_q_te_sing(te, 0, NULL), 0);
}

TEST_F(ZqTedge, CopyWritesAndReadsBackEqual)
{
    Face f(patch(kFloor));
    square(f);
    zq_tedge* te = f.bnd.te;
    te->e_tol = 1e-6;
    te->pe_tol = 2e-6;
    zq_ob* c = zq_copy((zq_ob*)te);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)te, c), 0);
    zq_tedge* ct = (zq_tedge*)c;
    // A copy stands outside any ring, with its own copy of the 3-D edge, while the object read
    // back further down is linked to itself as a ring of one.
    EXPECT_EQ(ct->next, nullptr);
    EXPECT_NE(ct->edge, te->edge);
    ct->gcon = 0;  // not yet known on one side compares equal
    EXPECT_EQ(zq_compare((zq_ob*)te, c), 0);
    ct->revedge = 1;
    EXPECT_EQ(zq_compare((zq_ob*)te, c), 503);
    zq_delete(&c);

    std::string bytes = zq_test_write((zq_ob*)te);
    ASSERT_FALSE(bytes.empty());
    zq_ob* r = zq_test_read(bytes);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)te, r), 0);
    EXPECT_EQ(((zq_tedge*)r)->next, (zq_tedge*)r);
    EXPECT_EQ(((zq_tedge*)r)->prev, (zq_tedge*)r);
    zq_delete(&r);
}

// Body words from the end: pe_tol (8 bytes), e_tol (8), mono (4), gcon (4).
TEST_F(ZqTedge, ReadRejectsBadWords)
{
    Face f(patch(kFloor));
    square(f);
    const std::string good = zq_test_write((zq_ob*)f.bnd.te);
    ASSERT_FALSE(good.empty());
    size_t n = good.size();
    // Overwrites bytes in place, so the stream keeps its length and a refusal comes from the
    // changed value.
    auto with = [&](size_t at, std::string word) {
        std::string b = good;
        b.replace(at, word.size(), word);
        return b;
    };
    // The bytes of -1.0 as a big-endian IEEE double.
    const std::string negative_one("\xbf\xf0\0\0\0\0\0\0", 8);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"gcon 3", with(n - 24, std::string("\0\0\0\3", 4))}, {"mono 2", with(n - 20, std::string("\0\0\0\2", 4))},
        {"e_tol negative", with(n - 16, negative_one)},       {"pe_tol negative", with(n - 8, negative_one)},
        {"edge flag 2", with(9, std::string("\0\0\0\2", 4))}, {"short", good.substr(0, n - 3)},
    };
    // Confirms that the name and its terminator take 9 bytes, which is why the edge flag is
    // patched at offset 9.
    ASSERT_EQ(good.substr(0, 9), std::string("ZQ_TEDGE\0", 9));
    for (const Case& c : cases)
        EXPECT_EQ(zq_test_read(c.bytes), nullptr) << c.what;
    // Only curves are written as edges.
    zq_tedge* te = f.bnd.te;
    zq_ob* pedge = te->pedge;
    te->pedge = (zq_ob*)f.face.srf;
    EXPECT_TRUE(zq_test_write((zq_ob*)te).empty());
    // Must be put back before f is destroyed: otherwise the trim edge would hold the face's
    // surface as if it were its pedge, and the real pedge would be lost.
    te->pedge = pedge;
}

// Returns NAN when the curve has no domain; NAN equals nothing, so the comparison in the calling
// test fails instead of passing by chance.
double o_tedge_start_of(zq_ob* crv)
{
    double d[2];
    return zq_domain(crv, d) == 0 ? d[0] : NAN;
}

double o_tedge_end_of(zq_ob* crv)
{
    double d[2];
    return zq_domain(crv, d) == 0 ? d[1] : NAN;
}

TEST_F(ZqTedge, DivideSplitsBothCurvesAndLinksThePieceBefore)
{
    Face f(patch(kFloor));
    square(f);
    zq_tedge* te = f.bnd.te;  // (0, 0) to (1, 0)
    te->pe_tol = 1e-6;        // the joint is moved onto the surface
    // The new piece takes [0, 0.5] of both curves and te keeps [0.5, 1]. The piece therefore comes
    // first along the trim and is linked in before te, which makes the ring of four a ring of
    // five.
    zq_tedge* piece = (zq_tedge*)zq_get_class_record(ZQ_TEDGE_ID)->divide((zq_ob*)te, 0.5);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(ring_size(te), 5);
    EXPECT_EQ(piece->next, te);
    EXPECT_EQ(piece->owner, (zq_ob*)&f.bnd);
    EXPECT_DOUBLE_EQ(o_tedge_end_of(piece->edge), 0.5);
    EXPECT_DOUBLE_EQ(o_tedge_end_of(piece->pedge), 0.5);
    EXPECT_DOUBLE_EQ(o_tedge_start_of(te->edge), 0.5);
    EXPECT_DOUBLE_EQ(o_tedge_start_of(te->pedge), 0.5);
    EXPECT_EQ(zq_check((zq_ob*)piece), 0);
    EXPECT_EQ(zq_check((zq_ob*)te), 0);
    // Each piece owns its end knot: moving one leaves the other.
    zq_spline *a = ((zq_curve*)piece->pedge)->bs0, *b = ((zq_curve*)te->pedge)->bs0;
    EXPECT_NE(a->noden->t, b->node0->t);
    double uv[2];
    ASSERT_GE(zq_eval1_0(0.5, piece->pedge, uv), 0);
    EXPECT_NEAR(uv[0], 0.5, 1e-12);
    EXPECT_NEAR(uv[1], 0.0, 1e-12);
}

TEST_F(ZqTedge, ReversedDivideLinksThePieceAfter)
{
    Face f(patch(kFloor));
    const double X[3] = {1, 0, 0}, O[3] = {0, 0, 0};
    zq_tedge* te = zq_bld_te(NULL, NULL, &f.bnd, line3(X, O), 0.0, 1, -1, 1, line2(0, 0, 1, 0, -1, 0), 0.0, NULL);
    f.bnd.te = te;
    ASSERT_EQ(zq_check((zq_ob*)te), 0);
    int err = 0;
    // The split is given in the edge's parameter. The piece takes [0, 0.25] of the edge, which is
    // [-0.25, 0] of the pedge, and te keeps [0.25, 1] and [-1, -0.25]. The pedge's order decides
    // the ring, so here the piece follows te.
    zq_tedge* piece = zq_te_div_cof(0.25, te, &err);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(te->next, piece);
    EXPECT_EQ(ring_size(te), 2);
    EXPECT_DOUBLE_EQ(o_tedge_end_of(piece->edge), 0.25);
    EXPECT_DOUBLE_EQ(o_tedge_start_of(piece->pedge), -0.25);
    EXPECT_DOUBLE_EQ(o_tedge_start_of(te->edge), 0.25);
    EXPECT_DOUBLE_EQ(o_tedge_end_of(te->pedge), -0.25);
    EXPECT_EQ(zq_check((zq_ob*)piece), 0);
    EXPECT_EQ(zq_check((zq_ob*)te), 0);
}

TEST_F(ZqTedge, FailedDivideLeavesTheEdgeAsItWas)
{
    Face f(patch(kFloor));
    const double O[3] = {0, 0, 0}, X[3] = {1, 0, 0};
    // The pedge stops short of the split, so only the 3-D edge could divide.
    zq_tedge* te = zq_bld_te(NULL, NULL, &f.bnd, line3(O, X), 0.0, 0, -1, 1, line2(0, 0, 0.4, 0, 0, 0.4), 0.0, NULL);
    f.bnd.te = te;
    zq_ob *edge = te->edge, *pedge = te->pedge;
    // 0.5 lies inside the edge's [0, 1] but past the pedge's end at 0.4; 2.0 and -1.0 lie outside
    // both. After each refusal the curves, their domains and the ring must be unchanged, or the
    // next round would start from a damaged edge.
    for (double t : {0.5, 2.0, -1.0}) {
        int err = 0;
        EXPECT_EQ(zq_te_div_cof(t, te, &err), nullptr) << t;
        EXPECT_EQ(te->edge, edge);
        EXPECT_EQ(te->pedge, pedge);
        EXPECT_DOUBLE_EQ(o_tedge_start_of(edge), 0.0);
        EXPECT_DOUBLE_EQ(o_tedge_end_of(edge), 1.0);
        EXPECT_DOUBLE_EQ(o_tedge_end_of(pedge), 0.4);
        EXPECT_EQ(ring_size(te), 1);
    }
}

TEST_F(ZqTedge, DISABLED_WriteTheFuzzSeed)
{
    Face f(patch(kFloor));
    square(f);
    zq_test_write_seed("seed-tedge", (zq_ob*)f.bnd.te);
}

}  // namespace
