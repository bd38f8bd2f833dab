/*
 * Finds the point of a curve nearest to P by narrowing from splines to knot spans to a single
 * polynomial piece. Splines and spans are sorted by the squared distance from P to their boxes,
 * and each walk ends once a box lies farther than the best distance. That best is passed down by
 * pointer, so a close hit in one spline also prunes spans of the next. The last level evaluates
 * candidate parameters on a power-basis copy of the span, and its relative result is mapped back
 * to the knots on the way out.
 */
#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_cls_pt.h"
#include "Components/ZQ/src/zq_cls_pt_order.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_vec.h"

#include <vector>

namespace {

// Squared distance from P to the box of the m + 1 control points from node
// on; 0 (never prunes) when a weight cannot be divided out.
double span_box_d2(const zq_spline* bs, const zq_cnd* node, const double* P)
{
    // Each coordinate counts on its own: with points from 1 to 3 and P at 5 the gap is 2 and adds
    // 4, while a P between the points adds 0.
    const int dim = bs->dim, m = bs->m;
    double d2 = 0.0;
    for (int x = 0; x < dim; ++x) {
        double lo = 0.0, hi = 0.0;
        const zq_cnd* c = node;
        for (int i = 0; i <= m; ++i, c = c->next) {
            if (!c || !c->Pw)
                return 0.0;
            double value = c->Pw[x];
            if (bs->rat < 0) {
                // Homogeneous storage: the curve lies in the hull of the
                // divided points, not of the stored ones.
                double w = c->Pw[dim];
                // Written as a negation so that a NaN weight is caught together with zero and
                // negative ones.
                if (!(w > 0.0))
                    return 0.0;
                value /= w;
            }
            if (i == 0 || value < lo)
                lo = value;
            if (i == 0 || value > hi)
                hi = value;
        }
        double gap = P[x] < lo ? lo - P[x] : (P[x] > hi ? P[x] - hi : 0.0);
        d2 += gap * gap;
    }
    return d2;
}

bool beaten(double best, double key)
{
    // A negative start value cannot prune, and a key equal to best is not beaten, so a piece at
    // the same distance is still searched.
    return best > -1.0 && best < key;
}

}  // namespace

int zq_min_dist_f(zq_spline*, int, double**)
{
    return -1;
}

int zq_cls_pt_crv(zq_curve* curve, const double* P, double* t, int* status)
{
    if (status)
        *status = 0;
    double best = -2.0;
    return zq_cls_crv(curve, zq_min_dist_f, 0, P, &best, t, status);
}

int zq_cls_pt_bs(zq_spline* spline, const double* P, double* t, int* status)
{
    if (status)
        *status = 0;
    double best = -2.0;
    return zq_cls_bs(spline, zq_min_dist_f, 0, P, &best, t, status);
}

int zq_cls_crv(zq_curve* curve, zq_cls_cand_fn hook, int value, const double* P, double* best, double* t, int* status)
{
    if (!curve || !curve->bs0 || curve->nbs < 1 || !P || !best || !t)
        return 0;
    zq_cls_order<zq_spline*, 10> order;
    if (!order.init(curve->nbs))
        return 0;
    int n = 0;
    zq_spline* bs = curve->bs0;
    for (; n < curve->nbs && bs; ++n, bs = bs->next) {
        zq_mmbox* box = zq_box((zq_ob*)bs);
        order.item[n] = bs;
        // Without a box the key 0 sorts the spline to the front and keeps it from being pruned.
        order.key[n] = box ? zq_box_Vld2(box, P, curve->dim) : 0.0;
    }
    zq_heap_sort_dk(order.key, order.index, n);
    zq_spline* winner = NULL;
    for (int k = 0; k < n; ++k) {
        int i = order.index[k];
        // Keys ascend along index, so the splines still to come are at least as far and the loop
        // can end here.
        if (beaten(*best, order.key[i]))
            break;
        if (zq_cls_bs(order.item[i], hook, value, P, best, t, status) == 1)
            winner = order.item[i];
    }
    if (winner)
        curve->bs = winner;
    return winner ? 1 : 0;
}

int zq_cls_bs(zq_spline* spline, zq_cls_cand_fn hook, int value, const double* P, double* best, double* t, int* status)
{
    if (!spline || !spline->node0 || !spline->noden || !P || !best || !t)
        return 0;
    int count = zq_n_sp_in_bs(spline);
    zq_cls_order<zq_cnd*, 10> order;
    if (count < 1 || !order.init(count))
        return 0;
    int n = 0;
    for (zq_cnd* node = spline->node0; node && node != spline->noden && n < count; node = node->next) {
        // This compares the pointers, not the knot values: nodes that share one t enclose an empty
        // span, which gets no entry.
        if (!node->next || node->next->t == node->t)
            continue;
        order.item[n] = node;
        order.key[n++] = span_box_d2(spline, node, P);
    }
    zq_heap_sort_dk(order.key, order.index, n);
    // spline->node is the cursor that tells zq_cls_sp which span to search, so the caller's node
    // is kept and put back when no span wins.
    zq_cnd* start = spline->node;
    zq_cnd* winner = NULL;
    for (int k = 0; k < n; ++k) {
        int i = order.index[k];
        if (beaten(*best, order.key[i]))
            break;
        spline->node = order.item[i];
        if (zq_cls_sp(spline, hook, value, P, best, t, status) == 1)
            winner = order.item[i];
    }
    spline->node = winner ? winner : start;
    return winner ? 1 : 0;
}

int zq_cls_sp(zq_spline* spline, zq_cls_cand_fn hook, int value, const double* P, double* best, double* t, int*)
{
    if (!spline || !spline->node || !spline->node->next || !P || !best || !t)
        return 0;
    zq_spline* bez = zq_bs_sp_to_Bez(spline, NULL);
    if (!bez)
        return 0;
    int found = 0;
    double s = 0.0;
    // The box test is repeated on the Bezier points of this one span. It has to come before
    // zq_bs_Bez_to_pow, because power coefficients do not bound the curve.
    if (!beaten(*best, span_box_d2(bez, bez->node0, P)) && zq_bs_Bez_to_pow(bez)) {
        bez->ctype = ZQ_POWER01;
        found = zq_cls_pow(bez, hook, value, P, best, &s);
    }
    if (found == 1) {
        // With knots 2 and 4, s = 0.25 gives 2.5. The clamp keeps rounding from pushing the result
        // past the span's end.
        double ta = *spline->node->t, tb = *spline->node->next->t;
        double at = ta + s * (tb - ta);
        *t = at > tb ? tb : at;
    }
    zq_Bez_ret(&bez);
    return found;
}

int zq_cls_pow(zq_spline* span, zq_cls_cand_fn hook, int value, const double* P, double* best, double* s)
{
    if (!span || !P || !best || !s || span->dim < 1)
        return 0;
    double* cand = NULL;
    int count = hook ? hook(span, value, &cand) : -1;
    std::vector<double> defaults;
    if (count == -1) {
        // Room for every perpendicular foot (3m - 1, or 99 for a procedure)
        // between the two ends.
        defaults.assign(zq_q_bs_prc(span) ? 101 : 3 * span->m + 2, 0.0);
        const double range[2] = {0.0, 1.0};
        int feet = zq_prp_pow(P, span, range, defaults.data() + 1);
        // Feet go in from index 1, after the 0 left by assign: two feet give 0, f1, f2, 1 and a
        // count of 4. If the foot search fails, only the start of the span is tried.
        if (feet < 0) {
            count = 1;
        } else {
            defaults[feet + 1] = 1.0;
            count = feet + 2;
        }
        cand = defaults.data();
    }
    if (count < 1 || !cand)
        return 0;
    std::vector<double> coord(span->dim + 1);
    zq_cpoint point{NULL, NULL, coord.data()};
    // A best of -2 is lower than any squared distance, so the first point that evaluates must be
    // taken without comparison. A candidate that fails to evaluate leaves the flag set for the
    // next one.
    bool take_first = *best < -1.0;
    int improved = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && cand[i] == cand[i - 1])
            continue;
        if (zq_eval_pow(cand[i], 0, span, &point) < 0)
            continue;
        double d2 = zq_v_dist2(coord.data(), P, span->dim);
        if (take_first || d2 < *best) {
            *best = d2;
            *s = cand[i];
            improved = 1;
        }
        take_first = false;
    }
    return improved;
}

int zq_cls_pt_pow(zq_spline* span, const double* P, double* s)
{
    double best = -2.0;
    return zq_cls_pow(span, NULL, 0, P, &best, s);
}
