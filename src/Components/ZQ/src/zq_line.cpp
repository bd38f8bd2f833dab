/*
 * Computes the closest points of two lines, the corner of an arc from its end tangents, and a
 * sorted insertion into a linked list of numbers. The arc routine hands its two tangents to a ray
 * intersection. The list builder creates a missing list and then leaves the work to the plain
 * insertion.
 */
#include "Components/ZQ/src/zq_line.h"

#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_cp_list.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

int zq_dist_ray_ray(const double* P0, const double* d0, const double* P1, const double* d1, double* distance,
                    double* Q0, double* Q1, int n)
{
    double c = zq_v_dot(d0, d1, n);
    double D = 1.0 - c * c;
    double s0 = 0.0;
    double s1 = 0.0;
    int parallel = fabs(D) < ZQ_tol_machsqrt;
    for (int i = 0; i < n; ++i) {
        double e = P1[i] - P0[i];
        // With D near 0 the divisions below would blow up, so each line covers half of the offset
        // instead.
        if (parallel) {
            s0 += e * d0[i] / 2.0;
            s1 -= e * d1[i] / 2.0;
        } else {
            // For d0 = (1, 0), d1 = (0, 1) and an offset of (3, -2), c is 0 and D is 1, so s0 = 3
            // and s1 = 2.
            s0 += e * (d0[i] - c * d1[i]) / D;
            s1 -= e * (d1[i] - c * d0[i]) / D;
        }
    }
    zq_V_ApbB(P0, s0, d0, Q0, n);
    zq_V_ApbB(P1, s1, d1, Q1, n);
    *distance = zq_v_dist(Q0, Q1, n);
    return parallel;
}

void zq_pt_elp_vtx_3d(const double* P0, const double* P1, const double* C, double* V, double* weight, int* err)
{
    *err = 0;
    double a[3], b[3], m[3], e0[3], e1[3];
    zq_V_AmB(P1, C, a, 3);
    zq_V_AmB(P0, C, b, 3);
    zq_V_AxB(a, b, m);
    if (!zq_V_norm(m, 3))
        return;
    zq_V_AxB(m, a, e1);
    zq_V_AxB(b, m, e0);
    if (!zq_V_norm(e1, 3) || !zq_V_norm(e0, 3))
        return;
    // A quarter of the unit circle puts V at distance sqrt(2), which makes the weight 1 / sqrt(2),
    // the cosine of half the angle.
    zq_x_ray_ray(P0, e0, P1, e1, V, 3);
    double d = zq_v_dist(V, C, 3);
    if (d < ZQ_tol_dist2) {
        zq_error(1141, 1, 904, 1, err);
        *weight = 1.0;
        *err = 1;
        return;
    }
    *weight = (zq_v_len(a, 3) + zq_v_len(b, 3)) / 2.0 / d;
}

int zq_cpl_ins(double value, zq_cp_list* list)
{
    if (!list || list->dim != 1)
        return -1;
    zq_cpoint* before = NULL;  // the new point goes in front of it
    zq_cpoint* after = NULL;   // and behind this one
    // In an empty list both neighbours stay NULL, and the point becomes first and last at once.
    if (list->cp1 && list->n > 0) {
        if (value < list->cp1->coord[0]) {
            before = list->cp1;
        } else {
            after = list->cp1;
            while (after->next && after->next->coord[0] < value)
                after = after->next;
            before = after->next;
        }
    }
    zq_cpoint* point = zq_bld_cpt(before, after, 1);
    if (!point)
        return -1;
    point->coord[0] = value;
    if (!after)
        list->cp1 = point;
    if (!before)
        list->cpn = point;
    return ++list->n;
}

int zq_cpl_bld_ins(double value, zq_cp_list** list)
{
    if (!*list && !(*list = zq_bld_cpl(NULL, NULL, 0, 1)))
        return -1;
    return zq_cpl_ins(value, *list);
}
