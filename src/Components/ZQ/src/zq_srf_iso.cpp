/*
 * Cuts constant-parameter curves out of a surface by collapsing one direction of its control net.
 * For B-spline nets, zq_bs_srf_u_v finds the span holding the parameter and blends the control
 * points across it with the non-zero basis functions; for one-span power patches, power_row
 * applies Horner's scheme to the coefficients. Both fill the caller's spline or obtain a new one,
 * and on failure release only a new one. The last two functions work as a pair on single points:
 * one loads a row of the net into slots, the other reduces the slots to a point.
 */
#include "Components/ZQ/src/zq_srf_iso.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_knot.h"
#include "Components/ZQ/src/zq_srf_prc.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

constexpr int SLOT = 4;

// Stepping along a direction of the grid: 0 u, 1 v.
inline zq_snode* step(zq_snode* p, int dir)
{
    return dir == 0 ? p->unext : p->vnext;
}
inline zq_snode* back(zq_snode* p, int dir)
{
    return dir == 0 ? p->uprev : p->vprev;
}
inline double* knot(zq_snode* p, int dir)
{
    return dir == 0 ? p->u : p->v;
}

// The degree-p basis functions N[0 .. p] of the span starting at K[0] at
// t, from the local knots K[1 - p .. p]; a zero knot difference adds
// nothing, so coincident knots do not divide by zero.
void basis(double t, const double* K, int p, double* N)
{
    double left[ZQ_BINOM_ROWS], right[ZQ_BINOM_ROWS];
    N[0] = 1.0;
    // Each pass raises the degree by one in place; saved carries the share of N[r] that belongs to
    // the next function. With p = 1, K[0] = 0, K[1] = 1 and t = 0.25 the result is N = {0.75,
    // 0.25}.
    for (int j = 1; j <= p; ++j) {
        left[j] = t - K[1 - j];
        right[j] = K[j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            double d = right[r + 1] + left[j - r];
            double f = d != 0.0 ? N[r] / d : 0.0;
            N[r] = saved + right[r + 1] * f;
            saved = left[j - r] * f;
        }
        N[j] = saved;
    }
}

// Stores the Cartesian point X with weight W as a control point of a
// spline with rational flag rat.
void store(double* Pw, const double* X, double W, int dim, int rat)
{
    // A rat of -1 means homogeneous storage, coordinates times W; otherwise they stay plain.
    for (int x = 0; x < dim; ++x)
        Pw[x] = rat == -1 ? X[x] * W : X[x];
    if (rat != 0)
        Pw[dim] = W;
}

}  // namespace

// Direction d is held at c and the curve runs in the other one. A spline passed in gets new
// control points only; its knots are not written here, so they must already match the running
// direction. The search also moves the surface's current node.
zq_spline* zq_bs_srf_u_v(int d, double c, zq_surface* s, zq_spline* spline)
{
    if (!s || (d != 0 && d != 1) || !s->node0 || !s->noden || !s->node0->u || !s->node0->v || !s->noden->u ||
        !s->noden->v)
        return NULL;
    const int fixed = d == 0 ? 0 : 1, run = 1 - fixed;
    const int p = fixed == 0 ? s->mu : s->mv;
    // The local arrays are sized by ZQ_BINOM_ROWS, so the degree and the dimension must stay below
    // it.
    if (p < 1 || p >= ZQ_BINOM_ROWS || s->dim < 1 || s->dim >= ZQ_BINOM_ROWS)
        return NULL;
    const double lo = fixed == 0 ? zq_srf_u0(s) : zq_srf_v0(s), hi = fixed == 0 ? zq_srf_u1(s) : zq_srf_v1(s);
    if ((fixed == 0 ? s->formu : s->formv) != 0)
        zq_period_shift(lo, hi, &c);
    // The search leaves its result in s->node. The running parameter is put at its domain start so
    // that the walk over rm + rn control points begins at the first one.
    s->node = s->node0;
    if (fixed == 0)
        zq_find_snode(c, zq_srf_v0(s), s);
    else
        zq_find_snode(zq_srf_u0(s), c, s);
    zq_snode* sn = s->node;
    if (!sn || !step(sn, fixed) || !knot(sn, fixed) || !knot(step(sn, fixed), fixed))
        return NULL;
    const double ta = *knot(sn, fixed), tb = *knot(step(sn, fixed), fixed);
    if (c < ta - ZQ_tol_knot || c > tb + ZQ_tol_knot)
        return NULL;
    int b = 0;
    bool end_side;
    // Within tolerance c is moved exactly onto the knot; only then do the basis functions dropped
    // below really vanish.
    if (std::fabs(c - ta) <= ZQ_tol_knot) {
        c = ta;
        b = zq_mlt_kn_srf(sn, fixed);
        end_side = false;
    } else if (std::fabs(tb - c) <= ZQ_tol_knot) {
        c = tb;
        b = zq_mlt_kn_srf(step(sn, fixed), fixed);
        end_side = true;
    } else {
        end_side = c - ta > tb - c;
    }
    // At a knot of multiplicity b, b of the p + 1 functions are zero: the last ones at the span's
    // start, the first ones at its end. With p = 3 and b = 1 that leaves N[0 .. 2] or N[1 .. 3],
    // so count is 3; with b = 3 a single control point remains.
    const int skip = b < p ? b : p;
    const int count = p - skip + 1;

    // Local knots and the basis of the span, of which count consecutive
    // functions can be non-zero at c.
    double Kbuf[2 * ZQ_BINOM_ROWS], N[ZQ_BINOM_ROWS];
    // K points into the middle of the buffer, which makes the negative indices down to 1 - p
    // valid.
    double* K = Kbuf + ZQ_BINOM_ROWS;
    zq_snode* q = sn;
    for (int k = 1; k < p; ++k)
        if (!(q = back(q, fixed)))
            return NULL;
    for (int x = 1 - p; x <= p; ++x, q = step(q, fixed)) {
        if (!q || !knot(q, fixed))
            return NULL;
        K[x] = *knot(q, fixed);
    }
    basis(c, K, p, N);
    const double* coef = N + (end_side ? skip : 0);
    // sn holds the control point that goes with N[0], so passing over leading zero functions means
    // stepping over as many points.
    zq_snode* first = sn;
    for (int k = 0; k < (end_side ? skip : 0); ++k)
        first = step(first, fixed);

    const int rm = run == 0 ? s->mu : s->mv, rn = run == 0 ? s->nu : s->nv;
    const int rrat = run == 0 ? s->ratu : s->ratv;
    zq_spline* out = spline;
    if (out) {
        if (out->m != rm || out->n != rn || out->dim != s->dim || out->rat != rrat)
            return NULL;
    } else {
        out = run == 0 ? zq_bld_bs_srf_u(s, s->dim) : zq_bld_bs_srf_v(s, s->dim);
        if (!out)
            return NULL;
    }
    const int dim = s->dim;
    // Weights in either direction make the sums rational, but rrat alone decides what the curve
    // stores. When only the fixed direction is rational, the weight is divided out and dropped.
    const bool rational = s->ratu != 0 || s->ratv != 0;
    const bool homogeneous = s->ratu == -1 || s->ratv == -1;
    zq_cnd* cp = out->node0;
    zq_snode* line = first;
    for (int r = 0; r < rm + rn; ++r, line = line ? step(line, run) : NULL, cp = cp ? cp->next : NULL) {
        if (!line || !cp || !cp->Pw) {
            // A spline supplied by the caller is never freed here, though some of its points may
            // already be overwritten.
            if (!spline)
                zq_db_bs(&out);
            return NULL;
        }
        // On a knot of full multiplicity the curve point is the control
        // point itself, taken exactly as stored; homogeneous storage is
        // divided out below unless the curve keeps it.
        if (count == 1 && line->Pw && (!homogeneous || rrat == -1)) {
            zq_V_copy(line->Pw, cp->Pw, dim + (rrat != 0));
            continue;
        }
        double acc[ZQ_BINOM_ROWS] = {0}, W = 0.0;
        zq_snode* g = line;
        for (int k = 0; k < count; ++k, g = step(g, fixed)) {
            if (!g || !g->Pw) {
                if (!spline)
                    zq_db_bs(&out);
                return NULL;
            }
            const double* P = g->Pw;
            const double w = rational ? P[dim] : 1.0;
            // Plain points are multiplied by their weight here, homogeneous ones already are.
            // Plain values 0 and 10 with weights 1 and 3 and coefficients 0.5 give acc = 15 and W
            // = 2, so the point is 7.5.
            const double f = coef[k] * (homogeneous ? 1.0 : w);
            for (int x = 0; x < dim; ++x)
                acc[x] += f * P[x];
            W += coef[k] * w;
        }
        const double div = rational && W != 0.0 ? W : 1.0;
        for (int x = 0; x < dim; ++x)
            acc[x] /= div;
        store(cp->Pw, acc, rational ? W : 1.0, dim, rrat);
    }
    zq_boxdel((zq_ob*)out);
    return out;
}

zq_spline* zq_bs_srf_u(double u, zq_surface* surface, zq_spline* spline)
{
    return zq_bs_srf_u_v(0, u, surface, spline);
}

zq_spline* zq_bs_srf_v(double v, zq_surface* surface, zq_spline* spline)
{
    return zq_bs_srf_u_v(1, v, surface, spline);
}

namespace {

// The row of a bi-power patch at a fixed parameter in direction fixed
// (0: constant u, the curve runs in v).
zq_spline* power_row(int fixed, double c, zq_surface* s, zq_spline* spline)
{
    if (!s || !s->node0 || !s->noden || !s->node0->u || !s->node0->v || !s->noden->u || !s->noden->v)
        return NULL;
    const int run = 1 - fixed;
    const bool unit = s->stype == ZQ_POWER01;
    const int ctype = unit ? ZQ_POWER01 : ZQ_POWER;
    const double lo = fixed == 0 ? zq_srf_u0(s) : zq_srf_v0(s), hi = fixed == 0 ? zq_srf_u1(s) : zq_srf_v1(s);
    // The procedure path needs a parameter in the domain, so a relative c is mapped first: 0.25
    // over [2, 6] becomes 3. The clamp keeps it inside the domain.
    if (zq_q_srf_prc(s)) {
        if (unit) {
            c = (1 - c) * lo + c * hi;
            c = c < lo ? lo : (c > hi ? hi : c);
        }
        zq_spline* out = zq_srf_prc_bs(s, spline, fixed, c);
        if (out)
            out->ctype = ctype;
        return out;
    }
    // The coefficients belong to relative parameters, so a domain value is scaled to the span: 3
    // over [2, 6] becomes 0.25. A span of zero length has no such value.
    if (!unit) {
        if (hi == lo)
            return NULL;
        c = (c - lo) / (hi - lo);
    }
    const int dim = s->dim, pf = fixed == 0 ? s->mu : s->mv, pr = run == 0 ? s->mu : s->mv;
    const int rf = fixed == 0 ? s->ratu : s->ratv, rr = run == 0 ? s->ratu : s->ratv;
    const bool rational = s->ratu != 0 || s->ratv != 0;
    // If the weight varies in the fixed direction only, it is one constant along the curve. The
    // curve is then polynomial, and the constant goes into its coordinates through scale.
    const bool fixed_only = rf != 0 && rr == 0;
    const int c_out = dim + (rational && !fixed_only);
    if (dim < 1 || dim + rational > SLOT)
        return NULL;

    // Walks to coefficient a(k, l): k steps in the fixed direction, l in the
    // running one.
    auto coef = [&](int k, int l) -> const double* {
        zq_snode* p = s->node0;
        for (int i = 0; p && i < l; ++i)
            p = step(p, run);
        for (int i = 0; p && i < k; ++i)
            p = step(p, fixed);
        return p ? p->Pw : NULL;
    };
    double scale = 1.0;
    // Row l = 0 is enough for the weight, as it does not depend on the running direction. Weight
    // coefficients 1 and 2 at c = 0.5 give W = 2 and scale = 0.5.
    if (fixed_only) {
        double W = 0.0;
        for (int k = pf; k >= 0; --k) {
            const double* a = coef(k, 0);
            if (!a)
                return NULL;
            W = W * c + a[dim];
        }
        scale = W != 0.0 ? 1.0 / W : 1.0;
    }
    zq_spline* out = spline;
    if (out) {
        if (out->m != pr || out->n != 1 || out->dim != dim)
            return NULL;
        out->ctype = ctype;
    } else if (!(out = zq_Bez_get(pr, rr, ctype, dim))) {
        return NULL;
    }
    zq_cnd* cp = out->node0;
    for (int l = 0; l <= pr; ++l, cp = cp->next) {
        double P[SLOT] = {0, 0, 0, 0};
        // Horner's scheme from the highest power down: coefficients 1, 2, 3 at c = 0.5 give 3,
        // then 3.5, then 2.75. The result is the curve's coefficient of the running parameter to
        // the power l, still homogeneous if it keeps a weight.
        for (int k = pf; k >= 0; --k) {
            const double* a = coef(k, l);
            if (!a || !cp || !cp->Pw) {
                if (!spline)
                    zq_Bez_ret(&out);
                return NULL;
            }
            for (int x = 0; x < c_out; ++x)
                P[x] = P[x] * c + a[x];
        }
        for (int x = 0; x < c_out; ++x)
            cp->Pw[x] = fixed_only ? P[x] * scale : P[x];
    }
    *out->node0->t = run == 0 ? zq_srf_u0(s) : zq_srf_v0(s);
    *out->noden->t = run == 0 ? zq_srf_u1(s) : zq_srf_v1(s);
    return out;
}

}  // namespace

zq_spline* zq_bs_pow_u(double u, zq_surface* patch, zq_spline* spline)
{
    return power_row(0, u, patch, spline);
}

zq_spline* zq_bs_pow_v(double v, zq_surface* patch, zq_spline* spline)
{
    return power_row(1, v, patch, spline);
}

// Without homogenise just dim doubles are copied, so the weight of points already homogeneous
// travels along only if dim counts it. A failure part way leaves the earlier slots written.
int zq_ld_uv_coef(int n, zq_snode* node, int forward, int homogenise, int along_u, double* slots, int dim)
{
    if (n < 0 || !slots || dim < 1 || dim + (homogenise != 0) > SLOT)
        return -1;
    for (int i = 0; i <= n; ++i, node = along_u ? node->unext : node->vnext) {
        if (!node || !node->Pw)
            return -1;
        double* q = slots + SLOT * (forward ? i : n - i);
        const double* P = node->Pw;
        if (homogenise) {
            for (int x = 0; x < dim; ++x)
                q[x] = P[x] * P[dim];
            q[dim] = P[dim];
        } else {
            for (int x = 0; x < dim; ++x)
                q[x] = P[x];
        }
    }
    return 0;
}

// Here s is the multiplicity of t as a knot at the span's start, which saves s steps; with s = p
// slot 0 is already the answer. The slots are used up as work space, and rational ones must be
// homogeneous because the weight is divided out only at the end.
int zq_eval_sp_ary(double t, int s, const double* K, double* slots, int p, int rational, double* point, int dim)
{
    const int c = dim + (rational != 0);
    if (!K || !slots || !point || p < 0 || s < 0 || s > p || dim < 1 || c > SLOT)
        return -1;
    // Going up in j lets each round overwrite slot j while slot j + 1 still has the previous
    // round's value. With p = 1, K[0] = 0, K[1] = 4 and t = 1, alpha is 0.25, and slots 0 and 8
    // blend to 2.
    for (int r = 1; r <= p - s; ++r)
        for (int j = 0; j <= p - s - r; ++j) {
            const double a = K[j + r - p], b = K[j + 1];
            const double alpha = b == a ? 1.0 : (t - a) / (b - a);
            double* q0 = slots + SLOT * j;
            const double* q1 = q0 + SLOT;
            for (int x = 0; x < c; ++x)
                q0[x] = (1 - alpha) * q0[x] + alpha * q1[x];
        }
    double w = 1.0;
    // A rational result needs room for dim + 1 doubles in point.
    if (rational) {
        w = slots[dim];
        point[dim] = w;
    }
    const double div = w != 0.0 ? w : 1.0;
    for (int x = 0; x < dim; ++x)
        point[x] = slots[x] / div;
    return 0;
}
