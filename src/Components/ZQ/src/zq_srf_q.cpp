/*
 * Copies surfaces, splits a single patch in two and answers shape questions by walking the node
 * grid through its links. Control points are walked from node0, while knot values are copied from
 * the grid's corner. Splits and copies hand a surface's procedure to the procedural routines and
 * drop a box that no longer fits the changed geometry. The queries for collapsed edges share one
 * reading of the pole flags, and the planarity and collapsed-edge tests first divide homogeneous
 * points by their weight.
 */
#include "Components/ZQ/src/zq_srf_q.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_knot.h"
#include "Components/ZQ/src/zq_srf_prc.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

// A negative ratu or ratv marks coordinates stored multiplied by the weight, which sits at index
// dim; a positive one marks the plain rational form, whose coordinates are already divided.
bool homogeneous(const zq_surface* s)
{
    return s->ratu < 0 || s->ratv < 0;
}

zq_snode* last_along_u(zq_snode* n)
{
    while (n && n->unext)
        n = n->unext;
    return n;
}

zq_snode* last_along_v(zq_snode* n)
{
    while (n && n->vnext)
        n = n->vnext;
    return n;
}

// The grid's corner node, where the full rows and columns of knots start.
zq_snode* corner(zq_snode* n)
{
    while (n->uprev)
        n = n->uprev;
    while (n->vprev)
        n = n->vprev;
    return n;
}

// First control point of an edge and whether the edge steps along unext.
zq_snode* edge_start(const zq_surface* s, int edge, bool* along_u)
{
    *along_u = edge == 0 || edge == 2;
    switch (edge) {
    case 0:
    case 3:
        return s->node0;
    case 1:
        return last_along_u(s->node0);
    default:
        return last_along_v(s->node0);
    }
}

zq_snode* step(zq_snode* n, bool along_u)
{
    return along_u ? n->unext : n->vnext;
}

bool pole_marks(const zq_surface* s, int edge)
{
    const int flag = edge == 0 || edge == 2 ? s->polev : s->poleu;
    const bool minimum = edge == 0 || edge == 3;
    // With polev at 2, edge 2 is marked and edge 0 is not; with 3 both are.
    return flag == 3 || (flag == 1 && minimum) || (flag == 2 && !minimum);
}

// The first dim coordinates of a control point, divided by a non-zero
// weight when the surface is stored homogeneously.
void real_point(const zq_surface* s, const double* Pw, double* out)
{
    const double w = homogeneous(s) ? Pw[s->dim] : 0.0;
    for (int j = 0; j < s->dim; ++j)
        out[j] = w != 0.0 ? Pw[j] / w : Pw[j];
}

// Scratch for two points: on the stack when small.
struct two_points {
    double local[16];
    double* p;
    int n;
    // Up to dim 8 both points fit the 16 local doubles; from 9 on they come from the hook, so p
    // can be NULL and users test it.
    explicit two_points(int dim) : p(dim < 9 ? local : zq_al_dbl(2 * dim)), n(dim) {}
    ~two_points()
    {
        if (p != local)
            zq_dal_dbl(&p, 2 * n);
    }
};

void discard_box(zq_surface* s)
{
    zq_db_mmbox(&s->box, s->dim);
}

bool same_shape(const zq_surface* a, const zq_surface* b)
{
    // The width of a control point is compared, not dim or the weight form, because both callers
    // overwrite those fields on the target before copying points.
    return a->mu == b->mu && a->mv == b->mv && a->nu == b->nu && a->nv == b->nv &&
           zq_srf_ncoord(a) == zq_srf_ncoord(b) && a->node0 && b->node0;
}

// The mu + 1 (or mv + 1) control points of a patch line starting at n.
bool load_line(zq_snode* n, bool along_u, int m, double** P)
{
    for (int i = 0; i <= m; ++i, n = step(n, along_u)) {
        if (!n || !n->Pw)
            return false;
        P[i] = n->Pw;
    }
    return true;
}

// de Casteljau at a on each line of the patch across the split direction;
// out's line receives the part before, the patch's line keeps the rest.
void split_lines(zq_surface* patch, zq_surface* out, bool along_u, double a)
{
    const int m = along_u ? patch->mu : patch->mv;
    const int nc = zq_srf_ncoord(patch);
    const bool plain = patch->ratu > 0 || patch->ratv > 0;
    double** P = (double**)zq_al_mem(2 * (m + 1) * sizeof(double*));
    if (!P)
        return;
    double** Q = P + m + 1;
    zq_snode* line = patch->node0;
    zq_snode* oline = out->node0;
    for (; line && oline; line = step(line, !along_u), oline = step(oline, !along_u)) {
        if (!load_line(line, along_u, m, P) || !load_line(oline, along_u, m, Q))
            break;
        // Plain rational points are blended in homogeneous form.
        for (int i = 0; plain && i <= m; ++i)
            zq_V_Pw_to_hom(P[i], P[i], patch->dim);
        // P[0] at each pass is the next control point of the first part, while the blends in place
        // leave the second part in P. With m = 2, a = 0.5 and values 0, 4, 4, the passes store 0,
        // 2, 3 in Q and leave 3, 4, 4 in P, so the parts share the value 3.
        for (int k = m; k >= 0; --k) {
            zq_V_copy(P[0], Q[m - k], nc);
            for (int i = 0; i < k; ++i)
                zq_V_aApbB(1.0 - a, P[i], a, P[i + 1], P[i], nc);
        }
        for (int i = 0; plain && i <= m; ++i) {
            zq_V_Pw_to_real(P[i], P[i], patch->dim);
            zq_V_Pw_to_real(Q[i], Q[i], patch->dim);
        }
    }
    zq_dal(&P, 2 * (m + 1) * (int)sizeof(double*));
}

void split(zq_surface* patch, double t, zq_surface* out, bool in_u)
{
    if (!patch || !out || patch == out || !same_shape(patch, out) || !patch->noden || !out->noden)
        return;
    // The control points of a procedural patch are only surface points, so blending them would not
    // follow the geometry; its own split resamples them instead.
    if (zq_q_srf_prc(patch)) {
        zq_Bezs_prc_spl(patch, in_u ? 0 : 1, t, out);
        return;
    }
    out->ratu = patch->ratu;
    out->ratv = patch->ratv;
    out->dim = patch->dim;
    double* p0 = in_u ? patch->node0->u : patch->node0->v;
    double* p1 = in_u ? patch->noden->u : patch->noden->v;
    // The other direction's domain passes on unchanged.
    if (in_u) {
        *out->node0->v = *patch->node0->v;
        *out->noden->v = *patch->noden->v;
    } else {
        *out->node0->u = *patch->node0->u;
        *out->noden->u = *patch->noden->u;
    }
    // Both ends are read before p0 is overwritten below, since the split value and the first
    // part's start depend on the old domain.
    const double t0 = *p0, t1 = *p1;
    double s = t, a;
    // On the domain [2, 6] a BEZIER01 patch takes t = 0.25 as the fraction and gets the knot 3;
    // other patches take t = 3 as the knot and get the fraction (3 - 2) / (6 - 2) = 0.25.
    if (patch->stype == ZQ_BEZIER01) {
        s = t0 + (t1 - t0) * t;
        a = t;
    } else if (!in_u && fabs(t1 - t0) < ZQ_tol_knot2) {
        // A v domain of almost no length would make the division meaningless; with a = 0 the patch
        // keeps its points and each line of out repeats its first point.
        a = 0.0;
    } else {
        a = (t - t0) / (t1 - t0);
    }
    *(in_u ? out->node0->u : out->node0->v) = t0;
    *p0 = s;
    *(in_u ? out->noden->u : out->noden->v) = s;
    split_lines(patch, out, in_u, a);
    discard_box(patch);
    discard_box(out);
}

// Walks two grids of the same shape column by column, up each column.
template <class F>
void each_node_pair(zq_snode* a, zq_snode* b, F f)
{
    for (; a && b; a = a->unext, b = b->unext)
        for (zq_snode *x = a, *y = b; x && y; x = x->vnext, y = y->vnext)
            f(x, y);
}

void copy_knot_values(const zq_surface* src, zq_surface* dst)
{
    // Values are written through dst's knot pointers, so nodes that share a knot all see the new
    // value, and a multiple knot is merely written again.
    for (zq_snode *a = corner(src->node0), *b = corner(dst->node0); a && b; a = a->unext, b = b->unext)
        if (a->u && b->u)
            *b->u = *a->u;
    for (zq_snode *a = corner(src->node0), *b = corner(dst->node0); a && b; a = a->vnext, b = b->vnext)
        if (a->v && b->v)
            *b->v = *a->v;
}

// A new surface shaped as src, from the pool when it is one clamped patch.
zq_surface* new_like(const zq_surface* src)
{
    // A single clamped patch has one knot value at each end of a direction, so setting the four
    // domain ends completes its knots; other shapes need the knots duplicated.
    if (src->nu == 1 && src->nv == 1 && zq_q_srf_mek_u(src) && zq_q_srf_mek_v(src)) {
        zq_surface* dst = zq_get_bi_Bez(src->mu, src->mv, src->ratu, src->ratv, src->dim);
        if (!dst)
            return NULL;
        dst->formu = src->formu;
        dst->formv = src->formv;
        dst->stype = src->stype;
        *dst->node0->u = zq_srf_u0(src);
        *dst->node0->v = zq_srf_v0(src);
        *dst->noden->u = zq_srf_u1(src);
        *dst->noden->v = zq_srf_v1(src);
        return dst;
    }
    zq_surface* dst = zq_bld_srf(src->dim, src->stype, src->mu, src->mv, src->nu, src->nv, src->ratu, src->ratv,
                                 src->formu, src->formv);
    if (!dst)
        return NULL;
    if (zq_set_srf_dup_knu(src, dst) != 0 || zq_set_srf_dup_knv(src, dst) != 0)
        zq_db_srf(&dst);
    return dst;
}

}  // namespace

zq_surface* zq_srf_copy(zq_surface* src, zq_surface* dst)
{
    if (!src || !src->node0 || !src->noden || src == dst)
        return src == dst ? dst : NULL;
    const bool made = dst == NULL;
    if (made) {
        dst = new_like(src);
        if (!dst)
            return NULL;
    } else {
        // Control points are copied into dst's own arrays, which must be as wide.
        if (!same_shape(src, dst))
            return NULL;
        dst->ratu = src->ratu;
        dst->ratv = src->ratv;
        dst->formu = src->formu;
        dst->formv = src->formv;
        dst->dim = src->dim;
        dst->stype = src->stype;
        copy_knot_values(src, dst);
    }
    dst->poleu = src->poleu;
    dst->polev = src->polev;
    const int nc = zq_srf_ncoord(src);
    each_node_pair(src->node0, dst->node0, [nc](zq_snode* a, zq_snode* b) {
        if (a->Pw && b->Pw)
            zq_V_copy(a->Pw, b->Pw, nc);
    });
    discard_box(dst);
    // The box is only a cache: when its memory fails, dst is left without one and the copy still
    // goes on.
    if (zq_q_box_valid(src->box)) {
        dst->box = zq_bld_mmbox(src->dim);
        if (dst->box)
            zq_box_copy(src->box, dst->box, src->dim);
    }
    // A negative result means no memory, while 1 only says that src has no procedure. A surface
    // made here is freed on failure; one passed in stays with the caller.
    if (zq_srf_copy_prc(src, dst, 0) < 0 && made) {
        zq_db_srf(&dst);
        return NULL;
    }
    return dst;
}

void zq_Bezs_spl_u(zq_surface* patch, double t, zq_surface* out)
{
    split(patch, t, out, true);
}

void zq_Bezs_spl_v(zq_surface* patch, double t, zq_surface* out)
{
    split(patch, t, out, false);
}

int zq_q_biBez(const zq_surface* s)
{
    if (!s || !s->node0 || !s->noden || s->nu != 1 || s->nv != 1)
        return 0;
    if (s->stype == ZQ_BEZIER01)
        return 1;
    if (s->stype == ZQ_POWER || s->stype == ZQ_POWER01)
        return 0;
    zq_snode *a = s->node0, *b = s->noden;
    // Clamped ends are recognised by shared knot pointers, not by equal values. With mu = 3, node0
    // and the two nodes before it must share one u, and so must noden and the two after it.
    for (int i = 1; i < s->mu; ++i) {
        a = a->uprev;
        b = b->unext;
        if (!a || !b || a->u != s->node0->u || b->u != s->noden->u)
            return 0;
    }
    a = s->node0;
    b = s->noden;
    for (int i = 1; i < s->mv; ++i) {
        a = a->vprev;
        b = b->vnext;
        if (!a || !b || a->v != s->node0->v || b->v != s->noden->v)
            return 0;
    }
    return 1;
}

int zq_q_srf_plnr(zq_surface* s, double tol, double* P, double* N)
{
    if (!s || !s->node0 || !s->noden || s->dim != 3 || zq_q_srf_prc(s))
        return 0;
    const double u = 0.5 * (zq_srf_u0(s) + zq_srf_u1(s)), v = 0.5 * (zq_srf_v0(s) + zq_srf_v1(s));
    if (zq_eval_srf_0_n(u, v, s, P, N) != 0)
        return 0;
    int planar = 1;
    each_node_pair(s->node0, s->node0, [&](zq_snode* a, zq_snode*) {
        double X[3];
        if (planar && a->Pw) {
            real_point(s, a->Pw, X);
            // N has unit length, so this is the point's distance from the plane. A spline surface
            // with positive weights stays within the hull of its control points and therefore
            // within tol as well. P and N stay written even when the answer is 0.
            planar = fabs(zq_v_difdot(X, P, N, 3)) <= tol;
        }
    });
    return planar;
}

int zq_q_pln_prll(const zq_surface* s)
{
    if (!s || !s->node0 || !s->node0->unext || !s->node0->vnext || !s->node0->unext->vnext)
        return 0;
    const zq_snode* n = s->node0;
    const double *P00 = n->Pw, *P10 = n->unext->Pw, *P11 = n->unext->vnext->Pw, *P01 = n->vnext->Pw;
    if (!P00 || !P10 || !P11 || !P01)
        return 0;
    const int d = s->dim < 3 ? s->dim : 3;
    return fabs(zq_v_dist2(P10, P00, d) - zq_v_dist2(P11, P01, d)) <= ZQ_tol_dist &&
           fabs(zq_v_dist2(P01, P00, d) - zq_v_dist2(P11, P10, d)) <= ZQ_tol_dist;
}

int zq_q_srf_sing(zq_surface* s, int edge)
{
    if (!s || !s->node0 || edge < 0 || edge > 3)
        return 0;
    // One non-zero flag settles all four edges: with poleu 1 and polev 0, edges 0 and 2 answer 0
    // without a look at their points.
    if (s->poleu || s->polev)
        return pole_marks(s, edge);
    const int degree = edge == 0 || edge == 2 ? s->mv : s->mu;
    // Only on an edge clamped across its own direction do the border control points alone shape
    // the edge curve, so an unclamped edge is not judged by them.
    if (zq_srf_mek_mult(s, edge) < degree)
        return 0;
    zq_mmbox* box = zq_box((zq_ob*)s);
    const double eps2 = zq_q_box_valid(box) ? zq_v_dist2(box->max, box->min, s->dim) * ZQ_tol_mach : ZQ_tol_dist2;
    two_points w(s->dim);
    if (!w.p)
        return 0;
    double *first = w.p, *X = w.p + s->dim;
    bool along_u;
    zq_snode* n = edge_start(s, edge, &along_u);
    if (!n || !n->Pw)
        return 0;
    real_point(s, n->Pw, first);
    for (n = step(n, along_u); n && n->Pw; n = step(n, along_u)) {
        real_point(s, n->Pw, X);
        // Comparing with the first point rather than the previous one keeps many tiny steps from
        // adding up to a real length unnoticed.
        if (zq_v_dist2(first, X, s->dim) > eps2)
            return 0;
    }
    return 1;
}

int zq_q_srf_sing_eps(zq_surface* s, int edge, double eps)
{
    if (!s || !s->node0 || edge < 0 || edge > 3 || pole_marks(s, edge))
        return 0;
    two_points w(s->dim);
    if (!w.p)
        return 0;
    double *prev = w.p, *X = w.p + s->dim;
    const bool hom = homogeneous(s);
    bool along_u;
    zq_snode* n = edge_start(s, edge, &along_u);
    for (int i = 0; n && n->Pw; n = step(n, along_u), ++i) {
        // A weight near zero gives no usable position to divide out, so it counts as singular
        // before real_point is asked.
        if (hom && fabs(n->Pw[s->dim]) <= ZQ_tol_mach10)
            return 1;
        real_point(s, n->Pw, X);
        // One coincident pair is enough here: points at 0, 5, 5 answer 1, although zq_q_srf_sing
        // finds the same edge not collapsed.
        if (i > 0 && zq_q_dist(prev, X, eps, s->dim))
            return 1;
        zq_V_copy(X, prev, s->dim);
    }
    return 0;
}

int zq_q_srf_sing_e(zq_surface* s, int edge)
{
    if (!s)
        return 0;
    zq_mmbox* box = zq_box((zq_ob*)s);
    // The tolerance is a length, so the diagonal is not squared as in zq_q_srf_sing; without a
    // valid box the fixed distance tolerance stands in.
    const double eps = zq_q_box_valid(box) ? zq_v_dist(box->max, box->min, s->dim) * ZQ_tol_mach : ZQ_tol_dist;
    return zq_q_srf_sing_eps(s, edge, eps);
}

int zq_q_srf_singular_pt(const zq_surface* s, const double* uv, int* flags)
{
    if (!s || !uv || !flags || !s->node0 || !s->noden || (!s->poleu && !s->polev))
        return 0;
    const double u = uv[0], v = uv[1];
    flags[0] = pole_marks(s, 0) && fabs(v - zq_srf_v0(s)) < ZQ_tol_knot;
    flags[1] = pole_marks(s, 1) && fabs(u - zq_srf_u1(s)) < ZQ_tol_knot;
    flags[2] = pole_marks(s, 2) && fabs(v - zq_srf_v1(s)) < ZQ_tol_knot;
    flags[3] = pole_marks(s, 3) && fabs(u - zq_srf_u0(s)) < ZQ_tol_knot;
    // In a closed direction both ends are the same edge.
    if (s->formv > 0 && flags[0])
        flags[2] = 1;
    // With formv set and only the minimum edge marked, a point at v-min sets flags[0] and then
    // flags[2]; the later pair of tests carries a hit on the maximum edge back the same way.
    if (s->formu > 0 && flags[1])
        flags[3] = 1;
    if (s->formv > 0 && flags[2])
        flags[0] = 1;
    if (s->formu > 0 && flags[3])
        flags[1] = 1;
    return flags[0] || flags[1] || flags[2] || flags[3];
}

int zq_q_ob_singular_pt(zq_ob* obj, const double* uv, int* flags)
{
    if (!obj)
        return 0;
    if (obj->id == ZQ_SURFACE_ID)
        return zq_q_srf_singular_pt((zq_surface*)obj, uv, flags);
    if (obj->id == ZQ_FACE_ID)
        return zq_q_srf_singular_pt(((zq_face*)obj)->srf, uv, flags);
    return 0;
}
