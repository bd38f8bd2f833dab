/*
 * Exercises mesh vertices, edges and whole meshes through the generic object calls for checking,
 * printing, copying, comparing, boxes, transforms, sizes and streams. A mesh comes from
 * tetrahedron() or is put together by appending vertices and edges to its circular rings.
 * mesh_edge() also enters the new edge in the edge lists of its end vertices, and those lists must
 * agree with the edges for a check to pass. Several tests spoil one field, expect a particular
 * check code and put the field back, so their steps depend on their order.
 */
#include "zq_test_support.h"

#include <cstddef>

#include "zq_bs_fixture.h"
#include "zq_mesh_fixture.h"
#include "zq_srf_fixture.h"

#include "Components/ZQ/src/zq_box.h"

namespace {

using ZqMesh = ZqTest;

std::string printed(zq_ob* obj, int level)
{
    // The capture has to be alive while zq_print() runs, and the text is read before the capture
    // goes out of scope.
    PrintCapture capture;
    zq_print(obj, level);
    return PrintCapture::text();
}

TEST_F(ZqMesh, ArraysGrowInBlocks)
{
    // Each row is count, block size, expected length. A count of 9 in blocks of 8 needs two
    // blocks, so 16; an exact fit such as 8 gets no spare block, and 0 needs no room at all.
    const int cases[][3] = {{0, 8, 0}, {1, 8, 8}, {3, 8, 8}, {8, 8, 8}, {9, 8, 16}, {1, 2, 2}, {2, 2, 2}, {3, 2, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(zq_dynamic_array_length(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(ZqMesh, EmptyMesh)
{
    zq_ob* mesh = zq_create(ZQ_MESH_ID);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(zq_check(mesh), 0);
    EXPECT_EQ(zq_box(mesh), nullptr);
    // The count is 3 even without a vertex, edge or face, so a loop up to zq_count() must be ready
    // for NULL from zq_index().
    EXPECT_EQ(zq_count(mesh), 3);
    EXPECT_EQ(zq_index(mesh, 0), nullptr);
    EXPECT_EQ(printed(mesh, 1), "CLASS: ZQ_MESH\n0 vertices\n0 edges\n0 faces\nEuler Number: 0\n");
    EXPECT_EQ(zq_test_write(mesh), "");
    zq_delete(&mesh);
    EXPECT_EQ(mesh, nullptr);
}

TEST_F(ZqMesh, TetrahedronStatistics)
{
    // Passing true brings the four faces. Each vertex meets three edges, each edge lies between
    // two faces, and 4 - 6 + 4 gives the Euler number 2.
    zq_mesh* mesh = tetrahedron(true);
    EXPECT_EQ(printed((zq_ob*)mesh, 1), "CLASS: ZQ_MESH\n"
                                        "4 vertices\n"
                                        "    4 vertices with three edges.\n"
                                        "6 edges\n"
                                        "    6 oriented manifold interior edges (two faces)\n"
                                        "4 faces\n"
                                        "Euler Number: 2\n");
    // Vertices and edges are sound; the faces answer for themselves once
    // their class is there.
    zq_meshvertex* v = mesh->vertex;
    // The ring closes on itself, so the walk steps first and stops when it is back at the head.
    // This form needs at least one member.
    do {
        EXPECT_EQ(zq_check((zq_ob*)v), 0);
    } while ((v = v->next) != mesh->vertex);
    zq_meshedge* e = mesh->edge;
    do {
        EXPECT_EQ(zq_check((zq_ob*)e), 0);
        EXPECT_EQ(zq_count((zq_ob*)e), 2);
    } while ((e = e->next) != mesh->edge);

    // One face flipped: the three edges it shares turn non-oriented.
    zq_meshface* f = mesh->face;
    // An interior edge is oriented when its two faces run along it in opposite directions.
    // Changing all three flags makes this face agree in direction with each neighbour, while the
    // three edges it does not touch stay oriented.
    f->reverse0 = f->reverse1 = f->reverse2 = 0;
    EXPECT_NE(printed((zq_ob*)mesh, 1).find("    3 non-oriented manifold interior edges (two faces)\n"),
              std::string::npos);
    // The faces go before the mesh is checked as a whole, so the result speaks for the vertex and
    // edge rings alone.
    drop_faces(mesh);
    EXPECT_EQ(zq_check((zq_ob*)mesh), 0);
    zq_delete_var(&mesh);
}

TEST_F(ZqMesh, VertexRolesOfAPolyline)
{
    zq_mesh* mesh = (zq_mesh*)zq_create(ZQ_MESH_ID);
    zq_meshvertex* v[5];
    for (int i = 0; i < 5; ++i)
        ring_append(&mesh->vertex, v[i] = mesh_vertex(i, 0, 0));
    // The edges run 0 to 1, 1 to 2 and 3 to 2. Vertices 0 and 3 are therefore starts, 1 has one
    // edge in and one out, 2 has two edges coming in, and 4 stays isolated. The Euler number is 5
    // - 3 + 0 = 2.
    ring_append(&mesh->edge, mesh_edge(v[0], v[1]));
    ring_append(&mesh->edge, mesh_edge(v[1], v[2]));
    ring_append(&mesh->edge, mesh_edge(v[3], v[2]));
    EXPECT_EQ(printed((zq_ob*)mesh, 1), "CLASS: ZQ_MESH\n"
                                        "5 vertices\n"
                                        "    1 isolated   *\n"
                                        "    2 start  *--->---\n"
                                        "    1 middle --->---*--->---\n"
                                        "    1 middle --->---*---<---\n"
                                        "3 edges\n"
                                        "    3 wire edges.\n"
                                        "0 faces\n"
                                        "Euler Number: 2\n");
    EXPECT_EQ(zq_check((zq_ob*)mesh), 0);
    zq_delete_var(&mesh);
}

TEST_F(ZqMesh, CopyNumbersSourceAndCopyAlike)
{
    zq_mesh* mesh = tetrahedron(false);
    unsigned vlabels[4] = {40, 0, 7, 7};
    zq_meshvertex* v = mesh->vertex;
    for (unsigned label : vlabels) {
        v->label = label;
        v = v->next;
    }
    mesh->edge->label = 99;

    // Copying is not read-only: it renumbers the source as well. Both meshes end up labelled from
    // 1 in ring order, so 40, 0, 7, 7 become 1, 2, 3, 4 and the first edge's 99 becomes 1. Labels
    // set by a caller do not survive.
    zq_mesh* twin = (zq_mesh*)zq_copy((zq_ob*)mesh);
    ASSERT_NE(twin, nullptr);
    for (zq_mesh* m : {mesh, twin}) {
        unsigned n = 1;
        v = m->vertex;
        do {
            EXPECT_EQ(v->label, n++);
        } while ((v = v->next) != m->vertex);
        int k = 1;
        zq_meshedge* e = m->edge;
        do {
            EXPECT_EQ(e->label, k++);
        } while ((e = e->next) != m->edge);
    }
    EXPECT_EQ(zq_check((zq_ob*)twin), 0);
    EXPECT_EQ(zq_compare((zq_ob*)mesh, (zq_ob*)twin), 0);
    EXPECT_EQ(printed((zq_ob*)twin, 1), printed((zq_ob*)mesh, 1));
    zq_delete_var(&mesh);
    zq_delete_var(&twin);
}

TEST_F(ZqMesh, CopyRefusesReferencesOutsideTheMesh)
{
    zq_mesh* mesh = tetrahedron(false);
    zq_meshvertex* stray = mesh_vertex(5, 5, 5);
    // stray is in no ring of this mesh, so it has no counterpart in a copy for the edge to point
    // at. The second vertex still lists the edge although the edge no longer ends there.
    mesh->edge->vertex[1] = stray;
    EXPECT_EQ(zq_copy((zq_ob*)mesh), nullptr);
    // The vertex that lost its edge reports it first.
    EXPECT_EQ(zq_check((zq_ob*)mesh), 2);
    mesh->edge->vertex[1] = mesh->vertex->next;
    EXPECT_EQ(zq_check((zq_ob*)mesh), 0);
    // No ring holds stray, so deleting the mesh would not free it.
    zq_delete_var(&stray);
    zq_delete_var(&mesh);
}

TEST_F(ZqMesh, CompareCountsRings)
{
    zq_ob* empty = zq_create(ZQ_MESH_ID);
    zq_mesh* tet = tetrahedron(false);
    EXPECT_EQ(zq_compare(empty, (zq_ob*)tet), 504);
    EXPECT_EQ(zq_compare((zq_ob*)tet, empty), 504);
    zq_mesh* more = tetrahedron(false);
    ring_append(&more->vertex, mesh_vertex(9, 9, 9));
    EXPECT_EQ(zq_compare((zq_ob*)tet, (zq_ob*)more), 504);
    EXPECT_EQ(zq_compare((zq_ob*)more, (zq_ob*)tet), 504);
    // The extra vertex was appended at the tail, which is the head's prev. Neither its isolation
    // nor its new place at (0, 9, 9) counts as a fault.
    more->vertex->prev->coord[0] = 0;
    EXPECT_EQ(zq_check((zq_ob*)more), 0);
    zq_delete(&empty);
    zq_delete_var(&tet);
    zq_delete_var(&more);
}

TEST_F(ZqMesh, MovingTheMeshRefreshesItsBox)
{
    zq_mesh* mesh = tetrahedron(false);
    double min[3], max[3];
    // Asking for the box before the move matters: a box kept from this call and not refreshed
    // would show up in the queries below.
    ASSERT_EQ(zq_box_get((zq_ob*)mesh, min, max), 0);
    EXPECT_EQ(max[0], 1.0);
    double T[3] = {10, 0, 0};
    EXPECT_EQ(zq_translate((zq_ob*)mesh, T), 0);
    ASSERT_EQ(zq_box_get((zq_ob*)mesh, min, max), 0);
    EXPECT_EQ(min[0], 10.0);
    EXPECT_EQ(max[0], 11.0);
    // Scaling by 2 about x = 10 keeps the minimum at 10 and takes the maximum from 11 to 10 + 1 *
    // 2 = 12; the height grows from 1 to 2.
    double C[3] = {10, 0, 0};
    EXPECT_EQ(zq_scale((zq_ob*)mesh, C, 2.0), 0);
    ASSERT_EQ(zq_box_get((zq_ob*)mesh, min, max), 0);
    EXPECT_EQ(max[0], 12.0);
    EXPECT_EQ(max[2], 2.0);
    // A lone edge has nothing of its own to move.
    EXPECT_EQ(zq_translate((zq_ob*)mesh->edge, T), 0);
    EXPECT_EQ(zq_mirror((zq_ob*)mesh->edge, T, T), 0);
    ASSERT_EQ(zq_box_get((zq_ob*)mesh, min, max), 0);
    EXPECT_EQ(max[0], 12.0);
    zq_delete_var(&mesh);
}

TEST_F(ZqMesh, VertexEdgeListsAndLoops)
{
    zq_meshvertex* v = mesh_vertex(0, 0, 0);
    zq_meshvertex* w = mesh_vertex(1, 0, 0);
    // A loop both starts and ends at v, so v must list it twice. mesh_edge() enters it once, which
    // the check reports as 8 until list_edge() adds the second entry.
    zq_meshedge* loop = mesh_edge(v, v);
    EXPECT_EQ(zq_check((zq_ob*)v), 8);
    list_edge(v, loop);
    EXPECT_EQ(zq_check((zq_ob*)v), 0);
    zq_meshedge* e = mesh_edge(v, w);
    // An ordinary edge belongs in each end's list once. This duplicate stays in place, so the
    // deletion below has to clear both entries from w.
    list_edge(w, e);
    EXPECT_EQ(zq_check((zq_ob*)w), 7);
    // v now lists loop, loop, e. Indices wrap around these three entries: -1 is the last one, and
    // 3 comes back to entry 0.
    EXPECT_EQ(zq_index((zq_ob*)v, -1), (zq_ob*)e);
    EXPECT_EQ(zq_index((zq_ob*)v, 3), (zq_ob*)loop);
    // The size covers the fields before object plus the room of the edge array, not its use: three
    // entries take a full block of eight pointers.
    EXPECT_EQ(zq_size((zq_ob*)v), (int)offsetof(zq_meshvertex, object) + 8 * (int)sizeof(void*));
    // Deleting the vertex deletes its loop once and its edge, leaving w bare.
    zq_delete_var(&v);
    EXPECT_EQ(w->edgecnt, 0u);
    EXPECT_EQ(w->edge, nullptr);
    zq_delete_var(&w);
}

TEST_F(ZqMesh, VertexCapacity)
{
    zq_meshvertex* v = mesh_vertex(0, 0, 0);
    std::vector<zq_meshvertex*> ends;
    for (int i = 0; i < 9; ++i) {
        ends.push_back(mesh_vertex(i + 1, 0, 0));
        mesh_edge(v, ends.back());
        // Up to eight edges fit in the first block; the ninth, at i = 8, brings the array to 16
        // slots.
        int expected = (int)offsetof(zq_meshvertex, object) + (i < 8 ? 8 : 16) * (int)sizeof(void*);
        EXPECT_EQ(zq_size((zq_ob*)v), expected);
    }
    // The nine edges go with v and leave the lists of their other ends, so those vertices can then
    // be deleted one by one.
    zq_delete_var(&v);
    for (zq_meshvertex* w : ends)
        zq_delete_var(&w);
}

TEST_F(ZqMesh, VertexStreamKeepsLabelCoordinatesAndCount)
{
    zq_meshvertex* v = mesh_vertex(1.5, -2, 3);
    v->label = 17;
    zq_meshvertex* w = mesh_vertex(0, 0, 0);
    mesh_edge(v, w);
    mesh_edge(v, v);
    list_edge(v, v->edge[1]);
    std::string bytes = zq_test_write((zq_ob*)v);
    // The parts are the class name with its closing zero byte (14), the label (4), three doubles
    // (24) and the edge count (4). The label thus starts at byte 14 and the count at byte 42, both
    // with the high byte first. The count is 3 because the loop is listed twice.
    ASSERT_EQ(bytes.size(), 14u + 4 + 24 + 4);
    EXPECT_EQ(hex(bytes.substr(14, 4)), "00000011");
    EXPECT_EQ(hex(bytes.substr(42)), "00000003");
    zq_meshvertex* back = (zq_meshvertex*)zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->label, 17u);
    EXPECT_EQ(back->coord[0], 1.5);
    EXPECT_EQ(back->coord[1], -2.0);
    EXPECT_EQ(back->edgecnt, 3u);
    EXPECT_EQ(back->type, 0u);
    // Edge pointers are not in the stream, so the vertex comes back with a count of 3 over a block
    // of empty slots. The comparison below still finds the two equal.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(back->edge[i], nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)v, (zq_ob*)back), 0);
    zq_delete_var(&back);  // every slot NULL: -1, yet freed
    zq_delete_var(&v);
    zq_delete_var(&w);

    // Counts beyond the 16-bit field, or negative, fail the read.
    for (const char* count : {"\x00\x01\x00\x00", "\xff\xff\xff\xff"}) {
        // The first count is 65536, one more than 16 bits can hold. The length 4 is given
        // explicitly because the bytes contain zeros, at which a plain string conversion would
        // stop.
        std::string bad = bytes.substr(0, 42) + std::string(count, 4);
        EXPECT_EQ(zq_test_read(bad), nullptr);
    }
    // Thirty bytes end in the middle of the second coordinate.
    EXPECT_EQ(zq_test_read(bytes.substr(0, 30)), nullptr);
}

TEST_F(ZqMesh, VertexOnACurve)
{
    // The line runs from x = 0 to x = 2 over the parameters 0 to 1, so 0.25 lands on x = 0.5.
    zq_spline* line = make_bs(3, 1, 0, 0, {0, 1}, {0, 0, 0, 2, 0, 0});
    zq_meshvertex* v = zq_bld_meshvertex_one((zq_ob*)line, 0.25);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, 1u);
    EXPECT_EQ(v->flag, 0u);
    EXPECT_DOUBLE_EQ(v->coord[0], 0.5);
    EXPECT_EQ(v->param[1], 0.25);
    EXPECT_EQ(zq_check((zq_ob*)v), 0);

    // Mirroring in the plane y = 1 takes y from 0 to 2. Only the coordinates and flag change; the
    // vertex keeps its curve and parameter.
    double P[3] = {0, 1, 0}, N[3] = {0, 1, 0};
    EXPECT_EQ(zq_mirror((zq_ob*)v, P, N), 0);
    EXPECT_EQ(v->flag, 1u);
    EXPECT_EQ(v->coord[1], 2.0);
    EXPECT_EQ(v->object, (zq_ob*)line);
    EXPECT_EQ(v->param[0], 0.25);

    // The copy takes its coordinates from the curve at the stored parameter, so the mirrored y = 2
    // falls back to 0 while flag is carried over. That is why source and copy compare as
    // different.
    zq_meshvertex* c = (zq_meshvertex*)zq_copy((zq_ob*)v);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->coord[1], 0.0);
    EXPECT_DOUBLE_EQ(c->coord[0], 0.5);
    EXPECT_EQ(c->flag, 1u);
    EXPECT_EQ(zq_compare((zq_ob*)v, (zq_ob*)c), 501);

    std::string text = printed((zq_ob*)v, 1);
    EXPECT_NE(text.find("FLAG=1\n"), std::string::npos);
    EXPECT_NE(text.find("( ZQ_SPLINE )  parameter: ( 0.25 )\n"), std::string::npos);

    // On a free object or beyond the types the check refuses.
    v->singular = 1;
    EXPECT_EQ(zq_check((zq_ob*)v), 19);
    // Each field is put back before the next is spoiled, so every code answers for a single
    // change.
    v->singular = 0;
    v->on_seam = 1;
    EXPECT_EQ(zq_check((zq_ob*)v), 18);
    v->on_seam = 0;
    v->type = 2;
    EXPECT_EQ(zq_check((zq_ob*)v), 14);
    v->type = 1;

    EXPECT_EQ(zq_bld_meshvertex_one(nullptr, 0.5), nullptr);
    zq_delete_var(&v);
    zq_delete_var(&c);
    // The vertices only refer to the curve and do not free it, so it is deleted after them.
    zq_delete_var(&line);
}

// Evaluation flags (a knot line of a degree-1 surface, a break of a
// discontinuous spline) are no failures.
TEST_F(ZqMesh, VerticesOnKnotLinesBuildAndCopy)
{
    // The double knot at 1 lets the curve jump from (1, 0, 0) to (1, 5, 0). Evaluation at the
    // break takes the right-hand side, hence y = 5.
    zq_spline* broken = make_bs(3, 1, 0, 0, {0, 1, 1, 2}, {0, 0, 0, 1, 0, 0, 1, 5, 0, 2, 5, 0});
    zq_meshvertex* v = zq_bld_meshvertex_one((zq_ob*)broken, 1.0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->coord[1], 5.0);

    zq_surface* s = make_srf(3, 1, 1, 0, 0, {0, 1, 2}, {0, 1}, {0, 0, 0, 1, 0, 1, 2, 0, 0, 0, 1, 0, 1, 1, 1, 2, 1, 0});
    ASSERT_NE(s, nullptr);
    // The vertex is moved onto the surface by hand and its coordinates are left stale at (1, 5,
    // 0). The copy evaluates the surface at (1, 0.5) instead, on the ridge where z = 1, and gets
    // (1, 0.5, 1).
    v->type = 2;
    v->object = (zq_ob*)s;
    v->param[0] = 1.0;
    v->param[1] = 0.5;
    zq_meshvertex* c = (zq_meshvertex*)zq_copy((zq_ob*)v);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, 2u);
    EXPECT_DOUBLE_EQ(c->coord[0], 1.0);
    EXPECT_DOUBLE_EQ(c->coord[1], 0.5);
    EXPECT_DOUBLE_EQ(c->coord[2], 1.0);
    zq_delete_var(&c);
    zq_delete_var(&v);
    zq_db_srf(&s);
    zq_delete_var(&broken);
}

// A matrix that sends the vertex to infinity leaves it at the numerators.
TEST_F(ZqMesh, VertexTransformAtZeroDenominator)
{
    zq_spline* line = make_bs(3, 1, 0, 0, {0, 1}, {0, 0, 0, 2, 0, 0});
    zq_meshvertex* v = zq_bld_meshvertex_one((zq_ob*)line, 0.5);
    ASSERT_NE(v, nullptr);
    // The vertex is at (1, 0, 0), so the numerators are 1 + 3 = 4, 0 and 1 over a denominator of
    // 0. The -1 does not mean the vertex was left alone: coordinates and flag have changed.
    double row0[4] = {1, 0, 0, 3}, row1[4] = {0, 2, 0, 0}, row2[4] = {0, 0, 1, 1}, row3[4] = {0, 0, 0, 0};
    double* rows[4] = {row0, row1, row2, row3};
    EXPECT_EQ(zq_transform((zq_ob*)v, rows), -1);
    EXPECT_EQ(v->coord[0], 4.0);
    EXPECT_EQ(v->coord[1], 0.0);
    EXPECT_EQ(v->coord[2], 1.0);
    EXPECT_EQ(v->flag, 1u);
    zq_delete_var(&v);
    zq_delete_var(&line);
}

TEST_F(ZqMesh, VertexPrint)
{
    zq_meshvertex* v = mesh_vertex(1, 2, 3);
    v->label = 5;
    zq_meshvertex* w = mesh_vertex(0, 0, 0);
    // v starts e and ends f, which gives the signs - and + in the print. e prints by its label 9,
    // while f is given none and prints by its address.
    zq_meshedge* e = mesh_edge(v, w);
    e->label = 9;
    zq_meshedge* f = mesh_edge(w, v);
    v->singular = 2;
    v->on_seam = 1;
    char address[40];
    snprintf(address, sizeof address, "%p", (void*)f);
    // Addresses differ from run to run, so the expected text is put together with the same %p
    // format.
    EXPECT_EQ(
        printed((zq_ob*)v, 1), std::string("CLASS: ZQ_MESHVERTEX\n"
                                           "vertex label:      5  pointer: ") +
                                   [&] {
                                       char a[40];
                                       snprintf(a, sizeof a, "%p", (void*)v);
                                       return std::string(a);
                                   }() +
                                   "\n"
                                   "  coordinates:    [ 1 2 3 ]\n"
                                   "  singular = 2: right singular point\n"
                                   "  on_seam = 1: possible double point\n"
                                   "  2 edges in vertex's ->edge[] array\n"
                                   "    { -e9 +e(" +
                                   address + ") }\n");
    zq_delete_var(&v);
    zq_delete_var(&w);
}

// GoogleTest skips tests with the DISABLED_ prefix unless told to run them. This one checks
// nothing; it writes a labelled vertex and an edge with a tangent set as seed inputs.
TEST_F(ZqMesh, DISABLED_WriteTheFuzzSeeds)
{
    zq_meshvertex* v = mesh_vertex(1, 2, 3);
    v->label = 4;
    zq_meshvertex* w = mesh_vertex(0, 0, 0);
    zq_meshedge* e = mesh_edge(v, w);
    e->label = 2;
    e->tangent0 = 1;
    e->tangent[0][0] = 0.5;
    zq_test_write_seed("seed-meshvertex", (zq_ob*)v);
    zq_test_write_seed("seed-meshedge", (zq_ob*)e);
    zq_delete_var(&v);
    zq_delete_var(&w);
}

}  // namespace
