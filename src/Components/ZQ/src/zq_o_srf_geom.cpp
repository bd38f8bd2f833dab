// The ZQ_SURFACE class: geometric and two-parameter methods.
#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_cake.h"
#include "Components/ZQ/src/zq_cls_pt.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_srf.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_pt_on_sply.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_basis.h"
#include "Components/ZQ/src/zq_srf_iso.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_vec.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

zq_surface* as_srf(zq_ob* obj)
{
    return (zq_surface*)obj;
}

// A negative ratu or ratv marks control points stored as (w*x, w), a positive one as (x, w), and
// zero in both means no weight. The affine methods below rely on this test to scale their offsets.
bool homogeneous(const zq_surface* s)
{
    return s->ratu < 0 || s->ratv < 0;
}

// Checks only the counts, not the nodes themselves. A grid whose links are broken still passes
// here and is found by each_point while it walks.
bool has_grid(const zq_surface* s)
{
    return s->dim >= 1 && s->mu + s->nu >= 2 && s->mv + s->nv >= 2;
}

// WALK_SHORT means some nodes were missing but every point reached was changed; WALK_NULL_POINT
// means the walk stopped at once, with the points before it already changed. Callers treat the box
// differently in the two cases.
enum Walk { WALK_DONE = 0, WALK_SHORT = -1, WALK_NULL_POINT = -2 };

// Applies fn(X, w) to every control point, w the weight a homogeneous
// point carries in its coordinates (1 otherwise). A NULL point stops the
// walk; a short row or a missing row is reported after the points present.
template <class Fn>
Walk each_point(zq_surface* s, Fn fn)
{
    const long cols = (long)s->nu + s->mu;
    const long rows = (long)s->nv + s->mv;
    const bool hom = homogeneous(s);
    Walk walk = WALK_DONE;
    zq_snode* row = s->node0;
    for (long j = 0; j < rows; ++j, row = row->vnext) {
        if (!row)
            return WALK_SHORT;
        zq_snode* n = row;
        for (long i = 0; i < cols; ++i, n = n->unext) {
            if (!n) {
                // Only this row is abandoned; the rows above it are still walked, so the points
                // that exist all get the same change.
                walk = WALK_SHORT;
                break;
            }
            if (!n->Pw)
                return WALK_NULL_POINT;
            fn(n->Pw, hom ? n->Pw[s->dim] : 1.0);
        }
    }
    return walk;
}

// Moves n along next to the last node that shares its knot pointer.
zq_snode* run_end(zq_snode* n, zq_snode* zq_snode::*next, double* zq_snode::*knot)
{
    // Compares pointers, not values: nodes of a multiple knot share one double, so the last node
    // of the run is the one whose span has length.
    while (n->*next && (n->*next)->*knot == n->*knot)
        n = n->*next;
    return n;
}

// The node whose span holds (u, v); the span starts at its knots (step 4
// of the evaluation: from the current node clamped into the span starts).
zq_snode* locate(zq_surface* s, double u, double v, double* ut_ptr, double* vt_ptr)
{
    const double u0 = zq_srf_u0(s), v0 = zq_srf_v0(s);
    const double ut = *ut_ptr, vt = *vt_ptr;
    zq_snode* n = s->node;
    // Reuses the node left by the previous evaluation as the starting point, first pulling it back
    // between the first and last span starts. Without a usable node the search begins at the
    // bottom left corner.
    if (n && n->u && n->v) {
        while (n->unext && n->unext->u && *n->u < u0)
            n = n->unext;
        while (n->uprev && n->uprev->u && *n->u > ut)
            n = n->uprev;
        while (n->vnext && n->vnext->v && *n->v < v0)
            n = n->vnext;
        while (n->vprev && n->vprev->v && *n->v > vt)
            n = n->vprev;
    } else {
        n = s->node0;
    }
    // Stopping at the last span's start keeps the domain's end inside that span. With knots 0, 1,
    // 2 and u = 2 the walk halts at knot 1, so the end is evaluated on [1, 2] and not on a span
    // beyond it.
    while (n->u != ut_ptr && n->unext && n->unext->u && u >= *n->unext->u)
        n = n->unext;
    while (n->v != vt_ptr && n->vnext && n->vnext->v && v >= *n->vnext->v)
        n = n->vnext;
    while (n->u != s->node0->u && n->uprev && u < *n->u)
        n = n->uprev;
    while (n->v != s->node0->v && n->vprev && v < *n->v)
        n = n->vprev;
    return run_end(run_end(n, &zq_snode::unext, &zq_snode::u), &zq_snode::vnext, &zq_snode::v);
}

// The start of the span before n's in one direction: the wrap-around span
// of a periodic direction for n in node0's column (t then moved by one
// period), n itself for an open one.
zq_snode* previous_span(zq_snode* n, zq_snode* zq_snode::*next, zq_snode* zq_snode::*prev, double* zq_snode::*knot,
                        double* first, double* last, int form, double period, double* t)
{
    if (n->*knot == first) {
        if (form <= 0)
            return n;
        // Walks forward to the last span's start, then moves t one period up so that it lies at
        // that span's far end: on a domain [0, 4], t = 0 becomes 4.
        while (n->*knot != last && n->*next)
            n = n->*next;
        *t += period;
        return run_end(n, next, knot);
    }
    if (!(n->*prev))
        return n;
    n = n->*prev;
    // Passes over the rest of a multiple knot. For knots 0, 1, 1, 2 and n on the second 1, the
    // step back lands on the first 1, whose next node shares its knot, so the loop goes on to 0
    // and the span [0, 1].
    while (n->*prev && n->*next && (n->*next)->*knot == n->*knot)
        n = n->*prev;
    return n;
}

// Index of S(i, j) in the evaluator's table for orders (n, n): j outer.
int table_index(int i, int j, int n)
{
    return j * (n + 1) - j * (j - 1) / 2 + i;
}

// The evaluator fills its table with all u derivatives for j = 0, then those for j = 1, and so on,
// while callers expect them by total order. Permuting the output pointers lets it write straight
// into the caller's vectors, with no copying afterwards.
int eval_reordered(double u, double v, zq_surface* s, int n, double** out)
{
    if (n <= 1)
        return zq_eval_bisp(u, v, n, n, s, out);
    if (n == 2) {
        // For n = 2 the evaluator's order is S, Su, Suu, Sv, Suv, Svv, so only slots 2 and 3
        // differ from the caller's. They are swapped back after the call, because out belongs to
        // the caller.
        std::swap(out[2], out[3]);
        int r = zq_eval_bisp(u, v, n, n, s, out);
        std::swap(out[2], out[3]);
        return r;
    }
    const int count = (n + 1) * (n + 2) / 2;
    enum { SMALL = 28 };  // orders up to 6
    double* small[SMALL];
    double** table = count <= SMALL ? small : (double**)zq_al_mem(count * (int)sizeof(double*));
    if (!table)
        return -1;
    for (int t = 0, k = 0; t <= n; ++t)
        for (int j = 0; j <= t; ++j, ++k)
            table[table_index(t - j, j, n)] = out[k];
    int r = zq_eval_bisp(u, v, n, n, s, table);
    if (table != small) {
        void* p = table;
        zq_dal_mem(&p, count * (int)sizeof(double*));
    }
    return r;
}

// Per direction: 1 inside, 2 inside near an end, 3 outside near an end, 4
// farther outside.
int position(double t, double lo, double hi)
{
    // The tolerance is relative to the length of the domain, so the answer does not depend on how
    // the surface is parameterized.
    const double e = (hi - lo) * ZQ_tol_knot;
    const bool inside = t >= lo && t <= hi;
    const bool near = std::fabs(t - lo) <= e || std::fabs(t - hi) <= e;
    if (inside)
        return near ? 2 : 1;
    return near ? 3 : 4;
}

// Deletes the forms derived from patch (each once) and any cached tree.
void release_forms(zq_biply* forms, zq_surface* patch)
{
    // The patch itself was placed in one of these slots by the caller and must outlive this call,
    // and two slots may hold the same surface; both cases are skipped to avoid deleting anything
    // twice.
    zq_surface* derived[3] = {forms->Bez, forms->Bezh, forms->pow};
    for (int k = 0; k < 3; ++k) {
        bool seen = derived[k] == patch || (k > 0 && derived[k] == derived[0]) || (k > 1 && derived[k] == derived[1]);
        if (derived[k] && !seen)
            zq_db_srf(&derived[k]);
    }
    zq_db_sp2_tr(&forms->tree);
}

// Point-on for one bi-Bezier patch: its box, its cake, then the patch
// search.
int pointon_patch(zq_surface* patch, const double* P, double tol, double* uv)
{
    zq_mmbox* box = zq_box((zq_ob*)patch);
    if (!box)
        return -1;
    if (!zq_box_pt_eps2(box, P, tol * tol, patch->dim))
        return 0;
    zq_cake cake;
    if (zq_cake_Bez(patch, &cake) != 0)
        return -1;
    if (!zq_q_pt_on_cake(&cake, P, tol))
        return 0;
    zq_biply forms{};
    if (homogeneous(patch))
        forms.Bezh = patch;
    else
        forms.Bez = patch;
    zq_sply_pt result{};
    int err = 0;
    int hit = zq_pt_on_sply(P, &forms, tol, &result, &err);
    release_forms(&forms, patch);
    if (err)
        return -1;
    if (!hit)
        return 0;
    uv[0] = result.uv[0];
    uv[1] = result.uv[1];
    return 1;
}

// Walks the non-empty spans, rows first, each as a pooled bi-Bezier patch.
int pointon_spans(zq_surface* s, const double* P, double tol, double* uv)
{
    zq_snode* saved = s->node;
    zq_surface* patch = NULL;
    int answer = 0;
    zq_snode* row = s->node0;
    for (int j = 0; j < s->nv && row && answer == 0; ++j, row = row->vnext) {
        if (row->vnext && row->vnext->v == row->v)
            continue;
        zq_snode* n = row;
        for (int i = 0; i < s->nu && n && answer == 0; ++i, n = n->unext) {
            if (n->unext && n->unext->u == n->u)
                continue;
            // The conversion takes no span argument; it is told which span to convert through the
            // surface's current node, which is why that node is saved above and restored at the
            // end.
            s->node = n;
            if (!patch && !(patch = zq_get_bi_Bez(s->mu, s->mv, s->ratu, s->ratv, s->dim))) {
                answer = -1;
                break;
            }
            int err = 0;
            if (!zq_srf_sp_to_Bez(s, patch, &err) || err) {
                answer = -1;
                break;
            }
            answer = pointon_patch(patch, P, tol, uv);
        }
    }
    if (patch)
        zq_ret_bi_Bez(&patch);
    s->node = saved;
    return answer;
}

}  // namespace

// Builds the box on first use and recomputes it only when it is no longer valid. The surface keeps
// ownership of the returned box, so callers must not free it.
zq_mmbox* zq__srf_box(zq_ob* obj)
{
    zq_surface* s = as_srf(obj);
    if (s->dim < 1)
        return NULL;
    if (!s->box && !(s->box = zq_bld_mmbox(s->dim)))
        return NULL;
    if (!zq_q_box_valid(s->box))
        zq_set_box_srf(s);
    return s->box;
}

int zq__srf_boxdel(zq_ob* obj)
{
    zq_surface* s = as_srf(obj);
    return zq_box_cache_del(s->box, s->dim);
}

int zq__srf_boxget(zq_ob* obj, double* min, double* max)
{
    zq_mmbox* box = zq_box(obj);
    return zq_box_cache_get(box, zq_dim(obj), min, max);
}

int zq__srf_boxset(zq_ob* obj, double* min, double* max)
{
    zq_surface* s = as_srf(obj);
    return zq_box_cache_set(&s->box, s->dim, min, max);
}

int zq__srf_dim(zq_ob* obj)
{
    return as_srf(obj)->dim;
}

// Adds 2(P.N - x.N)N to each point, which is a reflection only if N has unit length. With P and N
// both (0, 0, 1), z = 3 moves by 2(1 - 3) = -4 to -1. For a homogeneous point P.N is multiplied by
// w, since X already contains it: w = 2 and Z = 6 give -2, again z = -1.
int zq__srf_mirror(zq_ob* obj, double* P, double* N)
{
    zq_surface* s = as_srf(obj);
    if (!has_grid(s))
        return -1;
    zq_sub_str_clr(&s->sub);
    const int dim = s->dim;
    const double PN = zq_v_dot(P, N, dim);
    Walk walk = each_point(s, [&](double* X, double w) { zq_V_peq(2.0 * (w * PN - zq_v_dot(X, N, dim)), N, X, dim); });
    if (walk == WALK_NULL_POINT)
        return -1;
    // Also done after a short walk, because the points that were present have moved and the old
    // box no longer fits them.
    zq__srf_boxdel(obj);
    return walk == WALK_DONE ? 0 : -1;
}

int zq__srf_scale(zq_ob* obj, double* C, double f)
{
    zq_surface* s = as_srf(obj);
    if (!has_grid(s))
        return -1;
    zq_sub_str_clr(&s->sub);
    const int dim = s->dim;
    Walk walk = each_point(s, [&](double* X, double w) {
        // The centre is weighted to match homogeneous coordinates. With f = 2, C = 1, w = 2 and x
        // = 3, X = 6 becomes 2(6 - 2) + 2 = 10, which is x = 5, the same as without a weight.
        for (int i = 0; i < dim; ++i)
            X[i] = f * (X[i] - w * C[i]) + w * C[i];
    });
    if (walk == WALK_NULL_POINT)
        return -1;
    if (s->box)
        zq_tr_box_scl(s->box, C, f, dim);
    return walk == WALK_DONE ? 0 : -1;
}

// M holds dim + 1 rows of dim + 1 values and multiplies the point as a column, so the translation
// is in the last column and the projective part in the last row.
int zq__srf_transform(zq_ob* obj, double** M)
{
    zq_surface* s = as_srf(obj);
    if (!has_grid(s))
        return -1;
    zq_sub_str_clr(&s->sub);
    const int dim = s->dim;
    double f = 1.0;
    if (s->ratu == 0 && s->ratv == 0) {
        bool projective = false;
        for (int i = 0; i < dim; ++i)
            projective = projective || std::fabs(M[dim][i]) > ZQ_tol_dist;
        // A polynomial surface cannot carry the varying denominator of a projective map, so it is
        // made rational first. Otherwise the denominator is the constant M[dim][dim], and dividing
        // by it once through f is enough.
        if (projective) {
            zq_srf_to_rat(s);
        } else {
            if (M[dim][dim] == 0.0)
                return -1;
            f = 1.0 / M[dim][dim];
        }
    }
    const bool rational = s->ratu != 0 || s->ratv != 0;
    double stack[10];
    double* X = dim < 10 ? stack : zq_al_dbl(dim + 1);
    if (!X)
        return -1;
    bool turn_back = false;
    // The matrix acts linearly only on (w*x, w), so points stored as (x, w) are converted first. A
    // surface that arrives homogeneous leaves turn_back false and keeps its form.
    if (rational && (s->ratu != 0 ? s->ratu : s->ratv) > 0) {
        zq_srf_to_hom(s);
        turn_back = true;
    }
    Walk walk = each_point(s, [&](double* Pw, double) {
        // The product is written over the point itself, so each row must read from this copy;
        // otherwise later rows would see coordinates already changed.
        zq_V_copy(Pw, X, dim);
        X[dim] = rational ? Pw[dim] : 1.0;
        const int rows = rational ? dim + 1 : dim;
        for (int i = 0; i < rows; ++i)
            Pw[i] = zq_v_dot(M[i], X, dim + 1);
        // One weight at or below zero is enough to leave the whole surface homogeneous, as going
        // back to plain coordinates divides by the weights.
        if (!rational)
            zq_V_aA(f, Pw, Pw, dim);
        else if (Pw[dim] <= 0.0)
            turn_back = false;
    });
    if (X != stack)
        zq_dal_dbl(&X, dim + 1);
    // Comes before the null-point check, so a walk cut short does not leave the surface in the
    // temporary homogeneous form.
    if (turn_back)
        zq_srf_to_real(s);
    if (walk == WALK_NULL_POINT)
        return -1;
    zq__srf_boxdel(obj);
    return walk == WALK_DONE ? 0 : -1;
}

int zq__srf_translate(zq_ob* obj, double* T)
{
    zq_surface* s = as_srf(obj);
    if (s->dim < 1)
        return -1;
    zq_sub_str_clr(&s->sub);
    if (!has_grid(s))
        return -1;
    const int dim = s->dim;
    // The vector is scaled by the weight for homogeneous points: w = 2, x = 3 and T = 1 take X
    // from 6 to 8, which is x = 4.
    Walk walk = each_point(s, [&](double* X, double w) { zq_V_peq(w, T, X, dim); });
    if (walk == WALK_NULL_POINT)
        return -1;
    if (s->box)
        zq_tr_box_trn(s->box, T, dim);
    return walk == WALK_DONE ? 0 : -1;
}

int zq__srf_closept(zq_ob* obj, double* P, double* uv)
{
    int status = 0;
    return zq_cls_pt_srf(as_srf(obj), P, uv, &status) != 0 && status == 0 ? 0 : -1;
}

// Fills d as u start, v start, u end, v end. All four are zeroed first, but if only the end corner
// is missing, the answer is -1 with the start values already set.
int zq__srf_domain(zq_ob* obj, double* d)
{
    zq_surface* s = as_srf(obj);
    d[0] = d[1] = d[2] = d[3] = 0.0;
    if (!s->node0 || !s->node0->u || !s->node0->v)
        return -1;
    d[0] = zq_srf_u0(s);
    d[1] = zq_srf_v0(s);
    if (!s->noden || !s->noden->u || !s->noden->v)
        return -1;
    d[2] = zq_srf_u1(s);
    d[3] = zq_srf_v1(s);
    return 0;
}

int zq__srf_pointon(zq_ob* obj, double* P, double tol, double* uv)
{
    zq_surface* s = as_srf(obj);
    if (zq_q_biBez(s))
        return pointon_patch(s, P, tol, uv);
    zq_mmbox* box = zq_box(obj);
    if (!box)
        return -1;
    if (!zq_box_pt_eps2(box, P, tol * tol, s->dim))
        return 0;
    return pointon_spans(s, P, tol, uv);
}

int zq__srf_active(zq_ob* obj, double u, double v)
{
    double d[4];
    if (zq__srf_domain(obj, d) < 0)
        return -1;
    // The worse direction decides: u well inside (1) with v just past its end (3) gives 3.
    return std::max(position(u, d[0], d[2]), position(v, d[1], d[3]));
}

int zq__srf_eval(double u, double v, zq_ob* obj, int side, int n, double** out)
{
    zq_surface* s = as_srf(obj);
    // A plane asked for its point alone is handled before the order and corner checks, so this
    // path ignores side, leaves the current node alone and always answers 0.
    if (n == 0 && zq_q_pln(s)) {
        zq_eval_pln(u, v, s, out[0]);
        return 0;
    }
    if (n < 0 || n > ZQ_SRF_MAX_ORDER)
        return -1;
    zq_snode* first = s->node0;
    zq_snode* last = s->noden;
    if (!first || !last || !first->u || !first->v || !last->u || !last->v || !last->uprev || !last->vprev ||
        !last->uprev->u || !last->vprev->v)
        return -1;
    const double u0 = *first->u, v0 = *first->v, u1 = *last->u, v1 = *last->v;
    if (s->formu > 0)
        zq_period_shift(u0, u1, &u);
    if (s->formv > 0)
        zq_period_shift(v0, v1, &v);
    zq_snode* node = locate(s, u, v, last->uprev->u, last->vprev->v);
    // Closeness is measured to the start of the located span, the only place where the side
    // matters. At a knot, locate picks the span to the right and above; sides 2 and 3 then step
    // back in u, sides 3 and 4 in v.
    const bool du_close = std::fabs(u - *node->u) < (u1 - u0) * ZQ_tol_knot;
    const bool dv_close = std::fabs(v - *node->v) < (v1 - v0) * ZQ_tol_knot;
    if ((side == 2 || side == 3) && du_close)
        node = previous_span(node, &zq_snode::unext, &zq_snode::uprev, &zq_snode::u, first->u, last->uprev->u, s->formu,
                             u1 - u0, &u);
    if ((side == 3 || side == 4) && dv_close)
        node = previous_span(node, &zq_snode::vnext, &zq_snode::vprev, &zq_snode::v, first->v, last->vprev->v, s->formv,
                             v1 - v0, &v);
    // The next call starts its search here, so nearby parameters need few steps. It also means
    // that evaluating changes the surface, and concurrent evaluations of one surface would
    // interfere.
    s->node = node;
    if (eval_reordered(u, v, s, n, out) != 0)
        return -1;
    return (du_close && s->mu == 1) || (dv_close && s->mv == 1) ? 1 : 0;
}

// Counts the spans with length by subtracting neighbouring nodes that share a knot. With four
// spans starting at 0, 1, 1, 2, one pair is shared and the answer is 3. Either output may be NULL.
int zq__srf_nspans(zq_ob* obj, int* nu, int* nv)
{
    zq_surface* s = as_srf(obj);
    if (nu) {
        int empty = 0;
        zq_snode* n = s->node0;
        for (int k = 0; k + 1 < s->nu && n && n->unext; ++k, n = n->unext)
            empty += n->u == n->unext->u;
        *nu = s->nu - empty;
    }
    if (nv) {
        int empty = 0;
        zq_snode* n = s->node0;
        for (int k = 0; k + 1 < s->nv && n && n->vnext; ++k, n = n->vnext)
            empty += n->v == n->vnext->v;
        *nv = s->nv - empty;
    }
    return 0;
}

namespace {

// Writes the start of each non-empty span and then the end knot, so out needs one place more than
// the count from zq__srf_nspans. Knots 0, 1, 1, 2 with three spans give 0, 1, 2.
void span_breaks(zq_surface* s, zq_snode* zq_snode::*next, double* zq_snode::*knot, int spans, double* out)
{
    int c = 0;
    zq_snode* n = s->node0;
    for (int k = 0; k < spans && n && n->*next; ++k, n = n->*next)
        if (n->*knot != (n->*next)->*knot && n->*knot)
            out[c++] = *(n->*knot);
    if (s->noden && s->noden->*knot)
        out[c] = *(s->noden->*knot);
}

}  // namespace

int zq__srf_vspans(zq_ob* obj, double* ubreaks, double* vbreaks)
{
    zq_surface* s = as_srf(obj);
    if (ubreaks)
        span_breaks(s, &zq_snode::unext, &zq_snode::u, s->nu, ubreaks);
    if (vbreaks)
        span_breaks(s, &zq_snode::vnext, &zq_snode::v, s->nv, vbreaks);
    return 0;
}

// Direction 1 passes t to the u routine; any other value, not just 2, goes to the v routine.
zq_ob* zq__srf_onetwo(zq_ob* obj, double t, int direction)
{
    zq_surface* s = as_srf(obj);
    return (zq_ob*)(direction == 1 ? zq_bs_srf_u(t, s, NULL) : zq_bs_srf_v(t, s, NULL));
}
