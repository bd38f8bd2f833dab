/*
 * Surfaces defined by a procedure keep a record with a table of callbacks in their substructure
 * list. The functions here find that record and call the matching callback; curves, boxes, copies
 * and cakes have a generic method for an empty slot. The generic measurements rest on sampling:
 * one routine covers a patch from its centre, edges and finer grids, and the sample function
 * passed in decides whether points, skewed coordinates or normal angles are boxed. Splitting gives
 * the new half a twin of the record, after which both halves are resampled from the procedure.
 */
#include "Components/ZQ/src/zq_srf_prc.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_cake.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_iso.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

zq_prc* record_of(const zq_surface* surface)
{
    // Records are looked up by number: 38 on a surface, 23 on a curve made by zq_srf_prc_bs.
    return surface ? (zq_prc*)zq_sub_str_get((zq_sub_str**)&surface->sub, 38) : NULL;
}

zq_prc_fn slot(const zq_prc* rec, int i)
{
    return rec && rec->callbacks ? rec->callbacks[i] : NULL;
}

// A twin of rec for owner: same data, first and extra, its own table.
zq_prc* twin_of(const zq_prc* rec, void* owner)
{
    // first is passed on unchanged, so it still names the original; this is how zq_srf_db_prc
    // tells a twin from the record that releases the shared data.
    zq_prc* twin = zq_prc_bs_bld(owner, rec->data1, rec->data2, rec->data3, rec->first, rec->extra, NULL, NULL);
    if (!twin)
        return NULL;
    for (int i = 0; i < ZQ_PRC_SLOTS; ++i)
        twin->callbacks[i] = slot(rec, i);
    return twin;
}

// Takes over rec in either case: on failure it is released here, and the caller must not use it
// again.
int attach(zq_surface* surface, zq_prc* rec)
{
    if (zq_sub_str_add(&surface->sub, rec, 38, sizeof(zq_prc), 1))
        return 0;
    void* var = rec;
    zq_srf_db_prc(&var);
    return -1;
}

// A sample joins the box only when the sample function produced it.
bool sample(zq_surface* s, double u, double v, zq_srf_sample_fn f, void* arg, double* out)
{
    // Without f the surface point itself is the sample, so n in the callers should then be the
    // surface's dimension.
    if (f)
        return f(s, u, v, arg, out) != 0;
    zq_eval_srf_0(u, v, s, out);
    return true;
}

double largest_extent(const zq_mmbox* box, int dim)
{
    double e = 0.0;
    // An invalid box ends the loop at once and gives 0.
    for (int j = 0; zq_q_box_valid(box) && j < dim; ++j)
        e = fmax(e, box->max[j] - box->min[j]);
    return e;
}

// Every control point from node0 on becomes the surface point at its knots.
void resample(zq_surface* s)
{
    for (zq_snode* col = s->node0; col; col = col->unext)
        for (zq_snode* n = col; n; n = n->vnext) {
            if (!n->Pw || !n->u || !n->v)
                continue;
            double* table[1] = {n->Pw};
            zq_eval_srf_prc(*n->u, *n->v, 0, 0, s, table);
            // With weight 1 the stored coordinates mean the same whether or not they are held
            // multiplied by the weight.
            if (s->ratu != 0 || s->ratv != 0)
                n->Pw[s->dim] = 1.0;
        }
}

}  // namespace

int zq_q_srf_prc(const zq_surface* surface)
{
    return record_of(surface) != NULL;
}

int zq_eval_srf_prc(double u, double v, int du, int dv, zq_surface* surface, double** table)
{
    zq_prc* rec = record_of(surface);
    if (!rec)
        return 0;
    zq_prc_srf_eval_fn eval = (zq_prc_srf_eval_fn)slot(rec, ZQ_PRC_SRF_EVAL);
    // 0 means no record and -1 a record without an evaluator; table is left untouched in both
    // cases.
    return eval ? eval(u, v, du, dv, surface, table) : -1;
}

zq_spline* zq_srf_prc_bs(zq_surface* surface, zq_spline* spline, int direction, double param)
{
    zq_prc* rec = record_of(surface);
    if (!rec)
        return NULL;
    zq_prc_srf_iso_fn iso = (zq_prc_srf_iso_fn)slot(rec, ZQ_PRC_SRF_ISO);
    if (iso)
        return iso(surface, spline, direction, param);
    zq_spline* made = NULL;
    // A spline handed in is reused after losing its substructures. made stays NULL for it, so a
    // failure below frees only a spline created here.
    if (spline)
        zq_sub_str_clr(&spline->sub);
    else
        spline = made = direction == 1 ? zq_bs_srf_v(param, surface, NULL) : zq_bs_srf_u(param, surface, NULL);
    if (!spline)
        return NULL;
    zq_srf_iso_par* par = (zq_srf_iso_par*)zq_al_mem(sizeof(zq_srf_iso_par));
    zq_prc* curve =
        par ? zq_prc_bs_bld(spline, NULL, NULL, (void*)1, NULL, par, zq_srf_prc_bs_ev, zq_srf_prc_bs_db) : NULL;
    if (!curve) {
        zq_dal(&par, sizeof(zq_srf_iso_par));
        zq_db_bs(&made);
        return NULL;
    }
    // The curve keeps a plain pointer to the surface, which must therefore outlive it. par has to
    // be complete before the record is attached, because evaluating the curve reads it from there.
    par->direction = direction;
    par->param = param;
    par->surface = surface;
    zq_sub_str_add(&spline->sub, curve, 23, sizeof(zq_prc), 1);
    zq_bs_prc_lin(spline);
    zq_boxdel((zq_ob*)spline);
    zq_box((zq_ob*)spline);
    return spline;
}

// For direction 1 the curve runs in u with v held at par->param, otherwise in v with u held.
// Without a record or parameters the result is 2.
int zq_srf_prc_bs_ev(double t, int nd, zq_spline* spline, double** values)
{
    zq_prc* rec = spline ? (zq_prc*)zq_sub_str_get(&spline->sub, 23) : NULL;
    zq_srf_iso_par* par = rec ? (zq_srf_iso_par*)rec->extra : NULL;
    if (!par)
        return 2;
    // The curve's derivative table and the surface's one-direction table
    // coincide: S, then the partials in the running direction.
    if (par->direction == 1)
        return zq_eval_srf_prc(t, par->param, nd, 0, par->surface, values);
    return zq_eval_srf_prc(par->param, t, 0, nd, par->surface, values);
}

int zq_srf_prc_bs_db(zq_prc* record)
{
    // Only the parameter block belongs to the curve's record; the surface it names is left alone.
    if (record)
        zq_dal((zq_srf_iso_par**)&record->extra, sizeof(zq_srf_iso_par));
    return 0;
}

int zq_srf_box_prc(zq_surface* surface, int mode, zq_mmbox* box)
{
    zq_prc* rec = record_of(surface);
    if (!rec)
        return 1;
    zq_prc_srf_box_fn box_fn = (zq_prc_srf_box_fn)slot(rec, ZQ_PRC_SRF_BOX);
    return box_fn ? box_fn(surface, mode, box) : zq_srf_box_gen(surface, mode, box);
}

// Joins the sampled boxes of the non-empty spans, or with mode 1 takes a single span starting from
// the current node. box is written only once a span has been measured, so it keeps its contents
// when the result is -1.
int zq_srf_box_gen(zq_surface* s, int mode, zq_mmbox* box)
{
    if (!s || !box || !s->node0 || !s->noden)
        return -1;
    zq_snode* row = mode == 1 ? s->node : s->node0;
    if (!row)
        return -1;
    const double* u_end = s->noden->u;
    const double* v_end = s->noden->v;
    zq_mmbox* span_box = zq_bld_mmbox(s->dim);
    if (!span_box)
        return -1;
    bool first = true;
    for (; row; row = row->vnext) {
        // Rows sharing a v knot: the topmost names the span above it.
        while (row->vnext && row->vnext->v == row->v)
            row = row->vnext;
        if (!row->vnext || row->v == v_end || *row->v >= *v_end)
            break;
        for (zq_snode* n = row; n && n->unext && n->u != u_end && *n->u < *u_end; n = n->unext) {
            if (n->unext->u == n->u)
                continue;  // an empty span inside a multiple knot
            // Each call starts span_box afresh from the centre sample, so one box serves all
            // spans.
            zq_srf_sub_boxf(s, *n->u, *n->v, *n->unext->u, *n->vnext->v, s->dim, NULL, NULL, ZQ_tol_dist, span_box, 0,
                            NULL, NULL, NULL, NULL);
            if (first)
                zq_box_copy(span_box, box, s->dim);
            else
                zq_box_box_join(box, span_box, box, s->dim);
            first = false;
            if (mode == 1)
                break;
        }
        if (mode == 1)
            break;
    }
    zq_db_mmbox(&span_box, s->dim);
    return first ? -1 : 0;
}

// Samples one line of the rectangle in k steps. Edges 0 to 3 are v = va, u = ub, v = vb and u =
// ua; 4 and 5 are the middle lines along u and v. Points are added to what box already holds, so
// it must be filled beforehand. The result is 1 as soon as a limit is crossed and 0 otherwise,
// also for unusable arguments.
int zq_srf_box_ini_e(zq_surface* s, int edge, double ua, double va, double ub, double vb, int k, int ends, int n,
                     zq_srf_sample_fn f, void* arg, zq_mmbox* box, int limit, const int* lowf, const int* highf,
                     const double* low, const double* high)
{
    if (!s || !box || n < 1 || k < 1 || edge < 0 || edge > 5)
        return 0;
    double* P = zq_al_dbl(n);
    if (!P)
        return 0;
    const bool along_u = edge == 0 || edge == 2 || edge == 4;
    const double fixed = edge == 0   ? va
                         : edge == 1 ? ub
                         : edge == 2 ? vb
                         : edge == 3 ? ua
                         : edge == 4 ? 0.5 * (va + vb)
                                     : 0.5 * (ua + ub);
    const double a = along_u ? ua : va, b = along_u ? ub : vb;
    // ends selects the end points: 0 the first, 1 the last, 2 both, 3 neither. With k = 6 that is
    // j = 0..5, 1..6, 0..6 or 1..5.
    const int j0 = ends == 0 || ends == 2 ? 0 : 1;
    const int j1 = ends == 1 || ends == 2 ? k : k - 1;
    int crossed = 0;
    for (int j = j0; j <= j1 && !crossed; ++j) {
        const double t = (j * b + (k - j) * a) / k;
        if (!sample(s, along_u ? t : fixed, along_u ? fixed : t, f, arg, P))
            continue;
        zq_box_V_join(box, P, box, n);
        crossed = limit && zq_box_beyond(box, lowf, highf, low, high, n);
    }
    zq_dal_dbl(&P, n);
    return crossed;
}

int zq_srf_box_pwr_2(zq_surface* s, double ua, double va, double ub, double vb, int k, int n, zq_srf_sample_fn f,
                     void* arg, zq_mmbox* box, double* growth, int limit, const int* lowf, const int* highf,
                     const double* low, const double* high)
{
    if (!s || !box || n < 1 || k < 2)
        return 0;
    double* work = zq_al_dbl(3 * n);
    if (!work)
        return 0;
    double *P = work, *old_min = work + n, *old_max = work + 2 * n;
    zq_V_copy(box->min, old_min, n);
    zq_V_copy(box->max, old_max, n);
    int crossed = 0;
    for (int i = 0; i <= k && !crossed; ++i)
        for (int e = 0; e <= k && !crossed; ++e) {
            // Points with both indices even lie on the grid of k / 2 steps, so k = 4 evaluates 25
            // - 9 = 16 points and k = 8 evaluates 81 - 25 = 56. The caller must have covered the
            // coarser grid already.
            if (k != 2 && e % 2 == 0 && i % 2 == 0)
                continue;  // sampled by the coarser steps
            if (!sample(s, ua + (ub - ua) * e / k, va + (vb - va) * i / k, f, arg, P))
                continue;
            zq_box_V_join(box, P, box, n);
            crossed = limit && zq_box_beyond(box, lowf, highf, low, high, n);
        }
    // The furthest any side moved outward in this pass, measured against the copies taken on
    // entry.
    if (growth) {
        *growth = 0.0;
        for (int j = 0; j < n; ++j)
            *growth = fmax(*growth, fmax(old_min[j] - box->min[j], box->max[j] - old_max[j]));
    }
    zq_dal_dbl(&work, 3 * n);
    return crossed;
}

// Refines until a pass moves the sides by no more than half of tol, with k = 8 as the finest grid.
// A result of 1 means that a sample crossed a limit, and box then holds only what was sampled so
// far. A failed centre sample gives 0 and leaves box unwritten.
int zq_srf_sub_boxf(zq_surface* s, double ua, double va, double ub, double vb, int n, zq_srf_sample_fn f, void* arg,
                    double tol, zq_mmbox* box, int limit, const int* lowf, const int* highf, const double* low,
                    const double* high)
{
    if (!s || !box || n < 1)
        return 0;
    double* P = zq_al_dbl(n);
    if (!P)
        return 0;
    const bool started = sample(s, 0.5 * (ua + ub), 0.5 * (va + vb), f, arg, P);
    if (started)
        zq_box_V_join(NULL, P, box, n);
    zq_dal_dbl(&P, n);
    if (!started)
        return 0;
    if (limit && zq_box_beyond(box, lowf, highf, low, high, n))
        return 1;
    // Edges 0 and 2 take both corners and edges 1 and 3 neither, so no corner is evaluated twice.
    // Six steps also hit the midpoint of each edge; with the centre this covers the 3 by 3 grid
    // that the pass with k = 4 skips. An odd step count would lose those midpoints.
    static const int edge_ends[4] = {2, 3, 2, 3};
    for (int edge = 0; edge < 4; ++edge)
        if (zq_srf_box_ini_e(s, edge, ua, va, ub, vb, 6, edge_ends[edge], n, f, arg, box, limit, lowf, highf, low,
                             high))
            return 1;
    double growth = 0.0;
    for (int k = 4; k <= 8; k *= 2) {
        if (zq_srf_box_pwr_2(s, ua, va, ub, vb, k, n, f, arg, box, &growth, limit, lowf, highf, low, high))
            return 1;
        // For tol 0.01 a growth of 0.004 is within 0.005, so the margin is 0.004; a growth of 0
        // still gets 0.001. Limits are tested on the samples alone, before this margin is added.
        if (growth <= 0.5 * tol) {
            zq_box_widen(box, fmax(growth, 0.1 * tol), n);
            return 0;
        }
    }
    // Still growing after k = 8, so twice the last growth serves as the margin, for instance 0.04
    // after 0.02.
    zq_box_widen(box, 2.0 * growth, n);
    return 0;
}

int zq_srf_copy_prc(zq_surface* src, zq_surface* dst, int flag)
{
    zq_prc* rec = record_of(src);
    if (!rec)
        return 1;
    if (!dst)
        return -1;
    // dst loses its substructures before the callback runs or the twin is built, so a failed twin
    // leaves it without a record.
    zq_sub_str_clr(&dst->sub);
    zq_prc_srf_copy_fn copy = (zq_prc_srf_copy_fn)slot(rec, ZQ_PRC_SRF_COPY);
    if (copy)
        return copy(src, dst, flag);
    zq_prc* twin = twin_of(rec, dst);
    return twin ? attach(dst, twin) : -1;
}

int zq_srf_db_prc(void** record)
{
    zq_prc* rec = record ? (zq_prc*)*record : NULL;
    if (!rec)
        return 0;
    // Copies share the procedure's data, so only the original releases it.
    zq_prc_srf_delete_fn del = (zq_prc_srf_delete_fn)slot(rec, ZQ_PRC_DELETE);
    // The callback gets the record intact and must leave it and its table allocated, because both
    // are released just below.
    if (rec->first == rec && del)
        del(record);
    zq_dal(&rec->callbacks, ZQ_PRC_SLOTS * sizeof(zq_prc_fn));
    zq_dal(&rec, sizeof(zq_prc));
    *record = NULL;
    return 0;
}

// Gives the surface point's coordinates in a skewed frame: fr->b is perpendicular to e2 and e3,
// and fr->a to e1 and e3, so each dot product yields one coefficient alone.
int zq_eval_srf_cake(zq_surface* s, double u, double v, void* arg, double* out)
{
    const zq_srf_frame* fr = (const zq_srf_frame*)arg;
    double S[4], d[3];
    zq_eval_srf_0(u, v, s, S);
    zq_V_AmB(S, fr->P, d, 3);
    out[0] = zq_v_dot(d, fr->b, 3);
    out[1] = zq_v_dot(d, fr->a, 3);
    out[2] = zq_v_dot(d, fr->e3, 3);
    return 1;
}

int zq_eval_srf_ang(zq_surface* s, double u, double v, void* arg, double* out)
{
    double N[3];
    // A point without a normal reports cosine 0 and squared sine 1, the values of a right angle,
    // so it counts as fully turned away.
    if (zq_eval_srf_0_n(u, v, s, NULL, N) != 0) {
        out[0] = 0.0;
        out[1] = 1.0;
        return 1;
    }
    const double c = zq_v_dot(N, (const double*)arg, 3);
    out[0] = c;
    // Rounding can push c * c slightly above 1.
    out[1] = fmax(0.0, 1.0 - c * c);
    return 1;
}

int zq_eval_srf_dist(zq_surface* s, double u, double v, void* arg, double* out)
{
    double* S = zq_al_dbl(s->dim);
    if (!S)
        return 0;
    // Any result other than 1 makes the sample fail, which keeps the point out of the box.
    const int inside = zq_eval_srf_0(u, v, s, S) == 1;
    if (inside)
        out[0] = zq_v_dist(S, (const double*)arg, s->dim);
    zq_dal_dbl(&S, s->dim);
    return inside;
}

// The generic method returns 2 when it cannot build a cake; the origin and axes may already be
// overwritten by then.
int zq_cake_prc_Bez(zq_surface* s, zq_cake* cake)
{
    zq_prc* rec = record_of(s);
    if (!rec)
        return 1;
    zq_prc_srf_cake_fn cake_fn = (zq_prc_srf_cake_fn)slot(rec, ZQ_PRC_SRF_CAKE);
    if (cake_fn)
        return cake_fn(s, cake);
    if (!cake || s->dim != 3 || !s->node0 || !s->noden)
        return 2;
    const double eps = 0.001 * ZQ_tol_dist;
    const double u0 = zq_srf_u0(s), u1 = zq_srf_u1(s), v0 = zq_srf_v0(s), v1 = zq_srf_v1(s);
    double Su[3], Sv[3];
    zq_srf_frame fr;
    zq_eval_srf_1(0.5 * (u0 + u1), 0.5 * (v0 + v1), s, fr.P, Su, Sv);
    zq_V_copy(fr.P, cake->origin, 3);
    const double lu = zq_v_len(Su, 3), lv = zq_v_len(Sv, 3);
    // A vanishing partial at the midpoint, or two parallel ones further down, leaves no frame to
    // measure in.
    if (lu < eps || lv < eps)
        return 2;
    zq_V_aA(1.0 / lu, Su, cake->e1, 3);
    zq_V_aA(1.0 / lv, Sv, cake->e2, 3);
    zq_V_AxB(cake->e1, cake->e2, cake->e3);
    const double l3 = zq_v_len(cake->e3, 3);
    if (l3 < eps)
        return 2;
    zq_V_aA(1.0 / l3, cake->e3, cake->e3, 3);
    zq_V_copy(cake->e3, fr.e3, 3);
    double c32[3], c31[3];
    zq_V_AxB(cake->e3, cake->e2, c32);
    zq_V_AxB(cake->e3, cake->e1, c31);
    // The divisions make b have dot product 1 with e1, and a with e2. With e1 = (1, 0, 0), e2 =
    // (0.6, 0.8, 0) and e3 = (0, 0, 1), b is (1, -0.75, 0) and a is (0, 1.25, 0). The offset (1.6,
    // 0.8, 0) then has coordinates 1 and 1, which is indeed e1 + e2.
    zq_V_aA(1.0 / zq_v_dot(c32, cake->e1, 3), c32, fr.b, 3);
    zq_V_aA(1.0 / zq_v_dot(c31, cake->e2, 3), c31, fr.a, 3);

    zq_mmbox* box = zq_bld_mmbox(3);
    if (!box)
        return 2;
    const double tol = fmax(0.1 * largest_extent(zq_box((zq_ob*)s), s->dim), ZQ_tol_dist);
    zq_srf_sub_boxf(s, u0, v0, u1, v1, 3, zq_eval_srf_cake, &fr, tol, box, 0, NULL, NULL, NULL, NULL);
    // m and M point into box, which the normal test below fills again, so the extents must be
    // taken before it.
    const double *m = box->min, *M = box->max;
    zq_V_aApbBpcC(1.0, fr.P, m[0], cake->e1, m[1], cake->e2, cake->origin, 3);
    // The origin sits at the low corner in e1 and e2 but at mid-height in e3, and thick is half
    // the height: heights from -1 to 3 put it at 1 with thick 2.
    zq_V_peq(0.5 * (m[2] + M[2]), cake->e3, cake->origin, 3);
    cake->ext1 = M[0] - m[0];
    cake->ext2 = M[1] - m[1];
    cake->thick = 0.5 * (M[2] - m[2]);

    // Normals turning beyond 30 degrees from e3 make the cake useless.
    const int lowf[2] = {1, 0}, highf[2] = {0, 1};
    // Both limits describe 30 degrees, but only the cosine catches a normal turned right round,
    // whose squared sine is back at 0.
    const double low[2] = {0.8660254037844386, 0.0}, high[2] = {0.0, 0.25};
    const int crossed =
        zq_srf_sub_boxf(s, u0, v0, u1, v1, 2, zq_eval_srf_ang, cake->e3, 0.001, box, 1, lowf, highf, low, high);
    // The largest squared sine includes the margin, so even a flat patch gets 0.1 * 0.001 = 0.0001
    // rather than 0.
    cake->bend = crossed ? 1.0 : box->max[1];
    zq_db_mmbox(&box, 3);
    return 0;
}

int zq_Bezs_prc_spl(zq_surface* s, int direction, double param, zq_surface* out)
{
    zq_prc* rec = record_of(s);
    if (!rec)
        return 1;
    if (!out)
        return -1;
    zq_sub_str_clr(&out->sub);
    // The list is taken off s so that the split works on the control points alone; s gets its own
    // record back afterwards.
    zq_sub_str* list = s->sub;
    s->sub = NULL;
    if (direction == 1)
        zq_Bezs_spl_v(s, param, out);
    else
        zq_Bezs_spl_u(s, param, out);
    s->sub = list;
    zq_prc* twin = twin_of(rec, out);
    // On this failure s has already been split.
    if (!twin || attach(out, twin) != 0)
        return -1;
    zq_surface* halves[2] = {s, out};
    // Both halves carry a record by now, which resample needs for its evaluation. Form, box and
    // poles are renewed only after the control points have been replaced.
    for (zq_surface* h : halves) {
        resample(h);
        zq_set_formuv(h);
        zq_boxdel((zq_ob*)h);
        zq_box((zq_ob*)h);
        zq_set_pole_prc(h);
        h->stype = 0;
    }
    return 0;
}

// An edge is a pole when its samples stay within delta of one of its corners. s must carry a
// record with an evaluator, since the corner R is filled through zq_eval_srf_prc.
int zq_set_pole_prc(zq_surface* s)
{
    if (!s || !s->node0 || !s->noden)
        return 0;
    const double extent = largest_extent(zq_box((zq_ob*)s), s->dim);
    // The tolerance grows with size from 10 upward: an extent of 50 gives 50 * ZQ_tol_dist, and
    // anything up to 10 gives 10 * ZQ_tol_dist.
    const double delta = extent > 10.0 ? extent * ZQ_tol_dist : 10.0 * ZQ_tol_dist;
    s->poleu = 0;
    s->polev = 0;
    const double u0 = zq_srf_u0(s), u1 = zq_srf_u1(s), v0 = zq_srf_v0(s), v1 = zq_srf_v1(s);
    const double ref[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u0, v0}};
    double* R = zq_al_dbl(s->dim);
    zq_mmbox* box = zq_bld_mmbox(1);
    if (!R || !box) {
        zq_dal_dbl(&R, s->dim);
        zq_db_mmbox(&box, 1);
        return 0;
    }
    const int highf = 1;
    for (int edge = 0; edge < 4; ++edge) {
        double* table[1] = {R};
        zq_eval_srf_prc(ref[edge][0], ref[edge][1], 0, 0, s, table);
        // The line starts at R itself, at distance 0.
        box->min[0] = box->max[0] = 0.0;
        if (zq_srf_box_ini_e(s, edge, u0, v0, u1, v1, 10, 1, 1, zq_eval_srf_dist, R, box, 1, NULL, &highf, NULL,
                             &delta))
            continue;
        // 1 stands for the low end, 2 for the high end and 3 for both. Edges 0 and 1 assign
        // outright while 2 and 3 combine with them, so the edges must be visited in this order.
        switch (edge) {
        case 0:
            s->polev = 1;
            break;
        case 1:
            s->poleu = 2;
            break;
        case 2:
            s->polev = s->polev == 1 ? 3 : 2;
            break;
        default:
            s->poleu = s->poleu == 2 ? 3 : 1;
            break;
        }
    }
    zq_dal_dbl(&R, s->dim);
    zq_db_mmbox(&box, 1);
    return 0;
}
