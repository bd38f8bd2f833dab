/*
 * Evaluates, copies, frees and measures splines whose shape comes from callbacks in an attached
 * record. Boxes, caps and perpendiculars first look for a callback of their own and, where that
 * slot is NULL, work from samples taken through curve_at, so an evaluate callback is enough for
 * them. Boxes and caps share one sampler that is handed the function to sample, and zero searches
 * share one scalar adapter. A copied record made here has its own callback table but the same data
 * pointers as its source, and the first field decides whether freeing a record also releases that
 * data. Sampled boxes are estimates, widened for what may lie between the samples.
 */
#include "Components/ZQ/src/zq_bs_prc.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_cap.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

zq_prc* record_of(const zq_spline* spline)
{
    return spline ? (zq_prc*)zq_sub_str_get((zq_sub_str**)&spline->sub, 23) : NULL;
}

// Accepts a NULL record, so slot(record_of(spline), i) needs no test in between.
zq_prc_fn slot(const zq_prc* rec, int i)
{
    return rec && rec->callbacks ? rec->callbacks[i] : NULL;
}

// C(t) and, with D, C'(t). A procedural spline goes straight to its
// procedure, so the fallbacks need no span search.
int curve_at(zq_spline* spline, double t, double* P, double* D)
{
    double* values[2] = {P, D};
    if (zq_q_bs_prc(spline))
        return zq_eval_bs_prc(t, D ? 1 : 0, spline, values);
    return zq_eval1_n(t, (zq_ob*)spline, 1, D ? 1 : 0, values);
}

int sample(zq_spline* spline, double t, zq_bs_sample_fn f, void* arg, double* out)
{
    return f ? f(spline, t, arg, out) : curve_at(spline, t, out, NULL);
}

// Compares addresses, since the nodes of a multiple knot share one value. Equal knots stored apart
// count as different here, which is why the box walk also compares values with noden's.
bool same_knot(const zq_cnd* a, const zq_cnd* b)
{
    return a->t == b->t;
}

}  // namespace

int zq_q_bs_prc(const zq_spline* spline)
{
    return record_of(spline) != NULL;
}

int zq_eval_bs_prc(double t, int nd, zq_spline* spline, double** values)
{
    zq_prc* rec = record_of(spline);
    if (!rec)
        return 2;
    zq_prc_bs_eval_fn eval = (zq_prc_bs_eval_fn)slot(rec, ZQ_PRC_BS_EVAL);
    // -1 tells a record without an evaluate callback from a spline without a record.
    return eval ? eval(t, nd, spline, values) : -1;
}

zq_prc* zq_prc_bs_bld(void* owner, void* data1, void* data2, void* data3, zq_prc* first, void* extra,
                      zq_prc_bs_eval_fn evaluate, zq_prc_bs_delete_fn del)
{
    zq_prc* rec = (zq_prc*)zq_al_mem(sizeof(zq_prc));
    zq_prc_fn* table = (zq_prc_fn*)zq_al_mem(ZQ_PRC_SLOTS * sizeof(zq_prc_fn));
    // Both blocks are requested before either is tested, so one failure path covers both.
    if (!rec || !table) {
        zq_dal(&rec, sizeof(zq_prc));
        zq_dal(&table, ZQ_PRC_SLOTS * sizeof(zq_prc_fn));
        return NULL;
    }
    // slot reads NULL as "no callback", so each entry needs a defined value.
    for (int i = 0; i < ZQ_PRC_SLOTS; ++i)
        table[i] = NULL;
    table[ZQ_PRC_BS_EVAL] = (zq_prc_fn)evaluate;
    table[ZQ_PRC_DELETE] = (zq_prc_fn)del;
    rec->owner = owner;
    rec->data1 = data1;
    rec->data2 = data2;
    rec->data3 = data3;
    // A record pointing at itself is an original, and zq_bs_db_prc runs the delete callback just
    // for those. Attaching the record to its owner is left to the caller.
    rec->first = first ? first : rec;
    rec->extra = extra;
    rec->callbacks = table;
    return rec;
}

int zq_bs_copy_prc(zq_spline* src, zq_spline* dst, int flag)
{
    zq_prc* rec = record_of(src);
    if (!rec)
        return 1;
    zq_prc_bs_copy_fn copy = (zq_prc_bs_copy_fn)slot(rec, ZQ_PRC_BS_COPY);
    if (copy)
        return copy(src, dst, flag);
    // Tested after the copy callback, which therefore receives a NULL dst as it is.
    if (!dst)
        return -1;
    // Passing rec as first marks the twin as a copy. The loop below then takes over the whole
    // table, delete included.
    zq_prc* twin = zq_prc_bs_bld(dst, rec->data1, rec->data2, rec->data3, rec, rec->extra, NULL, NULL);
    if (!twin)
        return -1;
    for (int i = 0; i < ZQ_PRC_SLOTS; ++i)
        twin->callbacks[i] = slot(rec, i);
    // When attaching fails, the twin's record and table are freed, but its delete callback does
    // not run because first is not the twin itself; the data stays with src.
    if (!zq_sub_str_add(&dst->sub, twin, 23, sizeof(zq_prc), 2)) {
        void* var = twin;
        zq_bs_db_prc(&var);
        return -1;
    }
    return 0;
}

int zq_bs_db_prc(void** record)
{
    zq_prc* rec = record ? (zq_prc*)*record : NULL;
    if (!rec)
        return 0;
    // Copies share the procedure's data, so only the original releases it.
    zq_prc_bs_delete_fn del = (zq_prc_bs_delete_fn)slot(rec, ZQ_PRC_DELETE);
    if (rec->first == rec && del)
        del(rec);
    // Table and record go after the delete callback, which receives the whole record.
    zq_dal(&rec->callbacks, ZQ_PRC_SLOTS * sizeof(zq_prc_fn));
    zq_dal(&rec, sizeof(zq_prc));
    *record = NULL;
    return 0;
}

int zq_bs_box_pwr_2(zq_spline* spline, double t0, double t1, int k, int n, zq_bs_sample_fn f, void* arg, zq_mmbox* box,
                    double* growth, int limit, const int* lowf, const int* highf, const double* low, const double* high)
{
    if (!box || n < 1 || k < 1)
        return 0;
    double* work = zq_al_dbl(3 * n);
    if (!work)
        return 0;
    double *P = work, *old_min = work + n, *old_max = work + 2 * n;
    int crossed = 0;
    if (k == 1) {
        const double ends[2] = {t0, t1};
        for (int i = 0; i < 2 && !crossed; ++i) {
            sample(spline, ends[i], f, arg, P);
            // The NULL box makes the first end start a new box, dropping whatever the caller's box
            // held; the second end then extends it.
            zq_box_V_join(i == 0 ? NULL : box, P, box, n);
            crossed = limit && zq_box_beyond(box, lowf, highf, low, high, n);
        }
    } else {
        zq_V_copy(box->min, old_min, n);
        zq_V_copy(box->max, old_max, n);
        // Even i were sampled by coarser passes: k = 4 on [0, 8] adds just 2 and 6, as 0, 4 and 8
        // are already in the box. The passes must therefore run in order of rising k.
        for (int i = 1; i < k && !crossed; i += 2) {
            sample(spline, (i * t1 + (k - i) * t0) / k, f, arg, P);
            zq_box_V_join(box, P, box, n);
            crossed = limit && zq_box_beyond(box, lowf, highf, low, high, n);
        }
        if (growth) {
            *growth = 0.0;
            // The largest outward move of a side during this pass. The k = 1 pass leaves *growth
            // alone, having no earlier box to compare with.
            for (int j = 0; j < n; ++j)
                *growth = fmax(*growth, fmax(old_min[j] - box->min[j], box->max[j] - old_max[j]));
        }
    }
    zq_dal_dbl(&work, 3 * n);
    return crossed;
}

int zq_bs_node_box_f(zq_spline* spline, double t0, double t1, int n, zq_bs_sample_fn f, void* arg, double tol,
                     zq_mmbox* box, int limit, const int* lowf, const int* highf, const double* low, const double* high)
{
    double g[5] = {0, 0, 0, 0, 0};  // growth of the passes k = 1, 2, 4, 8, 16
    for (int p = 0, k = 1; p < 5; ++p, k *= 2) {
        if (zq_bs_box_pwr_2(spline, t0, t1, k, n, f, arg, box, &g[p], limit, lowf, highf, low, high))
            return 1;
        // At least nine samples and two quiet passes in a row are required, as one pass may miss a
        // bulge by chance. With tol 0.001, growths 0.0008 and then 0.0003 stop here and widen the
        // box by 0.0008.
        if (p >= 3 && g[p - 1] <= tol && g[p] <= 0.5 * tol) {
            zq_box_widen(box, fmax(fmax(g[p - 1], g[p]), 0.1 * tol), n);
            return 0;
        }
    }
    // Still growing after 17 samples, so the margin is generous: a largest late growth of 0.02
    // widens the box by 0.2. Limits are tested on the samples alone, before any widening.
    zq_box_widen(box, 10.0 * fmax(fmax(g[2], g[3]), fmax(g[4], tol)), n);
    return 0;
}

int zq_bs_box_prc(zq_spline* spline, int mode, zq_mmbox* box)
{
    zq_prc* rec = record_of(spline);
    if (!rec)
        return 1;
    zq_prc_bs_box_fn box_fn = (zq_prc_bs_box_fn)slot(rec, ZQ_PRC_BS_BOX);
    if (box_fn)
        return box_fn(spline, mode, box);
    zq_cnd* noden = spline->noden;
    zq_cnd* node = mode == 1 ? spline->node : spline->node0;
    // These refusals come before the first write to box. The span must have length, and it must
    // start before noden.
    if (!box || !node || !noden || !node->next || !node->t || !noden->t || same_knot(node, node->next) ||
        same_knot(node, noden) || *node->t >= *noden->t)
        return 1;
    // The sampler starts its box afresh for each span, so a span is sampled into a box of its own
    // and then joined to the result.
    zq_mmbox* span_box = zq_bld_mmbox(spline->dim);
    if (!span_box)
        return 1;
    for (bool first = true;; first = false) {
        zq_bs_node_box_f(spline, *node->t, *node->next->t, spline->dim, NULL, NULL, ZQ_tol_dist, span_box, 0, NULL,
                         NULL, NULL, NULL);
        if (first)
            zq_box_copy(span_box, box, spline->dim);
        else
            zq_box_box_join(box, span_box, box, spline->dim);
        if (mode == 1)
            break;
        node = node->next;
        if (same_knot(node, noden) || *node->t >= *noden->t)
            break;
        // Goes to the last node of a multiple knot, where the next span with length starts.
        while (node->next && same_knot(node, node->next))
            node = node->next;
        if (!node->next || !node->next->t)
            break;
    }
    zq_db_mmbox(&span_box, spline->dim);
    return 0;
}

int zq_bs_eval_sin2(zq_spline* spline, double t, void* arg, double* out)
{
    const int dim = spline->dim;
    double* work = zq_al_dbl(2 * dim);
    if (!work)
        return -1;
    curve_at(spline, t, work, work + dim);
    zq_V_norm(work + dim, dim);
    const double c = zq_v_dot(work + dim, (const double*)arg, dim);
    // With a unit tangent and a unit axis c is the cosine between them; rounding can push c * c
    // just above 1, hence the fmax.
    out[0] = fmax(0.0, 1.0 - c * c);
    zq_dal_dbl(&work, 2 * dim);
    return 0;
}

int zq_bs_dist2_seg(zq_spline* spline, double t, void* arg, double* out)
{
    const int dim = spline->dim;
    const double* S = (const double*)arg;
    const double* E = S + dim;
    double* work = zq_al_dbl(3 * dim);
    if (!work)
        return -1;
    double *C = work, *D = work + dim, *w = work + 2 * dim;
    curve_at(spline, t, C, NULL);
    zq_V_AmB(E, S, D, dim);
    zq_V_AmB(C, S, w, dim);
    const double s = zq_v_dot(w, D, dim), dd = zq_v_dot(D, D, dim);
    // s / dd is the position of C's foot along the segment. For S = (0, 0), E = (4, 0), C = (1,
    // 2): s = 4, dd = 16, and the result is 5 - 16 / 16 = 4. Outside 0 to dd the nearer end point
    // counts, and a segment of almost no length skips the division.
    if (s < 0.0)
        out[0] = zq_v_len2(w, dim);
    else if (s > dd)
        out[0] = zq_v_dist2(C, E, dim);
    else if (dd < ZQ_tol_dist2)
        out[0] = zq_v_len2(w, dim);
    else
        out[0] = zq_v_len2(w, dim) - s * s / dd;
    zq_dal_dbl(&work, 3 * dim);
    return 0;
}

int zq_Bez_caps_prc(zq_spline* spline, double t0, double t1, zq_cap* cap)
{
    zq_prc* rec = record_of(spline);
    if (!rec)
        return 1;
    zq_prc_bs_cap_fn cap_fn = (zq_prc_bs_cap_fn)slot(rec, ZQ_PRC_BS_CAP);
    if (cap_fn)
        return cap_fn(spline, t0, t1, cap);
    const int dim = spline->dim;
    if (!cap || dim < 1 || !spline->node0 || !spline->node0->t || !spline->noden || !spline->noden->t)
        return -1;
    const double ta = fmax(t0, *spline->node0->t), tb = fmin(t1, *spline->noden->t);
    double* work = zq_al_dbl(3 * dim);
    zq_mmbox* box = zq_bld_mmbox(1);
    if (!work || !box) {
        zq_dal_dbl(&work, 3 * dim);
        zq_db_mmbox(&box, 1);
        return -1;
    }
    // S and E must stay next to each other: zq_bs_dist2_seg gets S alone and finds E dim doubles
    // further on.
    double *S = work, *E = work + dim, *axis = work + 2 * dim;
    curve_at(spline, ta, S, NULL);
    curve_at(spline, tb, E, NULL);
    const double L = zq_v_dist(S, E, dim);
    if (L >= ZQ_tol_dist) {
        zq_V_AmB(E, S, axis, dim);
        zq_V_aA(1.0 / L, axis, axis, dim);
    } else {
        // A closed or tiny piece has no usable chord direction, so the first coordinate axis
        // serves as the unit axis.
        zq_V_zero(axis, dim);
        axis[0] = 1.0;
    }
    // The cap has three coordinates: missing ones become 0, and those past the third are dropped.
    for (int j = 0; j < 3; ++j) {
        cap->start[j] = j < dim ? S[j] : 0.0;
        cap->axis[j] = j < dim ? axis[j] : 0.0;
    }
    cap->length = L;
    // Past 60 degrees the piece is too bent for the cap to matter.
    const int high_flag = 1;
    // The samples are squared sines, and sin^2 of 60 degrees is 0.75. Once a sample exceeds this,
    // sampling stops and bend is the value reached so far, not the piece's maximum.
    const double high = 0.75;
    zq_bs_node_box_f(spline, ta, tb, 1, zq_bs_eval_sin2, axis, 0.001, box, 1, NULL, &high_flag, NULL, &high);
    cap->bend = box->max[0];
    // Reuses the box, which the first pass starts afresh. The samples are squared distances, so
    // the tolerance is the squared one and the root is taken afterwards.
    zq_bs_node_box_f(spline, ta, tb, 1, zq_bs_dist2_seg, S, ZQ_tol_dist2, box, 0, NULL, NULL, NULL, NULL);
    // Rounding in the perpendicular case can give a value just below 0; fabs keeps the root
    // defined.
    cap->radius = sqrt(fabs(box->max[0]));
    zq_db_mmbox(&box, 1);
    zq_dal_dbl(&work, 3 * dim);
    return 0;
}

double zq_bs_P_to_tan(zq_spline* spline, double t, void* point)
{
    const int dim = spline->dim;
    double* work = zq_al_dbl(2 * dim);
    if (!work)
        return 0.0;
    curve_at(spline, t, work, work + dim);
    // Zero where the line from the point meets the curve at a right angle, and also where the
    // point lies on the curve or C'(t) vanishes.
    const double r = zq_v_difdot(work, (const double*)point, work + dim, dim);
    zq_dal_dbl(&work, 2 * dim);
    return r;
}

double zq_prc_bs_1d_f(double t, void* search)
{
    // Unpacks the context, so that zq_zeroin can treat a function of spline and t as one of t
    // alone.
    zq_prc_search* s = (zq_prc_search*)search;
    if (s->f)
        return s->f(s->spline, t, s->arg);
    double* P = zq_al_dbl(s->spline->dim);
    if (!P)
        return 0.0;
    curve_at(s->spline, t, P, NULL);
    const double r = P[0];
    zq_dal_dbl(&P, s->spline->dim);
    return r;
}

int zq_bs_prc_zero(zq_spline* spline, zq_bs_scalar_fn f, void* arg, double t0, double t1, int max, double* out)
{
    zq_prc_search search = {spline, f, arg};
    double c = zq_prc_bs_1d_f(t0, &search);
    if (max < 1 || !out)
        return 0;
    // max = 1 still searches 5 subintervals, 7 searches 7 and 20 searches 10, so at most ten zeros
    // come back however large max is.
    const int d = max < 5 ? 5 : max > 10 ? 10 : max;
    int count = 0;
    double e = t0;
    for (int i = 0; i < d && count < max; ++i) {
        // The last subinterval ends at t1 itself, not at a rounded sum.
        const double g = i == d - 1 ? t1 : t0 + (i + 1) * (t1 - t0) / d;
        const double h = zq_prc_bs_1d_f(g, &search);
        double lo = e, hi = g, flo = c, fhi = h;
        bool bracket = false;
        // Halves the subinterval up to twice, preferring the left half. Testing the middle finds
        // zeros that the ends hide: (t - 0.04)(t - 0.16) is positive at 0 and at 0.2 but negative
        // at 0.1, so the bracket shrinks to [0, 0.1] and then to [0, 0.05], and 0.04 is found.
        // Without a sign change or zero at the first middle, the subinterval is given up.
        for (int look = 0; look < 2 && (look == 0 || bracket); ++look) {
            const double q = 0.5 * (lo + hi);
            const double r = zq_prc_bs_1d_f(q, &search);
            if (flo * r < 0.0 || flo == 0.0 || r == 0.0) {
                hi = q;
                fhi = r;
                bracket = true;
            } else if (fhi == 0.0 || fhi * r < 0.0) {
                lo = q;
                flo = r;
                bracket = true;
            } else {
                bracket = look > 0;
                break;
            }
        }
        if (bracket)
            out[count++] = zq_zeroin(lo, hi, ZQ_tol_machsqrt, zq_prc_bs_1d_f, &search);
        // The right end and its value serve as the next left end, saving an evaluation.
        e = g;
        c = h;
    }
    return count;
}

int zq_prp_prc(const double* P, zq_spline* spline, double t0, double t1, double* out, int max)
{
    zq_prc_bs_prp_fn prp = (zq_prc_bs_prp_fn)slot(record_of(spline), ZQ_PRC_BS_PRP);
    if (prp)
        return prp(P, spline, t0, t1, out, max);
    // The cast only fits the void* argument; zq_bs_P_to_tan reads the point as const again.
    return zq_bs_prc_zero(spline, zq_bs_P_to_tan, (void*)P, t0, t1, max, out);
}

int zq_bs_prc_lin(zq_spline* spline)
{
    double* P = spline ? zq_al_dbl(spline->dim) : NULL;
    if (!P)
        return 0;
    for (zq_cnd* node = spline->node0; node; node = node->next) {
        // Evaluates into P first, so that a node whose evaluation fails keeps its old point.
        if (!node->Pw || !node->t || curve_at(spline, *node->t, P, NULL) != 0)
            continue;
        zq_V_copy(P, node->Pw, spline->dim);
        // P is a plain curve point without a weight, so a rational spline gets weight 1 and the
        // point keeps its position.
        if (spline->rat != 0)
            node->Pw[spline->dim] = 1.0;
    }
    zq_dal_dbl(&P, spline->dim);
    return 0;
}
