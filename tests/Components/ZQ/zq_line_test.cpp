/*
 * Runs the line and arc helpers on cases whose answers can be worked out by hand, then the sorted
 * list of parameter values. The geometry tests pass plain coordinate arrays and read results back
 * from output arguments. The list test builds one list up step by step, so its later expectations
 * depend on the earlier insertions.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_line.h"
#include "Components/ZQ/src/zq_o_cp_list.h"

#include <cmath>
#include <vector>

namespace {

using ZqLine = ZqTest;
using Vec = std::vector<double>;

Vec values(const zq_cp_list* list)
{
    Vec out;
    for (zq_cpoint* p = list->cp1; p; p = p->next)
        out.push_back(p->coord[0]);
    return out;
}

}  // namespace

TEST_F(ZqLine, ClosestPointsOfTwoLines)
{
    double P0[] = {0, 0, 0}, d0[] = {1, 0, 0};
    double P1[] = {2, 5, 1}, d1[] = {0, 1, 0};
    double Q0[3], Q1[3], dist = -1;
    EXPECT_EQ(zq_dist_ray_ray(P0, d0, P1, d1, &dist, Q0, Q1, 3), 0);
    EXPECT_EQ(Vec(Q0, Q0 + 3), (Vec{2, 0, 0}));
    EXPECT_EQ(Vec(Q1, Q1 + 3), (Vec{2, 0, 1}));
    EXPECT_DOUBLE_EQ(dist, 1.0);

    // Identical lines: the parallel branch splits the offset between them.
    double P2[] = {4, 0, 0};
    // The return value 1 marks the parallel case. The base points x = 0 and x = 4 meet halfway at
    // x = 2.
    EXPECT_EQ(zq_dist_ray_ray(P0, d0, P2, d0, &dist, Q0, Q1, 3), 1);
    EXPECT_EQ(Vec(Q0, Q0 + 3), (Vec{2, 0, 0}));
    EXPECT_EQ(Vec(Q1, Q1 + 3), (Vec{2, 0, 0}));
    EXPECT_EQ(dist, 0.0);
}

TEST_F(ZqLine, CornerVertexAndWeightOfArcPieces)
{
    double C[] = {1, 1, 1}, V[3], w = 0;
    int err = -1;
    double A[] = {2, 1, 1}, B[] = {1, 2, 1};  // quarter circle of radius 1
    // The tangents at A and B meet at (2, 2, 1). The weight is the cosine of half the 90 degree
    // angle, about 0.7071.
    zq_pt_elp_vtx_3d(A, B, C, V, &w, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(V[0], 2, 1e-15);
    EXPECT_NEAR(V[1], 2, 1e-15);
    EXPECT_NEAR(V[2], 1, 1e-15);
    EXPECT_NEAR(w, 1 / std::sqrt(2.0), 1e-15);

    double S[] = {3, 1, 1}, E[] = {1 + 2 * std::cos(1.0), 1 + 2 * std::sin(1.0), 1};
    zq_pt_elp_vtx_3d(S, E, C, V, &w, &err);
    // Radius 2 and an angle of 1 radian: the corner lies 2 / cos(0.5) from the centre.
    EXPECT_NEAR(w, std::cos(0.5), 1e-15);
    EXPECT_NEAR(std::hypot(V[0] - 1, V[1] - 1), 2 / std::cos(0.5), 1e-14);

    // Points in line with the centre leave no plane: outputs untouched.
    double F[] = {0, 1, 1};
    // 7 is a marker that the call must leave in place.
    w = 7;
    zq_pt_elp_vtx_3d(A, F, C, V, &w, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(w, 7);
}

TEST_F(ZqLine, SortedParameterLists)
{
    zq_cp_list* list = nullptr;
    // The list starts as null, so the first insertion has to create it.
    for (double v : {3.0, 1.0, 2.0, 5.0, 0.5})
        zq_cpl_bld_ins(v, &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(values(list), (Vec{0.5, 1, 2, 3, 5}));
    EXPECT_EQ(list->cpn->coord[0], 5.0);

    // An equal first value goes right after the first node, an equal later
    // value right before its node.
    zq_cpoint* first = list->cp1;
    // Node pointers are kept because equal values cannot show which node is the new one.
    zq_cpoint* one = first->next;
    zq_cpoint* two = one->next;
    zq_cpoint* three = two->next;
    EXPECT_EQ(zq_cpl_ins(0.5, list), 6);
    EXPECT_EQ(list->cp1, first);
    EXPECT_NE(first->next, one);
    EXPECT_EQ(first->next->next, one);
    EXPECT_EQ(zq_cpl_ins(3.0, list), 7);
    EXPECT_EQ(two->next->next, three);
    EXPECT_NE(two->next, three);
    EXPECT_EQ(values(list), (Vec{0.5, 0.5, 1, 2, 3, 3, 5}));
    EXPECT_EQ(list->n, 7);
    EXPECT_EQ(list->cpn->next, nullptr);
    EXPECT_EQ(list->cp1->prev, nullptr);
    EXPECT_EQ(zq_check((zq_ob*)list), 0);
    zq_db_cpl(&list);

    zq_cp_list* wide = zq_bld_cpl(nullptr, nullptr, 0, 2);
    EXPECT_EQ(zq_cpl_ins(1.0, wide), -1);
    zq_db_cpl(&wide);
}
