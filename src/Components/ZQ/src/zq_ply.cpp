/*
 * Keeps one curve span in several bases and tests whether a point lies on it. The homogeneous form
 * is the hub: the Bezier and power forms and the caps of the tree are all derived from it on
 * demand and kept in the record. The point test first rejects by box, then walks down the tree,
 * dropping pieces whose cap misses the point, splitting bent ones and running Newton steps on
 * nearly straight ones. Each node visited carries a hold taken by its caller, and the visit gives
 * that hold back.
 */
#include "Components/ZQ/src/zq_ply.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_bs_edit.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <vector>

zq_ply* zq_bld_ply(int dim)
{
    zq_ply* ply = (zq_ply*)zq_al_mem(sizeof(zq_ply));
    if (ply)
        *ply = zq_ply{dim, NULL, NULL, NULL, NULL, 1};
    return ply;
}

void zq_db_ply(zq_ply** var)
{
    zq_ply* ply = var ? *var : NULL;
    if (!ply)
        return;
    // A polynomial span uses one spline for both forms; dropping one pointer keeps it from going
    // back to the pool twice.
    if (ply->hom == ply->bez)
        ply->hom = NULL;
    zq_Bez_ret(&ply->bez);
    zq_Bez_ret(&ply->hom);
    zq_Bez_ret(&ply->pow);
    if (ply->tree) {
        // Only the record's own share of the holds is taken off: hold 1 with keep 1 drops to 0 and
        // the tree goes, hold 2 drops to 1 and the tree stays with its other holder.
        ply->tree->hold = ply->tree->hold > ply->keep ? ply->tree->hold - ply->keep : 0;
        zq_db_ss_tr(&ply->tree);
    }
    zq_dal(var, sizeof(zq_ply));
}

namespace {

// A pooled copy of a form run through a conversion; NULL when either fails.
zq_spline* converted_copy(zq_spline* form, zq_spline* (*convert)(zq_spline*))
{
    // The conversions work in place, so they run on a copy and the source form stays valid in its
    // slot.
    zq_spline* copy = zq_Bez_copy(form, NULL);
    if (copy && !convert(copy))
        zq_Bez_ret(&copy);
    return copy;
}

zq_spline* to_hom(zq_spline* spline)
{
    zq_bs_to_hom(spline);
    return spline;
}

zq_spline* pow_to_hom(zq_spline* spline)
{
    // Converting back leaves rational data plain.
    return zq_bs_pow_to_Bez(spline) ? to_hom(spline) : NULL;
}

// The homogeneous form, derived from the Bezier or else the power form.
zq_spline* hom_form(zq_ply* ply)
{
    if (ply->hom)
        return ply->hom;
    // Without weights the two forms are the same data, so the pointer is shared instead of copied;
    // zq_db_ply and zq_pt_on_bs_Bez allow for that.
    if (ply->bez)
        ply->hom = ply->bez->rat != 0 ? converted_copy(ply->bez, to_hom) : ply->bez;
    else if (ply->pow)
        ply->hom = converted_copy(ply->pow, pow_to_hom);
    return ply->hom;
}

}  // namespace

zq_spline* zq_Bez_ply(zq_ply* ply)
{
    if (!ply)
        return NULL;
    if (ply->bez)
        return ply->bez;
    zq_spline* hom = hom_form(ply);
    if (hom)
        ply->bez = hom->rat != 0 ? converted_copy(hom, zq_bs_to_real) : hom;
    return ply->bez;
}

zq_spline* zq_pow_ply(zq_ply* ply)
{
    if (!ply)
        return NULL;
    // The call to hom_form fills ply->hom, which the conversion then reads.
    if (!ply->pow && hom_form(ply))
        ply->pow = converted_copy(ply->hom, zq_bs_Bez_to_pow);
    return ply->pow;
}

zq_ss_tr* zq_tree_ply(zq_ply* ply, int* err)
{
    *err = 0;
    if (!ply)
        return NULL;
    if (ply->tree) {
        zq_ss_tr* tree = ply->tree;
        if (ply->keep == 0)
            ply->tree = NULL;
        return tree;
    }
    zq_spline* hom = hom_form(ply);
    if (!hom || !hom->node0 || !hom->noden || !hom->node0->t || !hom->noden->t) {
        *err = 1;
        return NULL;
    }
    double a = *hom->node0->t, b = *hom->noden->t;
    // This type of span runs over [0, 1] whatever its nodes say.
    if (hom->ctype == ZQ_BEZIER01) {
        a = 0.0;
        b = 1.0;
    }
    zq_ss_tr* root = zq_bld_ss_tr(a, b, 0, NULL, NULL, ply->dim);
    if (!root) {
        *err = -1;
        return NULL;
    }
    // Breaks beyond both ends: one cap over the whole span.
    const double breaks[2] = {a - 1.0, b + 1.0};
    zq_Bez_caps(hom, 1, breaks, root->cap, err);
    // The root has no hold and no parent yet, so the deletion really frees it; nothing has been
    // cached at this point.
    if (*err != 0) {
        zq_db_ss_tr(&root);
        return NULL;
    }
    // The hold keeps the release at the end of a search from freeing the cached root.
    if (ply->keep != 0) {
        root->hold = ply->keep;
        ply->tree = root;
    }
    return root;
}

namespace {

// Lets go of a node; one nobody holds and that hangs under no parent goes.
void release(zq_ss_tr* node)
{
    if (node->hold > 0)
        --node->hold;
    zq_db_ss_tr(&node);
}

struct search {
    zq_ply* ply;
    const double* P;
    double tol;
    int dim;
    int err;
};

// Newton steps on the span's power form from the foot of P on the cap's axis.
int newton(search& s, const zq_ss_tr* node, double* t_out)
{
    zq_spline* pow = zq_pow_ply(s.ply);
    if (!pow)
        return 0;
    int dim = s.dim;
    const zq_cap* cap = node->cap;
    double t0 = node->t0, t1 = node->t1, width = t1 - t0;
    // Projects P onto the axis and divides by its length, giving a fraction of the interval: a
    // foot at 1 on an axis of length 4 starts a quarter of the way in.
    double f = cap->length > 0.0 ? zq_v_difdot(s.P, cap->start, cap->axis, dim) / cap->length : 0.0;
    double t = t0 + width * std::fmin(std::fmax(f, 0.0), 1.0);

    std::vector<double> values(4 * dim);
    double *C = values.data(), *C1 = C + dim, *C2 = C1 + dim, *o = C2 + dim;
    zq_cpoint chain[3] = {{&chain[1], NULL, C}, {&chain[2], &chain[0], C1}, {NULL, &chain[1], C2}};
    double t_new = t;
    int on = 0, events = 0;
    for (int it = 0; it < 10; ++it) {
        if (zq_eval_pow(t, 2, pow, chain) != 0)
            return 0;
        zq_V_AmB(C, s.P, o, dim);
        double g = zq_v_dot(C1, o, dim);
        double d2 = zq_v_dot(C1, C1, dim);
        double oc = zq_v_dot(o, C2, dim);
        // Half the second derivative of the squared distance. The curvature term counts only while
        // it is below 0.3 of d2, so h cannot turn negative and steps keep heading for a minimum.
        double h = std::fabs(oc) < 0.3 * std::fabs(d2) ? d2 + oc : d2;
        double step = 0.0;
        // The Newton step would be longer than the interval, so it is cut to one width in the same
        // direction; this also avoids dividing by a tiny h. With width 1, g 2 and h 1 the step is
        // -1, not -2.
        if (width * std::fabs(h) < std::fabs(g))
            step = (h > 0.0) == (g > 0.0) ? -width : width;
        else if (h != 0.0)
            step = -g / h;
        t_new = std::fmin(std::fmax(t + step, t0), t1);
        on = zq_v_len2(o, dim) < s.tol * s.tol;
        bool stalled = !on && std::fabs(t_new - t) < ZQ_tol_knot;
        // An end event earns one more step to settle t.
        if ((on || stalled) && ++events == 2)
            break;
        t = t_new;
    }
    *t_out = t_new;
    return on;
}

int search_node(search& s, zq_ss_tr* node, double* t)
{
    // The caller must have taken a hold on node; every way out of here releases it exactly once.
    const zq_cap* cap = node->cap;
    if (!zq_q_pt_on_cap(cap, s.P, s.tol, s.dim)) {
        release(node);
        return 0;
    }
    // The piece is shorter than the tolerance, so no iteration is needed: the middle of its axis
    // stands for all of it, and the middle of its interval is the parameter.
    if (cap->length < s.tol) {
        std::vector<double> mid(cap->start, cap->start + s.dim);
        zq_V_peq(cap->length / 2.0, cap->axis, mid.data(), s.dim);
        int on = zq_q_dist(mid.data(), s.P, 2.0 * s.tol, s.dim);
        if (on)
            *t = (node->t0 + node->t1) / 2.0;
        release(node);
        return on;
    }
    if (cap->bend < 0.1) {
        int on = newton(s, node, t);
        release(node);
        return on;
    }
    int err = 0;
    // Children from an earlier search of a cached tree are reused, since the split leaves a node
    // that has them alone.
    zq_ss_tr_spl(node, zq_Bez_ply(s.ply), &err);
    if (err != 0 || !node->child1) {
        s.err = 2;
        release(node);
        return 0;
    }
    zq_ss_tr *first = node->child1, *second = node->child2;
    // Releasing an uncached node deletes it at once; the holds taken first let both children
    // survive that as roots.
    ++first->hold;
    ++second->hold;
    release(node);
    int on = search_node(s, first, t);
    if (on || s.err != 0) {
        release(second);
        return s.err != 0 ? 0 : on;
    }
    return search_node(s, second, t);
}

}  // namespace

int zq_pt_on_ply(zq_ply* ply, const double* P, double* t, int* err)
{
    *err = 0;
    const double tol = ZQ_tol_dist;
    zq_spline* bez = zq_Bez_ply(ply);
    // The cheap box test comes before any tree is built. A NULL record gives no Bezier form and so
    // no box, which returns before ply->dim is read.
    zq_mmbox* box = bez ? zq_box((zq_ob*)bez) : NULL;
    if (!box || !zq_box_pt_eps2(box, P, ZQ_tol_dist2, ply->dim))
        return 0;
    zq_ss_tr* root = zq_tree_ply(ply, err);
    if (!root) {
        *err = 1;
        return 0;
    }
    // This is the hold that search_node gives back; an uncached root is freed by that release.
    ++root->hold;
    search s{ply, P, tol, ply->dim, 0};
    // A search that ended in the iteration leaves its last parameter, found
    // or not; one that only met caps leaves t as it was.
    double found = std::nan("");
    int on = search_node(s, root, &found);
    *err = s.err;
    if (s.err != 0)
        return 0;
    if (!std::isnan(found))
        *t = found;
    return on;
}

int zq_pt_on_bs_Bez(zq_spline* bez, const double* P, double* t)
{
    if (!bez)
        return 0;
    zq_ply* ply = zq_bld_ply(bez->dim);
    if (!ply)
        return 0;
    if (bez->rat < 0)
        ply->hom = bez;
    else
        ply->bez = bez;
    int err = 0;
    int on = zq_pt_on_ply(ply, P, t, &err);
    // The caller's spline is lent, not given.
    if (ply->bez == bez)
        ply->bez = NULL;
    // For a polynomial spline the search has put the same pointer in both slots, so both must be
    // cleared or the caller's spline would end up in the pool.
    if (ply->hom == bez)
        ply->hom = NULL;
    zq_db_ply(&ply);
    return on == 1 && err == 0;
}
