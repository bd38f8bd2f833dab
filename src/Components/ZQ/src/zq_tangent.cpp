/*
 * Computes unit tangents, curvature vectors and unit normals, and uses them to test tangent
 * continuity. Values start from the derivatives the object's class evaluates; where these vanish
 * or are parallel, a second attempt uses neighbouring control points or second derivatives. Curve
 * requests meet in zq_eval1_0tk and surface requests in zq_eval2_1normal, where a side or quadrant
 * selects the limit taken at a break. The continuity test compares such one-sided results with
 * each other.
 */
#include "Components/ZQ/src/zq_tangent.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_tedge.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

// n doubles: a local buffer when it is large enough, else from the hook.
struct work_array {
    double* p;
    int n;
    bool heap;
    work_array(double* local, int local_n, int need) : p(local), n(need), heap(need > local_n)
    {
        // A failed allocation leaves p NULL, which users must test before touching the array.
        if (heap)
            p = zq_al_dbl(need);
    }
    ~work_array()
    {
        if (heap)
            zq_dal_dbl(&p, n);
    }
};

zq_class_record* curve_record(zq_ob* obj)
{
    if (!obj || !zq_child(obj->id, ZQ_POB1_ID))
        return NULL;
    zq_class_record* rec = zq_get_class_record(obj->id);
    return rec && rec->nparams == 1 && rec->eval.c ? rec : NULL;
}

int spline_eval(zq_spline* bs, double t, int side, int n, double** values)
{
    zq_class_record* rec = curve_record((zq_ob*)bs);
    return rec ? rec->eval.c(t, (zq_ob*)bs, side, n, values) : -1;
}

// Tangent direction of a spline at t where its first derivative vanishes.
int spline_try_harder(zq_spline* bs, double t, double* T)
{
    int dim = bs->dim;
    zq_cnd *node0 = bs->node0, *noden = bs->noden;
    if (!node0 || !noden || !node0->t || !noden->t || !node0->Pw)
        return -1;
    bool done = false;
    if (bs->node == node0 && t - *node0->t <= ZQ_tol_knot) {
        zq_cnd* left = zq_cnd_bs_left(bs);
        // Only when the leftmost knot equals the start does the curve begin at its first control
        // point, which the direction below relies on.
        if (!left->t || *left->t != *node0->t)
            return -1;
        zq_cnd* other = node0->next;
        // Coincident points are what makes the first derivative vanish, so they are skipped: for
        // points 0, 0, 3 the tangent runs from the first to the third.
        while (other && other->Pw && zq_q_V_equal(other->Pw, node0->Pw, dim))
            other = other->next;
        if (other && other->Pw) {
            zq_V_AmB(other->Pw, node0->Pw, T, dim);
            done = zq_V_norm(T, dim) == 1;
        }
    } else if (bs->node == noden->prev && *noden->t - t <= ZQ_tol_knot) {
        zq_cnd* right = zq_cnd_bs_right(bs);
        if (!right->t || *right->t != *noden->t || !right->Pw)
            return -1;
        zq_cnd* other = right->prev;
        while (other != node0 && other->Pw && zq_q_V_equal(other->Pw, right->Pw, dim))
            other = other->prev;
        if (other->Pw && !zq_q_V_equal(other->Pw, right->Pw, dim)) {
            // The end point comes first in the difference, so T still points towards growing t.
            zq_V_AmB(right->Pw, other->Pw, T, dim);
            done = zq_V_norm(T, dim) == 1;
        }
    }
    if (done)
        return 0;
    // The second derivative points along the curve where the first vanishes.
    double* values[3] = {NULL, NULL, T};
    if (spline_eval(bs, t, 1, 2, values) < 0)
        return -1;
    return zq_V_norm(T, dim) == 1 ? 0 : -1;
}

int try_harder(zq_ob* obj, int side, double* T, double t)
{
    if (!obj)
        return -1;
    switch (obj->id) {
    case ZQ_SPLINE_ID:
        return spline_try_harder((zq_spline*)obj, t, T);
    case ZQ_CURVE_ID: {
        zq_spline* bs = ((zq_curve*)obj)->bs;
        return bs ? spline_try_harder(bs, t, T) : -1;
    }
    case ZQ_TEDGE_ID: {
        zq_tedge* te = (zq_tedge*)obj;
        if (te->revedge != 1)
            return -1;
        // A reversed edge runs through negated parameters: t = 2 from above becomes -2 from below,
        // and the tangent found there is turned round.
        if (try_harder(zq_edge_of_te(te), side < 0 ? 1 : -1, T, -t) != 0)
            return -1;
        zq_V_neg(T, T, 3);
        return 0;
    }
    }
    return -1;
}

// Machine precision on the curve's own scale: box diagonal per parameter.
double tangent_eps(zq_ob* obj, int dim)
{
    double scale = 1.0;
    zq_mmbox* box = zq_box(obj);
    if (box && box->min && box->max)
        scale = zq_v_dist(box->min, box->max, dim);
    double d[2];
    if (zq_domain(obj, d) == 0 && d[1] != d[0])
        scale /= std::fabs(d[1] - d[0]);
    // A box diagonal of 10 over a domain of length 5 gives twice ZQ_tol_mach, so the limit for a
    // vanishing derivative follows the curve's typical speed.
    return ZQ_tol_mach * scale;
}

}  // namespace

int zq_tk_2der(const double* d1, const double* d2, double eps, int dim, double* T, double* K)
{
    // The negated comparison also rejects a NaN eps.
    if (!d1 || dim < 1 || (K && !d2) || !(eps >= 0.0))
        return -1;
    double L = zq_v_len2(d1, dim);
    // A vanishing first derivative is answered with 1 and zeroed outputs, apart from the -1 for
    // bad input, so that zq_eval1_0tk can try another way.
    if (L <= eps * eps) {
        if (T)
            zq_V_zero(T, dim);
        if (K)
            zq_V_zero(K, dim);
        return 1;
    }
    double local[10];
    work_array scratch(local, 10, T ? 0 : dim);
    double* unit = T ? T : scratch.p;
    if (!unit)
        return -1;
    // T is written here while d1 and d2 are still read below, so it must not overlap them.
    zq_V_aA(1.0 / std::sqrt(L), d1, unit, dim);
    if (K) {
        // The part of d2 along the tangent only changes the speed and is removed. For d1 = (2, 0)
        // and d2 = (3, 4) this leaves (0, 4), and division by L = 4 gives K = (0, 1).
        zq_V_AmbB(d2, zq_v_dot(d2, unit, dim), unit, K, dim);
        zq_V_aA(1.0 / L, K, K, dim);
        // K should be perpendicular to d1; a noticeable part along it means that K is mostly
        // rounding error, and it becomes zero.
        if (zq_v_dot(d1, K, dim) / std::sqrt(L) > ZQ_tol_machsqrt * zq_v_len(K, dim))
            zq_V_zero(K, dim);
    }
    return 0;
}

int zq_eval1_0tk(double t, zq_ob* obj, int side, double* P, double* T, double* K)
{
    // With P NULL as well, the call only tells whether obj is a curve that can be evaluated.
    if (!T && !K) {
        if (!curve_record(obj))
            return -1;
        if (!P)
            return 0;
        double* values[1] = {P};
        return zq_eval1_n(t, obj, side, 0, values);
    }
    int dim = zq_dim(obj);
    if (dim < 1)
        return -1;
    if (T)
        zq_V_zero(T, dim);
    if (K)
        zq_V_zero(K, dim);
    double local[12];
    work_array work(local, 12, 2 * dim);
    if (!work.p)
        return -1;
    double *D1 = work.p, *D2 = work.p + dim;
    zq_class_record* rec = curve_record(obj);
    if (!rec)
        return -1;
    double* values[3] = {P, D1, D2};
    int result = rec->eval.c(t, obj, side, K ? 2 : 1, values);
    if (result < 0)
        return result;
    int tk = zq_tk_2der(D1, K ? D2 : NULL, tangent_eps(obj, dim), dim, T, K);
    if (tk == 0)
        return result;
    // Only the tangent can be recovered this way: K stays zero, and a request for K alone fails.
    if (tk == 1 && T && try_harder(obj, side, T, t) == 0)
        return result;
    return -1;
}

int zq_eval1_t(double t, zq_ob* obj, double* T)
{
    return zq_eval1_0tk(t, obj, 1, NULL, T, NULL);
}
int zq_eval1_k(double t, zq_ob* obj, double* K)
{
    return zq_eval1_0tk(t, obj, 1, NULL, NULL, K);
}
int zq_evalb1_t(double t, zq_ob* obj, double* T)
{
    return zq_eval1_0tk(t, obj, -1, NULL, T, NULL);
}
int zq_evalb1_k(double t, zq_ob* obj, double* K)
{
    return zq_eval1_0tk(t, obj, -1, NULL, NULL, K);
}

int zq_eval2_1normal(double u, double v, zq_ob* obj, int quadrant, double* P, double* su_out, double* sv_out, double* N)
{
    if (quadrant < 1 || quadrant > 4)
        quadrant = 1;
    double Su[3], Sv[3];
    double* first[3] = {P, Su, Sv};
    int result = zq_eval2_n(u, v, obj, quadrant, 1, first);
    if (result < 0)
        return result;
    if (su_out)
        zq_V_copy(Su, su_out, 3);
    if (sv_out)
        zq_V_copy(Sv, sv_out, 3);
    double uv[2] = {u, v};
    int flags[4] = {0, 0, 0, 0};
    bool singular = zq_q_ob_singular_pt(obj, uv, flags) != 0;
    // On a collapsed edge the cross product may pass the check and still be noise, so the singular
    // flag overrides it.
    if (zq_V_AxB_ok(Su, Sv, N) == 0 && !singular)
        return zq_V_norm(N, 3) ? result : -1;

    // Degenerate: the derivative of Su x Sv along the direction into the
    // surface gives the normal's direction.
    double Suu[3], Suv[3], Svv[3];
    double* second[6] = {NULL, Su, Sv, Suu, Suv, Svv};
    int again = zq_eval2_n(u, v, obj, quadrant, 2, second);
    double d[4];
    if (again < 0 || zq_domain(obj, d) != 0) {
        zq_V_norm(N, 3);
        return again < 0 ? again : -1;
    }
    // The signs point into the domain: plus at its lower end, minus at its upper end, and by
    // quadrant in between, where 1 is (+, +), 2 (-, +), 3 (-, -) and 4 (+, -).
    double su = std::fabs(u - d[0]) <= ZQ_tol_knot   ? 1.0
                : std::fabs(u - d[2]) <= ZQ_tol_knot ? -1.0
                : quadrant == 1 || quadrant == 4     ? 1.0
                                                     : -1.0;
    double sv = std::fabs(v - d[1]) <= ZQ_tol_knot   ? 1.0
                : std::fabs(v - d[3]) <= ZQ_tol_knot ? -1.0
                : quadrant == 1 || quadrant == 2     ? 1.0
                                                     : -1.0;
    double A[3], B[3], X[3], Y[3];
    // By the product rule the derivative of Su x Sv is A x Sv + Su x B. For the disc (u cos v, u
    // sin v, 0) at u = v = 0, Sv is zero, A and B are both (0, 1, 0), and Su x B gives (0, 0, 1).
    zq_V_aApbB(su, Suu, sv, Suv, A, 3);
    zq_V_aApbB(su, Suv, sv, Svv, B, 3);
    zq_V_AxB(A, Sv, X);
    zq_V_AxB(Su, B, Y);
    zq_V_ApB(X, Y, N, 3);
    return zq_V_norm(N, 3) ? 1 : -1;
}

int zq_eval2_0normal(double u, double v, zq_ob* obj, int quadrant, double* P, double* N)
{
    return zq_eval2_1normal(u, v, obj, quadrant, P, NULL, NULL, N);
}

int zq_eval2_normal(double u, double v, zq_ob* obj, int quadrant, double* N)
{
    return zq_eval2_1normal(u, v, obj, quadrant, NULL, NULL, NULL, N);
}

namespace {

enum { LOCAL_SPANS = 127, LOCAL_DIM = 8 };

int curve_G1(zq_ob* obj, int dim)
{
    int count = zq_span_count(obj);
    if (count < 0)
        return 0;
    double local_breaks[LOCAL_SPANS + 1], local_t[2 * LOCAL_DIM];
    work_array breaks(local_breaks, LOCAL_SPANS + 1, count + 1);
    work_array tangents(local_t, 2 * LOCAL_DIM, 2 * dim);
    if (!breaks.p || !tangents.p)
        return 0;
    int got = zq_span_vector(obj, breaks.p);
    // Only the breaks the class wrote are read.
    if (got >= 0 && got - 1 < count)
        count = got - 1;
    double *above = tangents.p, *below = tangents.p + dim;
    for (int i = 1; i < count; ++i) {
        if (zq_eval1_t(breaks.p[i], obj, above) < 0 || zq_evalb1_t(breaks.p[i], obj, below) < 0)
            return 0;
        // Both tangents have unit length, so this is the cosine of their angle; a cusp gives -1
        // and fails.
        if (zq_v_dot(above, below, dim) < ZQ_tol_parall)
            return 0;
    }
    return 1;
}

// The parameters to test in one direction: the interior breaks, or the
// middle of a single span.
int test_params(const double* breaks, int count, double* out)
{
    if (count == 1) {
        out[0] = 0.5 * (breaks[0] + breaks[1]);
        return 1;
    }
    // Breaks 0, 1, 2, 3 give the parameters 1 and 2; the domain ends have no neighbour to compare
    // with.
    for (int i = 1; i < count; ++i)
        out[i - 1] = breaks[i];
    return count - 1;
}

int surface_G1(zq_ob* obj)
{
    int nu, nv;
    if (zq_span2_count(obj, &nu, &nv) < 0 || nu < 1 || nv < 1)
        return 0;
    if (nu == 1 && nv == 1)
        return 1;
    double lu[LOCAL_SPANS + 1], lv[LOCAL_SPANS + 1], lpu[LOCAL_SPANS + 1], lpv[LOCAL_SPANS + 1];
    work_array ub(lu, LOCAL_SPANS + 1, nu + 1), vb(lv, LOCAL_SPANS + 1, nv + 1);
    work_array pu(lpu, LOCAL_SPANS + 1, nu + 1), pv(lpv, LOCAL_SPANS + 1, nv + 1);
    if (!ub.p || !vb.p || !pu.p || !pv.p)
        return 0;
    if (zq_span2_vector(obj, ub.p, vb.p) < 0)
        return 0;
    int mu = test_params(ub.p, nu, pu.p), mv = test_params(vb.p, nv, pv.p);
    for (int i = 0; i < mu; ++i) {
        for (int j = 0; j < mv; ++j) {
            double N[4][3];
            for (int q = 0; q < 4; ++q)
                if (zq_eval2_normal(pu.p[i], pv.p[j], obj, q + 1, N[q]) < 0)
                    return 0;
            // The four normals are the limits from the spans around the point, and comparing three
            // with the first covers both directions at once.
            for (int q = 1; q < 4; ++q)
                if (zq_v_dot(N[0], N[q], 3) < ZQ_tol_parall)
                    return 0;
        }
    }
    return 1;
}

}  // namespace

int zq_q_G1(zq_ob* obj)
{
    int dim = zq_dim(obj);
    if (dim < 1)
        return 0;
    if (zq_child(obj->id, ZQ_POB1_ID))
        return curve_G1(obj, dim);
    // Normals are kept as three doubles, so a surface of another dimension answers 0.
    if (zq_child(obj->id, ZQ_POB2_ID))
        return dim == 3 ? surface_G1(obj) : 0;
    return 0;
}
