/*
 * Tests a face, which is a surface trimmed by a ring of boundaries with the outer one first and
 * holes after it. The fixtures supply a unit square, a rectangle, or a shell of two squares that
 * share an edge, and the tests add holes, seams or faults to them. Trim edges paired as twins
 * share one 3-D edge held by one of the two, and much of what is tested for copy, delete and
 * streams depends on that. Where a test breaks links that the delete walks along, it mends them
 * before freeing the face.
 */
#include "Components/ZQ/src/zq_o_face.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "zq_test_support.h"
#include "zq_topo_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class ZqFace : public ZqTest {};

// Gives the four bytes of an int as the streams hold them, highest first: be32(2) is 00 00 00 02,
// and be32(-4) is ff ff ff fc.
std::string be32(int v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = (char)((unsigned)v >> (24 - 8 * i));
    return s;
}

// Pairs the square's right and left sides as the two sides of a seam, the
// left one running back along the right one's 3-D edge.
void make_seam(TopoSquare& sq)
{
    zq_tedge *r = sq.te[1], *l = sq.te[3];
    // Twins share one 3-D edge, so the left side's own must be released before the pairing. From
    // then on only the right side holds the edge.
    zq_delete(&l->edge);
    l->revedge = 1;
    // The link has to run both ways, as the reader refuses a one-sided pair.
    r->twin = l;
    l->twin = r;
}

std::string be64(double v)
{
    std::uint64_t bits;
    // Copying the bytes is the defined way to get at a double's bits, where a pointer cast would
    // break the aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i)
        s[i] = (char)(bits >> (56 - 8 * i));
    return s;
}

// Puts the face on the plane x = x0 + u, y = v of two coordinates.
void make_plane_face(zq_face* face, double x0)
{
    // The fixture's surface is freed before its pointer is replaced, otherwise it would leak.
    zq_delete((zq_ob**)&face->srf);
    // The four corner points run along u first and then along v. With x0 = 2 they are (2,0),
    // (3,0), (2,1) and (3,1).
    face->srf = make_srf(2, 1, 1, 0, 0, {0, 1}, {0, 1}, {x0, 0, x0 + 1, 0, x0, 1, x0 + 1, 1});
}

// The start of the line that the debug check prints for fault n, such as "4: ".
std::string check_text(int n)
{
    return std::to_string(n) + ": ";
}

// Only the local pointer becomes null here. The caller's own pointer is left dangling and must not
// be used again.
void expect_deleted(zq_face* f)
{
    zq_ob* obj = (zq_ob*)f;
    zq_delete(&obj);
    EXPECT_EQ(obj, nullptr);
}

TEST_F(ZqFace, SquareChecksAndAnswersAsItsSurface)
{
    TopoSquare sq = topo_square();
    zq_ob* f = (zq_ob*)sq.face;
    EXPECT_EQ(zq_check(f), 0);
    EXPECT_EQ(zq_count(f), 1);
    EXPECT_EQ(zq_index(f, 0), (zq_ob*)sq.outer);
    EXPECT_EQ(zq_dim(f), 3);
    double P[3], Q[3];
    // Any answer that is not negative counts as success, so the test does not depend on which one
    // the evaluator gives at this point.
    ASSERT_GE(zq_eval2_0(0.25, 0.75, f, P), 0);
    ASSERT_GE(zq_eval2_0(0.25, 0.75, (zq_ob*)sq.face->srf, Q), 0);
    EXPECT_DOUBLE_EQ(P[0], Q[0]);
    EXPECT_DOUBLE_EQ(P[1], Q[1]);
    double lo[3], hi[3];
    ASSERT_EQ(zq_box_get(f, lo, hi), 0);
    EXPECT_DOUBLE_EQ(hi[0], 1.0);
    EXPECT_DOUBLE_EQ(hi[1], 1.0);
    double uv[2];
    // A face does not answer the closest-point query: the call returns -1.
    EXPECT_EQ(zq_close_point(f, P, uv), -1);

    zq_boundary* hole = topo_add_hole(sq.face, 0.4, 0.6);
    EXPECT_EQ(zq_check(f), 0);
    EXPECT_EQ(zq_count(f), 2);
    EXPECT_EQ(zq_index(f, 1), (zq_ob*)hole);
    EXPECT_EQ(zq_index(f, -1), (zq_ob*)hole);
    // The index wraps at the number of boundaries, so with two of them 2 is the outer one again,
    // just as -1 is the last.
    EXPECT_EQ(zq_index(f, 2), (zq_ob*)sq.outer);
    expect_deleted(sq.face);
}

TEST_F(ZqFace, CheckNamesTheFault)
{
    // A boundary's own check may see the same fault first (2); the debug
    // check names every fault.
    struct Case {
        const char* what;
        void (*spoil)(zq_face*);
        int expected;
        bool exact;
    } cases[] = {
        {"outer marked inner", [](zq_face* f) { f->ob->btype = 1; }, 8, false},
        {"hole marked outer", [](zq_face* f) { f->ob->next->btype = 0; }, 9, false},
        {"hole of another face", [](zq_face* f) { f->ob->next->owner = NULL; }, 7, false},
        {"outer not linked back", [](zq_face* f) { f->ob->prev = f->ob; }, 5, true},
        {"hole not linked back", [](zq_face* f) { f->ob->next->prev = f->ob->next; }, 6, true},
        {"flipnorm 2", [](zq_face* f) { f->flipnorm = 2; }, 12, true},
        {"negative ftype", [](zq_face* f) { f->ftype = -1; }, 13, true},
    };
    for (const Case& c : cases) {
        TopoSquare sq = topo_square();
        topo_add_hole(sq.face, 0.4, 0.6);
        // Taken before the face is spoiled, so that the repair below does not have to find the
        // hole through damaged links.
        zq_boundary* hole = sq.face->ob->next;
        c.spoil(sq.face);
        int first = zq_check((zq_ob*)sq.face);
        if (c.exact)
            EXPECT_EQ(first, c.expected) << c.what;
        else
            EXPECT_TRUE(first == 2 || first == c.expected) << c.what << " " << first;
        ::testing::internal::CaptureStdout();
        // The debug check is reached through the class record. It answers 100 whatever the fault
        // is, so the number itself has to be found in the printed text.
        EXPECT_EQ(zq_get_class_record(ZQ_FACE_ID)->check_debug((zq_ob*)sq.face, 0), 100) << c.what;
        EXPECT_NE(::testing::internal::GetCapturedStdout().find(check_text(c.expected)), std::string::npos) << c.what;
        // Repair what the delete walks on.
        hole->prev = sq.face->ob;
        sq.face->ob->prev = hole;
        expect_deleted(sq.face);
    }
    // A ring cut short after the hole: the debug check walks on to the hole
    // and names the missing boundary as well as the missing link.
    TopoSquare cut = topo_square();
    topo_add_hole(cut.face, 0.4, 0.6);
    zq_boundary* hole = cut.face->ob->next;
    hole->next = NULL;
    // The plain check stops at its first finding, 5, while the debug check goes on and prints 4
    // and 10 for the same cut.
    EXPECT_EQ(zq_check((zq_ob*)cut.face), 5);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(zq_get_class_record(ZQ_FACE_ID)->check_debug((zq_ob*)cut.face, 0), 100);
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(check_text(4)), std::string::npos);
    EXPECT_NE(printed.find(check_text(10)), std::string::npos);
    // The ring is closed again so that the delete can get round it.
    hole->next = cut.face->ob;
    expect_deleted(cut.face);

    TopoSquare bare = topo_square();
    zq_boundary* outer = bare.face->ob;
    bare.face->ob = NULL;
    EXPECT_EQ(zq_check((zq_ob*)bare.face), 10);
    // Put back so that the boundary is freed along with the face.
    bare.face->ob = outer;
    expect_deleted(bare.face);
}

TEST_F(ZqFace, DomainIsTheOuterBoundarysBox)
{
    zq_face* f = topo_rect_face(0.2, 0.1, 0.8, 0.9);
    double d[4];
    // The domain comes as the lower u and v followed by the upper u and v, here 0.2, 0.1, 0.8,
    // 0.9.
    ASSERT_EQ(zq_domain((zq_ob*)f, d), 0);
    EXPECT_NEAR(d[0], 0.2, 1e-12);
    EXPECT_NEAR(d[1], 0.1, 1e-12);
    EXPECT_NEAR(d[2], 0.8, 1e-12);
    EXPECT_NEAR(d[3], 0.9, 1e-12);
    expect_deleted(f);
}

TEST_F(ZqFace, WrittenFaceReadsBackEqual)
{
    TopoSquare sq = topo_square();
    topo_add_hole(sq.face, 0.3, 0.6);
    // Values other than 0 are used so that a field lost on the way would show up.
    sq.face->ftype = 7;
    sq.face->flipnorm = 1;
    ASSERT_NE(zq_box((zq_ob*)sq.face), nullptr);
    const std::string bytes = zq_test_write((zq_ob*)sq.face);
    ASSERT_FALSE(bytes.empty());
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    zq_face* g = (zq_face*)back;
    EXPECT_EQ(zq_compare((zq_ob*)sq.face, back), 0);
    EXPECT_TRUE(topo_face_rings_ok(g));
    EXPECT_EQ(g->next, g);
    EXPECT_EQ(g->ftype, 7);
    EXPECT_EQ(g->flipnorm, 1);
    ASSERT_NE(g->box, nullptr);
    EXPECT_DOUBLE_EQ(g->box->max[0], 1.0);
    // Writing the read face again must give the same bytes, which also covers stored values that
    // the compare might pass over.
    EXPECT_EQ(zq_test_write(back), bytes);
    expect_deleted(g);
    expect_deleted(sq.face);
}

TEST_F(ZqFace, SeamTwinsAreStoredByPosition)
{
    TopoSquare sq = topo_square();
    make_seam(sq);
    const std::string bytes = zq_test_write((zq_ob*)sq.face);
    ASSERT_FALSE(bytes.empty());
    // Tail: N, four positions, flipnorm, ftype, an absent box.
    const size_t tail = bytes.size() - 32;
    // Positions count from 1 and 0 means no twin. The second side names the fourth and the fourth
    // names the second.
    EXPECT_EQ(bytes.substr(tail, 20), be32(4) + be32(0) + be32(4) + be32(0) + be32(2));
    zq_face* g = (zq_face*)zq_test_read(bytes);
    ASSERT_NE(g, nullptr);
    zq_tedge* te = g->ob->te;
    EXPECT_EQ(te->next->twin, te->prev);
    EXPECT_EQ(te->prev->twin, te->next);
    EXPECT_EQ(te->twin, nullptr);
    EXPECT_TRUE(topo_face_rings_ok(g));
    expect_deleted(g);

    // Positions out of range, pointing at themselves or one-sided, and a
    // count that is not the number of trim edges all fail the read.
    const std::pair<size_t, int> spoiled[] = {
        {tail + 8, 5}, {tail + 8, 2}, {tail + 8, 3}, {tail + 8, -1}, {tail, 3}, {tail, -4},
    };
    for (auto [at, value] : spoiled) {
        std::string bad = bytes;
        bad.replace(at, 4, be32(value));
        EXPECT_EQ(zq_test_read(bad), nullptr) << at - tail << " " << value;
    }
    // The sides without twins are stored as a plain 0.
    sq.te[1]->twin = sq.te[3]->twin = NULL;
    // The left side lost its own edge when the seam was made, so without a twin to share with it
    // needs a copy before it can be written.
    sq.te[3]->edge = zq_copy(sq.te[1]->edge);
    const std::string plain = zq_test_write((zq_ob*)sq.face);
    // The last 16 bytes are the twin count, flipnorm, ftype and the absent box. A count of 0 is
    // not followed by positions.
    EXPECT_EQ(plain.substr(plain.size() - 16, 4), be32(0));
    expect_deleted(sq.face);
}

TEST_F(ZqFace, ReaderTakesOnlyBoundariesAndASurface)
{
    TopoSquare sq = topo_square();
    const std::string srf = zq_test_write((zq_ob*)sq.face->srf);
    const std::string bnd = zq_test_write((zq_ob*)sq.outer);
    // Twin count, flipnorm, ftype and absent box, all 0.
    const std::string tail = be32(0) + be32(0) + be32(0) + be32(0);
    ASSERT_FALSE(srf.empty());
    ASSERT_FALSE(bnd.empty());
    // The well-formed stream reads; each spoiled one fails.
    zq_ob* good = zq_test_read(std::string("ZQ_FACE") + '\0' + be32(1) + srf + be32(1) + bnd + be32(0) + tail);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(zq_compare(good, (zq_ob*)sq.face), 0);
    zq_delete(&good);
    const std::string name = std::string("ZQ_FACE") + '\0';
    // In the stream a 1 comes before the surface and before each boundary, and a 0 ends the
    // boundaries. The rows break that order, or stop before the tail.
    const std::string bad[] = {
        name + be32(1) + srf + be32(1) + srf + be32(0) + tail,  // a surface as boundary
        name + be32(1) + bnd + be32(1) + bnd + be32(0) + tail,  // a boundary as surface
        name + be32(1) + srf + be32(0) + tail,                  // no boundary
        name + be32(1) + srf + be32(2) + bnd + be32(0) + tail,  // marker 2
        name + be32(1) + srf + be32(1) + bnd + be32(0),         // cut short
    };
    for (const std::string& b : bad)
        EXPECT_EQ(zq_test_read(b), nullptr);
    expect_deleted(sq.face);
}

TEST_F(ZqFace, WriteRefusesABoundaryWithoutTrimEdges)
{
    TopoSquare sq = topo_square();
    zq_tedge* te = sq.outer->te;
    // The trim edges are set aside while the write is refused with an empty result, then put back
    // so that the delete frees them.
    sq.outer->te = NULL;
    EXPECT_EQ(zq_test_write((zq_ob*)sq.face), "");
    sq.outer->te = te;
    expect_deleted(sq.face);
}

TEST_F(ZqFace, CopyCutsTwinsToOtherFaces)
{
    TopoShell s = topo_shell();
    // The twins of the two faces get a gcon of 1, so that the -1 expected in the copy shows a
    // reset and not just an untouched default.
    s.a.te[1]->gcon = 1;
    s.b.te[3]->gcon = 1;
    zq_face* c = (zq_face*)zq_copy((zq_ob*)s.b.face);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(topo_face_rings_ok(c));
    EXPECT_EQ(c->next, c);
    // The copy belongs to no shell and forms a ring of its own.
    EXPECT_EQ(c->owner, nullptr);
    zq_tedge* t = c->ob->te;
    for (int i = 0; i < 4; ++i, t = t->next) {
        EXPECT_EQ(t->twin, nullptr) << i;
        EXPECT_EQ(t->gcon, -1) << i;
        ASSERT_NE(t->edge, nullptr) << i;
    }
    // The copied seam side owns a copy of the edge it shared.
    EXPECT_NE(c->ob->te->prev->edge, s.a.te[1]->edge);
    EXPECT_EQ(zq_compare(c->ob->te->prev->edge, s.a.te[1]->edge), 0);
    // Cutting the twin in the copy must not disturb the original pair.
    EXPECT_EQ(s.b.te[3]->twin, s.a.te[1]);
    EXPECT_EQ(s.b.te[3]->gcon, 1);
    expect_deleted(c);
    topo_free_shell(s.shell);
}

TEST_F(ZqFace, CopyKeepsTwinsInsideTheFace)
{
    TopoSquare sq = topo_square();
    topo_add_hole(sq.face, 0.4, 0.6);
    make_seam(sq);
    sq.te[1]->gcon = sq.te[3]->gcon = 1;
    zq_face* c = (zq_face*)zq_copy((zq_ob*)sq.face);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(topo_face_rings_ok(c));
    // The twins are compared through maps, since the pointers in the copy differ from those in the
    // original.
    EXPECT_EQ(topo_twin_map(c), topo_twin_map(sq.face));
    // The twin was copied along with the face, so gcon keeps its 1 here, unlike for a twin in
    // another face.
    EXPECT_EQ(c->ob->te->next->gcon, 1);
    EXPECT_EQ(zq_compare((zq_ob*)c, (zq_ob*)sq.face), 0);
    expect_deleted(c);
    expect_deleted(sq.face);
}

TEST_F(ZqFace, DeleteLeavesTheShellRingClosed)
{
    TopoShell s = topo_shell();
    zq_face* b = s.b.face;
    expect_deleted(s.a.face);
    // The shell pointed at the deleted face, so it has to move on to the remaining one, which
    // becomes its own neighbour.
    EXPECT_EQ(s.shell->face, b);
    EXPECT_EQ(b->next, b);
    EXPECT_EQ(b->prev, b);
    EXPECT_TRUE(topo_shell_rings_ok(s.shell));
    // The twin left behind keeps the 3-D edge it shared.
    EXPECT_EQ(s.b.te[3]->twin, nullptr);
    // The remaining side must still have its 3-D edge, or deleting the first face would have left
    // the second one incomplete.
    EXPECT_NE(s.b.te[3]->edge, nullptr);
    expect_deleted(b);
    EXPECT_EQ(s.shell->face, nullptr);
    topo_free_shell(s.shell);
}

TEST_F(ZqFace, MovesReachSurfaceBoundariesAndBox)
{
    TopoSquare sq = topo_square();
    zq_ob* f = (zq_ob*)sq.face;
    ASSERT_NE(zq_box(f), nullptr);
    double V[3] = {1, 2, 3};
    ASSERT_EQ(zq_translate(f, V), 0);
    EXPECT_DOUBLE_EQ(sq.face->box->min[2], 3.0);
    double P[3];
    ASSERT_GE(zq_eval2_0(0, 0, f, P), 0);
    EXPECT_DOUBLE_EQ(P[1], 2.0);
    // The 3-D edge of a trim side has to move with the surface, so its z is now 3 as well.
    ASSERT_GE(zq_eval1_0(0, sq.te[0]->edge, P), 0);
    EXPECT_DOUBLE_EQ(P[2], 3.0);
    double C[3] = {0, 0, 0};
    ASSERT_EQ(zq_scale(f, C, 2.0), 0);
    // The shift took the largest x from 1 to 2, and doubling makes it 4.
    EXPECT_DOUBLE_EQ(sq.face->box->max[0], 4.0);
    // The last column holds the shift, so this matrix adds 5 to x and leaves y and z alone. The
    // smallest x, 1 after the shift and 2 after the scale, becomes 7.
    double row0[4] = {1, 0, 0, 5}, row1[4] = {0, 1, 0, 0}, row2[4] = {0, 0, 1, 0}, row3[4] = {0, 0, 0, 1};
    double* M[4] = {row0, row1, row2, row3};
    ASSERT_EQ(zq_transform(f, M), 0);
    EXPECT_FALSE(zq_q_box_valid(sq.face->box));  // emptied, rebuilt on demand
    ASSERT_NE(zq_box(f), nullptr);
    EXPECT_DOUBLE_EQ(sq.face->box->min[0], 7.0);
    EXPECT_EQ(zq_check(f), 0);
    expect_deleted(sq.face);
}

// A face on a surface of two coordinates keeps a box of two. The stream
// keeps it as a 3-D record at z = 0, which reads back as the face's two
// coordinates, and the shell takes it at z = 0 too.
TEST_F(ZqFace, APlaneFaceKeepsABoxOfTwoCoordinates)
{
    TopoSquare sq = topo_square();
    make_plane_face(sq.face, 2);
    zq_ob* f = (zq_ob*)sq.face;
    ASSERT_EQ(zq_dim(f), 2);
    ASSERT_NE(zq_box(f), nullptr);
    double lo[2], hi[2];
    ASSERT_EQ(zq_box_get(f, lo, hi), 0);
    EXPECT_EQ(std::vector<double>({lo[0], lo[1], hi[0], hi[1]}), std::vector<double>({2, 0, 3, 1}));

    const std::string bytes = zq_test_write(f);
    ASSERT_FALSE(bytes.empty());
    // The record takes 52 bytes: the dimension 3, then six doubles for the corners (2,0,0) and
    // (3,1,0).
    EXPECT_EQ(bytes.substr(bytes.size() - 52), be32(3) + be64(2) + be64(0) + be64(0) + be64(3) + be64(1) + be64(0));
    zq_face* g = (zq_face*)zq_test_read(bytes);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->box, nullptr);
    EXPECT_EQ(std::vector<double>({g->box->min[0], g->box->min[1], g->box->max[0], g->box->max[1]}),
              std::vector<double>({2, 0, 3, 1}));
    EXPECT_EQ(zq_test_write((zq_ob*)g), bytes);
    expect_deleted(g);
    expect_deleted(sq.face);

    TopoShell s = topo_shell();
    // Only the first face becomes flat. The shell's box must join its two coordinates with the
    // other face's three, which takes x on to 2.
    make_plane_face(s.a.face, 0);
    zq_mmbox* box = zq_box((zq_ob*)s.shell);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::vector<double>({box->min[0], box->min[1], box->min[2], box->max[0], box->max[1], box->max[2]}),
              std::vector<double>({0, 0, 0, 2, 1, 0}));
    topo_free_shell(s.shell);
}

TEST_F(ZqFace, PrintsItsHeaderAndParts)
{
    TopoSquare sq = topo_square();
    {
        PrintCapture out;
        EXPECT_EQ(zq_print((zq_ob*)sq.face, 1), 0);
        EXPECT_NE(out.text().find("->flipnorm 0\n->ftype 0\nFace has 1 boundary component.\n"), std::string::npos);
    }
    topo_add_hole(sq.face, 0.4, 0.6);
    {
        PrintCapture out;
        EXPECT_EQ(zq_print((zq_ob*)sq.face, 3), 0);
        EXPECT_NE(out.text().find("Face has 2 boundary components.\n"), std::string::npos);
        // Boundaries are numbered from 0 in the print, so number 1 of 2 is the hole.
        EXPECT_NE(out.text().find("Face Boundary 1 of 2 (inner): "), std::string::npos);
        EXPECT_NE(out.text().find("\nFace Surface: "), std::string::npos);
    }
    // The size is more than the struct and the surface together, because the boundaries count too.
    EXPECT_GT(zq_size((zq_ob*)sq.face), (int)sizeof(zq_face) + zq_size((zq_ob*)sq.face->srf));
    expect_deleted(sq.face);
}

TEST_F(ZqFace, DISABLED_WriteTheFuzzSeeds)
{
    TopoSquare sq = topo_square();
    topo_add_hole(sq.face, 0.4, 0.6);
    make_seam(sq);
    // Called only so that the seed contains a box, next to the hole and the seam added above.
    zq_box((zq_ob*)sq.face);
    zq_test_write_seed("seed-face", (zq_ob*)sq.face);
    expect_deleted(sq.face);
}

}  // namespace
