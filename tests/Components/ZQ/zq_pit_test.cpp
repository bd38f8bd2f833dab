/*
 * Tests the binary tree that halves a curve's parameter interval and keeps a cap for each half,
 * and the routine that empties a header of its segment rings. A node is deleted only if its hold
 * flag is clear and it has no parent, so deletion starts at a root and works downwards. Splitting
 * fills in both children at once and leaves a node alone that already has them. The header test
 * builds rings of different lengths and relies on a leak checker to notice what was not freed.
 */
#include "zq_bs_fixture.h"
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_pit.h"

namespace {

using ZqPit = ZqTest;

TEST_F(ZqPit, BuildCopiesTheCapOverTheDimension)
{
    const zq_cap cap = {{1, 2, 3}, {0, 1, 0}, 4, 0.5, 0.25};
    // In dimension 2 the third components of start and axis are outside the cap's range, so the
    // test does not look at them.
    zq_ss_tr* node = zq_bld_ss_tr(0.25, 0.75, 1, NULL, &cap, 2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->t0, 0.25);
    EXPECT_EQ(node->t1, 0.75);
    EXPECT_EQ(node->hold, 1);
    EXPECT_EQ(node->child1, nullptr);
    EXPECT_EQ(node->child2, nullptr);
    // The node has a cap of its own, so the caller's may be a local variable.
    ASSERT_NE(node->cap, &cap);
    EXPECT_EQ(node->cap->start[1], 2);
    EXPECT_EQ(node->cap->axis[1], 1);
    EXPECT_EQ(node->cap->length, 4);
    EXPECT_EQ(node->cap->radius, 0.5);
    EXPECT_EQ(node->cap->bend, 0.25);
    // The hold flag makes deletion do nothing and keeps the pointer. Once it is cleared, the same
    // call frees the node and sets the pointer to null.
    zq_db_ss_tr(&node);  // held
    ASSERT_NE(node, nullptr);
    node->hold = 0;
    zq_db_ss_tr(&node);
    EXPECT_EQ(node, nullptr);
    zq_db_ss_tr(&node);
    zq_db_ss_tr(NULL);
}

// A straight cubic from (0,0,0) to (3,0,0) on [0, 1], evenly spaced.
zq_spline* straight_cubic()
{
    return make_bs(3, 3, 0, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0});
}

TEST_F(ZqPit, SplitHalvesTheIntervalOnce)
{
    zq_spline* bez = straight_cubic();
    zq_ss_tr* root = zq_bld_ss_tr(0, 1, 0, NULL, NULL, 3);
    // Starts at a value other than 0 to show that a successful split clears it.
    int err = 5;
    zq_ss_tr_spl(root, bez, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(root->child1, nullptr);
    ASSERT_NE(root->child2, nullptr);
    zq_ss_tr *a = root->child1, *b = root->child2;
    EXPECT_EQ(a->t0, 0.0);
    EXPECT_EQ(a->t1, 0.5);
    EXPECT_EQ(b->t0, 0.5);
    EXPECT_EQ(b->t1, 1.0);
    EXPECT_EQ(a->parent, root);
    EXPECT_EQ(b->hold, 0);
    // The line is 3 long and evenly spaced, so half of the interval covers 1.5 of it, and the
    // second half starts at x = 1.5. A straight piece has neither radius nor bend.
    EXPECT_NEAR(a->cap->length, 1.5, 1e-12);
    EXPECT_NEAR(b->cap->start[0], 1.5, 1e-12);
    EXPECT_EQ(b->cap->radius, 0.0);
    EXPECT_EQ(b->cap->bend, 0.0);

    zq_ss_tr_spl(root, bez, &err);  // already split
    EXPECT_EQ(err, 0);
    EXPECT_EQ(root->child1, a);
    EXPECT_EQ(root->child2, b);

    zq_db_ss_tr(&a);  // still has a parent
    EXPECT_EQ(root->child1, a);
    ASSERT_NE(a, nullptr);
    // Deleting the root takes both children with it, so a and b must not be used afterwards.
    zq_db_ss_tr(&root);
    EXPECT_EQ(root, nullptr);
    zq_db_bs(&bez);
}

TEST_F(ZqPit, SplitReportsCapsThatCannotBeMade)
{
    // Homogeneous rational with a zero weight at the start.
    zq_spline* bez = make_bs(2, 2, -1, 0, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1, 2, 0, 1});
    zq_ss_tr* root = zq_bld_ss_tr(0, 1, 0, NULL, NULL, 2);
    int err = 0;
    void (*old)(int, int, int, int, int*) = zq_error;
    // The failure is expected, so the error hook is muted for the split and restored straight
    // after it.
    zq_error = [](int, int, int, int, int*) {};
    zq_ss_tr_spl(root, bez, &err);
    zq_error = old;
    EXPECT_EQ(err, 1);
    // An error of 1 does not undo the split, so the caller still deletes the tree through its
    // root.
    EXPECT_NE(root->child1, nullptr);  // the children stay
    EXPECT_NE(root->child2, nullptr);
    zq_db_ss_tr(&root);
    zq_db_bs(&bez);
}

TEST_F(ZqPit, DeleteLeavesHeldChildrenAsRoots)
{
    zq_spline* bez = straight_cubic();
    zq_ss_tr* root = zq_bld_ss_tr(0, 1, 0, NULL, NULL, 3);
    int err = 0;
    zq_ss_tr_spl(root, bez, &err);
    // A held child outlives its parent. It is cut loose with a null parent, which makes it a root
    // that can be deleted once its hold is cleared. Its sibling, which has children of its own,
    // goes with the tree.
    zq_ss_tr* held = root->child1;
    held->hold = 1;
    zq_ss_tr_spl(root->child2, bez, &err);  // a grandchild level goes too
    zq_db_ss_tr(&root);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(held->parent, nullptr);
    EXPECT_EQ(held->t1, 0.5);
    held->hold = 0;
    zq_db_ss_tr(&held);
    EXPECT_EQ(held, nullptr);
    zq_db_bs(&bez);
}

zq_curve* line_curve()
{
    const double P[3] = {0, 0, 0}, Q[3] = {1, 1, 1};
    zq_curve* crv = zq_bld_crv(3);
    crv->bs0 = zq_bs_line_2pt(P, Q, 3);
    // The only spline is linked to itself, a ring of one, before zq_set_nbs runs on the curve.
    crv->bs0->next = crv->bs0->prev = crv->bs0;
    zq_set_nbs(crv);
    return crv;
}

TEST_F(ZqPit, HeaderContentsAreFreedAndCleared)
{
    EXPECT_EQ(zq_db_Hsegs_contents(NULL), nullptr);
    zq_xss_header* h = (zq_xss_header*)zq_create(ZQ_XSS_HEADER_ID);
    EXPECT_EQ(zq_db_Hsegs_contents(h), nullptr);
    EXPECT_EQ(h->pseg0, nullptr);
    EXPECT_EQ(h->cseg0, nullptr);
    EXPECT_EQ(h->refpt0, nullptr);
    // Everything in the rings goes; the sanitizer's leak check sees the rest.
    for (int i = 0; i < 3; ++i) {
        zq_xss_pseg* p = zq_xss_add_pseg(h);
        for (int k = 0; k < i; ++k)
            zq_xss_add_pent(p);
        zq_xss_cseg* c = zq_xss_add_cseg(h);
        c->crv = line_curve();
        c->pcrvA = line_curve();
        // The middle segment has no second parameter curve, so freeing has to accept a missing
        // one.
        c->pcrvB = i == 1 ? NULL : line_curve();
        zq_xss_add_refpt(h);
    }
    // An entry ring that ends in NULL is freed up to the NULL.
    zq_xss_pent* e = h->pseg0->prev->pent0;
    // Opens the entry ring of the last patch segment. A walk that only looked for the first entry
    // again would run into the NULL.
    e->prev->next = NULL;
    EXPECT_EQ(zq_db_Hsegs_contents(h), nullptr);
    EXPECT_EQ(h->pseg0, nullptr);
    EXPECT_EQ(h->cseg0, nullptr);
    EXPECT_EQ(h->refpt0, nullptr);
    // The emptied header fails its check with 2, but it can still be deleted.
    EXPECT_EQ(zq_check((zq_ob*)h), 2);
    zq_delete_var(&h);
}

}  // namespace
