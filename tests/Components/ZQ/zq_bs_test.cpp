/*
 * Checks how splines are built, linked, searched and freed. A spline holds a list of nodes with
 * knots and control points, and splines themselves are linked in rings. Equal knots share one
 * allocated value, so several tests compare knot pointers as well as numbers. The span search
 * starts from the node stored in the spline and updates it, so the order of its calls is part of
 * what is tested.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"

#include <vector>

namespace {

using ZqSpline = ZqTest;

// Walks from the leftmost node, which for degrees above 1 lies before node0, so the extra knots
// outside the domain are included.
std::vector<zq_cnd*> nodes(const zq_spline* bs)
{
    std::vector<zq_cnd*> all;
    for (zq_cnd* n = zq_cnd_bs_left(bs); n; n = n->next)
        all.push_back(n);
    return all;
}

std::vector<double> knots(const zq_spline* bs)
{
    std::vector<double> values;
    for (zq_cnd* n : nodes(bs))
        values.push_back(*n->t);
    return values;
}

// Counts allocated values by comparing pointers, not numbers. Looking at the previous node is
// enough because nodes that share a value are neighbours.
int distinct_values(const zq_spline* bs)
{
    int count = 0;
    zq_cnd* prev = nullptr;
    for (zq_cnd* n : nodes(bs)) {
        if (!prev || prev->t != n->t)
            ++count;
        prev = n;
    }
    return count;
}

TEST_F(ZqSpline, UniformKnots)
{
    zq_spline* open = zq_bld_bs_kn(3, nullptr, nullptr, 0, 3, 2, 0, 0, 1);
    ASSERT_NE(open, nullptr);
    // Two cubic spans give 2 + 2 * 3 - 1 = 7 knots, with the end values repeated three times.
    EXPECT_EQ(knots(open), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
    EXPECT_EQ(distinct_values(open), 3);
    EXPECT_EQ(zq_q_bs_msek(open, 0), 1);
    EXPECT_EQ(zq_q_bs_msek(open, 1), 1);
    EXPECT_EQ(open->next, open);
    EXPECT_EQ(open->node, open->node0);

    zq_spline* periodic = zq_bld_bs_kn(3, nullptr, nullptr, 0, 3, 2, 0, 2, 1);
    // Form 2 continues the unit spacing past the domain [0, 2], so no two nodes share a value.
    EXPECT_EQ(knots(periodic), (std::vector<double>{-2, -1, 0, 1, 2, 3, 4}));
    EXPECT_EQ(distinct_values(periodic), 7);
    EXPECT_EQ(zq_q_bs_msek(periodic, 0), 0);
    zq_db_bs(&open);
    zq_db_bs(&periodic);
    EXPECT_EQ(open, nullptr);
}

TEST_F(ZqSpline, NodeLayout)
{
    zq_spline* line = zq_bld_bs_kn(2, nullptr, nullptr, 0, 1, 4, 0, 0, 1);
    std::vector<zq_cnd*> all = nodes(line);
    ASSERT_EQ(all.size(), 5u);  // degree 1: node0 .. noden only
    EXPECT_EQ(all.front(), line->node0);
    EXPECT_EQ(all.back(), line->noden);
    for (zq_cnd* n : all)
        EXPECT_NE(n->Pw, nullptr);

    zq_spline* rational = zq_bld_bs_kn(3, nullptr, nullptr, 0, 3, 2, 1, 0, 1);
    all = nodes(rational);
    ASSERT_EQ(all.size(), 7u);
    // A cubic with two spans has 5 control points on 7 nodes; the two nodes before node0 hold a
    // knot alone.
    EXPECT_EQ(all[0]->Pw, nullptr);
    EXPECT_EQ(all[1]->Pw, nullptr);
    all[6]->Pw[3] = 0.5;
    EXPECT_EQ(zq_Pw_bsk(rational), all[6]->Pw);
    EXPECT_EQ(zq_cnd_bs_right(rational), all[6]);
    EXPECT_EQ(zq_f_bs_cnd_k(rational), all[6]);
    EXPECT_EQ(zq_count((zq_ob*)rational), 5);
    zq_db_bs(&line);
    zq_db_bs(&rational);

    EXPECT_EQ(zq_bld_bs_kn(0, nullptr, nullptr, 0, 3, 2, 0, 0, 1), nullptr);
    EXPECT_EQ(zq_bld_bs_kn(3, nullptr, nullptr, 0, 0, 2, 0, 0, 1), nullptr);
    // With this span count the number of nodes would exceed the range of int, so the builder is
    // expected to refuse it.
    EXPECT_EQ(zq_bld_bs_kn(3, nullptr, nullptr, 0, 3, 0x7fffffff, 0, 0, 1), nullptr);
}

TEST_F(ZqSpline, RingLinking)
{
    zq_spline* a = zq_bld_bs_won(3, nullptr, nullptr, 0, 3, 1, 0, 0);
    zq_spline* b = zq_bld_bs_won(3, nullptr, a, 0, 3, 1, 0, 0);  // after a
    // In a ring, the place before a is also the place after b, which gives the order a, b, c.
    zq_spline* c = zq_bld_bs_won(3, a, nullptr, 0, 3, 1, 0, 0);  // before a
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->prev, c);
    EXPECT_EQ(a->form, 0);
    zq_db_bs(&b);  // unlinks: a and c stay a ring
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
    zq_db_bs(&a);
    EXPECT_EQ(c->next, c);
    zq_db_bs(&c);
}

TEST_F(ZqSpline, FindSpan)
{
    // Degree 2, spans [0,1] [1,1] (empty) [1,2] [2,3]: knots 0 0 1 1 2 3 3.
    zq_spline* bs = zq_bld_bs(1, nullptr, nullptr, 0, 2, 4, 0, 0);
    double P[1] = {0};
    double one = 1, two = 2, three = 3;
    zq_set_cnode_1(bs, 0.0, P, 1);
    zq_set_cnode_2(bs, &one, P, 1);
    // A null knot pointer repeats the previous knot, which creates the empty span at 1.
    zq_set_cnode_2(bs, nullptr, P, 1);
    zq_set_cnode_2(bs, &two, P, 1);
    zq_set_cnode_2(bs, &three, P, 1);
    zq_cnd* last = bs->noden->next;
    // The calls above fill node0 to noden; the trailing node is set by hand. It shares noden's
    // value and does not get its own.
    last->t = bs->noden->t;
    EXPECT_EQ(knots(bs), (std::vector<double>{0, 0, 1, 1, 2, 3, 3}));
    EXPECT_EQ(zq_n_sp_in_bs(bs), 3);
    std::vector<zq_cnd*> all = nodes(bs);
    // all[1] = node0 (0), all[2], all[3] share 1, all[4] = 2, all[5] = noden (3).

    bs->node = bs->node0;
    EXPECT_EQ(zq_find_cnode(3.0, bs), 1);  // the domain end lands in the last span
    EXPECT_EQ(bs->node, all[4]);
    // The search starts at bs->node, so a value lying on a knot resolves by direction: 1.0 gives
    // the span after it when coming from the right, but stays in [0, 1] when starting there.
    EXPECT_EQ(zq_find_cnode(1.0, bs), 1);  // backward: the span that begins at 1
    EXPECT_EQ(bs->node, all[3]);
    EXPECT_EQ(zq_find_cnode(1.5, bs), 1);  // inside the start span: no move
    EXPECT_EQ(bs->node, all[3]);
    bs->node = bs->node0;
    EXPECT_EQ(zq_find_cnode(1.0, bs), 1);  // inside [0, 1], ends included
    EXPECT_EQ(bs->node, bs->node0);
    EXPECT_EQ(zq_find_cnode(2.0, bs), 1);  // forward: the span that ends at 2
    EXPECT_EQ(bs->node, all[3]);
    EXPECT_EQ(zq_find_cnode(3.5, bs), 0);
    // A parameter outside the domain returns 0, yet the current node still moves to the nearest
    // end span.
    EXPECT_EQ(bs->node, all[4]);
    EXPECT_EQ(zq_find_cnode(-0.5, bs), 0);
    EXPECT_EQ(bs->node, bs->node0);
    EXPECT_EQ(zq_find_cnode(0.5, nullptr), 0);

    bs->form = 2;  // periodic parameters wrap into the domain
    // The period is 3, so 3.5 wraps to 0.5 and lands in the first span.
    EXPECT_EQ(zq_find_cnode(3.5, bs), 1);
    EXPECT_EQ(bs->node, bs->node0);
    zq_db_bs(&bs);
}

TEST_F(ZqSpline, DuplicateKnotsShareLikeTheSource)
{
    zq_spline* src = zq_bld_bs_kn(2, nullptr, nullptr, 0, 3, 2, 0, 0, 1);
    zq_spline* dst = zq_bld_bs(2, nullptr, nullptr, 0, 3, 2, 0, 0);
    EXPECT_EQ(zq_set_bs_dup_kn(src, dst), 0);
    EXPECT_EQ(knots(dst), knots(src));
    EXPECT_EQ(distinct_values(dst), 3);
    // The sharing pattern is copied but the storage is not, so both splines can be freed
    // independently.
    EXPECT_NE(dst->node0->t, src->node0->t);
    zq_spline* small = zq_bld_bs(2, nullptr, nullptr, 0, 3, 1, 0, 0);
    // The target has one span where the source has two, so the knots do not fit.
    EXPECT_EQ(zq_set_bs_dup_kn(src, small), -1);
    zq_db_bs(&small);
    zq_db_bs(&src);
    zq_db_bs(&dst);
}

TEST_F(ZqSpline, FreeingNodeLists)
{
    // Every value shared: freed exactly once (the sanitizer sees doubles).
    double* value = zq_al_dbl(1);
    zq_cnd* a = zq_bld_cnd(nullptr, nullptr, nullptr, value);
    zq_cnd* b = zq_bld_cnd(nullptr, a, zq_al_dbl(2), value);
    zq_bld_cnd(nullptr, b, zq_al_dbl(2), value);
    // The list is handed over by its middle node, so freeing has to reach the neighbours on both
    // sides.
    zq_db_cnd_l(&b, 2);
    EXPECT_EQ(b, nullptr);

    zq_spline* bs = zq_bld_bs_kn(2, nullptr, nullptr, 0, 3, 2, 0, 0, 1);
    zq_cnd* middle = bs->node0->next;
    zq_db_cnd(&middle, 2);
    EXPECT_EQ(middle, nullptr);
    EXPECT_EQ(bs->node0->next, bs->noden);
    // Removing a node does not update the spline, so the span count is lowered by hand to match
    // the shortened list.
    --bs->n;
    zq_db_bs(&bs);
}

}  // namespace
