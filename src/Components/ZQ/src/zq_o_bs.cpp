// The ZQ_SPLINE class entry. The record's life-cycle methods, domain and
// evaluation are here; the remaining methods (check, compare, copy, print,
// read and write, boxes, transforms, closest point, point on, span queries,
// divide) arrive with the spline class proper, and until then their
// generic calls give their neutral or failing results.
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

zq_spline* as_bs(zq_ob* obj)
{
    return (zq_spline*)obj;
}

zq_ob* create()
{
    zq_spline* bs = (zq_spline*)zq_al_mem(sizeof(zq_spline));
    if (!bs)
        return NULL;
    *bs = zq_spline{};
    bs->id = ZQ_SPLINE_ID;
    bs->next = bs->prev = bs;
    bs->form = -2;
    return (zq_ob*)bs;
}

int del(zq_ob** var)
{
    zq_spline* bs = as_bs(*var);
    zq_db_mmbox(&bs->box, bs->dim);
    zq_sub_str_clr(&bs->sub);
    if (bs->next && bs->prev && bs->next != bs) {
        bs->prev->next = bs->next;
        bs->next->prev = bs->prev;
    }
    zq_db_cnd_l(&bs->node0, zq_bs_ncoord(bs));
    zq_dal(var, sizeof(zq_spline));
    return 0;
}

zq_ob* next(zq_ob* obj)
{
    return (zq_ob*)as_bs(obj)->next;
}
zq_ob* prev(zq_ob* obj)
{
    return (zq_ob*)as_bs(obj)->prev;
}
int count(zq_ob* obj)
{
    return as_bs(obj)->m + as_bs(obj)->n;
}
int dim(zq_ob* obj)
{
    return as_bs(obj)->dim;
}

// The parameter domain: the knots of node0 and noden, or [0, 1] for the
// relative types whatever the knots say. false when nodes or knots are
// missing.
bool bs_domain(const zq_spline* bs, double* a, double* b)
{
    if (!bs->node0 || !bs->noden || !bs->node0->t || !bs->noden->t)
        return false;
    if (bs->ctype == ZQ_POWER01 || bs->ctype == ZQ_BEZIER01) {
        *a = 0.0;
        *b = 1.0;
    } else {
        *a = *bs->node0->t;
        *b = *bs->noden->t;
    }
    return true;
}

int domain(zq_ob* obj, double* out)
{
    if (!bs_domain(as_bs(obj), &out[0], &out[1])) {
        out[0] = out[1] = 0.0;
        return -1;
    }
    return 0;
}

// The start of the span that holds t, from node0 to L (noden's
// predecessor): a walk from the cached node, so that nearby parameters cost
// a few steps. The answer ends a knot run.
zq_cnd* find_span(const zq_spline* bs, double t, zq_cnd* L)
{
    zq_cnd* first = bs->node0->next;
    if (bs->n == 1 || t < *first->t)
        return bs->node0;
    if (t >= *L->t)
        return L;
    zq_cnd* s = bs->node0;
    if (bs->node && bs->node->t && *bs->node->t >= *first->t)
        s = *bs->node->t >= *L->t ? L : bs->node;
    while (t < *s->t && s != bs->node0)
        s = s->prev;
    while (s != L && *s->next->t <= t)
        s = s->next;
    while (s != L && s->next->t == s->t)
        s = s->next;
    return s;
}

// Side -1 takes the limit from below at a knot, 0 or 1 from above. Answers
// 1 when a requested derivative is discontinuous at the knot t lies on,
// 0 otherwise, -1 on failure.
int eval(double t, zq_ob* obj, int side, int nder, double** out)
{
    zq_spline* bs = as_bs(obj);
    double a, b;
    if (!bs_domain(bs, &a, &b) || !bs->noden->prev || !bs->node0->next || !bs->node0->next->t)
        return -1;
    bool closed = bs->form == 1 || bs->form == 2;
    if (closed)
        zq_period_shift(a, b, &t);
    zq_cnd* L = bs->noden->prev;
    zq_cnd* s = find_span(bs, t, L);

    double tol = (b - a) * ZQ_tol_mach;
    bool at_start = false, at_end = false;
    if (std::fabs(t - *s->t) <= tol) {
        at_start = !(s == bs->node0 && !closed);
    } else if (std::fabs(t - *s->next->t) <= tol) {
        at_end = !(s == L && !closed);
    }
    if (side >= 0 && at_end) {
        if (s == L) {
            s = bs->node0;
            t = a;
        } else {
            s = s->next;
            while (s != L && s->next->t == s->t)
                s = s->next;
        }
        at_end = false;
        at_start = true;
    } else if (side < 0 && at_start) {
        if (s == bs->node0) {
            s = L;
            t = b;
        } else {
            s = s->prev;
            while (s != bs->node0 && s->next->t == s->t)
                s = s->prev;
        }
        at_start = false;
        at_end = true;
    }

    int flag = 0;
    if (at_start || at_end) {
        int k = 1;
        if (at_start) {
            for (zq_cnd* p = s; p->prev && p->prev->t == p->t; p = p->prev)
                ++k;
        } else {
            for (zq_cnd* p = s->next; p->next && p->next->t == p->t; p = p->next)
                ++k;
        }
        flag = bs->m - k < nder;
    }
    bs->node = s;
    return zq_eval_span_n(t, nder, bs, out) < 0 ? -1 : flag;
}

zq_class_record spline_class = [] {
    zq_class_record r{};
    r.parent = ZQ_POB1_ID;
    r.name = "ZQ_SPLINE";
    r.size = sizeof(zq_spline);
    r.create = create;
    r.del = del;
    r.next = next;
    r.prev = prev;
    r.count = count;
    r.dim = dim;
    r.domain = domain;
    r.nparams = 1;
    r.eval.c = eval;
    return r;
}();

}  // namespace

zq_registry zq__register_SPLINE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_SPLINE_ID, ZQ_POB1_ID, &spline_class);
}
