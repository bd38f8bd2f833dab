/*
 * Bounds a bi-Bezier patch by a slab: the patch is evaluated at its parameter midpoint, the two
 * derivatives there give a local frame, and the control points projected into that frame give
 * extents, thickness and bend. Procedural patches go to their own routine, and homogeneous ones
 * are first turned into plain points in a pooled copy. The frame vectors e1 and e2 need not be
 * perpendicular, which shapes both the projection and the bend formula.
 */
#include "Components/ZQ/src/zq_cake.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_basis.h"
#include "Components/ZQ/src/zq_srf_prc.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

zq_cake* zq_bld_cake()
{
    return (zq_cake*)zq_al_mem((int)sizeof(zq_cake));
}

void zq_db_cake(zq_cake** cake)
{
    if (cake && *cake)
        zq_dal(cake, (int)sizeof(zq_cake));
}

// Compares squared distances to the parallelogram, so points beyond its edges also count when near
// enough. A thickness of 0.5 with tol 0.1 accepts squared distances up to 0.36.
int zq_q_pt_on_cake(const zq_cake* cake, const double* P, double tol)
{
    double st[2];
    double d2 = zq_d2_prl_pt(cake->origin, cake->e1, cake->e2, cake->e3, cake->ext1, cake->ext2, P, st);
    double r = cake->thick + tol;
    return d2 <= r * r;
}

namespace {

// Builds unit axes from the derivatives, where a vector shorter than t counts as missing. Parallel
// derivatives fall back to a frame around Su, a single usable one gets a frame around itself, and
// with neither the coordinate axes serve.
void frame(const double* Su, const double* Sv, double t, zq_cake* cake)
{
    double lu = zq_v_len(Su, 3);
    double lv = zq_v_len(Sv, 3);
    if (lu >= t && lv >= t) {
        zq_V_aA(1.0 / lu, Su, cake->e1, 3);
        zq_V_aA(1.0 / lv, Sv, cake->e2, 3);
        zq_V_AxB(cake->e1, cake->e2, cake->e3);
        double ln = zq_v_len(cake->e3, 3);
        if (ln >= t) {
            zq_V_aA(1.0 / ln, cake->e3, cake->e3, 3);
            return;
        }
        zq_V_basis_3d(Su, cake->e1, cake->e2, cake->e3);
    } else if (lu <= t && lv <= t) {
        double I[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        zq_V_copy(I[0], cake->e1, 3);
        zq_V_copy(I[1], cake->e2, 3);
        zq_V_copy(I[2], cake->e3, 3);
    } else if (lu <= t) {
        // The output order is rotated so that Sv's direction lands in e2, keeping e2 along v.
        zq_V_basis_3d(Sv, cake->e2, cake->e3, cake->e1);
    } else {
        zq_V_basis_3d(Su, cake->e1, cake->e2, cake->e3);
    }
}

int cake_of(zq_surface* patch, zq_cake* cake)
{
    const double t = ZQ_tol_dist * 0.001;
    int mu = patch->mu;
    int mv = patch->mv;
    double S[4], Su[4], Sv[4];
    zq_snode n0, n1, n2;
    zq_set_sp1(&n0, &n1, &n2, S, Su, Sv);
    // Sets the span cursor before evaluating; S, Su and Sv receive the results through the nodes
    // linked above.
    patch->node = patch->node0;
    double um = 0.5 * (zq_srf_u0(patch) + zq_srf_u1(patch));
    double vm = 0.5 * (zq_srf_v0(patch) + zq_srf_v1(patch));
    if (zq_eval_spsp(um, vm, 1, 1, patch, &n0) != 0)
        return -1;
    frame(Su, Sv, t, cake);
    double a1[3], a2[3];
    // In a skew frame a dot product with e1 would mix in e2. So a1 is perpendicular to e2 and e3
    // with a1 . e1 = 1, and a2 likewise. For e1 = (1, 0, 0) and e2 = (0.6, 0.8, 0), a1 is (1,
    // -0.75, 0), and e1 + e2 gives s = 1.
    zq_V_AxB(cake->e3, cake->e2, a1);
    zq_V_aA(1.0 / zq_v_dot(a1, cake->e1, 3), a1, a1, 3);
    zq_V_AxB(cake->e3, cake->e1, a2);
    zq_V_aA(1.0 / zq_v_dot(a2, cake->e2, 3), a2, a2, 3);

    double stack_row[31];
    double* row = mu <= 30 ? stack_row : zq_al_dbl(mu + 1);
    if (!row)
        return -1;
    // Starting from zero keeps the midpoint S, the origin of these coordinates, inside the
    // extents.
    double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
    double bmax = 0.0;
    bool monotone = true;
    zq_snode* line = patch->node0;
    for (int j = 0; j <= mv; ++j, line = line->vnext) {
        zq_snode* n = line;
        double s_prev = 0.0;
        for (int i = 0; i <= mu; ++i, n = n->unext) {
            double D[3];
            zq_V_AmB(n->Pw, S, D, 3);
            double st[3] = {zq_v_dot(a1, D, 3), zq_v_dot(a2, D, 3), zq_v_dot(cake->e3, D, 3)};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::fmin(lo[k], st[k]);
                hi[k] = std::fmax(hi[k], st[k]);
            }
            // The net folds back when s falls along u or t falls along v; row holds the t values
            // of the previous line for the second test.
            if ((i > 0 && st[0] < s_prev) || (j > 0 && st[1] < row[i]))
                monotone = false;
            s_prev = st[0];
            row[i] = st[1];
            zq_snode* next[2] = {j < mv ? n->vnext : NULL, i < mu ? n->unext : NULL};
            for (zq_snode* o : next) {
                if (!o)
                    continue;
                double E[3];
                zq_V_AmB(o->Pw, n->Pw, E, 3);
                double e2 = zq_v_len2(E, 3);
                if (e2 >= t * t) {
                    double h = zq_v_dot(E, cake->e3, 3);
                    // Squared sine of the leg's angle to the slab plane: a leg of length 5 rising
                    // 4 gives 0.64. Legs shorter than t are skipped, as their direction is
                    // unreliable.
                    bmax = std::fmax(bmax, h * h / e2);
                }
            }
        }
    }
    if (row != stack_row)
        zq_dal_dbl(&row, mu + 1);
    // The origin moves to the low corner in s and t but to mid-height along e3, which is why thick
    // is half the height.
    zq_V_aApbBpcC(lo[0], cake->e1, lo[1], cake->e2, 0.5 * (lo[2] + hi[2]), cake->e3, cake->origin, 3);
    zq_V_ApB(cake->origin, S, cake->origin, 3);
    cake->ext1 = hi[0] - lo[0];
    cake->ext2 = hi[1] - lo[1];
    cake->thick = 0.5 * (hi[2] - lo[2]);
    cake->bend = 1.0;
    if (monotone && cake->ext1 >= 10.0 * t && cake->ext2 >= 10.0 * t) {
        // For perpendicular axes c is 0 and bend becomes 2b / (1 + b): 0 for a flat net, 0.4 for b
        // = 0.25, 1 for b = 1. Folded or very narrow patches keep the 1 set above.
        double c = zq_v_dot(cake->e1, cake->e2, 3);
        double q = 2.0 * bmax * (c + 1.0);
        double den = q + (1.0 - bmax) * (1.0 - c * c);
        if (den != 0.0)
            cake->bend = q / den;
    }
    return 0;
}

}  // namespace

int zq_cake_Bez(zq_surface* patch, zq_cake* cake)
{
    if (!patch || !cake)
        return -1;
    // Must come first, since the checks below concern control nets and the procedure's answer is
    // passed on as it is.
    if (zq_q_srf_prc(patch))
        return zq_cake_prc_Bez(patch, cake);
    if (patch->dim != 3 || patch->mu < 1 || patch->mv < 1 || !patch->node0 || !patch->noden)
        return -1;
    if (patch->ratu >= 0 && patch->ratv >= 0)
        return cake_of(patch, cake);
    // Slabs bound the points themselves, so homogeneous ones are divided by
    // their weight first, in a copy.
    zq_surface* plain = zq_get_bi_Bez(patch->mu, patch->mv, patch->ratu, patch->ratv, patch->dim);
    int r = -1;
    if (plain && zq_srf_copy(patch, plain)) {
        zq_srf_to_real(plain);
        r = cake_of(plain, cake);
    }
    zq_ret_bi_Bez(&plain);
    return r;
}
