/*
 * Drives the mesh edge class through its class record and the generic calls, from geometry and
 * checks to printing and the stored bytes. Most tests build a Segment, whose two vertices are made
 * first and then joined by an edge that goes away with them. Tests that swap a vertex pointer or
 * attach a face array by hand put things back before the scope ends, because the Segment
 * destructor works on the same objects. Expected check and compare numbers name the first fault
 * found, so the order in which faults are planted matters.
 */
#include "zq_test_support.h"

#include "zq_mesh_fixture.h"

#include "Components/ZQ/src/zq_o_bs.h"

namespace {

using ZqMeshEdge = ZqTest;

// An edge between two fresh vertices; the vertices own it.
struct Segment {
    // The two vertices must stay declared before e: members are initialised in declaration order
    // and e is built from both.
    zq_meshvertex* v0;
    zq_meshvertex* v1;
    zq_meshedge* e;
    Segment(double x0, double y0, double z0, double x1, double y1, double z1)
        : v0(mesh_vertex(x0, y0, z0)), v1(mesh_vertex(x1, y1, z1)), e(mesh_edge(v0, v1))
    {
    }
    ~Segment()
    {
        zq_delete_var(&v0);
        zq_delete_var(&v1);
    }
    zq_ob* ob() const { return (zq_ob*)e; }
};

TEST_F(ZqMeshEdge, ClosestPointAndPointOn)
{
    // The edge runs from x = 0 to x = 2, so the parameter of a projected point is x / 2.
    Segment s(0, 0, 0, 2, 0, 0);
    // Point, then expected t. (0.5, -2, 7) projects to x = 0.5, giving 0.25; x = -3 and x = 5 fall
    // off the ends and are clamped to 0 and 1.
    const double cases[][4] = {{1, 1, 0, 0.5}, {-3, 0, 0, 0.0}, {5, 1, 0, 1.0}, {0.5, -2, 7, 0.25}};
    for (const auto& c : cases) {
        // Starts outside 0..1, so a call that leaves t unset cannot match an expected value.
        double t = -1;
        EXPECT_EQ(zq_get_class_record(ZQ_MESHEDGE_ID)->closept(s.ob(), (double*)c, &t), 0);
        EXPECT_DOUBLE_EQ(t, c[3]) << c[0];
    }
    // The point lies 0.1 above the midpoint, so a tolerance of 0.11 accepts it and 0.09 does not.
    double P[3] = {1, 0.1, 0}, t;
    EXPECT_EQ(zq_get_class_record(ZQ_MESHEDGE_ID)->pointon(s.ob(), P, 0.11, &t), 1);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(zq_get_class_record(ZQ_MESHEDGE_ID)->pointon(s.ob(), P, 0.09, &t), 0);

    // With both ends at one point the squared length is zero; the call must still succeed and
    // answer t = 0 instead of dividing by it.
    Segment dot(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(zq_get_class_record(ZQ_MESHEDGE_ID)->closept(dot.ob(), P, &t), 0);
    EXPECT_EQ(t, 0.0);
}

TEST_F(ZqMeshEdge, ActiveAndEvaluation)
{
    Segment s(0, 0, 0, 2, 4, 0);
    double tol = ZQ_tol_knot;
    // Parameter, then expected answer: 0 is outside by more than the tolerance, 3 outside but
    // within it, 2 at an end or up to the tolerance inside, 1 the interior.
    const double cases[][2] = {{-2 * tol, 0}, {-tol / 2, 3}, {0, 2},           {tol, 2},        {0.5, 1},
                               {1 - tol, 2},  {1.0, 2},      {1 + tol / 2, 3}, {1 + 2 * tol, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(zq_get_class_record(ZQ_MESHEDGE_ID)->active.c(s.ob(), c[0]), (int)c[1]) << c[0];

    // D2 is filled with 9 so that the zero second derivative is seen to be written.
    double P[3], D[3], D2[3] = {9, 9, 9};
    double* out[3] = {P, D, D2};
    EXPECT_EQ(zq_eval1_n(0.25, s.ob(), 1, 2, out), 0);
    // A quarter of the way along (2, 4, 0) is (0.5, 1, 0); the first derivative is the whole
    // chord, hence 4 in y.
    EXPECT_DOUBLE_EQ(P[0], 0.5);
    EXPECT_DOUBLE_EQ(P[1], 1.0);
    EXPECT_EQ(D[1], 4.0);
    EXPECT_EQ(D2[0], 0.0);
    double dom[2];
    EXPECT_EQ(zq_domain(s.ob(), dom), 0);
    EXPECT_EQ(dom[1], 1.0);

    double start[3], end[3];
    EXPECT_EQ(zq_get_meshedge_tangent(s.e, start, end), 0);
    // With no tangent set, each end gets a third of the chord pointing into the edge: 4 / 3 in y
    // at the start, -2 / 3 in x at the end.
    EXPECT_DOUBLE_EQ(start[1], 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(end[0], -2.0 / 3.0);
    // The flag makes the stored vector replace the default at that end. The next call also shows
    // that an output may be null when it is not wanted.
    s.e->tangent1 = 1;
    s.e->tangent[1][2] = 5;
    EXPECT_EQ(zq_get_meshedge_tangent(s.e, nullptr, end), 0);
    EXPECT_EQ(end[2], 5.0);
    EXPECT_EQ(zq_get_meshedge_tangent(nullptr, start, end), -1);

    double min[3], max[3];
    EXPECT_EQ(zq_box_get(s.ob(), min, max), 0);
    EXPECT_EQ(max[1], 4.0);
    EXPECT_EQ(min[1], 0.0);
}

TEST_F(ZqMeshEdge, DeleteShrinksTheVertexArrays)
{
    zq_meshvertex* hub = mesh_vertex(0, 0, 0);
    std::vector<zq_meshvertex*> ends;
    std::vector<zq_meshedge*> edges;
    for (int i = 0; i < 9; ++i) {
        ends.push_back(mesh_vertex(i + 1, 0, 0));
        edges.push_back(mesh_edge(hub, ends.back()));
    }
    zq_meshedge** old = hub->edge;
    // Going from nine edges to eight moves the array, so a saved copy of hub->edge must not be
    // used after a delete.
    zq_delete_var(&edges[8]);
    EXPECT_EQ(hub->edgecnt, 8u);
    EXPECT_NE(hub->edge, old);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(hub->edge[i], edges[i]);
    EXPECT_EQ(zq_check((zq_ob*)hub), 0);
    // The far vertex loses its only edge, which leaves a null array and not an empty allocated
    // one.
    EXPECT_EQ(ends[8]->edgecnt, 0u);
    EXPECT_EQ(ends[8]->edge, nullptr);

    // Removing from the middle closes the gap and keeps the order: edges[4] drops into slot 3 and
    // edges[7] into slot 6.
    zq_delete_var(&edges[3]);
    EXPECT_EQ(hub->edgecnt, 7u);
    EXPECT_EQ(hub->edge[3], edges[4]);
    EXPECT_EQ(hub->edge[6], edges[7]);
    EXPECT_EQ(zq_check((zq_ob*)hub), 0);

    // An edge from the hub to itself stands twice in the hub's list, taking the count from 7 to 9.
    // Deleting it must take out both entries.
    zq_meshedge* loop = mesh_edge(hub, hub);
    list_edge(hub, loop);
    EXPECT_EQ(hub->edgecnt, 9u);
    zq_delete_var(&loop);
    EXPECT_EQ(hub->edgecnt, 7u);
    EXPECT_EQ(zq_check((zq_ob*)hub), 0);

    zq_delete_var(&hub);
    for (zq_meshvertex* w : ends)
        zq_delete_var(&w);
}

TEST_F(ZqMeshEdge, Checks)
{
    Segment s(0, 0, 0, 1, 0, 0);
    EXPECT_EQ(zq_check(s.ob()), 0);
    zq_meshvertex* stranger = mesh_vertex(0, 0, 0);
    zq_meshvertex* keep = s.e->vertex[1];
    // The stranger is a valid vertex but does not list this edge, which gives 9; a null pointer
    // gives 7.
    s.e->vertex[1] = stranger;
    EXPECT_EQ(zq_check(s.ob()), 9);
    s.e->vertex[1] = nullptr;
    EXPECT_EQ(zq_check(s.ob()), 7);
    s.e->vertex[1] = keep;
    s.e->at_end1 = 3;
    EXPECT_EQ(zq_check(s.ob()), 18);
    s.e->at_end1 = 2;
    EXPECT_EQ(zq_check(s.ob()), 0);
    // Two faults at once: the debug check goes on past the first, prints both 2 and 17 and returns
    // 100, not the number of a fault.
    s.e->at_end0 = 3;
    s.e->vertex[0] = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(zq_get_class_record(ZQ_MESHEDGE_ID)->check_debug(s.ob(), 0), 100);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("2: ->vertex[0] is NULL"), std::string::npos);
    EXPECT_NE(text.find("17: "), std::string::npos);
    // Put back before the Segment is destroyed, as the vertex and the edge must refer to each
    // other again.
    s.e->vertex[0] = s.v0;
    s.e->at_end0 = 0;
    zq_delete_var(&stranger);

    // A face array that lists a face which does not hold the edge.
    zq_meshedge* other = mesh_edge(s.v0, s.v1);
    // All three sides of f are the other edge, so f is a real face that never mentions s.e.
    zq_meshface* f = mesh_face(other, 0, other, 0, other, 0);
    s.e->face = (zq_meshface**)zq_al_mem(2 * (int)sizeof(zq_meshface*));
    s.e->face[0] = f;
    s.e->face[1] = nullptr;
    s.e->facecnt = 1;
    EXPECT_EQ(zq_check(s.ob()), 16);
    // A vertex in the face slot is caught by its class (15), ahead of the question whether it
    // holds the edge (16).
    s.e->face[0] = (zq_meshface*)s.v0;
    EXPECT_EQ(zq_check(s.ob()), 15);
    // Arrays and face are released by hand and the counts zeroed, so that deleting the vertices
    // later finds edges without faces.
    zq_dal(&s.e->face, 2 * (int)sizeof(zq_meshface*));
    s.e->facecnt = 0;
    zq_dal(&other->face, 4 * (int)sizeof(zq_meshface*));
    other->facecnt = 0;
    zq_dal(&f, sizeof(zq_meshface));
}

TEST_F(ZqMeshEdge, CompareAndCopy)
{
    Segment a(0, 0, 0, 1, 0, 0), b(0, 0, 0, 1, 0, 0);
    EXPECT_EQ(zq_compare(a.ob(), b.ob()), 0);
    b.v1->coord[2] = 1;
    EXPECT_EQ(zq_compare(a.ob(), b.ob()), 502);
    b.v1->coord[2] = 0;
    // Both flags are set, so only the tangent values differ and the answer is 511.
    a.e->tangent0 = b.e->tangent0 = 1;
    a.e->tangent[0][1] = 1;
    EXPECT_EQ(zq_compare(a.ob(), b.ob()), 511);
    // The tangents still differ, but radial is compared earlier, so 505 is reported instead of
    // 511.
    a.e->radial = 1;
    EXPECT_EQ(zq_compare(a.ob(), b.ob()), 505);

    // A copied edge keeps its own values but no vertices, and forms a ring of one. No vertex owns
    // it, so it is deleted here.
    zq_meshedge* c = (zq_meshedge*)zq_copy(a.ob());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->vertex[0], nullptr);
    EXPECT_EQ(c->radial, 1u);
    EXPECT_EQ(c->tangent[0][1], 1.0);
    EXPECT_EQ(c->next, c);
    zq_delete_var(&c);
}

int shown_points;
double o_meshedge_shown[16];
int o_meshedge_show(int count, double* points)
{
    shown_points = count;
    // Four doubles per point; the copy stops at 16, so the buffer holds at most four points while
    // shown_points keeps the full count.
    for (int i = 0; i < 4 * count && i < 16; ++i)
        o_meshedge_shown[i] = points[i];
    return 0;
}

TEST_F(ZqMeshEdge, PrintAndDisplay)
{
    Segment s(0, 0, 0, 3, 0, 0);
    s.v0->label = 1;
    s.v1->label = 2;
    s.e->label = 4;
    s.e->tangent1 = 1;
    s.e->tangent[1][0] = -1.5;
    s.e->at_end0 = 1;
    char address[40];
    // The printed pointer changes from run to run, so the expected text is built around the same
    // %p output.
    snprintf(address, sizeof address, "%p", (void*)s.e);
    {
        PrintCapture capture;
        zq_print(s.ob(), 1);
        EXPECT_EQ(PrintCapture::text(), std::string("CLASS: ZQ_MESHEDGE\nedge label:      4  pointer: ") + address +
                                            "\n"
                                            "  v1  to  v2\n"
                                            "  at_end0 = 1: (start of one parameter object)\n"
                                            "  tangent1: -1.5 0 0\n"
                                            "  0 faces in edge's ->face[] array.\n");
    }
    zq_display_callback = o_meshedge_show;
    EXPECT_EQ(zq_display(s.ob()), 0);
    // With only tangent1 set the edge is drawn as a straight line of two points; index 4 is the
    // second point's x and index 7 its fourth coordinate.
    EXPECT_EQ(shown_points, 2);
    EXPECT_EQ(o_meshedge_shown[4], 3.0);
    EXPECT_EQ(o_meshedge_shown[7], 1.0);
    s.e->tangent0 = 1;
    s.e->tangent[0][0] = 1.5;
    EXPECT_EQ(zq_display(s.ob()), 0);
    EXPECT_EQ(shown_points, 4);
    // With both tangents set, four points come out, the inner ones a third of a tangent from the
    // ends: 0 + 1.5 / 3 = 0.5 and 3 - 1.5 / 3 = 2.5.
    EXPECT_EQ(o_meshedge_shown[4], 0.5);
    EXPECT_EQ(o_meshedge_shown[8], 2.5);
    // The callback is global and would otherwise stay in place for later tests.
    zq_display_callback = nullptr;
}

TEST_F(ZqMeshEdge, StoredBody)
{
    zq_meshedge* e = (zq_meshedge*)zq_create(ZQ_MESHEDGE_ID);
    e->label = -3;
    std::string bytes = zq_test_write((zq_ob*)e);
    // The name with its zero byte is followed by three big-endian 32-bit values: the label (-3 is
    // FFFFFFFD), then the flags of tangent0 and tangent1.
    EXPECT_EQ(hex(bytes), hex(std::string("ZQ_MESHEDGE\0", 12)) + "FFFFFFFD0000000000000000");
    e->tangent1 = 1;
    e->tangent[1][2] = 2.0;
    bytes = zq_test_write((zq_ob*)e);
    // Only a flagged tangent is written, adding three doubles, or 24 bytes, to the 12 bytes of
    // label and flags.
    ASSERT_EQ(bytes.size(), 12u + 12 + 24);
    zq_meshedge* back = (zq_meshedge*)zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->label, -3);
    EXPECT_EQ(back->tangent1, 1u);
    EXPECT_EQ(back->tangent[1][2], 2.0);
    EXPECT_EQ(back->tangent0, 0u);
    zq_delete_var(&back);

    std::string bad = bytes;
    // Byte 19 is the low byte of the flag that starts at 16, after 12 bytes of name and 4 of
    // label. A value other than 0 or 1 fails the read.
    bad[19] = 2;  // tangent0 flag
    EXPECT_EQ(zq_test_read(bad), nullptr);
    EXPECT_EQ(zq_test_read(bytes.substr(0, bytes.size() - 1)), nullptr);
    zq_delete_var(&e);
}

}  // namespace
