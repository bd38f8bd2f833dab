/*
 * Converts the control points of a surface between forms: a spline span to a Bezier patch, real to
 * homogeneous coordinates, polynomial to rational, Bernstein to power coefficients and back. The
 * biply functions hold several forms of one patch and derive a missing one on request from one
 * that exists. The sp2 functions split a patch's domain into quarters, each node with a cake made
 * from its piece. Knot insertion, differences and splitting blend points linearly, which is right
 * for weighted points only in homogeneous form, so real ones are converted first.
 */
#include "Components/ZQ/src/zq_srf_basis.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_prc.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_vec.h"

namespace {

bool is_rational(const zq_surface* s)
{
    return s->ratu != 0 || s->ratv != 0;
}

// A flag below 0 means coordinates multiplied by the weight, 1 means real coordinates with the
// weight stored after them, and 0 means no weight at all.
bool is_hom(const zq_surface* s)
{
    return s->ratu < 0 || s->ratv < 0;
}

// The box is only a cache; an empty one is rebuilt on demand.
void drop_box(zq_surface* s)
{
    if (s->box && s->box->min && s->box->max) {
        s->box->min[0] = 1.0;
        s->box->max[0] = -1.0;
    }
}

// Every control point, row by row from node0.
template <class F>
void each_point(zq_surface* s, F f)
{
    for (zq_snode* row = s->node0; row && row->Pw; row = row->vnext)
        for (zq_snode* n = row; n && n->Pw; n = n->unext)
            f(n);
}

// The (mu + 1) x (mv + 1) control points from corner, i along unext
// (inner) and j along vnext, into P; false when the grid is short.
bool gather(zq_snode* corner, int mu, int mv, double** P)
{
    // P receives the grid's own pointers, so writing through them changes the surface. With mu 2,
    // the point i 1, j 2 is P[2 * 3 + 1] = P[7].
    zq_snode* row = corner;
    for (int j = 0; j <= mv; ++j, row = row->vnext) {
        if (!row)
            return false;
        zq_snode* n = row;
        for (int i = 0; i <= mu; ++i, n = n->unext) {
            if (!n || !n->Pw)
                return false;
            P[j * (mu + 1) + i] = n->Pw;
        }
    }
    return true;
}

double** al_grid(int mu, int mv)
{
    return (double**)zq_al_mem((mu + 1) * (mv + 1) * (int)sizeof(double*));
}

void dal_grid(double*** P, int mu, int mv)
{
    zq_dal(P, (mu + 1) * (mv + 1) * (int)sizeof(double*));
}

// The span's 2m local knots of one direction, from the span node stepping
// back m - 1 nodes; step(n, +1) moves forward, step(n, -1) back.
template <class Step, class Knot>
bool local_knots(zq_snode* span, int m, double* U, Step step, Knot knot)
{
    // With m 3 the walk goes back 2 nodes and reads 6 knots, which puts the span's ends at U[2]
    // and U[3], that is U[m - 1] and U[m].
    zq_snode* n = span;
    for (int i = 1; i < m && n; ++i)
        n = step(n, -1);
    for (int i = 0; i < 2 * m; ++i, n = n ? step(n, 1) : NULL) {
        if (!n || !knot(n))
            return false;
        U[i] = *knot(n);
    }
    return true;
}

// Inserts x into the span [U[m - 1], U[m]] of every line of the grid at
// once: line l's point k is P[l * ls + k * ks]. at_end keeps the points left
// of x, otherwise those right of it.
void insert_knot(double x, double* U, double** P, int m, int lines, int ls, int ks, int c, bool at_end)
{
    for (int l = 0; l < lines; ++l) {
        double** Q = P + l * ls;
        if (at_end) {
            // Going down keeps point i - 1 old until point i has been blended from it; the other
            // branch goes up for the same reason. With m 2, U 0 1 2 3 and x 2, a is 0.5 for point
            // 2 and 1 for point 1, so only point 2 moves.
            for (int i = m; i >= 1; --i) {
                double d = U[i + m - 1] - U[i - 1];
                double a = d > 0.0 ? (x - U[i - 1]) / d : 0.0;
                zq_V_aApbB(a, Q[i * ks], 1.0 - a, Q[(i - 1) * ks], Q[i * ks], c);
            }
        } else {
            for (int i = 1; i <= m; ++i) {
                double d = U[i + m - 1] - U[i - 1];
                double a = d > 0.0 ? (x - U[i - 1]) / d : 0.0;
                zq_V_aApbB(a, Q[i * ks], 1.0 - a, Q[(i - 1) * ks], Q[(i - 1) * ks], c);
            }
        }
    }
    // The array keeps its 2m knots, so the outermost one drops off to make room: U 0 1 2 3 with x
    // 2 becomes 0 1 2 2.
    if (at_end) {
        for (int i = 2 * m - 1; i > m; --i)
            U[i] = U[i - 1];
        U[m] = x;
    } else {
        for (int i = 0; i < m - 1; ++i)
            U[i] = U[i + 1];
        U[m - 1] = x;
    }
}

// Knot insertion up to m times, until the end knots all equal the span's.
void clamp_end(double* U, double** P, int m, int lines, int ls, int ks, int c, bool at_end)
{
    // x can be read once because insertion leaves U[m - 1] and U[m] unchanged. An end that is
    // already clamped takes no pass.
    double x = at_end ? U[m] : U[m - 1];
    for (int i = 0; i < m && (at_end ? U[2 * m - 1] : U[0]) != x; ++i)
        insert_knot(x, U, P, m, lines, ls, ks, c, at_end);
}

// A patch inherits a pole only at an end its span touches: with pole 3, the first of several spans
// gets 1, the last gets 2, a middle one gets 0 and a sole span keeps 3.
int pole_of(int pole, bool first, bool last, bool only)
{
    if (pole == 3 && only)
        return 3;
    if ((pole == 3 || pole == 1) && first)
        return 1;
    if ((pole == 3 || pole == 2) && last)
        return 2;
    return 0;
}

zq_snode* u_step(zq_snode* n, int d)
{
    return d > 0 ? n->unext : n->uprev;
}
zq_snode* v_step(zq_snode* n, int d)
{
    return d > 0 ? n->vnext : n->vprev;
}
double* u_knot(zq_snode* n)
{
    return n->u;
}
double* v_knot(zq_snode* n)
{
    return n->v;
}

bool one_span(const zq_surface* s)
{
    return s && s->nu == 1 && s->nv == 1 && s->mu >= 1 && s->mv >= 1 && s->node0;
}

}  // namespace

// err becomes 1 for a dim below 1, 3 for a patch that does not match and 2 when zq_srf_copy_prc
// fails; NULL with err 0 means an unusable span, a short grid or no memory. A patch passed in is
// not freed on failure but may be partly overwritten.
zq_surface* zq_srf_sp_to_Bez(zq_surface* surface, zq_surface* patch, int* err)
{
    if (!surface)
        return NULL;
    if (surface->dim < 1) {
        *err = 1;
        return NULL;
    }
    *err = 0;
    // u and v are compared as addresses, so two nodes count as one knot when they share its
    // storage, and a span between them has no length to cut out.
    zq_snode* span = surface->node;
    int mu = surface->mu;
    int mv = surface->mv;
    if (!span || !span->unext || !span->vnext || !span->u || !span->v || !span->unext->u || !span->vnext->v ||
        span->u == span->unext->u || span->v == span->vnext->v || mu < 1 || mv < 1)
        return NULL;
    bool plain = is_rational(surface) && !is_hom(surface);
    if (patch && (patch->mu != mu || patch->mv != mv || patch->dim != surface->dim ||
                  is_rational(patch) != is_rational(surface) || !one_span(patch))) {
        *err = 3;
        return NULL;
    }
    // The form describes a direction as a whole, so it carries over only when this span is all
    // there is.
    int fu = surface->nu == 1 ? surface->formu : 0;
    int fv = surface->nv == 1 ? surface->formv : 0;
    zq_surface* out = patch;
    if (!out && !(out = zq_bld_srf_Bez(surface->dim, surface->stype, mu, mv, surface->ratu, surface->ratv, fu, fv)))
        return NULL;
    // Real weighted points are copied in as homogeneous ones for the knot insertion, and the flags
    // say so until zq_srf_to_real turns both back at the end.
    out->ratu = surface->ratu == 1 ? -1 : surface->ratu;
    out->ratv = surface->ratv == 1 ? -1 : surface->ratv;

    bool first_u = span->u == surface->node0->u;
    bool last_u = surface->noden->uprev && span->u == surface->noden->uprev->u;
    bool first_v = span->v == surface->node0->v;
    bool last_v = surface->noden->vprev && span->v == surface->noden->vprev->v;
    out->poleu = pole_of(surface->poleu, first_u, last_u, surface->nu == 1);
    out->polev = pole_of(surface->polev, first_v, last_v, surface->nv == 1);

    int c = zq_srf_ncoord(surface);
    int ncp = (mu + 1) * (mv + 1);
    double** src = al_grid(mu, mv);
    double** P = al_grid(mu, mv);
    double* U = zq_al_dbl(2 * mu);
    double* V = zq_al_dbl(2 * mv);
    bool ok = src && P && U && V && gather(span, mu, mv, src) && gather(out->node0, mu, mv, P) &&
              local_knots(span, mu, U, u_step, u_knot) && local_knots(span, mv, V, v_step, v_knot) && out->noden &&
              out->node0->u && out->node0->v && out->noden->u && out->noden->v;
    if (ok) {
        for (int k = 0; k < ncp; ++k) {
            if (plain)
                zq_V_Pw_to_hom(src[k], P[k], surface->dim);
            else
                zq_V_copy(src[k], P[k], c);
        }
        *out->node0->u = U[mu - 1];
        *out->noden->u = U[mu];
        *out->node0->v = V[mv - 1];
        *out->noden->v = V[mv];
        // Rows hold u lines: line l = row l, point k steps by 1; columns
        // hold v lines.
        clamp_end(U, P, mu, mv + 1, mu + 1, 1, c, true);
        clamp_end(V, P, mv, mu + 1, 1, mu + 1, c, true);
        clamp_end(U, P, mu, mv + 1, mu + 1, 1, c, false);
        clamp_end(V, P, mv, mu + 1, 1, mu + 1, c, false);
        out->node = out->node0;
        if (zq_srf_copy_prc(surface, out, 1) < 0) {
            *err = 2;
            ok = false;
        }
    }
    dal_grid(&src, mu, mv);
    dal_grid(&P, mu, mv);
    zq_dal_dbl(&U, 2 * mu);
    zq_dal_dbl(&V, 2 * mv);
    if (!ok) {
        if (!patch)
            zq_db_srf(&out);
        return NULL;
    }
    if (plain)
        zq_srf_to_real(out);
    drop_box(out);
    return out;
}

void zq_srf_to_real(zq_surface* surface)
{
    if (!surface || !is_hom(surface))
        return;
    surface->ratu = -surface->ratu;
    surface->ratv = -surface->ratv;
    int dim = surface->dim;
    each_point(surface, [dim](zq_snode* n) {
        // A weight of 0 cannot be divided by and a weight of 1 changes nothing, so both kinds of
        // point stay as they are.
        double w = n->Pw[dim];
        if (w != 0.0 && w != 1.0)
            zq_V_Pw_to_real(n->Pw, n->Pw, dim);
    });
    drop_box(surface);
}

void zq_srf_to_hom(zq_surface* surface)
{
    if (!surface)
        return;
    if (surface->ratu == 1 || surface->ratv == 1) {
        surface->ratu = -surface->ratu;
        surface->ratv = -surface->ratv;
        int dim = surface->dim;
        each_point(surface, [dim](zq_snode* n) {
            if (n->Pw[dim] != 1.0)
                zq_V_Pw_to_hom(n->Pw, n->Pw, dim);
        });
    }
    drop_box(surface);
}

int zq_srf_to_rat(zq_surface* surface)
{
    if (!surface || is_rational(surface) || !surface->node0)
        return 0;
    int dim = surface->dim;
    // All new arrays are made before the first point is replaced, so running out of memory leaves
    // the surface as it was. Degree 3 both ways with 2 by 1 spans needs 5 * 4 = 20 arrays.
    int count = (surface->nu + surface->mu) * (surface->nv + surface->mv);
    double** fresh = (double**)zq_al_mem(count * (int)sizeof(double*));
    int made = 0;
    while (fresh && made < count && (fresh[made] = zq_al_dbl(dim + 1)))
        ++made;
    bool ok = fresh && made == count;
    int k = 0;
    if (ok)
        each_point(surface, [&](zq_snode* n) {
            double* P = fresh[k++];
            zq_V_copy(n->Pw, P, dim);
            P[dim] = 1.0;
            // The old array is freed at its own size, one number shorter than the new one. A view
            // spline that took its address has to be filled again.
            zq_dal_dbl(&n->Pw, dim);
            n->Pw = P;
        });
    // Arrays the grid did not take (none for a sound grid) go back.
    for (int i = ok ? k : 0; i < made; ++i)
        zq_dal_dbl(&fresh[i], dim + 1);
    if (fresh)
        zq_dal(&fresh, count * (int)sizeof(double*));
    if (!ok)
        return 0;
    surface->ratu = 1;
    surface->ratv = 1;
    return 1;
}

// Works in place; the coefficients belong to a parameter running from 0 to 1 across the patch,
// whatever its knots. Real weighted points become homogeneous while ratu and ratv keep their
// values, which zq_srf_pow_to_Bez allows for.
zq_surface* zq_srf_Bez_to_pow(zq_surface* patch)
{
    if (!one_span(patch) || patch->mu >= ZQ_BINOM_ROWS || patch->mv >= ZQ_BINOM_ROWS)
        return NULL;
    int mu = patch->mu;
    int mv = patch->mv;
    double** P = al_grid(mu, mv);
    if (!P || !gather(patch->node0, mu, mv, P)) {
        dal_grid(&P, mu, mv);
        return NULL;
    }
    patch->stype = patch->stype == ZQ_BEZIER01 ? ZQ_POWER01 : ZQ_POWER;
    int c = zq_srf_ncoord(patch);
    if (is_rational(patch) && !is_hom(patch))
        for (int k = 0; k < (mu + 1) * (mv + 1); ++k)
            zq_V_Pw_to_hom(P[k], P[k], patch->dim);
    // Forward differences, with k going down so that point k - 1 is still from the previous round:
    // points 1, 3, 4 become 1, 2, -1, and the binomials 1, 2, 1 then give 1 + 4t - t^2.
    for (int j = 0; j <= mv; ++j)
        for (int i = 0; i < mu; ++i)
            for (int k = mu; k > i; --k)
                zq_V_AmB(P[j * (mu + 1) + k], P[j * (mu + 1) + k - 1], P[j * (mu + 1) + k], c);
    for (int i = 0; i <= mu; ++i)
        for (int j = 0; j < mv; ++j)
            for (int l = mv; l > j; --l)
                zq_V_AmB(P[l * (mu + 1) + i], P[(l - 1) * (mu + 1) + i], P[l * (mu + 1) + i], c);
    for (int l = 0; l <= mv; ++l)
        for (int k = 0; k <= mu; ++k)
            zq_V_aA(ZQ_binom[mu][k] * ZQ_binom[mv][l], P[l * (mu + 1) + k], P[l * (mu + 1) + k], c);
    dal_grid(&P, mu, mv);
    drop_box(patch);
    return patch;
}

int zq_srf_pow_to_Bez(zq_surface* patch)
{
    if (!patch)
        return 0;
    if (!one_span(patch) || patch->mu >= ZQ_BINOM_ROWS || patch->mv >= ZQ_BINOM_ROWS)
        return -1;
    int mu = patch->mu;
    int mv = patch->mv;
    double** P = al_grid(mu, mv);
    if (!P || !gather(patch->node0, mu, mv, P)) {
        dal_grid(&P, mu, mv);
        return -1;
    }
    int c = zq_srf_ncoord(patch);
    // Each point needs its own coefficient and the lower ones, so i goes down and overwrites those
    // last: 1, 4, -1 gives -1 + 1 + 4 = 4, then 4 / 2 + 1 = 3, then 1.
    for (int col = 0; col <= mu; ++col)
        for (int i = mv; i >= 0; --i) {
            double* Q = P[i * (mu + 1) + col];
            zq_V_aA(1.0 / ZQ_binom[mv][i], Q, Q, c);
            for (int j = 0; j < i; ++j)
                zq_V_peq(ZQ_binom[i][j] / ZQ_binom[mv][j], P[j * (mu + 1) + col], Q, c);
        }
    for (int row = 0; row <= mv; ++row)
        for (int i = mu; i >= 0; --i) {
            double* Q = P[row * (mu + 1) + i];
            zq_V_aA(1.0 / ZQ_binom[mu][i], Q, Q, c);
            for (int j = 0; j < i; ++j)
                zq_V_peq(ZQ_binom[i][j] / ZQ_binom[mu][j], P[row * (mu + 1) + j], Q, c);
        }
    dal_grid(&P, mu, mv);
    // Power coefficients are homogeneous whatever the flags said, and so
    // are the Bernstein ones made from them.
    if (patch->ratu == 1)
        patch->ratu = -1;
    if (patch->ratv == 1)
        patch->ratv = -1;
    patch->stype = ZQ_BEZIER;
    drop_box(patch);
    return ZQ_BEZIER;
}

zq_surface* zq_Bez_biply(zq_biply* forms)
{
    if (!forms)
        return NULL;
    if (forms->Bez)
        return forms->Bez;
    // pow is copied before the conversion, which works in place, so both forms remain available.
    if (!forms->Bezh && forms->pow) {
        zq_surface* h = zq_srf_copy(forms->pow, NULL);
        if (!h)
            return NULL;
        if (zq_srf_pow_to_Bez(h) != ZQ_BEZIER) {
            zq_db_srf(&h);
            return NULL;
        }
        forms->Bezh = h;
    }
    if (!forms->Bezh)
        return NULL;
    // Without weights the real and homogeneous forms are the same, so Bez and Bezh name one
    // surface, which must then be released only once.
    if (!is_rational(forms->Bezh)) {
        forms->Bez = forms->Bezh;
    } else if ((forms->Bez = zq_srf_copy(forms->Bezh, NULL))) {
        zq_srf_to_real(forms->Bez);
    }
    return forms->Bez;
}

zq_surface* zq_Bezh_biply(zq_biply* forms)
{
    if (!forms)
        return NULL;
    if (forms->Bezh)
        return forms->Bezh;
    zq_surface* bez = zq_Bez_biply(forms);
    // zq_Bez_biply may have filled Bezh itself on its way from pow, so it is tested again before a
    // copy is made.
    if (forms->Bezh || !bez)
        return forms->Bezh;
    if (!is_rational(bez)) {
        forms->Bezh = bez;
    } else if ((forms->Bezh = zq_srf_copy(bez, NULL))) {
        zq_srf_to_hom(forms->Bezh);
    }
    return forms->Bezh;
}

zq_surface* zq_pow_biply(zq_biply* forms)
{
    if (!forms)
        return NULL;
    if (forms->pow)
        return forms->pow;
    zq_surface* h = zq_Bezh_biply(forms);
    zq_surface* p = h ? zq_srf_copy(h, NULL) : NULL;
    if (p && !zq_srf_Bez_to_pow(p))
        zq_db_srf(&p);
    forms->pow = p;
    return p;
}

zq_sp2_node* zq_tree_biply(zq_biply* forms, int* err)
{
    if (!forms)
        return NULL;
    zq_sp2_node* root = forms->tree;
    if (root) {
        // Without keep the tree passes to the caller and forms forgets it. With keep it stays
        // here, and its nonzero hold stops zq_db_sp2_tr from freeing it.
        if (!forms->keep)
            forms->tree = NULL;
        return root;
    }
    zq_surface* bez = zq_Bez_biply(forms);
    root = bez ? zq_sub_pat_init(bez) : NULL;
    // *err has to be 0 on entry when a tree is still to be built, since a value already set makes
    // the new one be dropped.
    if (!root && !*err)
        *err = 1;
    if (*err) {
        zq_db_sp2_tr(&root);
        return NULL;
    }
    if (forms->keep) {
        root->hold = forms->keep;
        forms->tree = root;
    }
    return root;
}

namespace {

zq_sp2_node* new_node(double umin, double umax, double vmin, double vmax, zq_sp2_node* parent)
{
    zq_sp2_node* node = (zq_sp2_node*)zq_al_mem((int)sizeof(zq_sp2_node));
    if (!node)
        return NULL;
    *node = zq_sp2_node{umin, umax, vmin, vmax, 0, parent, {NULL, NULL, NULL, NULL}, zq_bld_cake()};
    if (!node->cake)
        zq_dal(&node, (int)sizeof(zq_sp2_node));
    return node;
}

// A piece of the split: plain data, then its cake.
int piece_cake(zq_surface* piece, bool rational, zq_cake* cake)
{
    if (rational)
        zq_srf_to_real(piece);
    piece->node = piece->node0;
    return zq_cake_Bez(piece, cake);
}

}  // namespace

zq_sp2_node* zq_sub_pat_init(zq_surface* patch)
{
    if (!patch)
        return new_node(0.0, 1.0, 0.0, 1.0, NULL);
    if (!one_span(patch) || !patch->noden)
        return NULL;
    zq_sp2_node* root = new_node(zq_srf_u0(patch), zq_srf_u1(patch), zq_srf_v0(patch), zq_srf_v1(patch), NULL);
    if (root && zq_cake_Bez(patch, root->cake) != 0)
        zq_db_sp2_tr(&root);
    return root;
}

int zq_sp2_spl(zq_sp2_node* node, zq_surface* patch)
{
    if (!node || !one_span(patch) || !patch->noden)
        return -1;
    if (node->child[0])
        return 0;
    double um = 0.5 * (node->umin + node->umax);
    double vm = 0.5 * (node->vmin + node->vmax);
    // The quarters run counterclockwise from low u, low v, and the cakes further down are matched
    // to them by index.
    zq_sp2_node* kids[4] = {
        new_node(node->umin, um, node->vmin, vm, node), new_node(um, node->umax, node->vmin, vm, node),
        new_node(um, node->umax, vm, node->vmax, node), new_node(node->umin, um, vm, node->vmax, node)};
    int r = patch->ratu, s = patch->ratv, mu = patch->mu, mv = patch->mv, dim = patch->dim;
    zq_surface* W = zq_get_bi_Bez(mu, mv, r, s, dim);
    zq_surface* T = zq_get_bi_Bez(mu, mv, r, s, dim);
    zq_surface* X = zq_get_bi_Bez(mu, mv, r, s, dim);
    bool ok = kids[0] && kids[1] && kids[2] && kids[3] && W && T && X && zq_srf_copy(patch, W);
    if (ok) {
        bool rational = is_rational(W);
        zq_srf_to_hom(W);
        // The split keeps the part after t in W and hands the part before
        // to the second patch.
        if (zq_srf_u0(W) < node->umin)
            zq_Bezs_spl_u(W, node->umin, T);
        // W is trimmed to the node's rectangle, leaving patch itself alone. For a patch over 0 to
        // 1 and a node from 0.25 to 0.5, the cut at umin leaves 0.25 to 1 in W and this one puts
        // 0.25 to 0.5 in T, hence the swap.
        if (zq_srf_u1(W) > node->umax) {
            zq_Bezs_spl_u(W, node->umax, T);
            zq_surface* t = W;
            W = T;
            T = t;
        }
        if (zq_srf_v0(W) < node->vmin)
            zq_Bezs_spl_v(W, node->vmin, T);
        if (zq_srf_v1(W) > node->vmax) {
            zq_Bezs_spl_v(W, node->vmax, T);
            zq_surface* t = W;
            W = T;
            T = t;
        }
        zq_Bezs_spl_u(W, um, T);  // T the left half, W the right
        zq_Bezs_spl_v(T, vm, X);
        // X takes the low v part of each half in turn, so its first cake has to be made before the
        // next cut overwrites it.
        ok = piece_cake(X, rational, kids[0]->cake) == 0 && piece_cake(T, rational, kids[3]->cake) == 0;
        zq_Bezs_spl_v(W, vm, X);
        ok = ok && piece_cake(X, rational, kids[1]->cake) == 0 && piece_cake(W, rational, kids[2]->cake) == 0;
    }
    zq_ret_bi_Bez(&W);
    zq_ret_bi_Bez(&T);
    zq_ret_bi_Bez(&X);
    if (!ok) {
        // zq_db_sp2_tr refuses a node with a parent, so that link is cut first. The children are
        // attached only when all four are complete, so a failed split leaves node a leaf.
        for (zq_sp2_node*& kid : kids) {
            if (kid)
                kid->parent = NULL;
            zq_db_sp2_tr(&kid);
        }
        return -1;
    }
    for (int k = 0; k < 4; ++k)
        node->child[k] = kids[k];
    return 0;
}

// Frees a tree from its top only: a node that has a parent or a nonzero hold is left alone, and
// *node then keeps its value.
void zq_db_sp2_tr(zq_sp2_node** node)
{
    if (!node || !*node || (*node)->hold != 0 || (*node)->parent)
        return;
    zq_sp2_node* n = *node;
    for (zq_sp2_node*& kid : n->child) {
        if (!kid)
            continue;
        kid->parent = NULL;
        zq_db_sp2_tr(&kid);
    }
    zq_db_cake(&n->cake);
    zq_dal(node, (int)sizeof(zq_sp2_node));
}
