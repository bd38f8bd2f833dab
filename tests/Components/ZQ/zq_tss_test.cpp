/*
 * Exercises the tessellation mesh and its pool. A mesh is fetched with three block sizes, which
 * its pool keeps, and a block is allocated once a record of its kind is first fetched. Fetching a
 * record and adding it to the mesh are separate steps. Returning the mesh releases its blocks too,
 * so the tests never free a record singly.
 */
#include "Components/ZQ/src/zq_tss.h"

#include "zq_test_support.h"

namespace {

class ZqTss : public ZqTest {};

TEST_F(ZqTss, FetchedMeshIsEmptyWithItsBlockSizes)
{
    zq_tss_mesh* m = zq_tss_fetch_mesh(3, 5, 7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, ZQ_TSS_MESH_ID);
    EXPECT_EQ(m->npoly + m->nedge + m->nvert + m->level, 0);
    EXPECT_EQ(m->poly, nullptr);
    EXPECT_EQ(m->box, nullptr);
    EXPECT_EQ(m->pool->npoly, 3);
    EXPECT_EQ(m->pool->nedge, 5);
    EXPECT_EQ(m->pool->nvert, 7);
    EXPECT_EQ(m->pool->polys, nullptr);
    zq_tss_return_mesh(&m);
    EXPECT_EQ(m, nullptr);
}

TEST_F(ZqTss, BlockSizesOutsideTheirRangeAreRefused)
{
    // The other two sizes stay at 1, so a refusal can only come from the position that holds the
    // bad value.
    for (int bad : {0, -1, ZQ_TSS_BLOCK_MAX + 1}) {
        EXPECT_EQ(zq_tss_fetch_mesh(bad, 1, 1), nullptr) << bad;
        EXPECT_EQ(zq_tss_fetch_mesh(1, bad, 1), nullptr) << bad;
        EXPECT_EQ(zq_tss_fetch_mesh(1, 1, bad), nullptr) << bad;
    }
}

TEST_F(ZqTss, TheTwentyFirstPolygonOpensASecondBlock)
{
    zq_tss_mesh* m = zq_tss_fetch_mesh(20, 40, 20);
    zq_tss_poly* p[21];
    for (zq_tss_poly*& q : p)
        q = zq_tss_fetch_poly(m);
    // The pool still points at the first block after the second opens. Two blocks form a ring, so
    // next and prev of each lead to the other.
    zq_tss_block* first = m->pool->polys;
    EXPECT_EQ(first->records, p[0]);
    EXPECT_EQ(first->nfree, 0);
    EXPECT_EQ(p[19], (zq_tss_poly*)first->records + 19);
    zq_tss_block* second = first->next;
    ASSERT_NE(second, first);
    EXPECT_EQ(first->prev, second);
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(second->records, p[20]);
    EXPECT_EQ(second->capacity, 20);
    EXPECT_EQ(second->nfree, 19);
    EXPECT_EQ(m->pool->edges, nullptr);
    zq_tss_return_mesh(&m);
}

TEST_F(ZqTss, FetchedRecordsAreFreshAndUncounted)
{
    zq_tss_mesh* m = zq_tss_fetch_mesh(1, 1, 1);
    zq_tss_poly* p = zq_tss_fetch_poly(m);
    zq_tss_edge* e = zq_tss_fetch_edge(m);
    zq_tss_vert* v = zq_tss_fetch_vert(m);
    EXPECT_EQ(m->npoly + m->nedge + m->nvert, 0);
    EXPECT_TRUE(p->next == p && p->prev == p && !p->edge && p->nedge == 0);
    EXPECT_TRUE(e->next == e && e->prev == e && e->pnext == e && e->pprev == e);
    EXPECT_TRUE(!e->owner && !e->twin && !e->start && !e->end && !e->ends[1].obj && e->ends[1].t == 0.0);
    EXPECT_TRUE(v->next == v && v->prev == v && !v->edge && v->P[2] == 0.0);
    EXPECT_EQ(v->w2, -10000000.0);

    // Only adding changes the counts and the head. The vertex is never added, so nvert stays 0,
    // yet its block still goes with the mesh.
    zq_tss_mesh_add_poly(m, p);
    zq_tss_mesh_add_edge(m, e);
    EXPECT_EQ(m->npoly, 1);
    EXPECT_EQ(m->nedge, 1);
    EXPECT_EQ(m->nvert, 0);
    EXPECT_EQ(m->poly, p);
    zq_tss_return_mesh(&m);
}

TEST_F(ZqTss, AddedRecordsFollowTheHeadInOrderAndNumberSo)
{
    zq_tss_mesh* m = zq_tss_fetch_mesh(2, 2, 2);
    zq_tss_vert* v[3];
    for (zq_tss_vert*& x : v) {
        x = zq_tss_fetch_vert(m);
        x->number = 99;
        zq_tss_mesh_add_vert(m, x);
    }
    EXPECT_EQ(m->nvert, 3);
    EXPECT_EQ(m->vert, v[0]);
    EXPECT_EQ(v[0]->next, v[1]);
    EXPECT_EQ(v[1]->next, v[2]);
    EXPECT_EQ(v[2]->next, v[0]);
    EXPECT_EQ(v[0]->prev, v[2]);
    // Numbering follows the ring from the head and overwrites the 99 set above.
    zq_tss_mesh_number_parts(m);
    EXPECT_EQ(v[0]->number, 0);
    EXPECT_EQ(v[1]->number, 1);
    EXPECT_EQ(v[2]->number, 2);
    zq_tss_return_mesh(&m);
}

TEST_F(ZqTss, ReturnFreesEveryBlockAndNothingMore)
{
    AllocCount count;
    zq_tss_mesh* m = zq_tss_fetch_mesh(4, 4, 4);
    zq_tss_return_mesh(&m);
    EXPECT_EQ(AllocCount::allocs(), 2);  // the mesh and its pool record
    EXPECT_EQ(AllocCount::frees(), 2);

    AllocCount again;
    m = zq_tss_fetch_mesh(4, 4, 4);
    // Nine edges at four a block need three blocks (4 + 4 + 1) and the vertex needs one, which
    // gives 2 + 6 + 2 = 10 allocations.
    for (int i = 0; i < 9; ++i)
        zq_tss_fetch_edge(m);
    zq_tss_fetch_vert(m);
    EXPECT_EQ(AllocCount::allocs(), 2 + 3 * 2 + 2);  // a block is its record and its array
    zq_tss_return_mesh(&m);
    EXPECT_EQ(AllocCount::frees(), AllocCount::allocs());
}

}  // namespace
