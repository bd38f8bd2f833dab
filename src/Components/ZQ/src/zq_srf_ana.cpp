/*
 * Checks that a surface typed as a plane, cylinder, cone, sphere, torus or surface of revolution
 * really has that shape, and records its centre, axis, radii and the like. zq_get_srf_type and
 * zq_get_srf_pro turn the type into a record id, reuse a record already on the surface or compute
 * and attach one; zq_pro_srf fills the caller's record instead. Round shapes are measured by
 * viewing rows of the control grid as splines and fitting circles to them. All of these but the
 * revolution are then tested against the point and normal at the middle of the domain.
 */
#include "Components/ZQ/src/zq_srf_ana.h"

#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf_prc.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Real coordinates of a stored 3-D control point.
void point_of(const zq_surface* s, const double* Pw, double* X)
{
    // A flag of -1 means the coordinates are stored multiplied by the weight and have to be
    // divided by it; otherwise the first three numbers are already real.
    if (s->ratu == -1 || s->ratv == -1)
        zq_V_Pw_to_real(Pw, X, 3);
    else
        zq_V_copy(Pw, X, 3);
}

// A view spline over a fixed buffer of ZQ_PRO_VIEW_NODES nodes.
struct fixed_view {
    zq_cnd nodes[ZQ_PRO_VIEW_NODES];
    zq_view_bs view;
    // The view points into this same object, so a copied fixed_view would still use the buffer of
    // the one it came from.
    fixed_view()
    {
        view = zq_view_bs{};
        view.nodes = nodes;
        view.count = ZQ_PRO_VIEW_NODES;
    }
    zq_spline* bs() { return &view.bs; }
};

zq_snode* row_start(zq_snode* node, int direction)
{
    if (direction == 1)
        while (node->uprev)
            node = node->uprev;
    else
        while (node->vprev)
            node = node->vprev;
    return node;
}

zq_snode* row_next(zq_snode* node, int direction)
{
    return direction == 1 ? node->unext : node->vnext;
}

int row_length(zq_snode* node, int direction)
{
    int count = 0;
    for (zq_snode* n = row_start(node, direction); n; n = row_next(n, direction))
        ++count;
    return count;
}

// Classifies the view's non-empty spans into spans; their count, 0 for none
// or more than four.
int span_walk(zq_spline* bs, zq_sp_pro* spans)
{
    int count = 0;
    for (zq_cnd* p = bs->node0; p && p != bs->noden; p = p->next) {
        if (!(*p->next->t > *p->t))
            continue;
        // A fifth non-empty span gives up with 0, and the cursor goes back to node0 on this path
        // too.
        if (count == ZQ_PRO_SPANS - 1)
            return bs->node = bs->node0, 0;
        bs->node = p;
        zq_q_sp_pro(bs, &spans[count++]);
    }
    bs->node = bs->node0;
    return count;
}

// Span walk and the circle of the first span.
int walk_circle(zq_spline* bs, zq_sp_pro* spans, int* count, double* C, double* r, double* N)
{
    *count = span_walk(bs, spans);
    return *count > 0 && zq_pro_cir(bs, &spans[0], C, r, N);
}

int is_circle(zq_spline* bs)
{
    bs->node = bs->node0;
    return zq_type_conic(bs) == ZQ_CIRCLE;
}

// Sign of the mid-domain normal against the radial vector R whose
// expected length (or projection, for the cone) is r.
int mid_sign(const double* R, const double* N, double r, double tol, int check_length, int* sign)
{
    // The cone skips this test because its r is already the projection on a tilted normal, shorter
    // than R itself.
    if (check_length && std::fabs(zq_v_len(R, 3) - r) > tol)
        return 0;
    // With r 5 and tol 0.001, a d just above 4.999 up to 5.001 gives +1 and one just above -5.001
    // up to -4.999 gives -1; other values fail and leave sign untouched.
    double d = zq_v_dot(R, N, 3);
    if (d > r + tol)
        return 0;
    if (d > r - tol)
        return *sign = 1;
    if (-r - tol < d && d <= tol - r) {
        *sign = -1;
        return 1;
    }
    return 0;
}

// v less its component along the unit axis, made unit into out.
int unit_across(const double* v, const double* axis, double* out, double tol)
{
    // v (3, 0, 4) with axis (0, 0, 1) leaves w (3, 0, 0) and gives out (1, 0, 0); a v along the
    // axis leaves nothing to scale and fails.
    double w[3];
    zq_V_AmbB(v, zq_v_dot(v, axis, 3), axis, w, 3);
    return zq_V_unit_eps(w, out, 3, tol);
}

int mid_point(zq_surface* s, double* M, double* N)
{
    return zq_eval_srf_norm_mid(s, M, N) >= 0;
}

// Unit normal of the plane of a row's first three control points.
int corner_normal(const zq_surface* s, zq_snode* node, int direction, double* N)
{
    zq_snode* n1 = row_next(node, direction);
    zq_snode* n2 = n1 ? row_next(n1, direction) : NULL;
    if (!n2 || !node->Pw || !n1->Pw || !n2->Pw)
        return 0;
    double P0[3], P1[3], P2[3], a[3], b[3], c[3];
    point_of(s, node->Pw, P0);
    point_of(s, n1->Pw, P1);
    point_of(s, n2->Pw, P2);
    zq_V_AmB(P0, P1, a, 3);
    zq_V_AmB(P2, P1, b, 3);
    zq_V_AxB(a, b, c);
    return zq_V_unit_eps(c, N, 3, ZQ_tol_dist);
}

// The id is both the kind of record and its key on the surface, with 0 for types that have none.
// pro_size and compute treat an id they do not list as a revolution, so a new one must be added to
// all three.
int pro_id(int type)
{
    switch (type) {
    case ZQ_STYPE_PLANE:
    case ZQ_STYPE_PLNQUAD:
        return 32;
    case ZQ_STYPE_CYLINDER:
        return 33;
    case ZQ_STYPE_CONE:
        return 34;
    case ZQ_STYPE_SPHERE:
        return 35;
    case ZQ_STYPE_TORUS:
        return 36;
    case ZQ_STYPE_SRF_REV:
        return 37;
    default:
        return 0;
    }
}

int pro_size(int id)
{
    switch (id) {
    case 32:
        return (int)sizeof(zq_pln_pro);
    case 33:
        return (int)sizeof(zq_cyl_pro);
    case 34:
        return (int)sizeof(zq_cne_pro);
    case 35:
        return (int)sizeof(zq_sph_pro);
    case 36:
        return (int)sizeof(zq_tor_pro);
    default:
        return (int)sizeof(zq_srv_pro);
    }
}

int compute(zq_surface* s, int id, void* record)
{
    switch (id) {
    case 32:
        return zq_set_pro_pln(s, (zq_pln_pro*)record);
    case 33:
        return zq_set_pro_cyl(s, (zq_cyl_pro*)record);
    case 34:
        return zq_set_pro_cne(s, (zq_cne_pro*)record);
    case 35:
        return zq_set_pro_sph(s, (zq_sph_pro*)record);
    case 36:
        return zq_set_pro_tor(s, (zq_tor_pro*)record);
    default:
        return zq_set_pro_srv(s, (zq_srv_pro*)record);
    }
}

int usable(const zq_surface* s, const void* record, int type)
{
    // The neighbours of node0 are tested here because the routines go on to read the second row
    // and column without checking.
    return s && record && s->stype == type && s->dim == 3 && s->node0 && s->node0->unext && s->node0->vnext;
}

}  // namespace

zq_mmbox* zq_set_auto_spline(zq_surface* s, zq_snode* node, int direction, zq_view_bs* view)
{
    if (!s || !node || !view || s->dim != 3 || (direction != 1 && direction != 2))
        return NULL;
    int m = direction == 1 ? s->mu : s->mv;
    int n = direction == 1 ? s->nu : s->nv;
    int length = row_length(node, direction);
    // node0 sits m - 1 nodes into the row and noden n nodes further: degree 2 with 4 spans needs 7
    // nodes, with node0 at index 1 and noden at 5.
    if (length != n + 2 * m - 1)
        return NULL;
    if (!view->nodes) {
        view->nodes = (zq_cnd*)zq_al_mem(length * (int)sizeof(zq_cnd));
        if (!view->nodes)
            return NULL;
        view->count = length;
    } else if (length > view->count) {
        return NULL;
    }
    zq_cnd* nodes = view->nodes;
    zq_snode* sn = row_start(node, direction);
    for (int i = 0; i < length; ++i, sn = row_next(sn, direction)) {
        nodes[i].next = i + 1 < length ? &nodes[i + 1] : NULL;
        nodes[i].prev = i > 0 ? &nodes[i - 1] : NULL;
        // Points and knots stay the surface's own, so the view has to be filled again once the
        // surface frees or replaces them.
        nodes[i].Pw = sn->Pw;
        nodes[i].t = direction == 1 ? sn->u : sn->v;
    }
    zq_spline* bs = &view->bs;
    *bs = zq_spline{};
    bs->id = ZQ_SPLINE_ID;
    bs->ctype = ZQ_CIRCLE;
    bs->dim = 3;
    bs->m = m;
    bs->n = n;
    bs->rat = direction == 1 ? s->ratu : s->ratv;
    bs->form = direction == 1 ? s->formu : s->formv;
    bs->node0 = &nodes[m - 1];
    bs->noden = &nodes[m - 1 + n];
    bs->node = bs->node0;
    // min and max point at arrays inside the view itself, so a filled view, or a record holding
    // one, must not be moved by a plain copy.
    view->box.min = view->bmin;
    view->box.max = view->bmax;
    bs->box = &view->box;
    zq_boxdel((zq_ob*)bs);
    return zq_box((zq_ob*)bs);
}

int zq_set_pro_pln(zq_surface* s, zq_pln_pro* rec)
{
    if (!s || !rec || (s->stype != ZQ_STYPE_PLANE && s->stype != ZQ_STYPE_PLNQUAD) || !zq_q_pln(s))
        return 0;
    const double tol = ZQ_tol_dist;
    *rec = zq_pln_pro{};
    rec->surface = s;
    rec->kind = 1;
    if (!zq_q_srf_plnr(s, tol, rec->origin, rec->normal))
        return 0;
    rec->parallelogram = zq_q_pln_prll(s);
    if (s->stype == ZQ_STYPE_PLNQUAD)
        return mid_point(s, rec->origin, rec->normal);
    const zq_snode* n0 = s->node0;
    const double* P00 = n0->Pw;
    const double* P10 = n0->unext->Pw;
    const double* P01 = n0->vnext->Pw;
    const double* P11 = n0->unext->vnext->Pw;
    int dim = s->dim < 3 ? s->dim : 3;
    double* u = rec->u;
    double* v = rec->v;
    zq_V_AmB(P10, P00, u, dim);
    zq_V_AmB(P01, P00, v, dim);
    double L = std::fmax(zq_v_len(u, 3), zq_v_len(v, 3));
    if (L < ZQ_tol_mach10)
        return 0;
    // Dividing by the longer edge makes the collapse test independent of size: edges (4, 0, 0) and
    // (0, 2, 0) become (1, 0, 0) and (0, 0.5, 0), whose cross product has length 0.5.
    double a[3], b[3], N[3];
    zq_V_aA(1.0 / L, u, a, 3);
    zq_V_aA(1.0 / L, v, b, 3);
    zq_V_AxB(a, b, N);
    if (zq_q_len(N, tol, 3)) {
        // A collapsed P00 corner: take the vectors at P11.
        zq_V_AmB(P11, P01, u, dim);
        zq_V_AmB(P11, P10, v, dim);
        L = std::fmax(zq_v_len(u, 3), zq_v_len(v, 3));
        if (L < ZQ_tol_mach10)
            return 0;
        zq_V_aA(1.0 / L, u, a, 3);
        zq_V_aA(1.0 / L, v, b, 3);
        zq_V_AxB(a, b, N);
        if (!zq_V_unit_eps(N, rec->normal, 3, tol))
            return 0;
    } else {
        zq_V_unit_eps(N, rec->normal, 3, 0.0);
    }
    // P00 replaces the origin found by zq_q_srf_plnr, even when the vectors came from P11. It is
    // zeroed first because dim may be below 3.
    zq_V_zero(rec->origin, 3);
    zq_V_copy(P00, rec->origin, dim);
    rec->uu = zq_v_dot(u, u, 3);
    rec->vv = zq_v_dot(v, v, 3);
    rec->uv = zq_v_dot(u, v, 3);
    // Negative for independent vectors: u (2, 0, 0) and v (0, 3, 0) give 0 - 4 * 9 = -36.
    rec->det = rec->uv * rec->uv - rec->uu * rec->vv;
    return 1;
}

// The first control edge along the straight direction gives axis and height, and the row across it
// gives the circle. The mid-domain point then has to lie half way up, at the radius, with a radial
// normal.
int zq_set_pro_cyl(zq_surface* s, zq_cyl_pro* rec)
{
    if (!usable(s, rec, ZQ_STYPE_CYLINDER))
        return 0;
    const double tol = 0.1 * ZQ_tol_dist;
    *rec = zq_cyl_pro{};
    rec->surface = s;
    zq_snode* n0 = s->node0;
    fixed_view view;
    double P0[3], P1[3], axis[3], N[3], M[3];
    point_of(s, n0->Pw, P0);
    if (s->mu == 1) {
        rec->kase = 1;
        point_of(s, n0->unext->Pw, P1);
        if (!zq_set_auto_spline(s, n0, 2, &view.view))
            return 0;
    } else {
        rec->kase = 2;
        point_of(s, n0->vnext->Pw, P1);
        if (!zq_set_auto_spline(s, n0, 1, &view.view))
            return 0;
    }
    zq_V_AmB(P1, P0, axis, 3);
    if (!walk_circle(view.bs(), rec->span, &rec->nspan, rec->centre, &rec->radius, N))
        return 0;
    rec->height = zq_v_len(axis, 3);
    if (rec->height == 0.0)
        return 0;
    zq_V_ApB(rec->centre, axis, rec->top, 3);
    zq_V_aA(1.0 / rec->height, axis, rec->axis, 3);
    if (!mid_point(s, M, N))
        return 0;
    double w[3], R[3];
    zq_V_AmB(M, rec->centre, w, 3);
    // h is measured from the centre along the axis; for a height of 10 it has to be 5 within tol.
    double h = zq_v_dot(w, rec->axis, 3);
    if (std::fabs(h - rec->height / 2) > tol)
        return 0;
    zq_V_AmbB(w, h, rec->axis, R, 3);
    return mid_sign(R, N, rec->radius, tol, 1, &rec->sign);
}

int zq_set_pro_cne(zq_surface* s, zq_cne_pro* rec)
{
    if (!usable(s, rec, ZQ_STYPE_CONE))
        return 0;
    const double tol = ZQ_tol_dist;
    *rec = zq_cne_pro{};
    rec->surface = s;
    zq_snode* n0 = s->node0;
    fixed_view A, B;
    int dir = s->mu != 1 ? 1 : 2;
    rec->kase = s->mu != 1 ? 0 : 3;
    zq_snode* nb = dir == 1 ? n0->vnext : n0->unext;
    zq_mmbox* boxA = zq_set_auto_spline(s, n0, dir, &A.view);
    zq_mmbox* boxB = zq_set_auto_spline(s, nb, dir, &B.view);
    if (!boxA || !boxB)
        return 0;
    // The longest box side serves as the size of each end circle. The larger one is walked, since
    // the smaller may have shrunk to a point.
    double edgeA = 0.0, edgeB = 0.0;
    for (int k = 0; k < 3; ++k) {
        edgeA = std::fmax(edgeA, boxA->max[k] - boxA->min[k]);
        edgeB = std::fmax(edgeB, boxB->max[k] - boxB->min[k]);
    }
    bool walkA = edgeA > edgeB;
    zq_spline* walked = walkA ? A.bs() : B.bs();
    zq_spline* other = walkA ? B.bs() : A.bs();
    double C[3], r, N[3], Co[3], ro;
    if (!walk_circle(walked, rec->span, &rec->nspan, C, &r, N))
        return 0;
    int pole = dir == 1 ? s->polev : s->poleu;
    // A pole value of 1 marks the first row as collapsed, 2 the last and 3 both, so the test is
    // for the end that was not walked. Such an end counts as a circle of radius 0 at its control
    // point.
    if (pole & (walkA ? 2 : 1)) {
        point_of(s, walkA ? nb->Pw : n0->Pw, Co);
        ro = 0.0;
    } else if (!zq_pro_cir(other, NULL, Co, &ro, N)) {
        return 0;
    }
    double* c1 = rec->c1;
    double* c2 = rec->c2;
    zq_V_copy(walkA ? C : Co, c1, 3);
    zq_V_copy(walkA ? Co : C, c2, 3);
    rec->r1 = walkA ? r : ro;
    rec->r2 = walkA ? ro : r;
    zq_V_AmB(c2, c1, rec->axis, 3);
    rec->height = zq_v_len(rec->axis, 3);
    if (rec->height < ZQ_tol_dist)
        return 0;
    zq_V_aA(1.0 / rec->height, rec->axis, rec->axis, 3);
    // The axis is turned round with the ends so that it still runs from c1 to c2, and kase keeps a
    // trace of the swap.
    if (rec->r1 > rec->r2) {
        std::swap(rec->r1, rec->r2);
        double t[3];
        zq_V_copy(c1, t, 3);
        zq_V_copy(c2, c1, 3);
        zq_V_copy(t, c2, 3);
        zq_V_neg(rec->axis, rec->axis, 3);
        rec->kase = rec->kase == 0 ? 2 : 1;
    }
    if (std::fabs(rec->r1 - rec->r2) < ZQ_tol_mach10)
        return 0;
    double M[3], w[3], R[3];
    if (!mid_point(s, M, N))
        return 0;
    zq_V_AmB(M, c1, w, 3);
    double h = zq_v_dot(w, rec->axis, 3);
    if (std::fabs(h - rec->height / 2) > tol)
        return 0;
    zq_V_AmbB(w, h, rec->axis, R, 3);
    // The normal leans with the side, so the radial vector projects on it shortened: r1 1, r2 3
    // and height 2 give dr 1, a middle radius of 2 and expected 2 / sqrt(2) = 1.414.
    double dr = (rec->r2 - rec->r1) / rec->height;
    double expected = ((rec->r1 + rec->r2) / 2) / std::sqrt(dr * dr + 1.0);
    return mid_sign(R, N, expected, tol, 0, &rec->sign);
}

int zq_set_pro_sph(zq_surface* s, zq_sph_pro* rec)
{
    if (!usable(s, rec, ZQ_STYPE_SPHERE))
        return 0;
    const double tol = ZQ_tol_dist;
    *rec = zq_sph_pro{};
    rec->surface = s;
    zq_snode* n0 = s->node0;
    int kase;
    zq_snode *un = n0, *vn = n0;
    // A pole in v can shrink the first u row to a point, so the second row is viewed instead; a
    // pole in u does the same to the columns.
    if (s->polev >= 1) {
        kase = 1;
        un = n0->vnext;
    } else if (s->poleu < 1) {
        kase = 0;
    } else {
        kase = 2;
        vn = n0->unext;
    }
    fixed_view U, V;
    double Nu[3], Nv[3];
    if (!zq_set_auto_spline(s, un, 1, &U.view) || !zq_set_auto_spline(s, vn, 2, &V.view) ||
        !walk_circle(U.bs(), rec->uspan, &rec->nuspan, rec->ucentre, &rec->uradius, Nu) ||
        !walk_circle(V.bs(), rec->vspan, &rec->nvspan, rec->vcentre, &rec->vradius, Nv))
        return 0;
    // With no pole to tell the directions apart, the second control row decides: if it is a circle
    // in its own right, the u circles are taken as the parallels, otherwise the v circles are.
    if (kase == 0) {
        fixed_view W;
        if (!zq_set_auto_spline(s, n0->vnext, 1, &W.view))
            return 0;
        kase = is_circle(W.bs()) ? 1 : 2;
    }
    rec->kase = kase;
    double ref[3];
    if (kase == 1) {
        zq_V_copy(rec->vcentre, rec->centre, 3);
        zq_V_copy(Nu, rec->axis, 3);
        rec->radius = rec->vradius;
        point_of(s, n0->vnext->Pw, ref);
    } else {
        zq_V_copy(rec->ucentre, rec->centre, 3);
        zq_V_copy(Nv, rec->axis, 3);
        rec->radius = rec->uradius;
        point_of(s, n0->unext->Pw, ref);
    }
    zq_V_AmB(ref, rec->centre, ref, 3);
    // ref was taken from the second row or column because node0 may lie at a pole, on the axis,
    // where no direction across it is left.
    if (!unit_across(ref, rec->axis, rec->ref, tol))
        return 0;
    double M[3], N[3], R[3];
    if (!mid_point(s, M, N))
        return 0;
    zq_V_AmB(M, rec->centre, R, 3);
    return mid_sign(R, N, rec->radius, tol, 1, &rec->sign);
}

int zq_set_pro_tor(zq_surface* s, zq_tor_pro* rec)
{
    if (!usable(s, rec, ZQ_STYPE_TORUS))
        return 0;
    const double tol = ZQ_tol_dist;
    *rec = zq_tor_pro{};
    rec->surface = s;
    zq_snode* n0 = s->node0;
    fixed_view U, V, W;
    double Nu[3], Nv[3];
    if (!zq_set_auto_spline(s, n0, 1, &U.view) || !zq_set_auto_spline(s, n0, 2, &V.view) ||
        !zq_set_auto_spline(s, n0->vnext, 1, &W.view) ||
        !walk_circle(U.bs(), rec->uspan, &rec->nuspan, rec->ucentre, &rec->uradius, Nu) ||
        !walk_circle(V.bs(), rec->vspan, &rec->nvspan, rec->vcentre, &rec->vradius, Nv))
        return 0;
    rec->kase = is_circle(W.bs()) ? 1 : 2;
    const double* Ca = rec->kase == 1 ? rec->ucentre : rec->vcentre;
    const double* Cb = rec->kase == 1 ? rec->vcentre : rec->ucentre;
    zq_V_copy(rec->kase == 1 ? Nu : Nv, rec->axis, 3);
    rec->minor = rec->kase == 1 ? rec->vradius : rec->uradius;
    double d[3], tube[3];
    zq_V_AmB(Cb, Ca, d, 3);
    // The circle round the axis need not lie level with the tube's centre, so the centre slides
    // along the axis to that level: Ca (0, 0, 1), Cb (5, 0, 0) and axis (0, 0, 1) give centre (0,
    // 0, 0) and major 5.
    zq_V_ApbB(Ca, zq_v_dot(d, rec->axis, 3), rec->axis, rec->centre, 3);
    zq_V_AmB(Cb, rec->centre, tube, 3);
    rec->major = zq_v_len(tube, 3);
    if (rec->major < tol)
        return 0;
    zq_V_aA(1.0 / rec->major, tube, rec->tube, 3);
    double M[3], N[3], w[3], dir[3], T[3], R[3];
    if (!mid_point(s, M, N))
        return 0;
    zq_V_AmB(M, rec->centre, w, 3);
    // dir points toward the mid-domain point with its height removed, so T is the tube's centre at
    // that angle and M - T should be as long as minor.
    if (!unit_across(w, rec->axis, dir, tol))
        return 0;
    zq_V_ApbB(rec->centre, rec->major, dir, T, 3);
    zq_V_AmB(M, T, R, 3);
    return mid_sign(R, N, rec->minor, tol, 1, &rec->sign);
}

// The reset inside drops the node arrays the record held, so a record already filled has to go
// through zq_db_srv_views before it is passed in again. There is no mid-domain test and no sign
// for this shape.
int zq_set_pro_srv(zq_surface* s, zq_srv_pro* rec)
{
    if (!usable(s, rec, ZQ_STYPE_SRF_REV) || !s->node)
        return 0;
    const double tol = ZQ_tol_dist;
    *rec = zq_srv_pro{};
    rec->surface = s;
    zq_snode* n0 = s->node0;
    int kase;
    zq_snode *un = n0, *vn = n0;
    if (s->polev >= 1) {
        kase = 1;
        un = n0->vnext;
    } else if (s->poleu < 1) {
        kase = 0;
    } else {
        kase = 2;
        vn = n0->unext;
    }
    // Views of the rows through the current span node are as long as these.
    if (row_length(s->node, 1) != row_length(un, 1) || row_length(s->node, 2) != row_length(vn, 2))
        return 0;
    if (!zq_set_auto_spline(s, un, 1, &rec->uview) || !zq_set_auto_spline(s, vn, 2, &rec->vview))
        return 0;
    zq_spline* ubs = &rec->uview.bs;
    zq_spline* vbs = &rec->vview.bs;
    // What the rows show overrides the pole flags: a u row that is no circle cannot run round the
    // axis.
    if (!is_circle(ubs))
        kase = 2;
    if (is_circle(vbs)) {
        if (kase == 0) {
            double Na[3], Nb[3], Nc[3], Nd[3];
            if (!corner_normal(s, n0, 1, Na) || !corner_normal(s, n0->vnext, 1, Nb) || !corner_normal(s, n0, 2, Nc) ||
                !corner_normal(s, n0->unext, 2, Nd))
                return 0;
            // Both directions are circles here. Rows running round the axis lie in parallel
            // planes, so the direction whose first two rows have the closer normals wins, and a
            // tie goes to v.
            kase = zq_v_dist2(Na, Nb, 3) < zq_v_dist2(Nc, Nd, 3) ? 1 : 2;
        }
    } else {
        kase = 1;
    }
    rec->kase = kase;
    zq_spline* circle = kase == 1 ? ubs : vbs;
    double ref[3];
    if (!walk_circle(circle, rec->span, &rec->nspan, rec->centre, &rec->radius, rec->axis))
        return 0;
    point_of(s, kase == 1 ? n0->vnext->Pw : n0->unext->Pw, ref);
    zq_V_AmB(ref, rec->centre, ref, 3);
    return unit_across(ref, rec->axis, rec->ref, tol);
}

void zq_db_srv_views(zq_srv_pro* rec)
{
    if (!rec)
        return;
    zq_view_bs* views[2] = {&rec->uview, &rec->vview};
    for (zq_view_bs* view : views) {
        if (view->nodes)
            zq_dal(&view->nodes, view->count * (int)sizeof(zq_cnd));
        view->count = 0;
    }
}

int zq_db_srv_pro(void** record)
{
    if (!record || !*record)
        return 0;
    zq_db_srv_views((zq_srv_pro*)*record);
    zq_dal_mem(record, (int)sizeof(zq_srv_pro));
    return 0;
}

int zq_pro_srf(zq_surface* s, zq_srf_pro* rec)
{
    if (!s || !rec)
        return 0;
    // The type is stored even when the shape fails. Union members share one address, so &rec->pln
    // serves whichever record compute fills; after a revolution the caller has to release the
    // views.
    rec->type = s->stype;
    int id = pro_id(s->stype);
    return id ? compute(s, id, &rec->pln) : 0;
}

// A shape that fails is not remembered, so a later call computes it again. A record already
// attached is returned as it stands, without a new look at the control points.
void* zq_get_srf_pro(zq_surface* s, int* status)
{
    if (status)
        *status = 0;
    int id = s ? pro_id(s->stype) : 0;
    if (!id)
        return NULL;
    if (void* data = zq_sub_str_get(&s->sub, id))
        return data;
    int size = pro_size(id);
    void* rec = zq_al_mem(size);
    if (!rec)
        return NULL;
    // compute can fail before it resets the record, and zq_db_srv_pro then relies on the node
    // pointers being NULL.
    memset(rec, 0, (size_t)size);
    if (compute(s, id, rec) && zq_sub_str_add(&s->sub, rec, id, size, 2))
        return rec;
    if (id == 37)
        zq_db_srv_pro(&rec);
    else
        zq_dal_mem(&rec, size);
    return NULL;
}

// Confirming an analytic type leaves its record attached to the surface for later calls. Types
// without a record are returned as stored, untested.
int zq_get_srf_type(zq_surface* s)
{
    if (!s)
        return 0;
    if (zq_q_srf_prc(s))
        return 0;
    if (!pro_id(s->stype))
        return s->stype;
    int status;
    return zq_get_srf_pro(s, &status) ? s->stype : 0;
}
