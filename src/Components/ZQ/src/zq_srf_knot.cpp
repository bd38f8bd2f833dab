/*
 * Surfaces are handled as a grid of linked nodes, and a knot is identified by the address of its
 * value, so the copies of one knot are neighbouring nodes holding the same pointer. Small
 * accessors pick the u or v links, which lets one body serve both directions when counting
 * multiplicities and spans, copying knots to a spline and removing a knot. A removal first checks
 * the neighbourhood, then computes new points line by line, and unlinks a grid line only at the
 * end, so a refused request leaves the surface as it was.
 */
#include "Components/ZQ/src/zq_srf_knot.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_vec.h"

#include <algorithm>
#include <vector>

namespace {

// Direction-neutral access: along dir (0 u, else v) and across it.
zq_snode* fwd(const zq_snode* n, int dir)
{
    return dir == 0 ? n->unext : n->vnext;
}
zq_snode* back(const zq_snode* n, int dir)
{
    return dir == 0 ? n->uprev : n->vprev;
}
zq_snode* up(const zq_snode* n, int dir)
{
    return dir == 0 ? n->vnext : n->unext;
}
zq_snode* down(const zq_snode* n, int dir)
{
    return dir == 0 ? n->vprev : n->uprev;
}
double* knot(const zq_snode* n, int dir)
{
    return dir == 0 ? n->u : n->v;
}

// Nodes from n along dir (forward when ahead) sharing its knot, n excluded.
int run_beyond(const zq_snode* n, int dir, bool ahead)
{
    // Pointers are compared, not values: two equal numbers stored separately count as different
    // knots.
    int count = 0;
    for (const zq_snode* x = ahead ? fwd(n, dir) : back(n, dir); x && knot(x, dir) == knot(n, dir);
         x = ahead ? fwd(x, dir) : back(x, dir))
        ++count;
    return count;
}

int spans_in(const zq_surface* srf, int dir)
{
    int n = dir == 0 ? srf->nu : srf->nv;
    if (n < 2)
        return n;
    int count = 0;
    const zq_snode* x = srf->node0;
    // At most nu or nv steps are taken from node0, so nodes further out do not count. A step
    // between two nodes sharing a knot is an empty span and adds nothing.
    for (int i = 0; i < n && x && fwd(x, dir); ++i, x = fwd(x, dir))
        if (knot(x, dir) != knot(fwd(x, dir), dir))
            ++count;
    return count;
}

zq_spline* bs_of_knots(const zq_surface* srf, int dim, int dir)
{
    if (!srf || dim < 0)
        return NULL;
    zq_spline* bs = dir == 0 ? zq_bld_bs(dim ? dim : srf->dim, NULL, NULL, 0, srf->mu, srf->nu, srf->ratu, srf->formu)
                             : zq_bld_bs(dim ? dim : srf->dim, NULL, NULL, 0, srf->mv, srf->nv, srf->ratv, srf->formv);
    if (!bs)
        return NULL;
    zq_snode* s = srf->node0;
    // The walk starts at the very first node, which may lie before node0, so that the outer knots
    // are copied too.
    while (back(s, dir))
        s = back(s, dir);
    zq_cnd* c = zq_cnd_bs_left(bs);
    double* last = NULL;
    double* value = NULL;
    for (; s && c; s = fwd(s, dir), c = c->next) {
        double* k = knot(s, dir);
        // One new double is made for each run of a shared knot and given to every node of the run:
        // knots A A A B need two allocations. The spline's copies are thus tied together by
        // address just as the surface's are.
        if (k && k != last && !(value = zq_al_dbl(1))) {
            zq_db_bs(&bs);
            return NULL;
        }
        if (k && k != last)
            *value = *k;
        last = k;
        c->t = k ? value : NULL;
    }
    return bs;
}

// The lines of a removal: the first node of the knot's run, its line's
// first node K, and whether the neighbours the removal reads and unlinks
// exist (a control point before, m with control points after, m knots
// each way, on every line that carries points).
bool removal_lines(zq_surface* srf, int dir, int m, zq_snode** K)
{
    zq_snode* x = srf->node;
    if (!x)
        return false;
    // Only the first copy will do: the knot before it is then a different one, which keeps the
    // divisor u - a in zq_rem_kn from being a knot minus itself.
    while (back(x, dir) && knot(back(x, dir), dir) == knot(x, dir))
        x = back(x, dir);
    while (down(x, dir))
        x = down(x, dir);
    *K = x;
    zq_snode* a = x;
    zq_snode* b = x;
    for (int k = 1; k <= m; ++k) {
        a = a ? back(a, dir) : NULL;
        b = b ? fwd(b, dir) : NULL;
    }
    if (!a || !b || !fwd(x, dir))
        return false;
    // Lines without a control point at x need no neighbours with points, since nothing is computed
    // there; their nodes are still unlinked later.
    for (; x; x = up(x, dir)) {
        if (!x->Pw)
            continue;
        if (!back(x, dir) || !back(x, dir)->Pw)
            return false;
        zq_snode* y = x;
        for (int k = 1; k <= m; ++k)
            if (!(y = fwd(y, dir)) || !y->Pw)
                return false;
    }
    return true;
}

void unlink_line(zq_surface* srf, zq_snode* K, int dir, int ncoord)
{
    double* t = knot(K, dir);
    // K is the first copy, so its value is still in use exactly when the next node shares it.
    // Otherwise it is freed here once, not per node of the line.
    if (t != knot(fwd(K, dir), dir))
        zq_dal_dbl(&t, 1);
    zq_snode* x = K;
    while (x) {
        zq_snode* next = up(x, dir);
        zq_snode* b = back(x, dir);
        zq_snode* f = fwd(x, dir);
        if (dir == 0) {
            b->unext = f;
            f->uprev = b;
        } else {
            b->vnext = f;
            f->vprev = b;
        }
        zq_dal_dbl(&x->Pw, ncoord);
        zq_dal(&x, (int)sizeof(zq_snode));
        x = next;
    }
    if (dir == 0)
        --srf->nu;
    else
        --srf->nv;
    // The current node may lie on the line just freed.
    srf->node = srf->node0;
}

}  // namespace

int zq_mlt_kn_srf(const zq_snode* node, int dir)
{
    if (!node || !knot(node, dir))
        return 0;
    return 1 + run_beyond(node, dir, false) + run_beyond(node, dir, true);
}

int zq_srf_mek_mult(const zq_surface* surface, int edge)
{
    if (!surface)
        return 0;
    // The counts run outward from the corners node0 and noden; copies on the inner side are not
    // looked for. Two outer nodes sharing the knot of node0 give 3, enough to clamp degree 3.
    switch (edge) {
    case 0:
        return 1 + run_beyond(surface->node0, 1, false);
    case 1:
        return 1 + run_beyond(surface->noden, 0, true);
    case 2:
        return 1 + run_beyond(surface->noden, 1, true);
    case 3:
        return 1 + run_beyond(surface->node0, 0, false);
    default:
        return 0;
    }
}

int zq_q_srf_mek_u(const zq_surface* surface)
{
    if (!surface)
        return 0;
    return surface->mu == 1 ||
           (zq_srf_mek_mult(surface, 3) >= surface->mu && zq_srf_mek_mult(surface, 1) >= surface->mu);
}

int zq_q_srf_mek_v(const zq_surface* surface)
{
    if (!surface)
        return 0;
    return surface->mv == 1 ||
           (zq_srf_mek_mult(surface, 0) >= surface->mv && zq_srf_mek_mult(surface, 2) >= surface->mv);
}

int zq_n_spu_in_srf(const zq_surface* surface)
{
    return surface ? spans_in(surface, 0) : 0;
}

int zq_n_spv_in_srf(const zq_surface* surface)
{
    return surface ? spans_in(surface, 1) : 0;
}

zq_spline* zq_bld_bs_srf_u(const zq_surface* surface, int dim)
{
    return bs_of_knots(surface, dim, 0);
}

zq_spline* zq_bld_bs_srf_v(const zq_surface* surface, int dim)
{
    return bs_of_knots(surface, dim, 1);
}

// Undoes a knot insertion. Each P[k] was a blend of two neighbouring old points, and solving for
// the later one gives Q[k] = d * P[k] + (1 - d) * Q[k - 1], with P[-1] as the first predecessor.
// For m = 2 and knots 0 0 1 2 2, d is (2 - 0) / (1 - 0) = 2, so Q[0] = 2 * P[0] - P[-1]. The extra
// step for check yields 2 * P[1] - Q[0], which equals P[2] when the knot can go without changing
// the shape.
void zq_rem_kn(double* const* P, double* const* T, double* const* Q, double* spare, int m, int dim, int rat, int check)
{
    int nc = dim + (rat ? 1 : 0);
    int count = m - 1 + (check ? 1 : 0);
    double u = *T[0];
    // Homogeneous copies of the inputs when rational; outputs stay
    // homogeneous until the end.
    std::vector<double> last(nc), point(nc);
    auto load = [&](const double* src, std::vector<double>& dst) {
        if (rat)
            zq_V_Pw_to_hom(src, dst.data(), dim);
        else
            zq_V_copy(src, dst.data(), nc);
    };
    load(P[-1], last);
    for (int k = 0; k < count; ++k) {
        double a = *T[-m + k];
        double d = (*T[1 + k] - a) / (u - a);
        load(P[k], point);
        double* out = k < m - 1 ? Q[k] : spare;
        zq_V_aApbB(d, point.data(), 1.0 - d, last.data(), out, nc);
        zq_V_copy(out, last.data(), nc);
    }
    if (!rat)
        return;
    for (int k = 0; k < count; ++k) {
        double* out = k < m - 1 ? Q[k] : spare;
        zq_V_Pw_to_real(out, out, dim);
    }
}

// err is written before anything is checked, so it must not be NULL.
double zq_srf_rem_kn(zq_surface* surface, int dir, int selector, int check, int* err)
{
    *err = 1;
    if (!surface || selector != -1)
        return 0.0;
    dir = dir == 0 ? 0 : 1;
    int m = dir == 0 ? surface->mu : surface->mv;
    zq_snode* K = NULL;
    if (!removal_lines(surface, dir, m, &K))
        return 0.0;
    *err = 0;
    int ncoord = zq_srf_ncoord(surface);
    // Homogeneous storage is removed as plain coordinates: the same
    // combination in the space it is stored in.
    bool homogeneous = surface->ratu == -1 || surface->ratv == -1;
    int rat = ncoord > surface->dim && !homogeneous;
    int dim = rat ? surface->dim : ncoord;

    std::vector<double*> T(2 * m + 1);
    T[m] = knot(K, dir);
    zq_snode* a = K;
    zq_snode* b = K;
    for (int k = 1; k <= m; ++k) {
        a = back(a, dir);
        b = fwd(b, dir);
        T[m - k] = knot(a, dir);
        T[m + k] = knot(b, dir);
    }
    std::vector<double> out((size_t)m * ncoord);
    std::vector<double*> Q(m);
    for (int k = 0; k < m; ++k)
        Q[k] = out.data() + (size_t)k * ncoord;
    // Slot 0 holds the point before K, so passing data() + 1 lets zq_rem_kn index from -1; T is
    // centred on slot m for the same reason.
    std::vector<double*> P(m + 2);
    double error = 0.0;
    for (zq_snode* x = K; x; x = up(x, dir)) {
        if (!x->Pw)
            continue;
        P[0] = back(x, dir)->Pw;
        zq_snode* y = x;
        for (int k = 0; k <= m; ++k, y = fwd(y, dir))
            P[k + 1] = y->Pw;
        zq_rem_kn(P.data() + 1, T.data() + m, Q.data(), Q[m - 1], m, dim, rat, check);
        if (check) {
            // Coming from P[-1], the recovered points should arrive at the unchanged point P[m].
            // The gap is this line's error, and the largest one is kept.
            error = std::max(error, zq_v_dist1(Q[m - 1], P[m + 1], ncoord));
            continue;
        }
        // The m + 2 points become m + 1: the outer two stay, Q fills the m - 1 nodes after x, and
        // the point of x goes with its line.
        y = fwd(x, dir);
        for (int k = 0; k < m - 1; ++k, y = fwd(y, dir))
            zq_V_copy(Q[k], y->Pw, ncoord);
    }
    if (check)
        return error;
    unlink_line(surface, K, dir, ncoord);
    // The control points have moved, so a stored box no longer fits.
    zq_boxdel((zq_ob*)surface);
    return 0.0;
}
