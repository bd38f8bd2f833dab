/*
 * Exercises loops of trim edges on a face: their signed area, consistency checks, box, copy,
 * comparison, deletion and stream format. Most tests start from a unit square face, often with a
 * square hole added, and then damage one link, owner, type or tolerance to see which code the
 * check answers. Damage is undone before the next step, because the checks stop at one fault and
 * the face is freed at the end through the same links. Loops that are not linked into a face are
 * deleted by the test itself.
 */
#include "Components/ZQ/src/zq_o_boundary.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_o_point.h"
#include "Components/ZQ/src/zq_vec.h"
#include "zq_test_support.h"
#include "zq_topo_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Reaches the debug check through the class record of the object's id, since it is a separate
// entry from the one zq_check answers for.
int check_debug(zq_ob* obj)
{
    return zq_get_class_record(obj->id)->check_debug(obj, 0);
}

class ZqBoundary : public ZqTest {};

// A boundary on the plane z = 0 (x = u, y = v) through the corners uv,
// closed back to the first; no face.
zq_boundary* polygon(const std::vector<double>& uv, int btype)
{
    // Two numbers per corner, so {0, 0, 1, 0} gives n = 2 and two trim edges, one there and one
    // back.
    int n = (int)uv.size() / 2;
    std::vector<zq_tedge*> te(n);
    for (int i = 0; i < n; ++i) {
        const double* a = &uv[2 * i];
        // The modulo sends the last edge back to corner 0, which closes the loop.
        const double* b = &uv[2 * ((i + 1) % n)];
        double A[3] = {a[0], a[1], 0}, B[3] = {b[0], b[1], 0};
        // The same segment is given twice, as a 3-D line for the edge and as a 2-D line in (u, v),
        // so the two agree under x = u, y = v.
        te[i] = topo_te(topo_line(A, B, 3), topo_line(a, b, 2), 0);
    }
    return topo_bnd(te.data(), n, btype);
}

double loop_area(zq_boundary* b, int n)
{
    // The signed area is the sum of what the parameter curves contribute one by one. A loop run
    // counterclockwise comes out positive, one run clockwise negative. The ring must hold at least
    // one trim edge.
    double sum = 0;
    zq_tedge* te = b->te;
    do {
        double a = 0;
        EXPECT_EQ(zq_get_te_delta_area((zq_curve*)te->pedge, &a, n), 0);
        sum += a;
        te = te->next;
    } while (te != b->te);
    return sum;
}

// Ring closes both ways, every member owned by b; answers the count.
int ring_ok(zq_boundary* b)
{
    // n goes up only when the walk continues, so a ring of 4 leaves n at 3 and the answer is 4.
    // The limit ends the walk on a ring that never returns to b->te, which then answers 1001.
    int n = 0;
    zq_tedge* te = b->te;
    do {
        EXPECT_EQ(te->next->prev, te);
        EXPECT_EQ(te->prev->next, te);
        EXPECT_EQ(te->owner, (zq_ob*)b);
        te = te->next;
    } while (te != b->te && ++n < 1000);
    return n + 1;
}

TEST_F(ZqBoundary, SquareAreaAndOrientation)
{
    TopoSquare sq = topo_square();
    // The sides are straight, so the number of samples must not change the area.
    for (int n : {0, 3, 6, 40})
        EXPECT_NEAR(loop_area(sq.outer, n), 1.0, 1e-14) << n;
    EXPECT_EQ(zq_check((zq_ob*)sq.outer), 0);
    zq_boundary* hole = topo_add_hole(sq.face, 0.25, 0.75);
    // The hole has side 0.5 and runs the other way round, hence -0.25.
    EXPECT_NEAR(loop_area(hole, 0), -0.25, 1e-14);
    EXPECT_EQ(zq_check((zq_ob*)hole), 0);
    // The type has to match the sign of the area: the positive loop marked 1 gives 12, the
    // negative loop marked 0 gives 11, and type 2 on the square gives 13.
    sq.outer->btype = 1;
    EXPECT_EQ(zq_check((zq_ob*)sq.outer), 12);
    hole->btype = 0;
    EXPECT_EQ(zq_check((zq_ob*)hole), 11);
    sq.outer->btype = 2;
    EXPECT_EQ(zq_check((zq_ob*)sq.outer), 13);
    EXPECT_EQ(check_debug((zq_ob*)sq.outer), 100);
    sq.outer->btype = 0;
    EXPECT_EQ(check_debug((zq_ob*)sq.outer), 0);
    topo_free_faces(sq.face);
}

TEST_F(ZqBoundary, DegenerateLoopFailsOrientation)
{
    // There and back along one segment: no area.
    TopoSquare sq = topo_square();
    zq_boundary* b = polygon({0, 0, 1, 0}, 0);
    // The owner is set by hand so that the trim edges find a surface to check against. The face's
    // ring does not hold b, so b needs its own delete below.
    b->owner = (zq_ob*)sq.face;
    EXPECT_NEAR(loop_area(b, 0), 0.0, 1e-15);
    EXPECT_EQ(zq_check((zq_ob*)b), 11);
    b->btype = 1;
    EXPECT_EQ(zq_check((zq_ob*)b), 12);
    b->btype = 2;
    // With no area the answer is 12, where the square of the same type gave 13.
    EXPECT_EQ(zq_check((zq_ob*)b), 12);
    zq_delete_var(&b);
    topo_free_faces(sq.face);
}

TEST_F(ZqBoundary, AreaOfCurvedAndRationalPedges)
{
    // The unit circle as four rational quadratic quarters: the polygon gives
    // the control polygon's area, sampling converges to pi.
    const double h = std::sqrt(0.5);
    // Corners and arc ends alternate, and quarter q uses the points 2q to 2q + 2. Neighbouring
    // quarters share an end, so 9 points serve 4 quarters.
    const double P[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    zq_curve* c = zq_bld_crv(2);
    for (int q = 0; q < 4; ++q) {
        // Later quarters are handed the first spline and its prev as neighbours. There is none yet
        // for the first quarter, so it gets null for both and becomes bs0.
        zq_spline* s = zq_bld_bs_kn(2, c->bs0, c->bs0 ? c->bs0->prev : NULL, 0, 2, 1, -1, 0, 1);
        if (!c->bs0)
            c->bs0 = s;
        zq_cnd* k = s->node0;
        for (int i = 0; i < 3; ++i, k = k->next) {
            // Points are stored multiplied by their weight: the corner (1, 1) with weight 0.7071
            // becomes (0.7071, 0.7071, 0.7071).
            double w = i == 1 ? h : 1.0;
            k->Pw[0] = P[2 * q + i][0] * w;
            k->Pw[1] = P[2 * q + i][1] * w;
            k->Pw[2] = w;
        }
    }
    zq_set_nbs(c);
    double a = 0;
    ASSERT_EQ(zq_get_te_delta_area(c, &a, 0), 0);
    // The control polygon is the square with corners at plus and minus 1, of side 2 and area 4.
    EXPECT_NEAR(a, 4.0, 1e-14);
    // a still holds 4 here, so the result also shows that the call sets the value and does not add
    // to it.
    ASSERT_EQ(zq_get_te_delta_area(c, &a, 400), 0);
    EXPECT_NEAR(a, M_PI, 2e-4);
    // Samples lie on the circle, so their polygon is inscribed and its area stays below pi.
    EXPECT_LT(a, M_PI);
    // A weight not above zero cannot be divided out.
    c->bs0->node0->next->Pw[2] = 0;
    EXPECT_EQ(zq_get_te_delta_area(c, &a, 0), -1);
    zq_db_crv(&c);
}

TEST_F(ZqBoundary, BrokenLoopsReportTheirFault)
{
    TopoSquare sq = topo_square();
    zq_tedge** te = sq.te;
    zq_boundary* b = sq.outer;
    // Owner, continuity in (u, v) and in 3-D, each alone; every trim edge
    // stays sound on its own.
    zq_boundary* other = topo_add_hole(sq.face, 0.25, 0.75);
    te[2]->owner = (zq_ob*)other;
    EXPECT_EQ(zq_check((zq_ob*)b), 7);
    te[2]->owner = (zq_ob*)b;
    // Both curves are swapped together, so each trim edge still matches itself while its ends no
    // longer meet those of its neighbours.
    std::swap(te[1]->pedge, te[3]->pedge);
    std::swap(te[1]->edge, te[3]->edge);
    EXPECT_EQ(zq_check((zq_ob*)b), 8);
    std::swap(te[1]->pedge, te[3]->pedge);
    std::swap(te[1]->edge, te[3]->edge);
    zq_curve* edge = (zq_curve*)te[2]->edge;
    double V[3] = {0, 0, 1e-3};
    zq_translate((zq_ob*)edge, V);
    // The wider tolerance lets te[2] accept its own shifted edge, so the check gets as far as the
    // gap between neighbours and answers 14.
    te[2]->e_tol = 1e-2;
    EXPECT_EQ(zq_check((zq_ob*)b), 14);
    EXPECT_EQ(check_debug((zq_ob*)b), 100);
    // The edge moved at both ends, so te[2] has a gap on either side. Widening te[3] as well is
    // enough to pass; te[1] keeps its own tolerance.
    te[3]->e_tol = 1e-2;
    EXPECT_EQ(zq_check((zq_ob*)b), 0);
    // Within tolerance is not equal: the debug check still reports it.
    EXPECT_EQ(check_debug((zq_ob*)b), 100);
    // V is negated in place and applied again to take the shift back, so the following checks
    // start from a sound loop.
    zq_V_neg(V, V, 3);
    zq_translate((zq_ob*)edge, V);
    // A ring link that does not come back: the trim edge's own check
    // catches it first.
    zq_tedge* saved = te[1]->prev;
    te[1]->prev = te[3];
    EXPECT_EQ(zq_check((zq_ob*)b), 2);
    EXPECT_EQ(check_debug((zq_ob*)b), 100);
    te[1]->prev = saved;
    // An empty loop has its own code, 9. te[0] still holds the entry, so it can be put back.
    b->te = NULL;
    EXPECT_EQ(zq_check((zq_ob*)b), 9);
    b->te = te[0];
    EXPECT_EQ(zq_check((zq_ob*)b), 0);
    topo_free_faces(sq.face);
}

TEST_F(ZqBoundary, RingAccessAndPrint)
{
    TopoSquare sq = topo_square();
    zq_ob* b = (zq_ob*)sq.outer;
    EXPECT_EQ(zq_count(b), 4);
    EXPECT_EQ(zq_index(b, 0), (zq_ob*)sq.te[0]);
    // Indices wrap around the ring of 4: 5 lands on 1, and -1 on 3.
    EXPECT_EQ(zq_index(b, 5), (zq_ob*)sq.te[1]);
    EXPECT_EQ(zq_index(b, -1), (zq_ob*)sq.te[3]);
    EXPECT_EQ(zq_owner(b), (zq_ob*)sq.face);
    EXPECT_EQ(zq_next(b), b);
    PrintCapture out;
    EXPECT_EQ(zq_print(b, 1), 0);
    EXPECT_NE(out.text().find("->btype 0 (outer boundary)\n"), std::string::npos);
    EXPECT_NE(out.text().find("Boundary has 4 boundary tedges.\n"), std::string::npos);
    // The captured text keeps growing, so the absence of trim edges at level 1 must be tested
    // before the print at level 3.
    EXPECT_EQ(out.text().find("Boundary Tedge"), std::string::npos);
    EXPECT_EQ(zq_print(b, 3), 0);
    // Trim edges are numbered from 0, as the face numbers its boundaries.
    EXPECT_NE(out.text().find("\nBoundary Tedge 0 of 4: "), std::string::npos);
    EXPECT_EQ(out.text().find("\nBoundary Tedge 4 of 4: "), std::string::npos);
    topo_free_faces(sq.face);
}

TEST_F(ZqBoundary, BoxFollowsPedgesClippedToTheDomain)
{
    TopoSquare sq = topo_square();
    zq_ob* b = (zq_ob*)sq.outer;
    double lo[2], hi[2];
    ASSERT_EQ(zq_box_get(b, lo, hi), 0);
    EXPECT_DOUBLE_EQ(lo[0], 0);
    EXPECT_DOUBLE_EQ(lo[1], 0);
    EXPECT_DOUBLE_EQ(hi[0], 1);
    EXPECT_DOUBLE_EQ(hi[1], 1);
    // Transforms leave the parameter box alone; boxdel empties it.
    double V[3] = {5, 0, 0};
    EXPECT_EQ(zq_translate(b, V), 0);
    EXPECT_DOUBLE_EQ(sq.outer->box->max[0], 1);
    EXPECT_EQ(zq_boxdel(b), 0);
    EXPECT_FALSE(zq_q_box_valid(sq.outer->box));

    // Without pedge boxes the first call sets the domain and answers NULL.
    zq_ob* pedges[4];
    // The parameter curves are taken off to leave the boundary nothing to measure, and are kept so
    // that they can be put back before the face is freed.
    for (int i = 0; i < 4; ++i) {
        pedges[i] = sq.te[i]->pedge;
        sq.te[i]->pedge = NULL;
    }
    EXPECT_EQ(zq_box(b), nullptr);
    zq_mmbox* box = zq_box(b);
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->min[0], 0);
    EXPECT_DOUBLE_EQ(box->max[1], 1);
    for (int i = 0; i < 4; ++i)
        sq.te[i]->pedge = pedges[i];
    topo_free_faces(sq.face);
}

TEST_F(ZqBoundary, CopyIsAnIndependentEqualLoop)
{
    TopoSquare sq = topo_square();
    zq_boundary* hole = topo_add_hole(sq.face, 0.25, 0.75);
    zq_boundary* c = (zq_boundary*)zq_copy((zq_ob*)hole);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->next, c);
    EXPECT_EQ(c->prev, c);
    // A copy stands alone: it is a ring of one and belongs to no face, although its trim edges
    // already name it as their owner.
    EXPECT_EQ(c->owner, nullptr);
    EXPECT_EQ(c->btype, 1);
    EXPECT_EQ(ring_ok(c), 4);
    EXPECT_EQ(ring_ok(hole), 4);
    EXPECT_NE(c->te, hole->te);
    EXPECT_EQ(zq_compare((zq_ob*)c, (zq_ob*)hole), 0);
    // Trim edges check against their face's surface.
    c->owner = (zq_ob*)sq.face;
    EXPECT_EQ(zq_check((zq_ob*)c), 0);
    // The borrowed owner is cleared again, since the face does not have the copy in its ring.
    c->owner = NULL;
    ASSERT_NE(c->box, nullptr);
    EXPECT_DOUBLE_EQ(c->box->min[0], 0.25);
    EXPECT_DOUBLE_EQ(c->box->max[1], 0.75);
    c->btype = 0;
    EXPECT_EQ(zq_compare((zq_ob*)c, (zq_ob*)hole), 501);
    c->btype = 1;
    // A fifth trim edge is linked in by hand before the entry, with all four links and the owner
    // set, so that only the count differs: 5 against 4.
    zq_tedge* extra = (zq_tedge*)zq_copy((zq_ob*)c->te);
    extra->next = c->te;
    extra->prev = c->te->prev;
    c->te->prev->next = extra;
    c->te->prev = extra;
    extra->owner = (zq_ob*)c;
    EXPECT_EQ(zq_compare((zq_ob*)c, (zq_ob*)hole), 502);
    zq_delete_var(&c);
    EXPECT_EQ(c, nullptr);
    topo_free_faces(sq.face);
}

TEST_F(ZqBoundary, DeleteLeavesTheFaceRingClosed)
{
    TopoSquare sq = topo_square();
    zq_boundary* hole = topo_add_hole(sq.face, 0.25, 0.75);
    zq_boundary* second = topo_add_hole(sq.face, 0.1, 0.2);
    zq_delete_var(&hole);
    // The hole stood between the other two, so its neighbours must now point at each other in both
    // directions.
    EXPECT_EQ(sq.outer->next, second);
    EXPECT_EQ(second->next, sq.outer);
    EXPECT_EQ(sq.outer->prev, second);
    EXPECT_TRUE(topo_face_rings_ok(sq.face));
    // Deleting the face's entry moves the entry on.
    zq_boundary* outer = sq.outer;
    zq_delete_var(&outer);
    EXPECT_EQ(sq.face->ob, second);
    EXPECT_EQ(second->next, second);
    EXPECT_EQ(second->prev, second);
    // With the last boundary gone the face's entry must become null, not point at freed memory.
    zq_delete_var(&second);
    EXPECT_EQ(sq.face->ob, nullptr);
    topo_free_faces(sq.face);
}

TEST_F(ZqBoundary, WriteReadRoundTrip)
{
    TopoSquare sq = topo_square();
    zq_boundary* hole = topo_add_hole(sq.face, 0.25, 0.75);
    // This makes sure that at least one of the two loops is written with a box.
    ASSERT_NE(zq_box((zq_ob*)hole), nullptr);
    for (zq_boundary* b : {sq.outer, hole}) {
        std::string bytes = zq_test_write((zq_ob*)b);
        ASSERT_FALSE(bytes.empty());
        zq_boundary* r = (zq_boundary*)zq_test_read(bytes);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->next, r);
        EXPECT_EQ(ring_ok(r), 4);
        EXPECT_EQ(zq_compare((zq_ob*)r, (zq_ob*)b), 0);
        // A loop read back has no owner, and zq_check needs the face's surface. The owner is lent
        // for the check and taken away before the delete.
        r->owner = (zq_ob*)sq.face;
        EXPECT_EQ(zq_check((zq_ob*)r), 0);
        r->owner = NULL;
        EXPECT_EQ(r->btype, b->btype);
        EXPECT_EQ(r->box != nullptr, b->box != nullptr);
        // Every cut of the stream fails the read cleanly.
        for (size_t n = 0; n < bytes.size(); n += 7)
            EXPECT_EQ(zq_test_read(bytes.substr(0, n)), nullptr) << n;
        zq_delete_var(&r);
    }
    topo_free_faces(sq.face);
}

// Writing into a stream of every shorter size fails, up to the box at the
// end.
TEST_F(ZqBoundary, WriteFailsWhenTheStreamIsShort)
{
    TopoSquare sq = topo_square();
    ASSERT_NE(zq_box((zq_ob*)sq.outer), nullptr);
    const std::string bytes = zq_test_write((zq_ob*)sq.outer);
    ASSERT_FALSE(bytes.empty());
    std::vector<char> buf(bytes.size());
    for (size_t n : {bytes.size() - 1, bytes.size() - 9, bytes.size() - 20, bytes.size() / 2}) {
        FILE* f = fmemopen(buf.data(), n, "wb");
        // Without buffering, lack of room shows up in the write itself. A buffered stream could
        // accept the bytes and fail only when flushed, after zq_write has answered.
        setvbuf(f, NULL, _IONBF, 0);
        EXPECT_EQ(zq_write((zq_ob*)sq.outer, f), -1) << n;
        fclose(f);
    }
    topo_free_faces(sq.face);
}

// Big-endian 32-bit integer as stream bytes.
std::string o_boundary_be32(int v)
{
    std::string s(4, '\0');
    // The cast to unsigned gives negative values a defined pattern, so -3 becomes the bytes FF FF
    // FF FD.
    for (int i = 0; i < 4; ++i)
        s[i] = (char)((unsigned)v >> (24 - 8 * i));
    return s;
}

TEST_F(ZqBoundary, ReaderRefusesBadCountsAndForeignMembers)
{
    // The length 12 takes in the zero byte after the 11 letters. Without it the string would end
    // before that zero.
    const std::string head("ZQ_BOUNDARY\0", 12);
    EXPECT_EQ(zq_test_read(head + o_boundary_be32(0) + o_boundary_be32(0) + o_boundary_be32(0)), nullptr);
    EXPECT_EQ(zq_test_read(head + o_boundary_be32(-3) + o_boundary_be32(0) + o_boundary_be32(0)), nullptr);
    // A trim edge followed by a point where the second trim edge belongs:
    // the point is not linked, the read fails and frees the first.
    TopoSquare sq = topo_square();
    std::string te = zq_test_write((zq_ob*)sq.te[0]);
    ASSERT_FALSE(te.empty());
    zq_point* pt = zq_bld_pt(3, NULL);
    std::string point = zq_test_write((zq_ob*)pt);
    ASSERT_FALSE(point.empty());
    // The same trim edge with a count of 1 is accepted, which shows that the refusals below come
    // from the point and not from the bytes around it.
    zq_ob* one = zq_test_read(head + o_boundary_be32(1) + te + o_boundary_be32(0) + o_boundary_be32(0));
    EXPECT_NE(one, nullptr);
    zq_delete(&one);
    EXPECT_EQ(zq_test_read(head + o_boundary_be32(2) + te + point + o_boundary_be32(0) + o_boundary_be32(0)), nullptr);
    EXPECT_EQ(zq_test_read(head + o_boundary_be32(1) + point + o_boundary_be32(0) + o_boundary_be32(0)), nullptr);
    zq_delete_var(&pt);
    topo_free_faces(sq.face);
}

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for. It writes a
// file instead of testing anything, and the box is computed first so that the seed contains one.
TEST_F(ZqBoundary, DISABLED_WriteTheFuzzSeeds)
{
    TopoSquare sq = topo_square();
    zq_boundary* hole = topo_add_hole(sq.face, 0.25, 0.75);
    zq_box((zq_ob*)hole);
    zq_test_write_seed("seed-boundary", (zq_ob*)hole);
    topo_free_faces(sq.face);
}

}  // namespace
