/*
 * Finds the point of a surface nearest to P, first by a search over all span patches and then by
 * Newton projection. The patches are visited in order of box distance, each converted to Bezier
 * form and handed to a patch solver that answers in parameters relative to the patch. The solver
 * here seeds itself from iso-curves of a power-basis copy, projects from that seed, and falls back
 * to alternating iso-curve searches when the projection fails. Spans are selected through the
 * surface's current node, which the search moves and finally sets to the winner or back to where
 * it was.
 */
#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_cls_pt.h"
#include "Components/ZQ/src/zq_cls_pt_order.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_basis.h"
#include "Components/ZQ/src/zq_srf_iso.h"
#include "Components/ZQ/src/zq_srf_iter.h"
#include "Components/ZQ/src/zq_srf_knot.h"
#include "Components/ZQ/src/zq_srf_prc.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <vector>

namespace {

// Squared distance from P to the box of the surface's current span; 0
// (never prunes) when the box cannot be made.
double span_box_d2(zq_surface* surface, zq_mmbox* box, const double* P)
{
    return zq_box_spsp(surface, box) ? zq_box_Vld2(box, P, surface->dim) : 0.0;
}

// The Newton projection onto the tangent plane from uv, confined to the
// parameter box [lo, hi]; its step count. uv, S and Q are written.
int project(zq_surface* surface, const double* P, const double* lo, const double* hi, double* uv, double* S, double* Q,
            double tol)
{
    // The record is wired to these locals and to the caller's uv and S, so it is valid only during
    // this call. The bounds are copied because the record takes them through non-const pointers.
    double Su[3], Sv[3], N[3];
    double bmin[2] = {lo[0], lo[1]}, bmax[2] = {hi[0], hi[1]};
    double* box[2] = {bmin, bmax};
    zq_snode grid[3] = {};
    zq_srfdat rec;
    zq_set_sp1(&grid[0], &grid[1], &grid[2], S, Su, Sv);
    zq_set_srfdat(surface, uv, S, Su, Sv, N, &grid[0], box, &rec);
    return zq_d_pt_srf_it(P, &rec, Q, tol);
}

// The point of a one-span power curve at relative s into point.
bool eval_iso(zq_spline* iso, double s, double* point)
{
    zq_cpoint cp{NULL, NULL, point};
    return zq_eval_pow(s, 0, iso, &cp) >= 0;
}

// Closest parameter on the iso-curve at c (u when along_u) and its point.
bool iso_foot(zq_surface* patch, int along_u, double c, zq_spline** iso, const double* P, double* s, double* point)
{
    // The curve in *iso is offered for reuse, so repeated calls need one curve per direction.
    // Fixing u gives a curve that runs in v, and s is then the v parameter; fixing v gives the
    // reverse.
    zq_spline* out = along_u ? zq_bs_pow_u(c, patch, *iso) : zq_bs_pow_v(c, patch, *iso);
    if (!out)
        return false;
    *iso = out;
    return zq_cls_pt_pow(out, P, s) && eval_iso(out, *s, point);
}

}  // namespace

int zq_cls_srf(zq_surface* surface, zq_cls_patch_fn patch_fn, int value, const double* P, double* uv, double* best,
               int* status)
{
    if (!surface || !surface->node0 || !surface->noden || !patch_fn || !P || !uv || !best || !status)
        return 0;
    int nu = zq_n_spu_in_srf(surface), nv = zq_n_spv_in_srf(surface);
    zq_cls_order<zq_snode*, 25> order;
    if (nu < 1 || nv < 1 || !order.init(nu * nv))
        return 0;
    zq_surface* patch = zq_get_bi_Bez(surface->mu, surface->mv, surface->ratu, surface->ratv, surface->dim);
    zq_mmbox* box = zq_bld_mmbox(surface->dim);
    if (!patch || !box) {
        zq_ret_bi_Bez(&patch);
        zq_db_mmbox(&box, surface->dim);
        return 0;
    }
    // Both loops below move surface->node, since the box and the Bezier conversion work on the
    // current span.
    zq_snode* start = surface->node;
    int n = 0;
    zq_snode* col = surface->node0;
    for (int i = 0; i < nu && col && col->unext; col = col->unext) {
        // Pointer comparison again: neighbours sharing one u bound an empty column. Such columns
        // do not advance i, so i and j count real spans and n stays within the nu * nv entries.
        if (col->unext->u == col->u)
            continue;
        zq_snode* node = col;
        for (int j = 0; j < nv && node && node->vnext; node = node->vnext) {
            if (node->vnext->v == node->v)
                continue;
            surface->node = node;
            order.item[n] = node;
            order.key[n++] = span_box_d2(surface, box, P);
            ++j;
        }
        ++i;
    }
    zq_heap_sort_dk(order.key, order.index, n);
    // A best above -1 handed in by the caller already counts as a find, so patches have to beat
    // it.
    int found = *best > -1.0;
    zq_snode* winner = NULL;
    for (int k = 0; k < n; ++k) {
        int i = order.index[k];
        if (found && *best < order.key[i])
            break;
        zq_snode* node = order.item[i];
        surface->node = node;
        if (!zq_srf_sp_to_Bez(surface, patch, status))
            continue;
        patch->node = patch->node0;
        // The patch's own Bezier box gives a second test before the costly solver. It skips only
        // this patch, because the order follows the earlier keys and a later patch may still be
        // nearer.
        if (found && *best < span_box_d2(patch, box, P))
            continue;
        double uv01[2], d2;
        if (!patch_fn(patch, value, P, uv01, &d2))
            continue;
        if (!found || d2 < *best) {
            // Relative results are scaled to the span: u from 1 to 3 with uv01[0] = 0.5 gives 2.
            double ua = *node->u, ub = *node->unext->u, va = *node->v, vb = *node->vnext->v;
            uv[0] = ua + uv01[0] * (ub - ua);
            uv[1] = va + uv01[1] * (vb - va);
            *best = d2;
            winner = node;
        }
        found = 1;
    }
    zq_ret_bi_Bez(&patch);
    zq_db_mmbox(&box, surface->dim);
    surface->node = winner ? winner : start;
    return found;
}

int zq_cls_pt_Bezs(zq_surface* patch, int, const double* P, double* uv01, double* d2)
{
    if (!patch || !P || !uv01 || !d2 || !patch->node0 || !patch->noden)
        return 0;
    // The iso-curve searches need power form while the projection runs on the Bezier patch, so the
    // conversion is done on a copy and the caller's patch keeps its points.
    zq_surface* pow = zq_get_bi_Bez(patch->mu, patch->mv, patch->ratu, patch->ratv, patch->dim);
    if (!pow || !zq_srf_copy(patch, pow) || !zq_srf_Bez_to_pow(pow)) {
        zq_ret_bi_Bez(&pow);
        return 0;
    }
    pow->stype = ZQ_POWER01;
    bool prc = zq_q_srf_prc(patch);
    uv01[0] = uv01[1] = 0.0;
    *d2 = HUGE_VAL;
    // The grid supplies the start for the projection; if it finds nothing, the start stays at the
    // minimum corner. Three lines per direction are used for a procedural patch, otherwise mu and
    // mv lines.
    zq_dm_pows_pt_grd(pow, P, prc ? 3 : patch->mu, prc ? 3 : patch->mv, uv01, d2);

    const double lo[2] = {*patch->node0->u, *patch->node0->v};
    const double hi[2] = {*patch->noden->u, *patch->noden->v};
    double uv[2] = {lo[0] + uv01[0] * (hi[0] - lo[0]), lo[1] + uv01[1] * (hi[1] - lo[1])};
    double S[4], Q[3];
    int steps = project(patch, P, lo, hi, uv, S, Q, -ZQ_tol_dist);
    // Converted back whatever the step count, so the fallback iteration starts where the
    // projection stopped. A side of zero length maps to 0 and avoids the division.
    for (int i = 0; i < 2; ++i)
        uv01[i] = hi[i] > lo[i] ? (uv[i] - lo[i]) / (hi[i] - lo[i]) : 0.0;
    if (steps > 0)
        *d2 = zq_v_dist2(P, Q, patch->dim);
    else
        zq_dm_pows_pt_it(pow, P, ZQ_tol_dist, 16, uv01, d2);
    zq_ret_bi_Bez(&pow);
    return 1;
}

int zq_dm_pows_pt_grd(zq_surface* patch, const double* P, int nu, int nv, double* uv01, double* d2)
{
    if (!patch || !P || !uv01 || !d2 || nu < 1 || nv < 1 || patch->dim < 1)
        return 0;
    std::vector<double> point(patch->dim + 1);
    zq_spline* iso = NULL;
    bool found = false;
    double best = 0.0;
    for (int dir = 0; dir < 2; ++dir) {
        int lines = dir == 0 ? nu : nv;
        // Three lines lie at 0, 0.5 and 1. The last one is set to exactly 1.0 so that the far edge
        // is met without rounding.
        for (int i = 0; i < lines; ++i) {
            // A single line lies on the minimum edge.
            double c = i == 0 ? 0.0 : i == lines - 1 ? 1.0 : (double)i / (lines - 1), s;
            // The two directions need curves of different degrees.
            if (!iso_foot(patch, dir == 0, c, &iso, P, &s, point.data()))
                continue;
            double d = zq_v_dist2(P, point.data(), patch->dim);
            if (!found || d < best) {
                found = true;
                best = d;
                uv01[0] = dir == 0 ? c : s;
                uv01[1] = dir == 0 ? s : c;
            }
        }
        zq_Bez_ret(&iso);
    }
    if (found)
        *d2 = best;
    return found ? 1 : 0;
}

int zq_dm_pows_pt_it(zq_surface* patch, const double* P, double tol, int count, double* uv01, double* d2)
{
    if (!patch || !P || !uv01 || !d2 || patch->dim < 1 || (patch->stype != ZQ_POWER && patch->stype != ZQ_POWER01))
        return 0;
    // The iteration works on relative parameters, so an absolute patch is switched to ZQ_POWER01
    // for the duration and its type and parameters are converted back at the end.
    bool absolute = patch->stype != ZQ_POWER01;
    double uv[2] = {uv01[0], uv01[1]};
    if (absolute) {
        zq_uv_to_uv01(uv, patch, uv01);
        patch->stype = ZQ_POWER01;
    }
    const int dim = patch->dim;
    std::vector<double> prev(dim + 1), cur(dim + 1);
    zq_spline* iso_u = NULL;
    zq_spline* iso_v = NULL;
    int converged = 0;
    iso_u = zq_bs_pow_u(uv[0], patch, NULL);
    if (iso_u && eval_iso(iso_u, uv[1], prev.data())) {
        for (; count > 0; --count) {
            // One pass fixes u and finds the best v, then fixes that v and finds the best u. The
            // second call overwrites cur, which then holds the point at the new pair.
            if (!iso_foot(patch, 1, uv[0], &iso_u, P, &uv[1], cur.data()) ||
                !iso_foot(patch, 0, uv[1], &iso_v, P, &uv[0], cur.data()))
                break;
            // Both sides are squared, so the pass converges when the point moved by at most half
            // of tol: for tol = 0.01 that is 0.005. The swap comes before the test so that prev
            // holds the newest point for the final distance.
            double move = zq_v_dist2(cur.data(), prev.data(), dim);
            prev.swap(cur);
            if (move <= tol * tol / 4.0) {
                converged = 1;
                break;
            }
        }
        *d2 = zq_v_dist2(P, prev.data(), dim);
    }
    zq_Bez_ret(&iso_u);
    zq_Bez_ret(&iso_v);
    if (absolute) {
        zq_uv01_to_uv(uv, patch, uv01);
        patch->stype = ZQ_POWER;
    } else {
        uv01[0] = uv[0];
        uv01[1] = uv[1];
    }
    return converged;
}

int zq_cls_pt_srf(zq_surface* surface, const double* P, double* uv, int* status)
{
    if (status)
        *status = 0;
    double best = -2.0, found_uv[2];
    if (!zq_cls_srf(surface, zq_cls_pt_Bezs, 0, P, found_uv, &best, status))
        return 0;
    const double lo[2] = {*surface->node0->u, *surface->node0->v};
    const double hi[2] = {*surface->noden->u, *surface->noden->v};
    double refined[2] = {found_uv[0], found_uv[1]}, S[4], Q[3], S1[4];
    // The refined parameters replace the search result only for a 3D surface, and only if the
    // projection took steps and its point is strictly nearer than the surface evaluated at the
    // search result.
    if (surface->dim == 3 && project(surface, P, lo, hi, refined, S, Q, -1.0) > 0 &&
        zq_eval_srf_0(found_uv[0], found_uv[1], surface, S1) >= 0 && zq_v_dist2(P, Q, 3) < zq_v_dist2(P, S1, 3)) {
        found_uv[0] = refined[0];
        found_uv[1] = refined[1];
    }
    // Within a few rounding errors of a span length from an end: the end.
    const zq_snode *first = surface->node0, *last = surface->noden;
    // The snapping band scales with the end span: a first span of length 2 snaps within 2 *
    // ZQ_tol_mach10. With no neighbour the length is 0, and only values outside the domain are
    // moved to the end.
    double first_u = first->unext ? *first->unext->u - lo[0] : 0.0;
    double first_v = first->vnext ? *first->vnext->v - lo[1] : 0.0;
    double last_u = last->uprev ? hi[0] - *last->uprev->u : 0.0;
    double last_v = last->vprev ? hi[1] - *last->vprev->v : 0.0;
    if (found_uv[0] < lo[0] + ZQ_tol_mach10 * first_u)
        found_uv[0] = lo[0];
    else if (found_uv[0] > hi[0] - ZQ_tol_mach10 * last_u)
        found_uv[0] = hi[0];
    if (found_uv[1] < lo[1] + ZQ_tol_mach10 * first_v)
        found_uv[1] = lo[1];
    else if (found_uv[1] > hi[1] - ZQ_tol_mach10 * last_v)
        found_uv[1] = hi[1];
    uv[0] = found_uv[0];
    uv[1] = found_uv[1];
    return 1;
}

int zq_cls_pt_srf_uv(zq_surface* surface, const double* P, double* u, double* v, double* Q, double tol)
{
    if (!surface || !surface->node0 || !surface->noden || !P || !u || !v || !Q)
        return 0;
    const double lo[2] = {*surface->node0->u, *surface->node0->v};
    const double hi[2] = {*surface->noden->u, *surface->noden->v};
    // There is no global search here, so the outcome depends on the start the caller passes in u
    // and v.
    double uv[2] = {*u, *v}, S[4];
    int steps = project(surface, P, lo, hi, uv, S, Q, tol);
    *u = uv[0];
    *v = uv[1];
    return steps > 0 ? 1 : 0;
}
