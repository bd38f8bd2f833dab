/*
 * Checks that single-span splines, patches and bounding boxes go back to pools and come out again
 * reset. The tests take an object, return it, take another and look at its pointer or its box: a
 * freshly built piece has a null box, while a pooled one carries an empty box. The pools outlive a
 * single test, so the fixture empties them before and after each one, and the lock hooks must be
 * set for anything to be pooled.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"

namespace {

// Every test starts and ends with empty pools, whatever other suites left.
class ZqBezPool : public ZqTest {
protected:
    void SetUp() override
    {
        ZqTest::SetUp();
        empty_pools();
    }
    void TearDown() override { empty_pools(); }

    static void empty_pools()
    {
        // WithoutLockNothingIsPooled leaves zq_lock null, so the hooks are put back on the way out
        // as well as on the way in.
        zq_lock = zq_no_locking;
        zq_unlock = zq_no_locking;
        zq_ws_dal_Bez_store();
        zq_ws_dal_biBez_store();
        zq_ws_dal_box_store();
    }
};

TEST_F(ZqBezPool, WithoutLockNothingIsPooled)
{
    zq_lock = nullptr;
    zq_spline* bs = zq_Bez_get(3, 0, 0, 3);
    zq_spline* keep = bs;
    zq_Bez_ret(&bs);
    EXPECT_EQ(bs, nullptr);
    // The address proves nothing here, since the allocator may hand out the freed block again; the
    // null box is what tells a new piece from a pooled one.
    zq_spline* again = zq_Bez_get(3, 0, 0, 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->box, nullptr);  // freshly built
    (void)keep;
    zq_Bez_ret(&again);
}

TEST_F(ZqBezPool, PieceOnUnitDomain)
{
    zq_spline* bs = zq_Bez_get(2, 0, 0, 2);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(*bs->node0->t, 0.0);
    EXPECT_EQ(*bs->noden->t, 1.0);
    EXPECT_EQ(zq_q_bs_msek(bs, 0), 1);
    EXPECT_EQ(zq_q_bs_msek(bs, 1), 1);
    EXPECT_EQ(bs->node, bs->node0);
    zq_Bez_ret(&bs);
    EXPECT_EQ(zq_Bez_get(0, 0, 0, 2), nullptr);
}

TEST_F(ZqBezPool, SameWidthIsReused)
{
    zq_spline* bs = zq_Bez_get(3, 1, 0, 2);  // rational 2-D: 3 doubles a point
    zq_spline* kept = bs;
    zq_cnd* node0 = bs->node0;
    zq_Bez_ret(&bs);
    // Reuse goes by doubles a point, 2 + 1 = 3 + 0, not by dimension, so rat, dim and ctype have
    // to be set anew.
    zq_spline* again = zq_Bez_get(3, 0, 5, 3);  // plain 3-D: 3 doubles too
    EXPECT_EQ(again, kept);
    EXPECT_EQ(again->node0, node0);
    EXPECT_EQ(again->rat, 0);
    EXPECT_EQ(again->dim, 3);
    EXPECT_EQ(again->ctype, 5);
    ASSERT_NE(again->box, nullptr);
    EXPECT_EQ(zq_q_box_valid(again->box), 0);
    EXPECT_EQ(*again->noden->t, 1.0);
    zq_Bez_ret(&again);
}

TEST_F(ZqBezPool, ListsHoldTenPieces)
{
    // All eleven are out before the first is returned, so the list fills from empty, keeps ten,
    // and the second round finds ten boxes and one null.
    zq_spline* pieces[11];
    for (auto& p : pieces)
        p = zq_Bez_get(2, 0, 0, 1);
    for (auto& p : pieces)
        zq_Bez_ret(&p);  // the eleventh is deleted
    zq_spline* again[11];
    int reused = 0;
    for (auto& p : again) {
        p = zq_Bez_get(2, 0, 0, 1);
        if (p->box)
            ++reused;  // pooled pieces come with a box
    }
    EXPECT_EQ(reused, 10);
    for (auto& p : again)
        zq_Bez_ret(&p);

    zq_spline* wide = zq_Bez_get(2, 1, 0, 4);  // 5 doubles a point: not pooled
    zq_spline* kept = wide;
    zq_Bez_ret(&wide);
    zq_spline* next = zq_Bez_get(2, 1, 0, 4);
    EXPECT_EQ(next->box, nullptr);
    (void)kept;
    zq_Bez_ret(&next);
}

TEST_F(ZqBezPool, MultiSpanSplinesAreNotPooled)
{
    // Same degree and width as the piece asked for next, but with 3 spans: if it were pooled, that
    // piece could come out with n = 3.
    zq_spline* bs = zq_bld_bs_kn(2, nullptr, nullptr, 0, 2, 3, 0, 0, 1);
    zq_Bez_ret(&bs);
    zq_spline* piece = zq_Bez_get(2, 0, 0, 2);
    EXPECT_EQ(piece->n, 1);
    EXPECT_EQ(piece->box, nullptr);  // built, not taken from the pool
    zq_Bez_ret(&piece);
}

TEST_F(ZqBezPool, BoxesComeBackEmpty)
{
    zq_mmbox* box = zq_bld_mmbox(3);
    box->min[0] = box->min[1] = 0;
    box->max[0] = box->max[1] = 5;
    // The box goes back holding 0 to 5, so bounds left in it would show as a valid box later.
    zq_ret_box(&box, 3);
    EXPECT_EQ(box, nullptr);
    zq_spline* bs = zq_Bez_get(1, 0, 0, 3);
    zq_Bez_ret(&bs);
    bs = zq_Bez_get(1, 0, 0, 3);  // takes the pooled spline and a pooled box
    ASSERT_NE(bs->box, nullptr);
    EXPECT_EQ(zq_q_box_valid(bs->box), 0);
    zq_Bez_ret(&bs);
}

TEST_F(ZqBezPool, PatchesOnUnitSquareAreReused)
{
    zq_surface* patch = zq_get_bi_Bez(3, 2, 1, 0, 3);  // rational in u: 4 doubles a point
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->mu, 3);
    EXPECT_EQ(patch->mv, 2);
    EXPECT_EQ(patch->ratu, 1);
    EXPECT_EQ(*patch->node0->u, 0.0);
    EXPECT_EQ(*patch->node0->v, 0.0);
    EXPECT_EQ(*patch->noden->u, 1.0);
    EXPECT_EQ(*patch->noden->v, 1.0);
    zq_surface* kept = patch;
    zq_ret_bi_Bez(&patch);
    EXPECT_EQ(patch, nullptr);
    // The width is 3 + 1 doubles either way, so the same patch fits and the rational flag moves
    // from u to v.
    zq_surface* again = zq_get_bi_Bez(3, 2, 0, 1, 3);  // rational in v: 4 doubles too
    EXPECT_EQ(again, kept);
    EXPECT_EQ(again->ratu, 0);
    EXPECT_EQ(again->ratv, 1);
    ASSERT_NE(again->box, nullptr);
    zq_ret_bi_Bez(&again);

    zq_surface* wide = zq_get_bi_Bez(33, 1, 0, 0, 3);  // beyond the pooled degrees
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->box, nullptr);
    zq_ret_bi_Bez(&wide);
    EXPECT_EQ(wide, nullptr);
}

}  // namespace
