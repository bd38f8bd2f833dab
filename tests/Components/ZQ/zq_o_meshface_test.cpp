/*
 * Drives triangular mesh faces, mostly on the first face of a tetrahedron supplied by the fixture.
 * The faces of a mesh form a ring entered at mesh->face, and a face finds its corners through its
 * three edges and their reverse flags. The expected numbers follow from the point at (u, v) being
 * A + u(B - A) + v(C - A), with u and v at least 0 and u + v at most 1. Tests that break a link
 * keep the old pointer and restore it before the mesh is deleted.
 */
#include "zq_test_support.h"

#include "zq_mesh_fixture.h"

#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_bs.h"
#include "Components/ZQ/src/zq_o_meshface.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

using ZqMeshFace = ZqTest;

std::string o_meshface_printed(zq_ob* obj, int level)
{
    // The text is copied into the return value before the capture goes out of scope.
    PrintCapture capture;
    zq_print(obj, level);
    return PrintCapture::text();
}

void expect_near3(const double* X, const double* Y, const char* what)
{
    // The tolerance is absolute, which suits these coordinates of about size one.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(X[i], Y[i], 1e-14) << what << " " << i;
}

// The tetrahedron's first face: A = (1,0,0), B = (0,0,0), C = (0,1,0).
const double A[3] = {1, 0, 0}, B[3] = {0, 0, 0}, C[3] = {0, 1, 0};

template <class Fn>
void each_face(zq_mesh* mesh, Fn fn)
{
    // The ring must not be empty. fn must not delete the face it is given, because f->next is read
    // after the call.
    zq_meshface* f = mesh->face;
    do
        fn(f);
    while ((f = f->next) != mesh->face);
}

TEST_F(ZqMeshFace, ActiveAnswersOfTheTriangle)
{
    // A face with no edges attached is enough, as the answers depend on u and v alone.
    zq_ob* f = zq_create(ZQ_MESHFACE_ID);
    double tol = ZQ_tol_knot;
    // 1 is inside, 2 on the border or within the tolerance inside it, 3 outside but within the
    // tolerance, 0 further out. The slanted side is u + v = 1: (0.6, 0.6) sums to 1.2 and gives 0,
    // while (0.5, 0.5 + tol / 2) is over by half a tolerance and gives 3.
    const struct {
        double u, v;
        int expected;
    } cases[] = {
        {1.0, 0.0, 2}, {0.5, 0.5, 2},     {-tol / 2, 0.5, 3}, {0.3, 0.3, 1},           {0.6, 0.6, 0},
        {0.0, 0.0, 2}, {tol / 2, 0.3, 2}, {0.3, -2 * tol, 0}, {0.5, 0.5 + tol / 2, 3},
    };
    zq_class_record* rec = zq_get_class_record(ZQ_MESHFACE_ID);
    for (const auto& c : cases)
        EXPECT_EQ(rec->active.s(f, c.u, c.v), c.expected) << c.u << " " << c.v;
    zq_delete(&f);
}

TEST_F(ZqMeshFace, EveryFaceOfABuiltMeshChecksAndEvaluates)
{
    zq_mesh* mesh = tetrahedron(true);
    EXPECT_EQ(zq_check((zq_ob*)mesh), 0);
    each_face(mesh, [](zq_meshface* f) { EXPECT_EQ(zq_check((zq_ob*)f), 0); });

    zq_ob* f = (zq_ob*)mesh->face;
    double P[6][3];
    // Slot 0 takes the point, 1 and 2 the first derivatives in u and v, and 3 to 5 the second
    // derivatives.
    double* out[6] = {P[0], P[1], P[2], P[3], P[4], P[5]};
    const struct {
        double u, v;
        const double* X;
    } corners[] = {{0, 0, A}, {1, 0, B}, {0, 1, C}};
    for (const auto& c : corners) {
        ASSERT_EQ(zq_eval2_n(c.u, c.v, f, 1, 2, out), 0);
        expect_near3(P[0], c.X, "point");
        // The face is flat, so the derivatives are the same at each corner: B - A = (-1, 0, 0) and
        // C - A = (-1, 1, 0).
        double Bu[3] = {-1, 0, 0}, Cv[3] = {-1, 1, 0}, zero[3] = {0, 0, 0};
        expect_near3(P[1], Bu, "Su");
        expect_near3(P[2], Cv, "Sv");
        for (int k = 3; k < 6; ++k)
            expect_near3(P[k], zero, "second");
        // Derivatives alone, without the point slot.
        double D[2][3];
        double* only_derivatives[3] = {nullptr, D[0], D[1]};
        ASSERT_EQ(zq_eval2_n(c.u, c.v, f, 1, 1, only_derivatives), 0);
        expect_near3(D[0], Bu, "Su alone");
    }
    // From A = (1, 0, 0): x = 1 - 0.5 - 0.25 = 0.25 and y = 0.25.
    double X[3], mid[3] = {0.25, 0.25, 0};
    ASSERT_EQ(zq_eval2_0(0.5, 0.25, f, X), 0);
    expect_near3(X, mid, "inside");

    double lo[3], hi[3], elo[3] = {0, 0, 0}, ehi[3] = {1, 1, 0};
    ASSERT_EQ(zq_box_get(f, lo, hi), 0);
    expect_near3(lo, elo, "min");
    expect_near3(hi, ehi, "max");
    // A face keeps no box of its own. zq_box_get works it out on each call, while asking for the
    // kept box gives null and setting one fails.
    EXPECT_EQ(zq_box(f), nullptr);
    EXPECT_EQ(zq_box_set(f, lo, hi), -1);
    double d[4];
    ASSERT_EQ(zq_domain(f, d), 0);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[3], 1.0);
    zq_delete_var(&mesh);
}

TEST_F(ZqMeshFace, DefaultNormalsAreANinthOfTheCrossProduct)
{
    zq_mesh* mesh = tetrahedron(true);
    // An unset edge tangent is a third of the edge, so the cross product of two of them is 1/3 *
    // 1/3 = 1/9 of the full one. Each corner of a flat face gets the same vector.
    each_face(mesh, [](zq_meshface* f) {
        double N[3][3], corner[3][3];
        ASSERT_EQ(zq_get_meshface_normal(f, N[0], N[1], N[2]), 0);
        double* out[1] = {corner[0]};
        zq_eval2_n(0, 0, (zq_ob*)f, 1, 0, out);
        zq_eval2_0(1, 0, (zq_ob*)f, corner[1]);
        zq_eval2_0(0, 1, (zq_ob*)f, corner[2]);
        double BA[3], CA[3], expected[3];
        zq_V_AmB(corner[1], corner[0], BA, 3);
        zq_V_AmB(corner[2], corner[0], CA, 3);
        zq_V_AxB(BA, CA, expected);
        zq_V_aA(1.0 / 9.0, expected, expected, 3);
        for (int k = 0; k < 3; ++k)
            expect_near3(N[k], expected, "normal");
    });
    // A set tangent turns the normals at its edge's ends only.
    zq_meshface* f = mesh->face;
    // Edge 0 runs from C to B and the face takes it reversed, so its end
    // tangent sits at the face's start(0) = B.
    zq_meshedge* e = f->edge[0];
    e->tangent1 = 1;
    e->tangent[1][0] = 0, e->tangent[1][1] = 0, e->tangent[1][2] = 1;
    double NA[3], NB[3];
    // The third output is null: a corner's normal may be left out.
    ASSERT_EQ(zq_get_meshface_normal(f, NA, NB, nullptr), 0);
    // At B: (0, 0, 1) x (tangent of edge 2 at B: (A - B) / 3).
    double expected_B[3] = {0, 1.0 / 3.0, 0};
    expect_near3(NB, expected_B, "normal at B");
    // The changed edge does not touch A, so the default stays: (-1, 0, 0) x (-1, 1, 0) = (0, 0,
    // -1), divided by 9.
    double expected_A[3] = {0, 0, -1.0 / 9.0};
    expect_near3(NA, expected_A, "normal at A");
    EXPECT_EQ(zq_get_meshface_normal(nullptr, NA, NB, nullptr), -1);
    zq_delete_var(&mesh);
}

TEST_F(ZqMeshFace, ChecksNameTheBrokenLink)
{
    zq_mesh* mesh = tetrahedron(true);
    zq_meshface* f = mesh->face;
    // Edge 1 traversed against its flag: the chain breaks after edge 0.
    f->reverse1 = 0;
    EXPECT_EQ(zq_check((zq_ob*)f), 14);
    {
        PrintCapture capture;
        // As with edges, the debug check returns 100 in place of the fault number; the capture
        // keeps its text out of the test output.
        EXPECT_EQ(zq_get_class_record(ZQ_MESHFACE_ID)->check_debug((zq_ob*)f, 0), 100);
    }
    f->reverse1 = 1;
    // Saved because edge[2] is overwritten three times below, each time with a different fault:
    // null, an object of another class, and an edge of a neighbouring face.
    zq_meshedge* e2 = f->edge[2];
    f->edge[2] = nullptr;
    EXPECT_EQ(zq_check((zq_ob*)f), 10);
    f->edge[2] = (zq_meshedge*)mesh->vertex;  // not an edge
    EXPECT_EQ(zq_check((zq_ob*)f), 11);
    // An edge that does not list the face.
    f->edge[2] = f->next->edge[1];
    EXPECT_EQ(zq_check((zq_ob*)f), 13);
    f->edge[2] = e2;
    EXPECT_EQ(zq_check((zq_ob*)f), 0);
    double X[3];
    zq_meshedge* e0 = f->edge[0];
    // Without edge 0 the corners cannot be found, so the evaluation and the box must fail with -1
    // and not follow the null pointer.
    f->edge[0] = nullptr;
    EXPECT_EQ(zq_check((zq_ob*)f), 2);
    EXPECT_EQ(zq_eval2_0(0.2, 0.2, (zq_ob*)f, X), -1);
    EXPECT_EQ(zq_box_get((zq_ob*)f, X, nullptr), -1);
    f->edge[0] = e0;
    zq_delete_var(&mesh);
}

TEST_F(ZqMeshFace, DeletingAFaceShrinksItsEdgesArrays)
{
    zq_mesh* mesh = tetrahedron(true);
    zq_meshedge* e[6];
    zq_meshedge* x = mesh->edge;
    // The edges are taken in ring order, which is the numbering used for the face built next.
    for (int i = 0; i < 6; ++i, x = x->next)
        e[i] = x;
    // A third face on edge 0: (0,1), (1,3), (3,0) as e0, e4, e3 reversed.
    zq_meshface* third = mesh_face(e[0], 0, e[4], 0, e[3], 1);
    // Linked into the ring as well, so that the mesh knows the new face along with its own four.
    ring_append(&mesh->face, third);
    ASSERT_EQ(e[0]->facecnt, 3u);
    EXPECT_EQ(zq_check((zq_ob*)third), 0);
    zq_meshface* keep0 = e[0]->face[0];
    // The middle one of three entries: after the delete, third has to move from slot 2 to slot 1
    // while slot 0 stays.
    zq_meshface* gone = e[0]->face[1];
    zq_delete_var(&gone);
    EXPECT_EQ(gone, nullptr);
    ASSERT_EQ(e[0]->facecnt, 2u);
    EXPECT_EQ(e[0]->face[0], keep0);
    EXPECT_EQ(e[0]->face[1], third);
    // Two faces listed: the array stays, its freed slot cleared.
    zq_meshface** array = e[0]->face;
    zq_delete_var(&third);
    ASSERT_EQ(e[0]->facecnt, 1u);
    EXPECT_EQ(e[0]->face, array);
    EXPECT_EQ(e[0]->face[0], keep0);
    EXPECT_EQ(e[0]->face[1], nullptr);
    // The rings stay closed and every element still checks.
    EXPECT_EQ(zq_check((zq_ob*)mesh), 0);
    int faces = 0;
    each_face(mesh, [&](zq_meshface* f) {
        ++faces;
        EXPECT_EQ(f->next->prev, f);
        EXPECT_EQ(zq_check((zq_ob*)f), 0);
    });
    // Four faces of the tetrahedron plus the added one, less the two deleted.
    EXPECT_EQ(faces, 3);
    for (zq_meshedge* edge : e)
        EXPECT_EQ(zq_check((zq_ob*)edge), 0);
    // The last face of an edge frees its array.
    zq_meshface* last = e[0]->face[0];
    // The mesh's entry into the ring is moved on first, so that it does not point at the deleted
    // face.
    if (mesh->face == last)
        mesh->face = last->next;
    zq_delete_var(&last);
    EXPECT_EQ(e[0]->facecnt, 0u);
    EXPECT_EQ(e[0]->face, nullptr);
    zq_delete_var(&mesh);
}

TEST_F(ZqMeshFace, MeshesWithFacesCopyCompareAndDelete)
{
    zq_mesh* mesh = tetrahedron(true);
    // Starting at 40 makes the renumbering visible: copying the mesh replaces these labels in the
    // source too, with 1, 2, 3 and so on.
    int label = 40;
    each_face(mesh, [&](zq_meshface* f) { f->label = label++; });
    mesh->face->flag = 1;
    zq_mesh* dup = (zq_mesh*)zq_copy((zq_ob*)mesh);
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(zq_check((zq_ob*)dup), 0);
    each_face(dup, [](zq_meshface* f) { EXPECT_EQ(zq_check((zq_ob*)f), 0); });
    // The source is numbered as its copy.
    label = 1;
    each_face(mesh, [&](zq_meshface* f) { EXPECT_EQ(f->label, label++); });
    label = 1;
    each_face(dup, [&](zq_meshface* f) { EXPECT_EQ(f->label, label++); });
    EXPECT_EQ(dup->face->flag, 1);
    EXPECT_EQ(dup->face->reverse0, mesh->face->reverse0);
    // The copy goes first and the source is still deleted normally, so the two must share no
    // elements.
    zq_delete_var(&dup);
    zq_delete_var(&mesh);
}

TEST_F(ZqMeshFace, IsoLinesRunAcrossTheTriangle)
{
    zq_mesh* mesh = tetrahedron(true);
    zq_ob* f = (zq_ob*)mesh->face;
    // Through the class: the generic call knows only directions 1 and 2.
    auto onetwo = zq_get_class_record(ZQ_MESHFACE_ID)->onetwo;
    // At u = 1 the line across the triangle shrinks to the single point B, so no curve is made; u
    // = -0.1 lies outside.
    EXPECT_EQ(onetwo(f, 1.0, 1), nullptr);
    EXPECT_EQ(onetwo(f, -0.1, 1), nullptr);
    // Direction 2 holds v fixed, and v = 0 is the side from A to B.
    zq_ob* ab = zq_onetwo(f, 0.0, 2);
    ASSERT_NE(ab, nullptr);
    double X[3];
    zq_eval1_0(0.0, ab, X);
    expect_near3(X, A, "start of A-B");
    zq_eval1_0(1.0, ab, X);
    expect_near3(X, B, "end of A-B");
    zq_delete(&ab);

    const double t = 0.3;
    // Direction 1 holds u at t, 2 holds v at t, and 0 holds the third coordinate 1 - u - v at t.
    for (int d : {0, 1, 2}) {
        zq_spline* bs = (zq_spline*)onetwo(f, t, d);
        ASSERT_NE(bs, nullptr);
        EXPECT_EQ(bs->ctype, ZQ_LINE);
        // The last value, 0.7, is 1 - t, where the line reaches the opposite side of the triangle.
        for (double s : {0.0, 0.2, 0.7}) {
            // For direction 0 and s = 0.2 this gives u = 1 - 0.3 - 0.2 = 0.5 and v = 0.2, leaving
            // 0.3 for the third coordinate.
            double u = d == 1 ? t : d == 2 ? s : 1 - t - s;
            double v = d == 1 ? s : d == 2 ? t : s;
            double Y[3];
            zq_eval2_0(u, v, f, Y);
            ASSERT_EQ(zq_eval1_0(s, (zq_ob*)bs, X), 0);
            expect_near3(X, Y, "iso-line");
        }
        zq_delete_var(&bs);
    }
    zq_delete_var(&mesh);
}

TEST_F(ZqMeshFace, TransformsOfALoneFaceLeaveIt)
{
    zq_mesh* mesh = tetrahedron(true);
    zq_ob* f = (zq_ob*)mesh->face;
    double P[3] = {1, 2, 3}, N[3] = {0, 0, 1};
    double row0[4] = {1, 0, 0, 5}, row1[4] = {0, 1, 0, 0}, row2[4] = {0, 0, 1, 0}, row3[4] = {0, 0, 0, 1};
    double* rows[4] = {row0, row1, row2, row3};
    // All four calls report success, yet the corner at (0, 0) must still be A afterwards. A caller
    // cannot tell from the return value that nothing moved.
    EXPECT_EQ(zq_translate(f, P), 0);
    EXPECT_EQ(zq_scale(f, P, 2.0), 0);
    EXPECT_EQ(zq_mirror(f, P, N), 0);
    EXPECT_EQ(zq_transform(f, rows), 0);
    double X[3];
    zq_eval2_0(0, 0, f, X);
    expect_near3(X, A, "unmoved");
    zq_delete_var(&mesh);
}

std::vector<int> drawn;
int record_drawing(int count, double*)
{
    drawn.push_back(count);
    return 0;
}

TEST_F(ZqMeshFace, DisplayDrawsNormalsAndEdges)
{
    zq_mesh* mesh = tetrahedron(true);
    zq_display_callback = record_drawing;
    // The list is global, so counts from an earlier drawing are dropped first.
    drawn.clear();
    EXPECT_EQ(zq_display((zq_ob*)mesh->face), 0);
    zq_display_callback = nullptr;
    // Six strokes of two points each, as many as three corner normals and three straight edges.
    EXPECT_EQ(drawn, std::vector<int>({2, 2, 2, 2, 2, 2}));
    zq_delete_var(&mesh);
}

TEST_F(ZqMeshFace, PrintWriteReadAndCopy)
{
    zq_mesh* mesh = tetrahedron(true);
    zq_meshface* f = mesh->face;
    f->label = 7;
    f->edge[1]->label = 3;
    std::string text = o_meshface_printed((zq_ob*)f, 1);
    EXPECT_NE(text.find("face label      7:  pointer: "), std::string::npos) << text;
    // An edge taken in reverse is printed with a minus sign, followed by its label.
    EXPECT_NE(text.find("-e3"), std::string::npos) << text;
    EXPECT_NE(text.find("-e(X"), std::string::npos) << text;
    EXPECT_EQ(o_meshface_printed((zq_ob*)f, 0), "CLASS: ZQ_MESHFACE\n");

    zq_ob* lone = zq_copy((zq_ob*)f);
    ASSERT_NE(lone, nullptr);
    zq_meshface* c = (zq_meshface*)lone;
    EXPECT_EQ(c->label, 7);
    // The copy keeps the label and the three reverse flags but none of the edges, so its check
    // stops at the missing edge 0 with 2.
    EXPECT_EQ(c->reverse0 + c->reverse1 + c->reverse2, 3);
    EXPECT_EQ(c->edge[0], nullptr);
    EXPECT_EQ(c->next, c);
    EXPECT_EQ(zq_check(lone), 2);
    EXPECT_EQ(zq_size(lone), (int)sizeof(zq_meshface));

    std::string bytes = zq_test_write(lone);
    // The stored form is the name with its zero byte and a big-endian label, 16 bytes in all. The
    // length is given explicitly because the text holds zero bytes.
    EXPECT_EQ(bytes, std::string("ZQ_MESHFACE\0\0\0\0\x07", 16));
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    ((zq_meshface*)back)->reverse0 = ((zq_meshface*)back)->reverse1 = ((zq_meshface*)back)->reverse2 = 1;
    // Reverse flags are not stored, so they had to be set by hand on the face read back before the
    // two could compare equal.
    EXPECT_EQ(zq_compare(lone, back), 0);
    ((zq_meshface*)back)->label = 8;
    EXPECT_EQ(zq_compare(lone, back), 501);
    // Fourteen bytes end in the middle of the label.
    EXPECT_EQ(zq_test_read(bytes.substr(0, 14)), nullptr);
    zq_delete(&back);
    zq_delete(&lone);
    zq_delete_var(&mesh);
}

// The DISABLED_ prefix keeps googletest from running this unless disabled tests are asked for; it
// writes a seed file and checks nothing.
TEST_F(ZqMeshFace, DISABLED_WriteTheFuzzSeed)
{
    zq_ob* f = zq_create(ZQ_MESHFACE_ID);
    ((zq_meshface*)f)->label = 12;
    zq_test_write_seed("seed-meshface", f);
    zq_delete(&f);
}

}  // namespace
