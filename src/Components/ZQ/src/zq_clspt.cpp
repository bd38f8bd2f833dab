#include "Components/ZQ/src/zq_clspt.h"

#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_cls_pt.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_o_tedge.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_vec.h"

#include <algorithm>
#include <cmath>

namespace {

const int stack_breaks = 64;
const double golden = 0.381966;
const int max_dim = 16;

int form_of(zq_ob* obj)
{
    if (obj->id == ZQ_SPLINE_ID)
        return zq_get_form_bs((zq_spline*)obj);
    if (obj->id == ZQ_CURVE_ID)
        return zq_get_form_crv((zq_curve*)obj);
    return 0;
}

// The local problem: the object, the point and its dimension.
struct curve_fn {
    zq_ob* obj;
    const double* P;
    int dim;

    // |C(t) - P|^2 and (P - C) . C' (with d1); -1 when evaluation fails.
    int eval(double t, bool below, double* d2, double* slope) const
    {
        double C[max_dim], D[max_dim];
        int r = !slope ? zq_eval1_0(t, obj, C) : below ? zq_evalb1_1(t, obj, C, D) : zq_eval1_1(t, obj, C, D);
        if (r < 0)
            return -1;
        *d2 = zq_v_dist2(C, P, dim);
        if (slope) {
            double PC[max_dim];
            zq_V_AmB(P, C, PC, dim);
            slope[0] = zq_v_dot(PC, D, dim);
            slope[1] = zq_v_len2(D, dim);
        }
        return 0;
    }
};

// Brent's minimisation of the squared distance on [a, b] from x.
int brent(const curve_fn& f, double a, double b, double x, int maxit, double* t)
{
    const double eps = ZQ_tol_machsqrt;
    const double tolA = eps * (std::fabs(b - a) + std::fabs(x));
    double w = x, v = x, fx, e = 0.0, d = 0.0;
    if (f.eval(x, false, &fx, NULL) < 0)
        return -1;
    double fw = fx, fv = fx;
    for (int it = 0; it < maxit; ++it) {
        double xm = 0.5 * (a + b);
        double tol1 = tolA + eps * std::fabs(x), tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            *t = x;
            return 0;
        }
        bool golden_step = true;
        if (std::fabs(e) > tol1) {
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            double etemp = e;
            e = d;
            if (std::fabs(p) < std::fabs(0.5 * q * etemp) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = xm - x >= 0.0 ? tol1 : -tol1;
                golden_step = false;
            }
        }
        if (golden_step) {
            e = x >= xm ? a - x : b - x;
            d = golden * e;
        }
        double u = std::fabs(d) >= tol1 ? x + d : x + (d >= 0.0 ? tol1 : -tol1);
        double fu;
        if (f.eval(u, false, &fu, NULL) < 0)
            return -1;
        if (fu <= fx) {
            (u >= x ? a : b) = x;
            v = w, fv = fw;
            w = x, fw = fx;
            x = u, fx = fu;
        } else {
            (u < x ? a : b) = u;
            if (fu <= fw || w == x) {
                v = w, fv = fw;
                w = u, fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u, fv = fu;
            }
        }
    }
    *t = x;
    return -4;
}

// Bisection toward the minimum between lo and hi until a point beats both
// ends, then Brent from there.
int bracket(const curve_fn& f, double t0, double d0, double t1, double d1, int maxit, double* t)
{
    double lo = t0, dlo = d0, hi = t1, dhi = d1;
    if (lo > hi) {
        std::swap(lo, hi);
        std::swap(dlo, dhi);
    }
    double mid = 0.5 * (lo + hi);
    for (int i = 0; i < maxit; ++i) {
        double d2, s[2];
        if (f.eval(mid, false, &d2, s) < 0)
            return -1;
        if (d2 < dlo && d2 < dhi) {
            *t = mid;
            return brent(f, lo, hi, mid, maxit, t);
        }
        mid = s[0] < 0.0 ? 0.5 * (mid + lo) : 0.5 * (mid + hi);
    }
    return -3;
}

// Newton from *t, then bracketing when the distance grows or the step turns.
int local(zq_ob* obj, const double* P, int maxit, double* t)
{
    int dim = zq_dim(obj);
    int n = zq_span_count(obj);
    if (dim < 2 || dim > max_dim || n < 1)
        return -1;
    double stack[stack_breaks];
    double* b = n < stack_breaks ? stack : zq_al_dbl(n + 1);
    if (!b)
        return -1;
    int status = -1;
    if (zq_span_vector(obj, b) >= 0) {
        curve_fn f{obj, P, dim};
        double x = std::min(std::max(*t, b[0]), b[n]);
        int k = 0;
        while (k < n - 1 && x >= b[k + 1])
            ++k;
        double prev_t = x, prev_d2 = 0.0;
        int sign = 0;
        status = 1;
        for (int it = 0; it < maxit && status == 1; ++it) {
            double d2, s[2];
            if (f.eval(x, x > 0.5 * (b[k] + b[k + 1]), &d2, s) < 0) {
                status = -1;
                break;
            }
            if (s[1] == 0.0) {
                status = -2;
                break;
            }
            double step = s[0] / s[1];
            if (std::fabs(step) <= ZQ_tol_machsqrt * (b[k + 1] - b[k]) || (x == b[0] && step < 0.0) ||
                (x == b[n] && step > 0.0)) {
                status = 0;
                break;
            }
            int this_sign = step > 0.0 ? 1 : -1;
            if (it == 0) {
                sign = this_sign;
            } else if (d2 > prev_d2 || this_sign != sign) {
                status = bracket(f, prev_t, prev_d2, x, d2, maxit, &x);
                break;
            }
            prev_t = x;
            prev_d2 = d2;
            x += step;
            if (x < b[k]) {
                if (k == 0) {
                    x = b[0];
                } else {
                    --k;
                    x = std::max(x, b[k]);
                }
            } else if (x > b[k + 1]) {
                if (k == n - 1) {
                    x = b[n];
                } else {
                    ++k;
                    x = std::min(x, b[k + 1]);
                }
            }
        }
        *t = x;
    }
    if (b != stack)
        zq_dal_dbl(&b, n + 1);
    return status;
}

int global(zq_ob* curve, const double* P, double* t)
{
    int st = 0;
    if (curve->id == ZQ_SPLINE_ID)
        return zq_cls_pt_bs((zq_spline*)curve, P, t, &st);
    if (curve->id == ZQ_CURVE_ID)
        return zq_cls_pt_crv((zq_curve*)curve, P, t, &st);
    return 0;
}

}  // namespace

int zq_clspt_crv(zq_ob* obj, const double* P, int maxit, double* t)
{
    if (!obj || obj->id == 0)
        return ZQ_CLSPT_NO_OBJECT;
    zq_ob* curve = obj;
    bool reversed = false;
    if (obj->id == ZQ_TEDGE_ID) {
        curve = zq_edge_of_te((zq_tedge*)obj);
        if (!curve)
            return ZQ_CLSPT_NO_OBJECT;
        reversed = ((zq_tedge*)obj)->revedge != 0;
    }
    bool closed = form_of(curve) > 0;
    double ts = *t;
    int status = -1;
    if (maxit != 0)
        status = local(obj, P, std::max(maxit, 5), t);
    if (status != 0) {
        double g;
        bool found =
            (obj->id == ZQ_TEDGE_ID || obj->id == ZQ_SPLINE_ID || obj->id == ZQ_CURVE_ID) && global(curve, P, &g);
        if (!found) {
            if (obj->id == ZQ_SPLINE_ID)
                return maxit ? ZQ_CLSPT_BS_LOCAL : ZQ_CLSPT_BS_GLOBAL;
            if (obj->id == ZQ_CURVE_ID || obj->id == ZQ_TEDGE_ID)
                return maxit ? ZQ_CLSPT_CRV_LOCAL : ZQ_CLSPT_OTHER_GLOBAL;
            return maxit ? ZQ_CLSPT_OTHER_LOCAL : ZQ_CLSPT_OTHER_GLOBAL;
        }
        *t = reversed ? -g : g;
    }
    double dom[2];
    if (maxit != 0 && closed && zq_domain(obj, dom) >= 0) {
        double len = dom[1] - dom[0];
        if (std::fabs(*t - ts) > 0.6 * len) {
            double tol = std::max(len, 1.0) * ZQ_tol_knot;
            if (std::fabs(*t - dom[0]) <= tol)
                *t = dom[1];
            else if (std::fabs(*t - dom[1]) <= tol)
                *t = dom[0];
        }
    }
    return ZQ_CLSPT_FOUND;
}

int zq_clspt_srf_guts(zq_clspt_ctx* ctx, const double* P, int maxit, double* uv)
{
    zq_surface* s = ctx->surface;
    double dom[4];
    if (!s || zq_domain((zq_ob*)s, dom) < 0)
        return -1;
    const double u0 = dom[0], v0 = dom[1], u1 = dom[2], v1 = dom[3];
    const int formu = s->formu, formv = s->formv;
    const double us = uv[0], vs = uv[1];
    int ok = 0;
    if (maxit >= 1) {
        s->formu = 0;
        s->formv = 0;
        ok = ctx->iterate(ctx, P, uv);
        s->formu = formu;
        s->formv = formv;
    }
    if (!ok && !ctx->project(ctx, P, uv))
        return -1;
    // A closed direction: stay on the start's side of the seam.
    auto seam = [](double* x, double start, double lo, double hi) {
        double w = hi - lo;
        if (std::fabs(*x - start) <= 0.6 * w)
            return;
        if (std::fabs(*x - lo) <= 0.01 * w)
            *x = hi;
        else if (std::fabs(*x - hi) <= 0.01 * w)
            *x = lo;
    };
    if (maxit >= 1 && formu != 0)
        seam(&uv[0], us, u0, u1);
    if (maxit >= 1 && formv != 0)
        seam(&uv[1], vs, v0, v1);
    const double tu = (u1 - u0) * ZQ_tol_knot, tv = (v1 - v0) * ZQ_tol_knot;
    if (std::fabs(uv[0] - u0) <= tu)
        uv[0] = u0;
    else if (std::fabs(uv[1] - v0) <= tv)
        uv[1] = v0;
    if (std::fabs(uv[0] - u1) <= tu)
        uv[0] = u1;
    else if (std::fabs(uv[1] - v1) <= tv)
        uv[1] = v1;
    const double tol = ZQ_tol_knot;
    if ((s->poleu & 1) && std::fabs(uv[0] - u0) <= tol)
        return 1;
    if (s->poleu == 0 && s->polev == 0)
        return 0;
    if ((s->polev & 2) && std::fabs(uv[1] - v1) <= tol)
        return 2;
    if ((s->poleu & 2) && std::fabs(uv[0] - u1) <= tol)
        return 3;
    if ((s->polev & 1) && std::fabs(uv[1] - v0) <= tol)
        return 4;
    return 0;
}

int zq_clspt_srf_iterate(zq_clspt_ctx* ctx, const double* P, double* uv)
{
    double Q[3];
    return zq_cls_pt_srf_uv(ctx->surface, P, &uv[0], &uv[1], Q, -1.0);
}

int zq_clspt_srf_project(zq_clspt_ctx* ctx, const double* P, double* uv)
{
    int status;
    return zq_cls_pt_srf(ctx->surface, P, uv, &status);
}

int zq_pedge_t_at_pt(zq_tedge* te, zq_surface* surface, const double* X, double t, double* pt)
{
    if (!te || !te->pedge || !surface)
        return -1;
    double ts = te->revedge ? -t : t;
    double pv[2];
    if (zq_eval1_0(ts, te->pedge, pv) < 0)
        return -1;
    double uv[2] = {pv[0], pv[1]};
    zq_clspt_ctx ctx{zq_clspt_srf_iterate, zq_clspt_srf_project, surface};
    int where = zq_clspt_srf_guts(&ctx, X, 40, uv);
    if (where < 0)
        return -1;
    // On a collapsed edge every parameter along it is the same point: keep
    // the curve's own.
    if (where == 1 || where == 3)
        uv[0] = pv[0];
    else if (where == 2 || where == 4)
        uv[1] = pv[1];
    double tn = ts;
    bool ok = zq_clspt_crv(te->pedge, uv, 40, &tn) == ZQ_CLSPT_FOUND;
    if (ok) {
        double q[2], S[3];
        double tol = std::max(te->e_tol + te->pe_tol, ZQ_tol_dist);
        ok = zq_eval1_0(tn, te->pedge, q) >= 0 && zq_eval2_0(q[0], q[1], (zq_ob*)surface, S) >= 0 &&
             zq_q_dist2(S, X, tol * tol, 3);
    }
    if (!ok) {
        tn = ts;
        if (zq_clspt_crv(te->pedge, uv, 0, &tn) != ZQ_CLSPT_FOUND)
            return -1;
    }
    *pt = tn;
    return 0;
}

int zq_pedge_t_at_edge_t(zq_tedge* te, double t, double* pt, double* twin_pt)
{
    zq_ob* E = zq_edge_of_te(te);
    if (!E) {
        if (pt)
            *pt = t;
        if (twin_pt) {
            *twin_pt = -t;
            return -1;
        }
        return 0;
    }
    double X[3];
    if (zq_eval1_0(t, E, X) < 0)
        return -1;
    if (pt && zq_pedge_t_at_pt(te, zq_srf_of_te(te), X, t, pt) != 0)
        return -1;
    if (te->twin && twin_pt && zq_pedge_t_at_pt(te->twin, zq_srf_of_te(te->twin), X, t, twin_pt) != 0)
        return -1;
    return 0;
}
