/*
 * Builds a two-triangle mesh by hand and runs it through the class's whole life: creating,
 * checking, comparing, copying, writing, reading, boxing, printing and deleting. Square supplies
 * the sound mesh, and a test then spoils one link, count or byte and expects a particular code or
 * a refused read. The records are cross-linked in rings, so expect_same_mesh numbers both meshes
 * first and compares numbers instead of pointers. The stream tests patch a good byte string at
 * fixed offsets, which therefore have to follow any change of the stored layout. Two tests replace
 * process-wide hooks, the surface domain method and the allocator, and put them back.
 */
#include "Components/ZQ/src/zq_o_tss_mesh.h"

#include "Components/ZQ/src/zq_box.h"

#include "zq_test_support.h"

#include <climits>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// The unit square split along its diagonal: polygon 0 runs 0 -> 1 -> 2,
// polygon 1 runs 0 -> 2 -> 3 (vertices counter-clockwise from the
// origin); edges 2 (2 -> 0) and 3 (0 -> 2) are twins, the rest lie on the
// boundary. Every end's (u, v) is its vertex's (x, y) on obj.
struct Square {
    // Owns the records below, which were fetched from it. There is no destructor, so a test calls
    // free() itself, and the p, e and v pointers must not be used after that.
    zq_tss_mesh* m;
    zq_tss_poly* p[2];
    zq_tss_edge* e[6];
    zq_tss_vert* v[4];

    // A test passes obj to give every edge end a surface to be checked against, and mesh to choose
    // the pool's block sizes. Without them the ends lie on no object and the mesh comes from
    // zq_create.
    explicit Square(zq_ob* obj = nullptr, zq_tss_mesh* mesh = nullptr)
    {
        m = mesh ? mesh : (zq_tss_mesh*)zq_create(ZQ_TSS_MESH_ID);
        // The highest of the polygon levels set below, which are 1 and 2.
        m->level = 2;
        static const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i] = zq_tss_fetch_vert(m);
            v[i]->P[0] = xy[i][0];
            v[i]->P[1] = xy[i][1];
            // Heights 0, 0.5, 1 and 1.5 set the vertices apart in z, so the box test expects 1.5
            // as its largest z.
            v[i]->P[2] = 0.5 * i;
            zq_tss_mesh_add_vert(m, v[i]);
        }
        static const int ends[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 2}, {2, 3}, {3, 0}};
        for (int i = 0; i < 6; ++i) {
            e[i] = zq_tss_fetch_edge(m);
            e[i]->start = v[ends[i][0]];
            e[i]->end = v[ends[i][1]];
            // Only the two diagonal edges lie inside the square.
            e[i]->boundary = i != 2 && i != 3;
            for (int k = 0; k < 2; ++k) {
                const double* uv = xy[ends[i][k]];
                // s and t have no geometric meaning here. They differ from edge to edge and from
                // end to end, so a value that lands in the wrong slot on reading shows up.
                e[i]->ends[k] = zq_tss_end{obj, uv[0], uv[1], 0.25 * i, 0.5 * k};
            }
            zq_tss_mesh_add_edge(m, e[i]);
        }
        for (int j = 0; j < 2; ++j) {
            p[j] = zq_tss_fetch_poly(m);
            p[j]->level = j + 1;
            p[j]->nedge = 3;
            // Edges 0 to 2 belong to polygon 0 and edges 3 to 5 to polygon 1. The index 3 * j + k
            // relies on this grouping.
            p[j]->edge = e[3 * j];
            for (int k = 0; k < 3; ++k) {
                zq_tss_edge* x = e[3 * j + k];
                x->owner = p[j];
                // Adding 1 or 2 modulo 3 steps forwards or backwards in the triangle. For j = 1, k
                // = 0, edge 3 gets edge 4 as next and edge 5 as previous.
                x->pnext = e[3 * j + (k + 1) % 3];
                x->pprev = e[3 * j + (k + 2) % 3];
            }
            zq_tss_mesh_add_poly(m, p[j]);
        }
        e[2]->twin = e[3];
        e[3]->twin = e[2];
        // A vertex must name an edge that touches it. Each of these starts at its vertex, for
        // example edge 4, which runs 2 -> 3, for vertex 2.
        v[0]->edge = e[0];
        v[1]->edge = e[1];
        v[2]->edge = e[4];
        v[3]->edge = e[5];
    }
    zq_ob* ob() const { return (zq_ob*)m; }
    void free() { zq_delete_var(&m); }
};

// Walks both meshes' rings side by side and expects the same structure,
// levels, flags, parameters and positions.
void expect_same_mesh(zq_tss_mesh* a, zq_tss_mesh* b)
{
    // Equal counts are needed before the walks below, which step through b's rings as often as a's
    // counts say. A failure here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(zq_compare((zq_ob*)a, (zq_ob*)b), 0);
    // Gives each record its position in its ring, so that links in two separate meshes can be
    // compared as numbers.
    zq_tss_mesh_number_parts(a);
    zq_tss_mesh_number_parts(b);
    zq_tss_poly *pa = a->poly, *pb = b->poly;
    for (int i = 0; i < a->npoly; ++i, pa = pa->next, pb = pb->next) {
        // The two meshes must not share records.
        EXPECT_NE(pa, pb);
        EXPECT_EQ(pa->level, pb->level);
        EXPECT_EQ(pa->nedge, pb->nedge);
        EXPECT_EQ(pa->edge->number, pb->edge->number);
    }
    zq_tss_edge *ea = a->edge, *eb = b->edge;
    for (int i = 0; i < a->nedge; ++i, ea = ea->next, eb = eb->next) {
        EXPECT_EQ(eb->number, i);
        EXPECT_EQ(ea->pnext->number, eb->pnext->number);
        EXPECT_EQ(ea->pprev->number, eb->pprev->number);
        EXPECT_EQ(ea->owner->number, eb->owner->number);
        EXPECT_EQ(ea->boundary, eb->boundary);
        // A boundary edge has no twin. The -1 stands for that and cannot clash with a ring
        // position, which starts at 0.
        EXPECT_EQ(ea->twin ? ea->twin->number : -1, eb->twin ? eb->twin->number : -1);
        EXPECT_EQ(ea->start->number, eb->start->number);
        EXPECT_EQ(ea->end->number, eb->end->number);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(ea->ends[k].u, eb->ends[k].u);
            EXPECT_EQ(ea->ends[k].v, eb->ends[k].v);
            EXPECT_EQ(ea->ends[k].s, eb->ends[k].s);
            EXPECT_EQ(ea->ends[k].t, eb->ends[k].t);
        }
    }
    zq_tss_vert *va = a->vert, *vb = b->vert;
    for (int i = 0; i < a->nvert; ++i, va = va->next, vb = vb->next) {
        EXPECT_EQ(va->edge->number, vb->edge->number);
        // Compares the bytes, so a coordinate has to survive without any rounding.
        EXPECT_EQ(memcmp(va->P, vb->P, sizeof va->P), 0);
    }
}

// Installs a domain [0, 1]^2 for every surface while alive.
class SurfaceDomainScope {
public:
    // The domain method sits in the class record shared by all surfaces, so the change reaches
    // every surface until the destructor restores the old pointer. With present false the class
    // has no domain method at all. The scope must be alive during each check that depends on it.
    explicit SurfaceDomainScope(bool present)
    {
        rec_ = zq_get_class_record(ZQ_SURFACE_ID);
        old_ = rec_->domain;
        rec_->domain = present ? unit_domain : nullptr;
    }
    ~SurfaceDomainScope() { rec_->domain = old_; }

private:
    static int unit_domain(zq_ob*, double* d)
    {
        // The lower corner comes first, then the upper one, as (u, v) pairs.
        d[0] = d[1] = 0.0;
        d[2] = d[3] = 1.0;
        return 0;
    }
    zq_class_record* rec_;
    int (*old_)(zq_ob*, double*);
};

// Calls the method straight from the class record, so the tests see its own return value, 100
// after failures and 0 for a sound mesh.
int o_tss_mesh_check_debug(zq_ob* obj)
{
    return zq_get_class_record(ZQ_TSS_MESH_ID)->check_debug(obj, 0);
}

class ZqTssMesh : public ZqTest {};

TEST_F(ZqTssMesh, CreateGivesAnEmptyMeshThatChecks)
{
    zq_tss_mesh* m = (zq_tss_mesh*)zq_create(ZQ_TSS_MESH_ID);
    ASSERT_NE(m, nullptr);
    // zq_create takes no block sizes and uses these defaults. zq_tss_fetch_mesh lets the caller
    // choose them.
    EXPECT_EQ(m->pool->npoly, 20);
    EXPECT_EQ(m->pool->nedge, 40);
    EXPECT_EQ(m->pool->nvert, 20);
    EXPECT_EQ(zq_check((zq_ob*)m), 0);
    EXPECT_EQ(zq_dim((zq_ob*)m), 3);
    EXPECT_STREQ(zq_name(ZQ_TSS_MESH_ID), "ZQ_TSS_MESH");
    EXPECT_TRUE(zq_child(ZQ_TSS_MESH_ID, ZQ_GOB_ID));
    zq_delete_var(&m);
    EXPECT_EQ(m, nullptr);
}

TEST_F(ZqTssMesh, BuiltMeshChecks)
{
    Square sq;
    EXPECT_EQ(zq_check(sq.ob()), 0);
    EXPECT_EQ(sq.e[4]->number, 4);  // the check numbers the records
    sq.free();
}

// The codes show the order of the check: polygons, then edges, then vertices. A case may break
// several rules at once, and the expected code is the one met first. When a case is added, trace
// which earlier rule its damage also touches.
TEST_F(ZqTssMesh, CheckNamesTheFirstBrokenRule)
{
    struct Case {
        const char* what;
        std::function<void(Square&)> spoil;
        int expected;
    };
    const Case cases[] = {
        {"polygon ring link", [](Square& s) { s.p[1]->next = nullptr; }, 2},
        {"polygon ring order", [](Square& s) { s.p[1]->prev = s.p[1]; }, 3},
        {"polygon without edges", [](Square& s) { s.p[0]->nedge = 0; }, 4},
        {"edge loop link", [](Square& s) { s.e[1]->pnext = nullptr; }, 5},
        {"edge loop order", [](Square& s) { s.e[1]->pprev = s.e[1]; }, 6},
        {"owner", [](Square& s) { s.e[4]->owner = s.p[0]; }, 7},
        {"loop closes early", [](Square& s) { s.p[0]->nedge = 4; }, 8},
        {"polygon count", [](Square& s) { s.m->npoly = 1; }, 9},
        {"edge ring link", [](Square& s) { s.e[5]->next = nullptr; }, 10},
        {"edge ring order", [](Square& s) { s.e[5]->prev = s.e[5]; }, 11},
        {"no owner", [](Square& s) { s.e[4]->owner = nullptr, s.m->npoly = 0; }, 12},
        {"twin", [](Square& s) { s.e[3]->twin = s.e[0]; }, 13},
        {"twin vertices", [](Square& s) { std::swap(s.e[3]->start, s.e[3]->end); }, 14},
        {"edges meet", [](Square& s) { s.e[4]->end = s.v[1]; }, 15},
        {"vertex ring order", [](Square& s) { s.v[2]->prev = s.v[2]; }, 23},
        {"vertex without edge", [](Square& s) { s.v[3]->edge = nullptr; }, 24},
        {"vertex not on its edge", [](Square& s) { s.v[3]->edge = s.e[0]; }, 25},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh square, so damage does not add up.
        Square sq;
        c.spoil(sq);
        EXPECT_EQ(zq_check(sq.ob()), c.expected) << c.what;
        EXPECT_EQ(zq_tss_mesh_check_topology(sq.m), c.expected) << c.what;
        EXPECT_EQ(zq_test_write(sq.ob()), "") << c.what;  // nothing unsound is written
        // The mesh is deleted as spoiled, so deletion has to cope with broken rings and wrong
        // counts.
        sq.free();
    }
}

TEST_F(ZqTssMesh, ALoopWalkedTwiceChecksButIsNotWritten)
{
    Square sq;
    // Six steps round a loop of three edges end at the start again, so the closing rule holds. The
    // polygons now claim 6 + 3 = 9 edges while the mesh has 6, and a stream whose loops add up to
    // more than its edges is one the reader refuses.
    sq.p[0]->nedge = 6;
    EXPECT_EQ(zq_check(sq.ob()), 0);
    EXPECT_EQ(zq_test_write(sq.ob()), "");
    sq.free();
}

TEST_F(ZqTssMesh, UnreadableBlockSizesAreNotWritten)
{
    Square sq;
    // The reader refuses a block size of 0, so writing it would give bytes that cannot be read
    // back.
    sq.m->pool->nvert = 0;
    EXPECT_EQ(zq_test_write(sq.ob()), "");
    sq.free();
}

TEST_F(ZqTssMesh, CheckDebugPrintsEveryFailure)
{
    Square sq;
    sq.v[3]->edge = nullptr;
    // zq_check would stop at this polygon with 4. The debug check has to go on to the vertices and
    // report 24 as well.
    sq.p[0]->nedge = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(o_tss_mesh_check_debug(sq.ob()), 100);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("4: Polygon has no edges"), std::string::npos) << out;
    EXPECT_NE(out.find("24: Vertex has no incident edges"), std::string::npos) << out;
    // Undoing both changes must bring the result back to 0, which shows that the two faults were
    // the only ones.
    sq.p[0]->nedge = 3;
    sq.v[3]->edge = sq.e[5];
    EXPECT_EQ(o_tss_mesh_check_debug(sq.ob()), 0);
    sq.free();
}

TEST_F(ZqTssMesh, EndParametersMustLieInTheSurfaceDomain)
{
    // Only the id is set, which is enough because the check reaches the surface through its
    // class's domain method.
    zq_ob surface = {ZQ_SURFACE_ID};
    SurfaceDomainScope domain(true);
    Square sq(&surface);
    EXPECT_EQ(zq_check(sq.ob()), 0);

    // An overshoot of 1e-11 is accepted and one of 1e-6 is not, so the check allows a small
    // tolerance between the two.
    sq.e[4]->ends[0].u = 1.0 + 1e-11;
    EXPECT_EQ(zq_check(sq.ob()), 0);

    sq.e[4]->ends[0].u = 1.0 + 1e-6;
    testing::internal::CaptureStdout();
    EXPECT_EQ(zq_check(sq.ob()), 21);
    std::string out = testing::internal::GetCapturedStdout();
    // The rejected u is 1.000001, which the short number format prints as 1. The point therefore
    // looks as if it lay on the corner of the domain.
    EXPECT_EQ(out, "Object: ZQ_SURFACE\nParameters: 2\nDomain: (0, 0) to (1, 1)\n"
                   "Point:  (1, 1)\n");
    // The parameters are not stored, so the topology alone decides.
    EXPECT_EQ(zq_tss_mesh_check_topology(sq.m), 0);
    EXPECT_NE(zq_test_write(sq.ob()), "");
    sq.free();
}

TEST_F(ZqTssMesh, AnEndOnASurfaceWithoutDomainFails)
{
    zq_ob surface = {ZQ_SURFACE_ID};
    SurfaceDomainScope domain(false);
    Square sq(&surface);
    // An end that names a surface needs a domain to be checked against. Having none is a failure
    // of its own, 20, and not a pass.
    EXPECT_EQ(zq_check(sq.ob()), 20);
    sq.free();
}

// Each difference stays in place while the next is added, so the falling codes show the order of
// precedence: polygon count, edge count, vertex count, then level. Codes are the class's own
// numbers 1 to 4 plus 500.
TEST_F(ZqTssMesh, CompareLooksAtCountsAndLevelOnly)
{
    Square a;
    Square b;
    // Positions and polygon levels do not count, so these two changes must leave the meshes equal.
    b.v[0]->P[0] = 7.0;
    b.p[0]->level = 9;
    EXPECT_EQ(zq_compare(a.ob(), b.ob()), 0);
    b.m->level = 3;
    EXPECT_EQ(zq_compare(a.ob(), b.ob()), 504);
    b.m->nvert = 3;
    EXPECT_EQ(zq_compare(a.ob(), b.ob()), 503);
    b.m->nedge = 5;
    EXPECT_EQ(zq_compare(a.ob(), b.ob()), 502);
    b.m->npoly = 1;
    EXPECT_EQ(zq_compare(a.ob(), b.ob()), 501);
    EXPECT_STREQ(zq_message(a.ob(), 504), "4: Meshes have different maximum subdivision levels");
    b.m->npoly = 2, b.m->nedge = 6, b.m->nvert = 4;
    a.free();
    b.free();
}

TEST_F(ZqTssMesh, CopyIsAnEmptyMeshWithTheSourcesBlockSizes)
{
    // Three different sizes, none of them a default, so a swapped or forgotten size is noticed.
    // Six edges at 5 to a block also make the pool use a second edge block.
    Square sq(nullptr, zq_tss_fetch_mesh(3, 5, 7));
    zq_tss_mesh* c = (zq_tss_mesh*)zq_copy(sq.ob());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->npoly, 0);
    EXPECT_EQ(c->nedge, 0);
    EXPECT_EQ(c->nvert, 0);
    EXPECT_EQ(c->level, 0);
    EXPECT_EQ(c->poly, nullptr);
    EXPECT_EQ(c->vert, nullptr);
    EXPECT_EQ(c->pool->npoly, 3);
    EXPECT_EQ(c->pool->nedge, 5);
    EXPECT_EQ(c->pool->nvert, 7);
    // The sizes are copied but no block is allocated before the first fetch.
    EXPECT_EQ(c->pool->polys, nullptr);
    zq_delete_var(&c);
    EXPECT_EQ(zq_check(sq.ob()), 0);
    sq.free();
}

TEST_F(ZqTssMesh, WrittenMeshReadsBack)
{
    Square sq(nullptr, zq_tss_fetch_mesh(3, 5, 7));
    std::string bytes = zq_test_write(sq.ob());
    ASSERT_NE(bytes, "");
    // Name, 4 + 2 x 3 + 6 x 5 + 4 ints and 6 x 8 + 4 x 3 doubles, 3 sizes.
    EXPECT_EQ(bytes.size(), sizeof "ZQ_TSS_MESH" + 4 * (4 + 6 + 30 + 4 + 3) + 8 * (48 + 12));
    zq_tss_mesh* r = (zq_tss_mesh*)zq_test_read(bytes);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(zq_check((zq_ob*)r), 0);
    expect_same_mesh(sq.m, r);
    EXPECT_EQ(r->edge->ends[0].obj, nullptr);
    // Writing the mesh that was read must give identical bytes, which also covers stored fields
    // that expect_same_mesh does not look at.
    EXPECT_EQ(zq_test_write((zq_ob*)r), bytes);
    // Later fetches use the stored block sizes.
    EXPECT_EQ(r->pool->npoly, 3);
    EXPECT_EQ(r->pool->nedge, 5);
    EXPECT_EQ(r->pool->nvert, 7);
    zq_tss_poly* extra = zq_tss_fetch_poly(r);
    // The new polygon is the first record of the last block, so the two polygons that were read
    // left no room for it in theirs. The block opened for it has the stored capacity of 3.
    EXPECT_EQ(r->pool->polys->prev->records, extra);
    EXPECT_EQ(r->pool->polys->prev->capacity, 3);
    zq_delete_var(&r);
    sq.free();
}

TEST_F(ZqTssMesh, EmptyMeshReadsBack)
{
    zq_ob* m = zq_create(ZQ_TSS_MESH_ID);
    zq_ob* r = zq_test_read(zq_test_write(m));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(zq_compare(m, r), 0);
    zq_delete(&r);
    zq_delete(&m);
}

// Offsets of the body's fields in the square's stream.
enum {
    // Includes the closing zero, 12 bytes in all. Four ints follow: the polygon, edge and vertex
    // counts and the mesh level.
    NAME = sizeof "ZQ_TSS_MESH",
    POLYS = NAME + 16,
    // A polygon takes three ints: its level, its edge count at +4 and its first edge at +8.
    EDGES = POLYS + 2 * 12,
    // Five ints, then u, v, s and t for both ends as doubles, 84 bytes. Among the ints, next in
    // polygon is at +0, twin at +8, start at +12 and end at +16.
    EDGE_SIZE = 5 * 4 + 8 * 8,
    VERTS = EDGES + 6 * EDGE_SIZE,
    // A vertex is one int, its edge, and three doubles. The three block sizes close the body at
    // offset 668.
    SIZES = VERTS + 4 * (4 + 24),
};

// Returns a copy with value stored at offset at, highest byte first as in the stream: 258 becomes
// 00 00 01 02. The cast to unsigned turns -1 into four ff bytes.
std::string with_int(std::string bytes, int at, int value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (char)((unsigned)value >> (24 - 8 * i));
    return bytes;
}

TEST_F(ZqTssMesh, BadBodiesFailToRead)
{
    Square sq;
    const std::string good = zq_test_write(sq.ob());
    sq.free();
    ASSERT_EQ(good.size(), (size_t)SIZES + 12);
    // Changes a block size from 20 to 4, which is still valid, and expects the read to succeed. If
    // the offsets were wrong, the cases below could fail for other reasons and prove nothing.
    zq_ob* fine = zq_test_read(with_int(good, SIZES, 4));
    ASSERT_NE(fine, nullptr) << "the offsets are off";
    zq_delete(&fine);

    // Cuts the stream at each length from the bare name to one byte short of the end, so no field
    // may be taken for granted.
    for (size_t n = NAME; n < good.size(); ++n)
        EXPECT_EQ(zq_test_read(good.substr(0, n)), nullptr) << n;

    struct Case {
        const char* what;
        int at;
        int value;
    };
    // The first cases break a limit that can be seen from the counts alone. The last few hold
    // values within their ranges and fail only because the records no longer fit together. For
    // example, 1 at VERTS ties vertex 0 to edge 1, which runs 1 -> 2.
    const Case cases[] = {
        {"negative polygon count", NAME, -1},
        {"more polygons than the stream holds", NAME, INT_MAX},
        {"more edges than the stream holds", NAME + 4, INT_MAX},
        {"more vertices than the stream holds", NAME + 8, INT_MAX},
        {"polygon loop longer than the edges", POLYS + 4, 7},
        {"loops longer than the edges together", POLYS + 12 + 4, 4},
        {"negative loop", POLYS + 4, -3},
        {"first edge out of range", POLYS + 8, 6},
        {"next in polygon out of range", EDGES, 6},
        {"next in polygon negative", EDGES, -1},
        {"twin out of range", EDGES + 8, 7},
        {"start vertex out of range", EDGES + 12, 4},
        {"end vertex negative", EDGES + 16, -1},
        {"vertex edge out of range", VERTS, 6},
        {"polygon block size 0", SIZES, 0},
        {"edge block size too large", SIZES + 4, ZQ_TSS_BLOCK_MAX + 1},
        {"loop that does not close", EDGES, 0},
        {"twin that does not answer", EDGES + 8, 2},
        {"vertex off its edge", VERTS, 1},
        {"polygon count off", NAME, 1},
    };
    for (const Case& c : cases) {
        zq_ob* r = zq_test_read(with_int(good, c.at, c.value));
        EXPECT_EQ(r, nullptr) << c.what;
        // Does nothing for the expected null, and frees the mesh if a bad body was read after all.
        zq_delete(&r);
    }
}

// Claims 2^30 edges and vertices but supplies 200 edges' worth of bytes, 16800 in all. The largest
// single request must stay under 64 KB, so memory has to grow with the data that arrives and not
// with the claimed counts.
TEST_F(ZqTssMesh, HugeCountsAllocateOnlyWhatArrives)
{
    // The hook is a plain function pointer, so the lambda can capture nothing and needs a static
    // to report through. Clearing it below keeps a repeated run from starting with an old value.
    static int largest;
    largest = 0;
    void* (*old)(int) = zq_al_mem;
    zq_al_mem = [](int size) {
        largest = size > largest ? size : largest;
        return zq_al_mem_default(size);
    };
    std::string bytes = std::string("ZQ_TSS_MESH", NAME);
    bytes += std::string(16, '\0');
    bytes = with_int(with_int(with_int(bytes, NAME, 0), NAME + 4, 1 << 30), NAME + 8, 1 << 30);
    bytes += std::string(200 * EDGE_SIZE, '\0');
    EXPECT_EQ(zq_test_read(bytes), nullptr);
    // The hook goes back before the result is judged, so later tests allocate normally.
    zq_al_mem = old;
    EXPECT_LT(largest, 64 * 1024);
}

// All four moves answer -1 and leave the vertices alone. Vertex 2 starts at x = 1, and the scaling
// by 2 about the origin would have made it 2.
TEST_F(ZqTssMesh, MovesAreRefused)
{
    Square sq;
    double P[3] = {0, 0, 0}, N[3] = {0, 0, 1};
    double r0[4] = {1, 0, 0, 0}, r1[4] = {0, 1, 0, 0}, r2[4] = {0, 0, 1, 0}, r3[4] = {0, 0, 0, 1};
    double* rows[4] = {r0, r1, r2, r3};
    EXPECT_EQ(zq_mirror(sq.ob(), P, N), -1);
    EXPECT_EQ(zq_scale(sq.ob(), P, 2.0), -1);
    EXPECT_EQ(zq_transform(sq.ob(), rows), -1);
    EXPECT_EQ(zq_translate(sq.ob(), N), -1);
    EXPECT_EQ(sq.v[2]->P[0], 1.0);
    sq.free();
}

TEST_F(ZqTssMesh, BoxCoversTheVerticesUntilDeleted)
{
    zq_ob* empty = zq_create(ZQ_TSS_MESH_ID);
    zq_mmbox* b = zq_box(empty);
    ASSERT_NE(b, nullptr);
    // An empty mesh still gets a box object, but one marked as not valid, since there is no point
    // to cover.
    EXPECT_FALSE(zq_q_box_valid(b));
    zq_delete(&empty);

    Square sq;
    double min[3], max[3];
    ASSERT_EQ(zq_box_get(sq.ob(), min, max), 0);
    EXPECT_EQ(min[0], 0.0);
    EXPECT_EQ(max[1], 1.0);
    EXPECT_EQ(max[2], 1.5);
    // Moving a vertex directly does not refresh the cached box. Code that edits positions has to
    // call zq_boxdel before it asks for the box again.
    sq.v[3]->P[2] = 4.0;
    ASSERT_EQ(zq_box_get(sq.ob(), nullptr, max), 0);
    EXPECT_EQ(max[2], 1.5);  // cached
    EXPECT_EQ(zq_boxdel(sq.ob()), 0);
    ASSERT_EQ(zq_box_get(sq.ob(), nullptr, max), 0);
    EXPECT_EQ(max[2], 4.0);

    double lo[3] = {-1, -2, -3}, hi[3] = {5, 6, 7};
    // A box set by hand replaces the computed one, even though it does not match the vertices.
    EXPECT_EQ(zq_box_set(sq.ob(), lo, hi), 0);
    ASSERT_EQ(zq_box_get(sq.ob(), min, max), 0);
    EXPECT_EQ(min[1], -2.0);
    EXPECT_EQ(max[2], 7.0);
    sq.free();
}

TEST_F(ZqTssMesh, PrintListsTheRecordsAboveLevelOne)
{
    // Level 1 prints the summary, and level 2 adds the records. The links appear as ring
    // positions, and a missing twin appears as NULL.
    Square sq;
    PrintCapture one;
    EXPECT_EQ(zq_print(sq.ob(), 1), 0);
    EXPECT_EQ(PrintCapture::text(), "CLASS: ZQ_TSS_MESH\nNumber of polygons:        2\nNumber of edges:           6\n"
                                    "Number of vertices:        4\nMaximum subdivision level: 2\n");
    PrintCapture two;
    EXPECT_EQ(zq_print(sq.ob(), 2), 0);
    const std::string& t = PrintCapture::text();
    EXPECT_NE(t.find("Polygon 1:\n   Subdivision level:  2\n   Number of edges:    3\n"
                     "   Edges:              3 4 5\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("Edge 3:\n   Next in polygon:     4\n   Previous in polygon: 5\n   Along boundary:      no\n"
                     "   Owner polygon:       1\n   Twin edge:           2\n"
                     "   Start vertex:        0 (0, 0)\n   End vertex:          2 (1, 1)\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("Edge 0:\n   Next in polygon:     1\n   Previous in polygon: 2\n   Along boundary:      yes\n"
                     "   Owner polygon:       0\n   Twin edge:           NULL\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("Vertex 3:\n   First incident edge: 5\n   Position:            (0, 1, 1.5)\n"), std::string::npos)
        << t;
    sq.free();
}

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for, because it
// writes a file and checks nothing.
TEST_F(ZqTssMesh, DISABLED_WriteTheFuzzSeed)
{
    Square sq;
    zq_test_write_seed("seed-tss-mesh", sq.ob());
    sq.free();
}

}  // namespace
