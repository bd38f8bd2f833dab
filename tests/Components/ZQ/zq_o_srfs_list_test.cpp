/*
 * Checks a list of surfaces through the generic object calls: count, index, check, size, compare,
 * write and read. Each test starts from list_of, which gives every surface a lift equal to its
 * position, so no two entries are alike. Damage is done by hand in the list's fields, and zq_check
 * or zq_compare must then answer with one particular code. The stream tests take the written bytes
 * apart or build them by hand.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_o_srfs_list.h"
#include "Components/ZQ/src/zq_srf.h"

namespace {

using ZqSrfsList = ZqTest;

// Numbers the nodes row by row with x running fastest: nodes 0 to 3 get (0, 0), (1, 0), (0, 1) and
// (1, 1), each 0.1 higher than the one before. With lift 1, node 3 has z = 1.3.
zq_surface* o_srfs_list_patch(double lift)
{
    zq_surface* s = zq_bld_srf(3, 0, 1, 1, 1, 1, 0, 0, 0, 0);
    zq_set_srf_sim_knu(s);
    zq_set_srf_sim_knv(s);
    int k = 0;
    for (zq_snode* r = s->node0; r; r = r->vnext)
        for (zq_snode* n = r; n; n = n->unext, ++k) {
            n->Pw[0] = k % 2;
            n->Pw[1] = k / 2;
            n->Pw[2] = lift + 0.1 * k;
        }
    return s;
}

zq_srfs_list* list_of(int n)
{
    zq_srfs_list* l = (zq_srfs_list*)zq_create(ZQ_SRFS_LIST_ID);
    for (int i = 0; i < n; ++i)
        zq_srfl_app_srf(l, o_srfs_list_patch(i));
    return l;
}

TEST_F(ZqSrfsList, EmptyList)
{
    zq_srfs_list* l = list_of(0);
    EXPECT_EQ(zq_check((zq_ob*)l), 0);
    EXPECT_EQ(zq_count((zq_ob*)l), 0);
    EXPECT_EQ(zq_dim((zq_ob*)l), 0);
    double min[3], max[3];
    EXPECT_EQ(zq_box_get((zq_ob*)l, min, max), -1);
    std::string bytes = zq_test_write((zq_ob*)l);
    // 17 bytes: the 12 letters of the class name, their terminator and one zero flag word that
    // ends the entries.
    EXPECT_EQ(hex(bytes), hex(std::string("ZQ_SRFS_LIST") + '\0' + std::string(4, '\0')));
    zq_srfs_list* back = (zq_srfs_list*)zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->n, 0);
    EXPECT_EQ(back->srfs0, nullptr);
    zq_delete_var(&back);
    zq_delete_var(&l);
}

TEST_F(ZqSrfsList, IndexWrapsAndAppendSetsCurrent)
{
    zq_srfs_list* l = list_of(3);
    EXPECT_EQ(l->srfs, l->srfs0);
    zq_surface* third = l->srfs0->next->next->srf;
    EXPECT_EQ(zq_index((zq_ob*)l, -1), (zq_ob*)third);
    // The index is taken modulo the count: with three entries both 5 and -1 reduce to 2, the last
    // surface.
    EXPECT_EQ(zq_index((zq_ob*)l, 5), (zq_ob*)third);
    EXPECT_EQ(zq_index((zq_ob*)l, 0), (zq_ob*)l->srfs0->srf);
    zq_delete_var(&l);
}

TEST_F(ZqSrfsList, CheckFindsBrokenLists)
{
    zq_srfs_list* a = list_of(2);
    zq_srfs_list* b = list_of(1);
    EXPECT_EQ(zq_check((zq_ob*)a), 0);
    a->srfs = b->srfs0;
    EXPECT_EQ(zq_check((zq_ob*)a), 9);
    a->n = 3;
    EXPECT_EQ(zq_check((zq_ob*)a), 9);  // a foreign current entry before a short chain
    a->srfs = NULL;
    EXPECT_EQ(zq_check((zq_ob*)a), 5);
    a->n = 1;
    EXPECT_EQ(zq_check((zq_ob*)a), 8);
    a->n = -1;
    EXPECT_EQ(zq_check((zq_ob*)a), 2);
    a->n = 2;
    a->srfs0->srf->mu = 0;
    EXPECT_EQ(zq_check((zq_ob*)a), 6);
    a->srfs0->srf->mu = 1;
    // The current entry is still NULL here, so a list without one passes once n and mu are right
    // again.
    EXPECT_EQ(zq_check((zq_ob*)a), 0);
    zq_delete_var(&b);
    zq_delete_var(&a);
}

TEST_F(ZqSrfsList, MemsizeCountsFourBytesPerEntry)
{
    zq_srfs_list* l = list_of(2);
    const int members = zq_size((zq_ob*)l->srfs0->srf) + zq_size((zq_ob*)l->srfs0->next->srf);
    EXPECT_EQ(zq_size((zq_ob*)l), (int)sizeof(zq_srfs_list) + members + 2 * 4);
    zq_delete_var(&l);
}

TEST_F(ZqSrfsList, WrittenListReadsBackEqual)
{
    zq_srfs_list* l = list_of(3);
    zq_srfs_list* back = (zq_srfs_list*)zq_test_read(zq_test_write((zq_ob*)l));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->n, 3);
    EXPECT_EQ(zq_compare((zq_ob*)l, (zq_ob*)back), 0);
    // The second surface was built with lift 1, so this height goes from 1 to 9.
    back->srfs0->next->srf->node0->Pw[2] = 9;
    EXPECT_EQ(zq_compare((zq_ob*)l, (zq_ob*)back), 502);
    zq_delete_var(&back);
    zq_delete_var(&l);
}

TEST_F(ZqSrfsList, ReadRejectsBadStreams)
{
    zq_srfs_list* l = list_of(2);
    const std::string good = zq_test_write((zq_ob*)l);
    zq_delete_var(&l);
    // Runs from the empty string up to a stream that lacks just its last byte.
    for (size_t len = 0; len < good.size(); ++len)
        EXPECT_EQ(zq_test_read(good.substr(0, len)), nullptr) << len;
    // The explicit length is needed because the literal starts with zero bytes, at which a plain
    // conversion would stop.
    std::string flag2 = std::string("ZQ_SRFS_LIST") + '\0' + std::string("\0\0\0\2", 4);
    EXPECT_EQ(zq_test_read(flag2), nullptr);
    // An entry that is not a surface.
    zq_ob* list = zq_create(ZQ_LIST_ID);
    std::string other =
        std::string("ZQ_SRFS_LIST") + '\0' + std::string("\0\0\0\1", 4) + zq_test_write(list) + std::string(4, '\0');
    zq_delete(&list);
    EXPECT_EQ(zq_test_read(other), nullptr);
}

TEST_F(ZqSrfsList, DISABLED_WriteTheFuzzSeed)
{
    zq_srfs_list* l = list_of(2);
    zq_test_write_seed("seed-surface-list", (zq_ob*)l);
    zq_delete_var(&l);
}

}  // namespace
