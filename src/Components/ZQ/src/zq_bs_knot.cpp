/*
 * Inserts knots into a spline and clamps its ends by changing the spline's linked nodes in place.
 * A request goes to the plain insertion or, for periodic data, to one that unwraps the start, runs
 * the plain insertion on the wider spline and wraps the result again. In the node list node0 and
 * noden bound the domain, m - 1 nodes without points precede node0, and the nodes of a multiple
 * knot share one value by pointer. Values are shared and released on that basis, so a new node
 * takes over its neighbour's value when the knots are equal.
 */
#include "Components/ZQ/src/zq_bs_knot.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_edit.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_vec.h"

namespace {

// NULL when the list ends before k steps, so callers test the result instead of the list's length.
zq_cnd* step(zq_cnd* node, int k, bool forward)
{
    for (int i = 0; i < k && node; ++i)
        node = forward ? node->next : node->prev;
    return node;
}

// A = (1 - a) A + a B; plain rational points combine as homogeneous ones.
void combine(const zq_spline* bs, double a, double* A, const double* B)
{
    int dim = bs->dim;
    if (bs->rat == 1) {
        // Weights 1 and 3 with x = 0 and 4 at a = 0.5 give w = 2 and x = (0 + 6) / 2 = 3, not the
        // plain mean 2.
        double w = (1.0 - a) * A[dim] + a * B[dim];
        if (w != 0.0) {
            for (int i = 0; i < dim; ++i)
                A[i] = ((1.0 - a) * A[dim] * A[i] + a * B[dim] * B[i]) / w;
            // Written last, since the loop still needs A's old weight.
            A[dim] = w;
            return;
        }
    }
    zq_V_aApbB(1.0 - a, A, a, B, A, zq_bs_ncoord(bs));
}

double* new_value(double u)
{
    double* value = zq_al_dbl(1);
    if (value)
        *value = u;
    return value;
}

}  // namespace

int zq_bs_add_kn_eps(double u, int mult, zq_spline* bs, double eps)
{
    if (!bs || !bs->node0 || !bs->noden || !bs->node0->t || !bs->noden->t)
        return 0;
    int m = bs->m, nc = zq_bs_ncoord(bs);
    // The negated comparisons also turn away a NaN u.
    if (!(u - *bs->node0->t > eps) || !(*bs->noden->t - u > eps))
        return 0;
    zq_find_cnode(u, bs);
    zq_cnd* a = bs->node;  // the new nodes go right after a
    if (!a || !a->t || !a->Pw || !a->next || !a->next->t)
        return 0;
    int s = 0;
    double* value = NULL;
    if (u - *a->t <= eps) {
        // Taking over the existing knot, pointer included, raises its multiplicity instead of
        // creating a tiny span; s counts the nodes already on it.
        u = *a->t;
        value = a->t;
        zq_cnd* c = a;
        for (; c && c->t && *c->t == u; c = c->prev)
            ++s;
        if (c)
            bs->node = c;
    } else if (*a->next->t - u <= eps) {
        u = *a->next->t;
        value = a->next->t;
        // a ends on the last node of the run, so that new nodes follow the existing ones.
        for (a = a->next, s = 1; a->next && a->next->t && *a->next->t == u; a = a->next)
            ++s;
    }
    // Beyond multiplicity m + 1 an insertion changes nothing.
    int k = (mult > m + 1 ? m + 1 : mult) - s;
    if (k <= 0)
        return 0;
    bool own_value = !value;
    if (own_value && !(value = new_value(u)))
        return 0;
    int done = 0;
    for (; done < k; ++done) {
        double* Pw = zq_al_dbl(nc);
        zq_cnd* X = Pw ? zq_bld_cnd(a->next, a, Pw, value) : NULL;
        if (!X) {
            zq_dal_dbl(&Pw, nc);
            break;
        }
        zq_V_copy(a->Pw, X->Pw, nc);
        // Boehm: each affected point moves towards its successor.
        zq_cnd* c = X;
        // Going forward, c->next still holds its old point when c uses it. For degree 2 on [0, 1]
        // with clamped ends, u = 0.5 gives alpha 0.5 twice: P0, P1, P2 become P0, (P0 + P1) / 2,
        // (P1 + P2) / 2, P2. Each further copy of u changes one point fewer.
        for (int i = 0; i < m - s - done && c && c->next && c->next->Pw; ++i, c = c->next) {
            zq_cnd* back = step(c, m, false);
            if (!back || !back->t)
                break;
            double lo = *back->t, hi = *c->next->t;
            double alpha = hi > lo ? (u - lo) / (hi - lo) : 0.0;
            combine(bs, alpha, c->Pw, c->next->Pw);
        }
        a = X;
        ++bs->n;
    }
    if (own_value && done == 0)
        zq_dal_dbl(&value, 1);
    if (done > 0)
        zq_db_mmbox(&bs->box, bs->dim);
    return done;
}

int zq_bsp_add_kn_eps(double u, int mult, zq_spline* bs, double eps)
{
    if (!bs || !bs->node0 || !bs->noden || !bs->node0->t || !bs->noden->t)
        return 0;
    int m = bs->m, nc = zq_bs_ncoord(bs);
    zq_cnd* inner0 = step(bs->node0, m - 1, true);
    zq_cnd* innern = step(bs->noden, m - 1, false);
    if (!inner0 || !innern || !inner0->t || !innern->t)
        return 0;
    // Far enough inside, no point shared by start and end changes. For degree 3 with knots 0 to 8
    // this holds between 2 and 6.
    if (*inner0->t < u && u < *innern->t)
        return zq_bs_add_kn_eps(u, mult, bs, eps);
    double t0 = *bs->node0->t, tn = *bs->noden->t, L = tn - t0;
    if (!(u - t0 > eps) || !(tn - u > eps))
        return 0;

    // Unwrap: the knot-only nodes before node0 take the points that
    // continue the data periodically backward, and m - 1 more knot-only
    // nodes go in front, so that insertions near the start see all the
    // points they change.
    zq_cnd* old0 = bs->node0;
    int old_n = bs->n, old_form = bs->form;
    zq_cnd* c = old0->prev;
    zq_cnd* d = bs->noden->prev;
    for (int k = 1; k < m; ++k, c = c->prev, d = d->prev) {
        if (!c || !d || !d->Pw || c->Pw || !(c->Pw = zq_al_dbl(nc)))
            break;
        zq_V_copy(d->Pw, c->Pw, nc);
        bs->node0 = c;
    }
    // A loop that stopped early left node0 short of this node.
    bool ok = bs->node0 == step(old0, m - 1, false);
    zq_cnd* first = zq_cnd_bs_left(bs);
    zq_cnd* e = step(bs->noden, m, false);
    for (int k = 1; ok && k < m; ++k, e = e->prev) {
        if (!e || !e->t) {
            ok = false;
            break;
        }
        // Continues the knots backward by one period: in the same example 5 and 4 become -3 and
        // -4, in front of -2.
        double v = *e->t - L;
        double* value = first->t && *first->t == v ? first->t : new_value(v);
        zq_cnd* front = value ? zq_bld_cnd(first, NULL, NULL, value) : NULL;
        if (!front) {
            if (value != first->t)
                zq_dal_dbl(&value, 1);
            ok = false;
            break;
        }
        first = front;
    }
    int answer = 0;
    if (ok) {
        bs->n = old_n + m - 1;
        bs->form = 0;
        answer = zq_bs_add_kn_eps(u, mult, bs, eps);
        // The widened start also needs the images of u from earlier periods: u = 6.5 with period 8
        // asks for -1.5 too. The walk ends at an image that lies outside or adds nothing.
        for (double v = u - L; L > 0.0 && zq_bs_add_kn_eps(v, mult, bs, eps) > 0; v -= L) {
        }
    }

    // Wrap again: m - 1 knot-only nodes before node0, the end data copied
    // from the start so that it stays periodic.
    bs->node0 = bs->node = old0;
    bs->form = old_form;
    c = old0->prev;
    for (int k = 1; k < m && c; ++k, c = c->prev)
        zq_dal_dbl(&c->Pw, nc);
    // Images inserted before node0 push older nodes outward, beyond the m - 1 that are kept.
    while (c) {
        zq_cnd* gone = c;
        c = c->prev;
        zq_db_cnd(&gone, nc);
    }
    zq_cnd* dst = bs->noden->next;
    double* freed = NULL;
    // Each shared value is released once and its whole run cleared; noden's own value stays in
    // use.
    for (c = dst; c; c = c->next)
        if (c->t != bs->noden->t && c->t != freed) {
            freed = c->t;
            for (zq_cnd* same = c; same && same->t == freed; same = same->next)
                same->t = NULL;
            zq_dal_dbl(&freed, 1);
        }
    zq_cnd* src = old0;
    for (dst = bs->noden; src && dst && src->Pw && dst->Pw; src = src->next, dst = dst->next) {
        zq_V_copy(src->Pw, dst->Pw, nc);
        if (dst == bs->noden)
            continue;
        double v = *src->t + L;
        // Start knots 0, 1, 1.5 with period 8 give end knots 8, 9, 9.5.
        dst->t = *dst->prev->t == v ? dst->prev->t : new_value(v);
        if (!dst->t)
            dst->t = dst->prev->t;
    }
    // Images of u are left out of the count, as they lie before node0.
    bs->n = old_n + answer;
    zq_db_mmbox(&bs->box, bs->dim);
    zq_find_cnode(u - ZQ_tol_knot, bs);
    return answer;
}

int zq_bs_add_knot(double u, int mult, zq_spline* spline, double eps)
{
    if (!spline || !spline->node0 || !spline->noden || !spline->node0->t || !spline->noden->t)
        return 0;
    int done = zq_q_bsp((zq_ob*)spline, ZQ_tol_knot, ZQ_tol_dist) == 2 ? zq_bsp_add_kn_eps(u, mult, spline, eps)
                                                                       : zq_bs_add_kn_eps(u, mult, spline, eps);
    if (done <= 0)
        return 0;
    if (u >= *spline->node0->t) {
        if (u >= *spline->noden->t) {
            spline->node = spline->noden;
        } else {
            // Puts node on the last node before noden whose knot is at or below u, wherever the
            // insertion left it.
            zq_cnd* node = spline->node0;
            while (node->next && node->next != spline->noden && node->next->t && *node->next->t <= u)
                node = node->next;
            spline->node = node;
        }
    }
    // An interior knot makes more than one span, so the spline is no longer a single Bezier piece.
    if (spline->ctype == ZQ_BEZIER || spline->ctype == ZQ_BEZIER01)
        spline->ctype = 0;
    return done;
}

int zq_bs_mek(zq_spline* spline, int side)
{
    if (!spline || side < -1 || side > 1 || spline->m < 1)
        return 1;
    int m = spline->m, s0 = 0, sn = 0;
    zq_cnd *node0 = spline->node0, *noden = spline->noden;
    if (side <= 0) {
        if (!node0 || !node0->next || !node0->t || !node0->next->t)
            return 2;
        // A clamped end has m nodes on one value. They are counted by pointer, so equal knots
        // stored apart do not add up.
        for (zq_cnd* c = node0; c && c->t == node0->t; c = c->prev)
            ++s0;
        if (s0 > m || (s0 < m && !(*node0->t < *node0->next->t - ZQ_tol_knot)))
            return 2;
    }
    // Both ends are checked before either is changed, so a refusal leaves the spline as it was.
    if (side >= 0) {
        if (!noden || !noden->prev || !noden->t || !noden->prev->t)
            return 3;
        for (zq_cnd* c = noden; c && c->t == noden->t; c = c->next)
            ++sn;
        if (sn > m || (sn < m && !(*noden->t > *noden->prev->t + ZQ_tol_knot)))
            return 3;
    }
    int form = spline->form;
    if (side <= 0 && s0 < m)
        zq_bs_xtd_left(spline, *node0->t);
    if (side >= 0 && sn < m)
        zq_bs_xtd_right(spline, *noden->t);
    // Judged by the form on entry, and applied even when the ends were clamped already.
    if (form == 2)
        spline->form = 1;
    return 0;
}
