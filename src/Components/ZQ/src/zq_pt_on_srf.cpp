/*
 * Decides whether a point lies on a surface and at which parameters, choosing the method by
 * surface type. Planes and planar quads are solved directly. For round surfaces the point is split
 * into height and radial part about the axis, moved onto a circle or profile of the surface and
 * tested there, mostly by zq_pt_on_bs_con. Other types, and surfaces of revolution whose own test
 * says no, go to a closest-point search that is handed the incoming *u and *v. Both may be
 * overwritten even when the answer is 0.
 */
#include "Components/ZQ/src/zq_pt_on_srf.h"

#include "Components/ZQ/src/zq_cls_pt.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pt_on_crv.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_iter.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <cstring>

namespace {

// Pulls a parameter onto an end from either side, so that rounding just outside the range still
// passes the inclusive range tests; a wins when both ends are within tol.
void snap(double* t, double a, double b, double tol)
{
    if (std::fabs(*t - a) <= tol)
        *t = a;
    else if (std::fabs(*t - b) <= tol)
        *t = b;
}

// The rational quadratic of the span at s.
void conic_point(const zq_sp_pro& p, double s, double* C)
{
    // The weights are applied here, so the points must be unweighted. With unit weights s = 0.5
    // gives 0.25, 0.5 and 0.25. Coordinates past dim become 0 to suit the 3-D distance tests.
    double b0 = p.w0 * (1 - s) * (1 - s), b1 = 2 * p.w1 * s * (1 - s), b2 = p.w2 * s * s;
    double den = b0 + b1 + b2;
    for (int k = 0; k < 3; ++k)
        C[k] = k < p.dim ? (b0 * p.P0[k] + b1 * p.P1[k] + b2 * p.P2[k]) / den : 0.0;
}

// Moves s to the foot of X on the span by Gauss-Newton steps; the closed
// forms are exact only on the conic, and the distance test needs the foot.
double foot(const zq_sp_pro& p, const double* X, double s)
{
    const double h = 1e-6;
    for (int step = 0; step < 4; ++step) {
        double C[3], A[3], B[3], T[3], D[3];
        conic_point(p, s, C);
        conic_point(p, s - h, A);
        conic_point(p, s + h, B);
        zq_V_AmB(B, A, T, 3);
        zq_V_AmB(C, X, D, 3);
        double tt = zq_v_dot(T, T, 3);
        if (tt == 0.0)
            break;
        // T spans 2h of parameter, so the derivative C' is T / 2h and the step D.C' / |C'|^2
        // becomes 2h D.T / |T|^2. The clamp below keeps a foot beyond the span at its end.
        s -= 2 * h * zq_v_dot(D, T, 3) / tt;
        s = s < 0 ? 0 : (s > 1 ? 1 : s);
    }
    return s;
}

// Parameter near an end from the end refinement's outputs; wn is the near
// end's weight.
double end_param(double W, double C, double wn, double wm, double wf)
{
    // The roots need C within [0, 1], which zq_pt_on_Bez_chd ensures by clamping. With unit
    // weights the inner sum is 1: W = 0.19 and C = 1 / 1.81 give 0.19 / 1.9 = 0.1.
    double K = std::sqrt(wn * C);
    double root = std::sqrt((1 - C) * (W * (wf * W + wm * (1 - W)) + (1 - W) * (wm * W + wn * (1 - W))));
    return W * K / (K + root);
}

double T3(const double* A, const double* B, const double* N)
{
    double c[3];
    zq_V_AxB(B, N, c);
    return zq_v_dot(A, c, 3);
}

// Root of q2 x^2 + q1 x + q0 on the quad's side; 0 for none.
int quad_side(double q2, double q1, double q0, double* x, double* alt)
{
    *alt = ZQ_UNSET_PARAM;
    // Parallel sides leave q2 near 0, where dividing by it would blow up, so the linear equation
    // is solved; if that has no slope either, there is no answer.
    if (std::fabs(q2) <= ZQ_tol_mach10 * std::fabs(q1)) {
        if (std::fabs(q1) <= ZQ_tol_mach10 * std::fabs(q0))
            return 0;
        *x = -q0 / q1;
        return 1;
    }
    double roots[2];
    int n = zq_quad_zero(1.0, q1 / q2, q0 / q2, roots);
    if (n == 2) {
        // Roots are taken as ascending. One inside [0, 1] is preferred, lo first; otherwise 1.5
        // and 3 give 1.5, while -3 and -0.5 give -0.5. The other goes to alt. With no real root
        // the vertex of the parabola is used.
        double lo = roots[0], hi = roots[1];
        bool lo_in = lo >= 0 && lo <= 1, hi_in = hi >= 0 && hi <= 1;
        bool first_lo = lo_in || (!hi_in && lo > 1);
        *x = first_lo ? lo : hi;
        *alt = first_lo ? hi : lo;
    } else if (n == 1) {
        *x = roots[0];
    } else {
        *x = -q1 / (2 * q2);
    }
    return 1;
}

int in_domain(const zq_surface* s, double u, double v)
{
    return u >= zq_srf_u0(s) && u <= zq_srf_u1(s) && v >= zq_srf_v0(s) && v <= zq_srf_v1(s);
}

// Splits P - centre into its height along the axis and the radial rest.
double split(const double* P, const double* centre, const double* axis, double* radial)
{
    // axis must be a unit vector, or h is no length and radial is not square to it. h is signed.
    double w[3];
    zq_V_AmB(P, centre, w, 3);
    double h = zq_v_dot(w, axis, 3);
    zq_V_AmbB(w, h, axis, radial, 3);
    return h;
}

template <typename T>
T* record_of(zq_surface* s, int type, int* status)
{
    if (!s || zq_get_srf_type(s) != type)
        return NULL;
    return (T*)zq_get_srf_pro(s, status);
}

}  // namespace

int zq_pt_on_Bez_chd(int dim, const double* X, const double* near, const double* mid, const double* far,
                     const double* leg, double* lambda, double* w, double* c, double wn, double wm, double wf)
{
    double L2 = zq_v_len2(leg, dim);
    if (L2 < ZQ_tol_dist2)
        return 3;
    // Position of X along the leg, 0 at near and 1 at mid: a leg of length 2 and a projection of
    // 1.5 from mid give 1 - 3 / 4 = 0.25.
    double lam = 1 - zq_v_difdot(X, mid, leg, dim) / L2;
    if (lam < ZQ_tol_knot) {
        *lambda = *w = *c = 0.0;
        return 1;
    }
    if (lam > 1 - ZQ_tol_knot) {
        *lambda = *w = *c = 1.0;
        return 2;
    }
    double W = lam * wn / (lam * wn + (1 - lam) * wm);
    double g = -zq_v_difdot(far, near, leg, dim) / L2;
    double den = lam * wn * wf * g + 2 * wm * wm * (1 - lam);
    if (std::fabs(den) < ZQ_tol_mach10)
        return 3;
    double C = (lam * lam * wn * wf + wm * wm * (1 - lam * lam)) / den;
    *lambda = lam;
    *w = W;
    *c = C < 0 ? 0 : (C > 1 ? 1 : C);
    return 0;
}

int zq_pt_on_bs_con(const zq_sp_pro* spans, int count, const double* X, double* t, double tol)
{
    for (int k = 0; k < count; ++k) {
        const zq_sp_pro& p = spans[k];
        if (p.kind < ZQ_PARABOLA || p.det == 0.0)
            continue;
        // Solves D = alpha a + beta b through dot products. A part of D off the plane of a and b
        // does not show here; only the final distance test catches it.
        double D[3] = {0.0, 0.0, 0.0};
        zq_V_AmB(X, p.P1, D, p.dim);
        double Da = zq_v_dot(D, p.a, 3), Db = zq_v_dot(D, p.b, 3);
        double bary[3];
        bary[0] = (p.ab * Db - p.bb * Da) / p.det;
        bary[1] = (p.ab * Da - p.aa * Db) / p.det;
        bary[2] = 1 - bary[0] - bary[1];
        bool negative = false;
        for (double& x : bary) {
            // -5e-8 counts as rounding and becomes 0, while -2e-7 puts X outside the control
            // triangle.
            if (x > -1e-7 && x < 0)
                x = 0;
            negative = negative || x < 0;
        }
        double alpha = bary[0], beta = bary[1], gamma = bary[2];
        // On the curve of conic_point alpha beta / gamma^2 is w0 w2 / (4 w1^2), a constant, so one
        // number per span can test it. tol is applied to a pure number here, so this is only a
        // sieve before the distance test. alpha + beta near 0 would spoil the division for q.
        if (negative || std::fabs(alpha * beta - gamma * gamma * p.G) > tol || alpha + beta < ZQ_tol_mach10)
            continue;
        // Candidates: the end refinement when X is near an end, then the
        // barycentric closed form.
        double cand[2];
        int n = 0;
        // Near an end the closed form takes the root of a tiny beta or alpha, which magnifies
        // rounding (1e-16 becomes 1e-8), so the end refinement goes first. With unit weights q <
        // 0.01 means s below about 0.09.
        double q = beta / (alpha + beta), lam, W, C;
        if (q < 0.01) {
            int r = zq_pt_on_Bez_chd(p.dim, X, p.P0, p.P1, p.P2, p.a, &lam, &W, &C, p.w0, p.w1, p.w2);
            if (r == 1)
                cand[n++] = 0.0;
            else if (r == 0 && lam < 0.25)
                cand[n++] = end_param(W, C, p.w0, p.w1, p.w2);
        } else if (q > 0.99) {
            int r = zq_pt_on_Bez_chd(p.dim, X, p.P2, p.P1, p.P0, p.b, &lam, &W, &C, p.w2, p.w1, p.w0);
            if (r == 1)
                cand[n++] = 1.0;
            else if (r == 0 && lam < 0.25)
                cand[n++] = 1 - end_param(W, C, p.w2, p.w1, p.w0);
        }
        // As alpha : beta is w0 (1 - s)^2 : w2 s^2, s / (1 - s) equals A / B. Unit weights with
        // alpha = 0.64 and beta = 0.04 give 0.2 / (0.2 + 0.8) = 0.2.
        double A = std::sqrt(p.w0 * beta), B = std::sqrt(p.w2 * alpha);
        if (alpha >= 0.5)
            cand[n++] = beta == 0 ? 0.0 : A / (A + B);
        else
            cand[n++] = alpha == 0 ? 1.0 : 1 - B / (A + B);
        for (int i = 0; i < n; ++i) {
            double S[3], Xp[3] = {0.0, 0.0, 0.0};
            zq_V_copy(X, Xp, p.dim);
            double si = foot(p, Xp, cand[i]);
            conic_point(p, si, S);
            if (zq_v_dist(Xp, S, 3) > tol)
                continue;
            *t = p.t0 + (p.t1 - p.t0) * si;
            snap(t, p.t0, p.t1, ZQ_tol_knot);
            return 1;
        }
    }
    return 0;
}

int zq_pnt_on_pln(zq_surface* s, const double* P, double* u, double* v, double tol, int* status)
{
    zq_pln_pro* rec = record_of<zq_pln_pro>(s, ZQ_STYPE_PLANE, status);
    if (!rec || rec->det == 0.0)
        return 0;
    double w[3] = {0.0, 0.0, 0.0};
    zq_V_AmB(P, rec->origin, w, s->dim < 3 ? s->dim : 3);
    if (std::fabs(zq_v_dot(w, rec->normal, 3)) > tol)
        return 0;
    // Solves w = sr u + rr v by dot products with both directions. With uu = 4, vv = 1, uv = 0 and
    // det = -4, B = 2 and A = 0.5 give sr = rr = 0.5, the middle of both ranges.
    double A = zq_v_dot(w, rec->v, 3), B = zq_v_dot(w, rec->u, 3);
    double sr = (rec->uv * A - rec->vv * B) / rec->det;
    double rr = (rec->uv * B - rec->uu * A) / rec->det;
    double u0 = zq_srf_u0(s), u1 = zq_srf_u1(s), v0 = zq_srf_v0(s), v1 = zq_srf_v1(s);
    *u = u0 + (u1 - u0) * sr;
    *v = v0 + (v1 - v0) * rr;
    snap(u, u0, u1, ZQ_tol_knot);
    snap(v, v0, v1, ZQ_tol_knot);
    return in_domain(s, *u, *v);
}

int zq_pnt_on_plq(zq_surface* s, const double* P, double* u, double* v, double tol)
{
    // Answers 0 for off, 1 for an ordinary point and 2 to 5 for the corner where an edge has
    // shrunk to a point; zq_pt_on_srf passes that number on, so test for nonzero.
    if (!s || s->dim != 3 || s->mu != 1 || s->mv != 1 || !s->node0)
        return 0;
    double uu = ZQ_UNSET_PARAM, vv = ZQ_UNSET_PARAM, ua = ZQ_UNSET_PARAM, va = ZQ_UNSET_PARAM;
    double S[3], N[3];
    if (zq_eval_srf_norm_mid(s, S, N) < 0)
        return 0;
    zq_snode* n = s->nu == 1 && s->nv == 1 ? s->node0 : s->node;
    s->node = n;
    const double* P00 = n->Pw;
    const double* P10 = n->unext->Pw;
    const double* P11 = n->unext->vnext->Pw;
    const double* P01 = n->vnext->Pw;
    int kind = 0;
    const double* corner = NULL;
    if (zq_q_V_equal(P00, P10, 3))
        kind = 2, corner = P00;
    else if (zq_q_V_equal(P10, P11, 3))
        kind = 3, corner = P10;
    if (zq_q_V_equal(P11, P01, 3))
        kind = 4, corner = P11;
    else if (zq_q_V_equal(P01, P00, 3))
        kind = 5, corner = P01;
    // Solve at the projection onto the plane; the caller's point stays.
    double Q[3], d[3];
    zq_V_copy(P, Q, 3);
    zq_V_AmB(P, S, d, 3);
    double e = zq_v_dot(d, N, 3);
    if (std::fabs(e) > ZQ_tol_mach * zq_v_len(P, 3))
        zq_V_AmbB(P, e, N, Q, 3);
    int code = 0;
    if (kind && zq_q_V_equal(Q, corner, 3)) {
        uu = kind == 3 ? 1.0 : 0.0;
        vv = kind == 4 ? 1.0 : 0.0;
        code = kind;
    } else {
        double a[3], b[3], c[3], f[3], g[3];
        zq_V_AmB(P10, P00, a, 3);
        zq_V_AmB(P11, P01, b, 3);
        zq_V_AmB(P00, Q, c, 3);
        zq_V_AmB(P01, Q, f, 3);
        // Q must lie on the line joining the points at u on two opposite edges, so (c + u a) x (f
        // + u b) has no part along N. For the unit square and Q = (0.3, 0.6) the coefficients are
        // 0, 1 and -0.3, hence u = 0.3.
        bool su = quad_side(T3(a, b, N), T3(c, b, N) + T3(a, f, N), T3(c, f, N), &uu, &ua);
        zq_V_AmB(P01, P00, a, 3);
        zq_V_AmB(P11, P10, b, 3);
        zq_V_AmB(P10, Q, g, 3);
        bool sv = quad_side(T3(a, b, N), T3(c, b, N) + T3(a, g, N), T3(c, g, N), &vv, &va);
        code = su && sv ? 1 : 0;
    }
    // ua and va are compared with ZQ_UNSET_PARAM after this mapping, so zq_01_to_ab has to leave
    // that value unchanged.
    double ku0 = *n->u, ku1 = *n->unext->u, kv0 = *n->v, kv1 = *n->vnext->v;
    double* params[4] = {&uu, &ua, &vv, &va};
    for (int i = 0; i < 4; ++i)
        zq_01_to_ab(i < 2 ? ku0 : kv0, i < 2 ? ku1 : kv1, params[i]);
    // u and v were chosen separately and may belong to different solutions; if the pair misses Q,
    // the closest of up to four combinations is kept.
    if (code == 1 && (ua != ZQ_UNSET_PARAM || va != ZQ_UNSET_PARAM)) {
        double X[3];
        zq_eval_srf_0(uu, vv, s, X);
        if (zq_v_dist2(Q, X, 3) > tol * tol) {
            double best = -1.0, bu = uu, bv = vv;
            const double cu[4] = {uu, ua, uu, ua}, cv[4] = {vv, vv, va, va};
            for (int i = 0; i < 4; ++i) {
                if (cu[i] == ZQ_UNSET_PARAM || cv[i] == ZQ_UNSET_PARAM)
                    continue;
                zq_eval_srf_0(cu[i], cv[i], s, X);
                double d2 = zq_v_dist2(Q, X, 3);
                if (best < 0 || d2 < best)
                    best = d2, bu = cu[i], bv = cv[i];
            }
            uu = bu;
            vv = bv;
        }
    }
    if (std::fabs(e) > tol)
        code = 0;
    snap(&uu, zq_srf_u0(s), zq_srf_u1(s), ZQ_tol_knot);
    snap(&vv, zq_srf_v0(s), zq_srf_v1(s), ZQ_tol_knot);
    *u = uu;
    *v = vv;
    return in_domain(s, uu, vv) ? code : 0;
}

int zq_pnt_on_cyl(zq_surface* s, const double* P, double* u, double* v, double tol, int* status)
{
    zq_cyl_pro* rec = record_of<zq_cyl_pro>(s, ZQ_STYPE_CYLINDER, status);
    if (!rec)
        return 0;
    double radial[3], X[3];
    double h = split(P, rec->centre, rec->axis, radial);
    double frac = h / rec->height;
    // Case 2 has its circles in u and the axis along v.
    bool along_v = rec->kase == 2;
    double a = along_v ? zq_srf_v0(s) : zq_srf_u0(s), b = along_v ? zq_srf_v1(s) : zq_srf_u1(s);
    double* axial = along_v ? v : u;
    double* around = along_v ? u : v;
    *axial = a + frac * (b - a);
    snap(axial, a, b, ZQ_tol_knot * (b - a));
    if (*axial < a || *axial > b)
        return 0;
    // Moves P to the height of centre, where the spans are tested; the radius is checked only by
    // the distance test in zq_pt_on_bs_con.
    zq_V_ApB(rec->centre, radial, X, 3);
    return zq_pt_on_bs_con(rec->span, rec->nspan, X, around, tol);
}

int zq_pnt_on_cne(zq_surface* s, const double* P, double* u, double* v, double tol, int* status)
{
    zq_cne_pro* rec = record_of<zq_cne_pro>(s, ZQ_STYPE_CONE, status);
    if (!rec || rec->height == 0.0)
        return 0;
    double first[3], last[3], radial[3];
    zq_V_copy(s->node0->Pw, first, 3);
    zq_V_copy(s->noden->Pw, last, 3);
    // Rational surfaces store weighted coordinates, which must be divided out before heights are
    // compared.
    if (s->ratu == -1 || s->ratv == -1) {
        zq_V_Pw_to_real(s->node0->Pw, first, 3);
        zq_V_Pw_to_real(s->noden->Pw, last, 3);
    }
    double hA = zq_v_difdot(first, rec->c1, rec->axis, 3), hB = zq_v_difdot(last, rec->c1, rec->axis, 3);
    bool reversed = hA >= hB;
    double hP = split(P, rec->c1, rec->axis, radial);
    // The radius runs linearly with height: r1 = 1, r2 = 3, height 4 and hP = 1 expect 1.5.
    double expected = (rec->r2 * hP + rec->r1 * (rec->height - hP)) / rec->height;
    // Cases 1 and 3 run the axis along u.
    bool along_u = rec->kase == 1 || rec->kase == 3;
    double a = along_u ? zq_srf_u0(s) : zq_srf_v0(s), b = along_u ? zq_srf_u1(s) : zq_srf_v1(s);
    double* axial = along_u ? u : v;
    double* around = along_u ? v : u;
    double tol_t = (b - a) * ZQ_tol_knot;
    // The axial parameter may fall as the height grows: when reversed, frac 0.25 on [0, 1] gives
    // 0.75.
    double frac = hP / rec->height;
    *axial = reversed ? b + frac * (a - b) : a + frac * (b - a);
    snap(axial, a, b, tol_t);
    if (*axial < a || *axial > b)
        return 0;
    double R = zq_v_len(radial, 3);
    if (std::fabs(R - expected) > tol)
        return 0;
    if (R < tol_t) {
        if (rec->r1 >= tol_t)
            return 0;
        *around = along_u ? *s->node0->v : *s->node0->u;
        return 1;
    }
    double X[3];
    zq_V_ApbB(rec->c2, rec->r2 / R, radial, X, 3);
    return zq_pt_on_bs_con(rec->span, rec->nspan, X, around, tol);
}

int zq_pnt_on_sph(zq_surface* s, const double* P, double* u, double* v, double tol, int* status)
{
    zq_sph_pro* rec = record_of<zq_sph_pro>(s, ZQ_STYPE_SPHERE, status);
    if (!rec)
        return 0;
    double radial[3], X[3];
    double h = split(P, rec->centre, rec->axis, radial);
    double e = zq_v_len(radial, 3);
    // Turns P about the axis into the half plane of ref. Turning keeps the distance to a surface
    // of revolution, so the meridian test settles whether P is on it and the parallel mainly gives
    // the other parameter.
    zq_V_aApbB(e, rec->ref, h, rec->axis, X, 3);
    zq_V_ApB(X, rec->centre, X, 3);
    bool u_parallels = rec->kase == 1;
    const zq_sp_pro* meridian = u_parallels ? rec->vspan : rec->uspan;
    const zq_sp_pro* parallel = u_parallels ? rec->uspan : rec->vspan;
    int nm = u_parallels ? rec->nvspan : rec->nuspan, np = u_parallels ? rec->nuspan : rec->nvspan;
    double* along = u_parallels ? v : u;
    double* around = u_parallels ? u : v;
    if (!zq_pt_on_bs_con(meridian, nm, X, along, tol))
        return 0;
    if (e < ZQ_tol_machsqrt) {
        *around = parallel[0].t0;
        return 1;
    }
    const double* C = u_parallels ? rec->ucentre : rec->vcentre;
    double r = u_parallels ? rec->uradius : rec->vradius;
    zq_V_ApbB(C, r / e, radial, X, 3);
    return zq_pt_on_bs_con(parallel, np, X, around, tol);
}

int zq_pnt_on_tor(zq_surface* s, const double* P, double* u, double* v, double tol, int* status)
{
    zq_tor_pro* rec = record_of<zq_tor_pro>(s, ZQ_STYPE_TORUS, status);
    if (!rec)
        return 0;
    double radial[3], X[3];
    double h = split(P, rec->centre, rec->axis, radial);
    double e = zq_v_len(radial, 3);
    // A point on the axis has no radial direction, and e is a divisor below.
    if (e == 0.0)
        return 0;
    zq_V_aApbB(e, rec->tube, h, rec->axis, X, 3);
    zq_V_ApB(X, rec->centre, X, 3);
    bool u_around = rec->kase == 1;
    const zq_sp_pro* tube = u_around ? rec->vspan : rec->uspan;
    const zq_sp_pro* ring = u_around ? rec->uspan : rec->vspan;
    int nt = u_around ? rec->nvspan : rec->nuspan, nr = u_around ? rec->nuspan : rec->nvspan;
    if (!zq_pt_on_bs_con(tube, nt, X, u_around ? v : u, tol))
        return 0;
    const double* C = u_around ? rec->ucentre : rec->vcentre;
    double r = u_around ? rec->uradius : rec->vradius;
    zq_V_ApbB(C, r / e, radial, X, 3);
    return zq_pt_on_bs_con(ring, nr, X, u_around ? u : v, tol);
}

int zq_pnt_on_srv(zq_surface* s, const double* P, double* u, double* v, zq_srv_pro* rec, double tol, int* status)
{
    // A record already describing s is reused; otherwise it is filled here, and the caller
    // releases its views afterwards.
    if (!s || !rec || (rec->surface != s && !zq_set_pro_srv(s, rec)))
        return 0;
    double radial[3], X[3];
    double h = split(P, rec->centre, rec->axis, radial);
    double d = zq_v_len(radial, 3);
    zq_V_aApbB(d, rec->ref, h, rec->axis, X, 3);
    zq_V_ApB(X, rec->centre, X, 3);
    bool u_circular = rec->kase == 1;
    zq_spline* profile = u_circular ? &rec->vview.bs : &rec->uview.bs;
    double* along = u_circular ? v : u;
    double* around = u_circular ? u : v;
    int st = 0;
    int on = zq_pt_on_bs(profile, X, along, tol, &st);
    if (status)
        *status = st;
    if (!on)
        return 0;
    if (d < ZQ_tol_machsqrt) {
        *around = u_circular ? rec->span[0].t0 : rec->span[0].t1;
        return 1;
    }
    zq_V_ApbB(rec->centre, rec->radius / d, radial, X, 3);
    return zq_pt_on_bs_con(rec->span, rec->nspan, X, around, tol);
}

int zq_pt_on_srf(zq_surface* s, const double* P, double* u, double* v, double tol, int* status)
{
    int scratch;
    if (!status)
        status = &scratch;
    *status = 0;
    if (!s)
        return 0;
    switch (zq_get_srf_type(s)) {
    case ZQ_STYPE_PLANE:
        return zq_pnt_on_pln(s, P, u, v, tol, status);
    case ZQ_STYPE_CYLINDER:
        return zq_pnt_on_cyl(s, P, u, v, tol, status);
    case ZQ_STYPE_CONE:
        return zq_pnt_on_cne(s, P, u, v, tol, status);
    case ZQ_STYPE_SPHERE:
        return zq_pnt_on_sph(s, P, u, v, tol, status);
    case ZQ_STYPE_TORUS:
        return zq_pnt_on_tor(s, P, u, v, tol, status);
    case ZQ_STYPE_PLNQUAD:
        return zq_pnt_on_plq(s, P, u, v, tol);
    case ZQ_STYPE_SRF_REV: {
        zq_srf_pro rec;
        // Zeroed first because the views are released below even when zq_pro_srf fails.
        memset(&rec, 0, sizeof rec);
        int ok = zq_pro_srf(s, &rec) && zq_pnt_on_srv(s, P, u, v, &rec.srv, tol, status);
        zq_db_srv_views(&rec.srv);
        if (ok)
            return 1;
        break;
    }
    default:
        break;
    }
    // *u and *v are read here, so they must hold values on entry; a failed revolution test may
    // have changed them.
    double uv[2] = {*u, *v}, S[3], N[3];
    zq_cls_pt_srf(s, P, uv, status);
    double err = zq_pt_to_srf_error(P, s, uv, S, N);
    int on = zq_v_dist(P, S, 3) < tol;
    // A foot with too large an error is refined, and then both the error and the distance must
    // pass; if not, the first foot's parameters are returned with 0.
    if (err > ZQ_tol_dist10) {
        double it[2], err2 = 0.0;
        *status = zq_pt_nrm_srf_it3(s, P, uv, NULL, NULL, it, S, N, &err2);
        on = *status == 0 && err2 <= ZQ_tol_dist10 && zq_v_dist(P, S, 3) < tol;
        if (on)
            uv[0] = it[0], uv[1] = it[1];
    }
    *u = uv[0];
    *v = uv[1];
    return on;
}
