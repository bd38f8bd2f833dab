/*
 * Builds, frees, searches, boxes and classifies surfaces held as a grid of nodes linked in u and
 * v. zq_bld_srf lays out the nodes and control point slots but leaves the knots NULL; a
 * simple-knot or knot-copy function has to fill them before a span search or an evaluation.
 * Freeing and searching both depend on equal knots sharing one pointer. The search leaves its span
 * in surface->node, where the next search starts and from which zq_box_spsp takes its control
 * points. The last functions prepare position, partials and normal for planar patches.
 */
#include "Components/ZQ/src/zq_srf.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_bs_reparam.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf_iso.h"
#include "Components/ZQ/src/zq_srf_prc.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_vec.h"

#include <climits>
#include <cmath>
#include <vector>

zq_bld_srf_pre_allocate_fn zq_bld_srf_pre_allocate = NULL;

namespace {

// node0 is not the grid's corner when a degree exceeds 1: with degrees (3, 2) the corner lies two
// columns and one row back. Gives NULL for a surface without a grid.
zq_snode* corner_of(const zq_surface* srf)
{
    zq_snode* node = srf->node0;
    while (node && node->uprev)
        node = node->uprev;
    while (node && node->vprev)
        node = node->vprev;
    return node;
}

// Frees a grid from its corner: every node and control point, and each
// knot value once (equal knots are runs of one pointer).
void free_grid(zq_snode* corner, int ncoord)
{
    // Knots go first, while the links are intact. A value is freed at the last line of its run, so
    // no later pointer comparison meets a freed one.
    for (zq_snode* col = corner; col; col = col->unext)
        if (col->u && (!col->unext || col->unext->u != col->u))
            zq_dal_dbl(&col->u, 1);
    for (zq_snode* row = corner; row; row = row->vnext)
        if (row->v && (!row->vnext || row->vnext->v != row->v))
            zq_dal_dbl(&row->v, 1);
    zq_snode* row = corner;
    // The link to the next row is saved before the row's first node is freed. Following links
    // instead of counts lets this also free a grid whose building stopped halfway.
    while (row) {
        zq_snode* up = row->vnext;
        zq_snode* node = row;
        while (node) {
            zq_snode* next = node->unext;
            zq_dal_dbl(&node->Pw, ncoord);
            zq_dal(&node, (int)sizeof(zq_snode));
            node = next;
        }
        row = up;
    }
}

double* new_knot(double value)
{
    double* t = zq_al_dbl(1);
    if (t)
        *t = value;
    return t;
}

// Direction helpers: step goes to the next knot line of dir, while across stays on a line, whose
// nodes share one knot.
zq_snode* step(zq_snode* node, int dir)
{
    return dir == 0 ? node->unext : node->vnext;
}
zq_snode* across(zq_snode* node, int dir)
{
    return dir == 0 ? node->vnext : node->unext;
}
// Returns a reference so that callers can set the pointer as well as read it.
double*& knot(zq_snode* node, int dir)
{
    return dir == 0 ? node->u : node->v;
}

// Simple knots along one direction (dir 0: columns carry u).
int set_sim_kn(zq_surface* srf, int dir)
{
    int m = dir == 0 ? srf->mu : srf->mv;
    int n = dir == 0 ? srf->nu : srf->nv;
    bool periodic = (dir == 0 ? srf->formu : srf->formv) == 2;
    double* value = NULL;
    // Index 0 falls on node0's line, so the corner has index 1 - m.
    int index = 1 - m;
    for (zq_snode* line = corner_of(srf); line; line = step(line, dir), ++index) {
        // A clamped direction makes a new value at the corner and at 1 to n, and other lines reuse
        // the last one: degree 3 with 2 spans gives 0 0 0 1 2 2 2.
        if (periodic || index == 1 - m || (index >= 1 && index <= n)) {
            value = new_knot(periodic ? index : index < 1 ? 0.0 : index);
            if (!value)
                return -1;
        }
        for (zq_snode* node = line; node; node = across(node, dir))
            knot(node, dir) = value;
    }
    return 0;
}

int set_dup_kn(const zq_surface* src, zq_surface* dst, int dir)
{
    zq_snode* s = corner_of(src);
    zq_snode* d = corner_of(dst);
    double* last = NULL;
    double* value = NULL;
    for (; s && d; s = step(s, dir), d = step(d, dir)) {
        double* sk = knot(s, dir);
        // Compares pointers, not numbers: a new value is made just where the source starts a new
        // run, so dst gets the same multiplicities and can be freed the same way.
        if (sk != last)
            if (sk && !(value = new_knot(*sk)))
                return -1;
        last = sk;
        for (zq_snode* node = d; node; node = across(node, dir))
            knot(node, dir) = sk ? value : NULL;
    }
    // Lines left over in either grid mean different sizes. Values set up to that point stay in
    // dst.
    return s || d ? -1 : 0;
}

// The walk of the span search along one direction from node x: moves x to
// the span holding p and answers whether p lies in [p0, p1].
int find_in(double p, double p0, double p1, zq_snode*& x, int dir)
{
    double pb = *knot(step(x, dir), dir);
    if (p <= pb) {
        // Walking back stops at the first knot not above p, which is the last node of its run and
        // so begins a non-empty span. For p below the domain it stops at p0.
        while (p < *knot(x, dir)) {
            if (*knot(x, dir) <= p0)
                return 0;
            x = dir == 0 ? x->uprev : x->vprev;
        }
        return 1;
    }
    // c runs to the first knot at or above p, so the node before it begins a non-empty span: for
    // knots 0 1 1 2 and p = 1.5, c reaches 2 and x becomes the second 1. Beyond the domain c stops
    // at the first knot p1.
    zq_snode* c = step(x, dir);
    int in = 1;
    while (*knot(c, dir) < p) {
        if (*knot(c, dir) >= p1) {
            in = 0;
            break;
        }
        c = step(c, dir);
    }
    x = dir == 0 ? c->uprev : c->vprev;
    return in;
}

// The current node serves as a start only when it begins a non-empty span
// inside the domain.
bool starts_span(const zq_snode* s, const zq_surface* srf)
{
    // The builder gives no Pw to nodes before node0, so the Pw test refuses those. Equal u or v
    // pointers on neighbouring nodes mean an empty span.
    return s && s->Pw && s->unext && s->vnext && s->u != srf->noden->u && s->v != srf->noden->v &&
           *s->u < *srf->noden->u && *s->v < *srf->noden->v && s->u != s->unext->u && s->v != s->vnext->v;
}

// A -1 in either direction makes join_point treat the control points as already multiplied by
// their weight.
bool homogeneous(const zq_surface* srf)
{
    return srf->ratu == -1 || srf->ratv == -1;
}

// Grows box (or starts it when first) over the control point; homogeneous
// points are divided by their weight first. false for a zero weight.
bool join_point(zq_mmbox* box, const zq_surface* srf, const double* Pw, bool first)
{
    if (!homogeneous(srf)) {
        zq_box_V_join(first ? NULL : box, Pw, box, srf->dim);
        return true;
    }
    // The weight follows the dim coordinates: (2, 4, 6, 2) is the point (1, 2, 3).
    double w = Pw[srf->dim];
    if (w == 0.0)
        return false;
    std::vector<double> P(srf->dim);
    for (int i = 0; i < srf->dim; ++i)
        P[i] = Pw[i] / w;
    zq_box_V_join(first ? NULL : box, P.data(), box, srf->dim);
    return true;
}

// A minimum above the maximum in the first coordinate marks the box as empty; the box itself stays
// allocated.
void mark_empty(zq_mmbox* box)
{
    box->min[0] = 1.0;
    box->max[0] = -1.0;
}

// Iso-curves at both ends of one direction (dir 0: constant v, the u
// curves) are the same curve: the surface closes that way.
bool same_edges(zq_surface* srf, int dir)
{
    zq_spline* a = dir == 0 ? zq_bs_srf_v(zq_srf_v0(srf), srf, NULL) : zq_bs_srf_u(zq_srf_u0(srf), srf, NULL);
    zq_spline* b = dir == 0 ? zq_bs_srf_v(zq_srf_v1(srf), srf, NULL) : zq_bs_srf_u(zq_srf_u1(srf), srf, NULL);
    bool same = false;
    if (a && b) {
        // Weights only matter up to a factor: bring both to end weights 1.
        bool rat = (dir == 0 ? srf->ratu : srf->ratv) != 0;
        // Rescaling the weights changes a and b, which are this function's own curves and are
        // deleted below whatever the outcome.
        bool ok = !rat || (zq_bs_wtab(a, 1.0, 1.0) && zq_bs_wtab(b, 1.0, 1.0));
        same = ok && zq_q_bs_same(a, b, ZQ_tol_dist, NULL) == 1;
    }
    if (a)
        zq_db_bs(&a);
    if (b)
        zq_db_bs(&b);
    return same;
}

}  // namespace

// Stores the Pw, u and v pointers as given, without copying the values. A neighbour's former link
// on the joined side is overwritten.
zq_snode* zq_bld_snode(zq_snode* unext, zq_snode* uprev, zq_snode* vnext, zq_snode* vprev, double* Pw, double* u,
                       double* v)
{
    zq_snode* node = (zq_snode*)zq_al_mem((int)sizeof(zq_snode));
    if (!node)
        return NULL;
    node->unext = unext;
    node->uprev = uprev;
    node->vnext = vnext;
    node->vprev = vprev;
    node->Pw = Pw;
    node->u = u;
    node->v = v;
    if (unext)
        unext->uprev = node;
    if (uprev)
        uprev->unext = node;
    if (vnext)
        vnext->vprev = node;
    if (vprev)
        vprev->vnext = node;
    return node;
}

zq_surface* zq_bld_srf(int dim, int stype, int mu, int mv, int nu, int nv, int ratu, int ratv, int formu, int formv)
{
    if (dim < 1 || mu < 1 || mv < 1 || nu < 1 || nv < 1 || dim >= INT_MAX / 16)
        return NULL;
    // Degree 3 with 2 spans makes 2 + 6 - 1 = 7 node columns, of which 2 + 3 = 5 carry control
    // points.
    long long cols = (long long)nu + 2LL * mu - 1;
    long long rows = (long long)nv + 2LL * mv - 1;
    long long ncp = ((long long)nu + mu) * ((long long)nv + mv);
    if (cols * rows > INT_MAX / (int)sizeof(zq_snode) || ncp * (dim + 1) > INT_MAX / (int)sizeof(double))
        return NULL;
    zq_surface* srf = (zq_surface*)zq_create(ZQ_SURFACE_ID);
    if (!srf)
        return NULL;
    srf->dim = dim;
    srf->stype = stype;
    srf->mu = mu;
    srf->mv = mv;
    srf->nu = nu;
    srf->nv = nv;
    srf->ratu = ratu;
    srf->ratv = ratv;
    srf->formu = formu;
    srf->formv = formv;
    srf->poleu = srf->polev = 0;
    srf->node0 = srf->noden = srf->node = NULL;
    srf->box = NULL;
    srf->sub = NULL;
    int ncoord = zq_srf_ncoord(srf);

    double* doubles = NULL;
    zq_snode* nodes = NULL;
    if (zq_bld_srf_pre_allocate)
        zq_bld_srf_pre_allocate((int)ncp, (int)(cols * rows), ncoord, &doubles, &nodes);

    zq_snode* corner = NULL;
    zq_snode* row_start = NULL;
    bool ok = true;
    for (long long r = 0; r < rows && ok; ++r) {
        // below moves along the previous row in step with the new one, so that nodes of the same
        // column are linked in v.
        zq_snode* below = row_start;
        zq_snode* left = NULL;
        for (long long c = 0; c < cols; ++c) {
            zq_snode* node = nodes ? nodes++ : zq_bld_snode(NULL, NULL, NULL, NULL, NULL, NULL, NULL);
            if (!node) {
                ok = false;
                break;
            }
            *node = zq_snode{NULL, left, NULL, below, NULL, NULL, NULL};
            if (left)
                left->unext = node;
            else
                row_start = node;
            if (below) {
                below->vnext = node;
                below = below->unext;
            }
            if (!corner)
                corner = node;
            left = node;
            // Control points begin at node0's column and row; nodes before them keep a NULL Pw.
            if (c >= mu - 1 && r >= mv - 1) {
                if (doubles) {
                    node->Pw = doubles;
                    doubles += ncoord;
                } else if (!(node->Pw = zq_al_dbl(ncoord))) {
                    ok = false;
                    break;
                }
            }
        }
    }
    if (!ok) {
        // node0 is still NULL here, so the partial grid has to be freed from its corner; the
        // delete that follows finds no grid and does not free it again.
        free_grid(corner, ncoord);
        zq_delete_var(&srf);
        return NULL;
    }
    // The corner is mu - 1 columns and mv - 1 rows before node0, and noden is then reached by nu
    // and nv further steps.
    zq_snode* node = corner;
    for (int i = 1; i < mu; ++i)
        node = node->unext;
    for (int j = 1; j < mv; ++j)
        node = node->vnext;
    srf->node0 = srf->node = node;
    for (int i = 0; i < nu; ++i)
        node = node->unext;
    for (int j = 0; j < nv; ++j)
        node = node->vnext;
    srf->noden = node;
    return srf;
}

zq_surface* zq_bld_srf_Bez(int dim, int stype, int mu, int mv, int ratu, int ratv, int formu, int formv)
{
    zq_surface* srf = zq_bld_srf(dim, stype, mu, mv, 1, 1, ratu, ratv, formu, formv);
    // Either knot function returns non-zero when memory runs out; deleting the surface then clears
    // srf, so the caller gets NULL.
    if (srf && (zq_set_srf_sim_knu(srf) || zq_set_srf_sim_knv(srf)))
        zq_db_srf(&srf);
    return srf;
}

int zq_db_srf(zq_surface** surface)
{
    zq_delete_var(surface);
    return 0;
}

void zq_db_srf_grid(zq_surface* surface)
{
    if (!surface)
        return;
    // The coordinate count passed on for freeing is derived from dim, ratu and ratv, so these must
    // still be as they were when the grid was built. Clearing the node pointers makes a second
    // call find nothing to free.
    free_grid(corner_of(surface), zq_srf_ncoord(surface));
    surface->node0 = surface->noden = surface->node = NULL;
}

int zq_set_srf_sim_knu(zq_surface* surface)
{
    return set_sim_kn(surface, 0);
}

int zq_set_srf_sim_knv(zq_surface* surface)
{
    return set_sim_kn(surface, 1);
}

int zq_set_srf_dup_knu(const zq_surface* src, zq_surface* dst)
{
    return set_dup_kn(src, dst, 0);
}

int zq_set_srf_dup_knv(const zq_surface* src, zq_surface* dst)
{
    return set_dup_kn(src, dst, 1);
}

int zq_find_snode(double u, double v, zq_surface* surface)
{
    if (!surface->node)
        surface->node = surface->node0;
    // Starting from the last span keeps searches for nearby points short; node0 is the fallback
    // when that node begins no usable span.
    zq_snode* x = starts_span(surface->node, surface) ? surface->node : surface->node0;
    int in_u = find_in(u, zq_srf_u0(surface), zq_srf_u1(surface), x, 0);
    // The v search runs even when u was outside, so that the current node ends up on the nearest
    // span in both directions.
    int in_v = find_in(v, zq_srf_v0(surface), zq_srf_v1(surface), x, 1);
    surface->node = x;
    return in_u && in_v;
}

int zq_set_box_srf(zq_surface* surface)
{
    if (!surface)
        return 0;
    if (!surface->box && !(surface->box = zq_bld_mmbox(surface->dim)))
        return -1;
    zq_mmbox* box = surface->box;
    // 0 means that the box is already filled, 1 that it must come from the control points; other
    // results are failures.
    int rc = zq_srf_box_prc(surface, 0, box);
    if (rc != 1) {
        if (rc == 0)
            return 0;
        mark_empty(box);
        return -1;
    }
    // The first control point starts the box afresh, so the extent of an earlier call does not
    // linger.
    bool first = true;
    for (zq_snode* row = surface->node0; row; row = row->vnext)
        for (zq_snode* node = row; node; node = node->unext, first = false)
            if (!join_point(box, surface, node->Pw, first)) {
                mark_empty(box);
                return -1;
            }
    return 0;
}

zq_mmbox* zq_box_spsp(zq_surface* surface, zq_mmbox* box)
{
    if (!surface || !surface->node)
        return NULL;
    // own is set only when the caller passed no box. On failure own is freed, while a caller's box
    // is kept and marked empty.
    zq_mmbox* own = box ? NULL : zq_bld_mmbox(surface->dim);
    zq_mmbox* out = box ? box : own;
    if (!out)
        return NULL;
    int rc = zq_srf_box_prc(surface, 1, out);
    bool ok = rc == 0;
    if (rc == 1) {
        ok = true;
        zq_snode* row = surface->node;
        // A span depends on the mu + 1 by mv + 1 control points from its node onwards, 16 for
        // degrees (3, 3).
        for (int j = 0; j <= surface->mv && ok; ++j, row = row->vnext) {
            zq_snode* node = row;
            for (int i = 0; i <= surface->mu && ok; ++i, node = node->unext)
                ok = node && node->Pw && join_point(out, surface, node->Pw, i == 0 && j == 0);
            // Checks for the next row before the loop steps to it; after the last row none is
            // needed.
            ok = ok && (j == surface->mv || row->vnext);
        }
    }
    if (ok)
        return out;
    if (own)
        zq_db_mmbox(&own, surface->dim);
    else
        mark_empty(box);
    return NULL;
}

// The nodes keep their u and v pointers, which are read here and so must be initialised before the
// call; the links and Pw are replaced.
void zq_set_sp1(zq_snode* n0, zq_snode* n1, zq_snode* n2, double* P0, double* P1, double* P2)
{
    *n0 = zq_snode{n1, NULL, n2, NULL, P0, n0->u, n0->v};
    *n1 = zq_snode{NULL, n0, NULL, NULL, P1, n1->u, n1->v};
    *n2 = zq_snode{NULL, NULL, NULL, n0, P2, n2->u, n2->v};
}

// n4 is the mixed position, one step in u and one in v from n0, and is linked to both n1 and n2.
// As in zq_set_sp1, u and v are kept.
void zq_set_sp2(zq_snode* n0, zq_snode* n1, zq_snode* n2, zq_snode* n3, zq_snode* n4, zq_snode* n5, double* P0,
                double* P1, double* P2, double* P3, double* P4, double* P5)
{
    *n0 = zq_snode{n1, NULL, n2, NULL, P0, n0->u, n0->v};
    *n1 = zq_snode{n3, n0, n4, NULL, P1, n1->u, n1->v};
    *n3 = zq_snode{NULL, n1, NULL, NULL, P3, n3->u, n3->v};
    *n2 = zq_snode{n4, NULL, n5, n0, P2, n2->u, n2->v};
    *n4 = zq_snode{NULL, n2, NULL, n1, P4, n4->u, n4->v};
    *n5 = zq_snode{NULL, NULL, NULL, n2, P5, n5->u, n5->v};
}

void zq_set_formuv(zq_surface* surface)
{
    if (!surface)
        return;
    int dim = surface->dim;
    std::vector<double> P00(dim), P01(dim), P10(dim), P11(dim);
    double u0 = zq_srf_u0(surface), u1 = zq_srf_u1(surface);
    double v0 = zq_srf_v0(surface), v1 = zq_srf_v1(surface);
    zq_ob* obj = (zq_ob*)surface;
    zq_eval2_0(u0, v0, obj, P00.data());
    zq_eval2_0(u0, v1, obj, P01.data());
    zq_eval2_0(u1, v0, obj, P10.data());
    zq_eval2_0(u1, v1, obj, P11.data());
    auto close = [dim](const std::vector<double>& a, const std::vector<double>& b) {
        return zq_q_dist2(a.data(), b.data(), ZQ_tol_dist2, dim) != 0;
    };
    // The corner comparisons come first, so the iso-curves are built only if both pairs of corners
    // meet. Form 2 is left as it is.
    if (surface->formv < 2)
        surface->formv = close(P00, P01) && close(P10, P11) && same_edges(surface, 0) ? 1 : 0;
    if (surface->formu < 2)
        surface->formu = close(P00, P10) && close(P01, P11) && same_edges(surface, 1) ? 1 : 0;
    // Must follow the form updates, because the type test requires both forms to be 0.
    zq_set_stype(surface);
}

void zq_set_stype(zq_surface* surface)
{
    // A type set earlier is kept: only a 3-D, non-rational patch of type 0 with degree and span
    // count 1 both ways and open forms is classified.
    if (!surface || surface->stype != 0 || surface->dim != 3 || surface->mu != 1 || surface->mv != 1 ||
        surface->nu != 1 || surface->nv != 1 || surface->ratu != 0 || surface->ratv != 0 || surface->formu != 0 ||
        surface->formv != 0)
        return;
    // With one bilinear span the four control points are the corners, passed in order around the
    // patch.
    zq_snode* n0 = surface->node0;
    if (!zq_q_copln_4pt(n0->Pw, n0->unext->Pw, n0->unext->vnext->Pw, n0->vnext->Pw))
        return;
    surface->stype = zq_q_pln_prll(surface) ? 1 : 21;
}

// The record stores pointers, so the caller's arrays and nodes must outlive it. node needs its u
// and v neighbours linked beforehand, since their Pw are set to Su and Sv.
void zq_set_srfdat(zq_surface* surface, double* uv, double* S, double* Su, double* Sv, double* N, zq_snode* node,
                   double** box, zq_srfdat* record)
{
    *record = zq_srfdat{surface, uv, S, Su, Sv, N, node, box};
    node->Pw = S;
    node->unext->Pw = Su;
    node->vnext->Pw = Sv;
}

int zq_srfd_init_pl(zq_srfdat* record)
{
    const zq_surface* srf = record->surface;
    const zq_snode* n0 = srf->node0;
    int dim = srf->dim;
    zq_V_copy(n0->Pw, record->S, dim);
    record->uv[0] = *n0->u;
    record->uv[1] = *n0->v;
    double du = *n0->unext->u - *n0->u;
    double dv = *n0->vnext->v - *n0->v;
    // Stops before dividing by a vanishing knot interval; S and uv are already written by then.
    if (std::fabs(du) < ZQ_tol_knot || std::fabs(dv) < ZQ_tol_knot)
        return 0;
    // The partials are corner differences per unit of knot: an edge of (4, 0, 0) over a knot
    // interval of 2 gives Su = (2, 0, 0). zq_pVofV_pl relies on this scale when it adds node0's
    // knots to its solution.
    zq_V_AmB(n0->unext->Pw, record->S, record->Su, dim);
    zq_V_aA(1.0 / du, record->Su, record->Su, dim);
    zq_V_AmB(n0->vnext->Pw, record->S, record->Sv, dim);
    zq_V_aA(1.0 / dv, record->Sv, record->Sv, dim);
    zq_V_AxB(record->Su, record->Sv, record->N);
    double len = zq_v_len(record->N, 3);
    // A near-zero cross product means that the partials are parallel or vanish, so no direction
    // can be normalised.
    if (len > ZQ_tol_mach10) {
        zq_V_aA(1.0 / len, record->N, record->N, 3);
        return 1;
    }
    zq_V_zero(record->N, 3);
    return 0;
}
