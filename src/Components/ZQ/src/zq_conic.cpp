#include "Components/ZQ/src/zq_conic.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_line.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

// cos 45 degrees: the largest half angle one rational quadratic piece spans.
constexpr double COS_45 = 0.7071067811865476;

void to_3d(const double* P, int dim, double* out)
{
    out[2] = 0.0;
    zq_V_copy(P, out, dim);
}

// The conic piece from A to B about C, appended to the arc; false when its
// corner vertex was not found (a straight piece stands in for it).
bool add_piece(zq_spline* arc, const double* A, const double* B, const double* C, double* T)
{
    double V[3];
    double w = -1.0;
    int err = 0;
    zq_pt_elp_vtx_3d(A, B, C, V, &w, &err);
    bool found = err == 0 && w > 0.0;
    if (!found) {
        zq_V_mid(A, B, V, 3);
        w = 1.0;
    }
    *T += zq_fn_conic_dt(A, V, B, w, 3);
    zq_set_cnode_2(arc, T, V, w);
    zq_set_cnode_2(arc, NULL, B, 1.0);
    return found;
}

// One Bezier control point as plain coordinates and weight; false for a
// homogeneous point of weight 0.
bool plain_point(const zq_spline* bez, const double* Pw, double* P, double* w)
{
    zq_V_copy(Pw, P, bez->dim);
    *w = bez->rat != 0 ? Pw[bez->dim] : 1.0;
    if (bez->rat < 0) {
        if (*w == 0.0)
            return false;
        zq_V_aA(1.0 / *w, P, P, bez->dim);
    }
    P[bez->dim] = *w;
    return true;
}

int classify(zq_spline* spline, const zq_spline* bez, zq_sp_pro* pro)
{
    zq_cnd* n0 = bez->node;
    if (!n0 || !n0->next || !n0->next->next || !n0->t || !n0->next->t)
        return 0;
    double* Pw[3] = {n0->Pw, n0->next->Pw, n0->next->next->Pw};
    double* P[3] = {pro->P0, pro->P1, pro->P2};
    double* w[3] = {&pro->w0, &pro->w1, &pro->w2};
    for (int i = 0; i < 3; ++i) {
        if (!Pw[i] || !plain_point(bez, Pw[i], P[i], w[i]))
            return 0;
    }
    pro->t0 = *n0->t;
    pro->t1 = *n0->next->t;
    pro->dim = spline->dim;
    pro->spline = spline;
    pro->span_node = spline->node;
    double* a = pro->a;
    double* b = pro->b;
    a[2] = b[2] = 0.0;
    zq_V_AmB(pro->P0, pro->P1, a, bez->dim);
    zq_V_AmB(pro->P2, pro->P1, b, bez->dim);
    pro->aa = zq_v_dot(a, a, 3);
    pro->ab = zq_v_dot(a, b, 3);
    pro->bb = zq_v_dot(b, b, 3);
    pro->det = pro->ab * pro->ab - pro->aa * pro->bb;
    if (fabs(pro->det) < ZQ_tol_mach10 || pro->w1 * pro->w1 <= ZQ_tol_mach2)
        return 0;
    pro->amb2 = pro->aa + pro->bb - 2.0 * pro->ab;
    pro->apb2 = pro->amb2 + 4.0 * pro->ab;
    pro->G = pro->w0 * pro->w2 / (4.0 * pro->w1 * pro->w1);
    pro->G4m1 = 4.0 * pro->G - 1.0;
    pro->axb2 = pro->aa * pro->bb - pro->ab * pro->ab;
    pro->Gamb2_ab = pro->G * pro->amb2 + pro->ab;
    pro->G4m1_axb2 = pro->G4m1 * pro->axb2;
    if (bez->dim == 3) {
        zq_V_AxB(b, a, pro->N);
        if (zq_v_len(pro->N, 3) < ZQ_tol_mach || !zq_V_norm(pro->N, 3))
            return 0;
    } else {
        pro->N[0] = pro->N[1] = 0.0;
        pro->N[2] = a[0] * b[1] - a[1] * b[0] > 0.0 ? 1.0 : -1.0;
    }
    double e = ZQ_tol_dist2;
    if (pro->G4m1 > e) {
        double q = pro->G4m1_axb2 / (pro->Gamb2_ab * pro->Gamb2_ab);
        return fabs(1.0 - q) < ZQ_tol_dist ? ZQ_CIRCLE : ZQ_ELLIPSE;
    }
    return pro->G4m1 >= -e ? ZQ_PARABOLA : ZQ_HYPERBOLA;
}

}  // namespace

zq_spline* zq_bs_line_2pt(const double* P, const double* Q, int dim)
{
    if (dim < 1)
        return NULL;
    double length = zq_v_dist(P, Q, dim);
    if (!(length >= ZQ_tol_dist))
        return NULL;
    zq_spline* line = zq_bld_bs(dim, NULL, NULL, ZQ_LINE, 1, 1, 0, 0);
    if (!line)
        return NULL;
    if (zq_set_cnode_1(line, 0.0, P, 1.0) != 0 || zq_set_cnode_2(line, &length, Q, 1.0) != 0) {
        zq_db_bs(&line);
        return NULL;
    }
    line->node = line->node0;
    return line;
}

int zq_cir_CrN_3pt(const double* P1, const double* P2, const double* P3, int dim, double* C, double* r, double* N)
{
    *r = 0.0;
    if (dim != 2 && dim != 3)
        return 3;
    double A[3], B[3], D[3], chord[3], M1[3], D1[3], M2[3], D2[3];
    to_3d(P1, dim, A);
    to_3d(P2, dim, B);
    to_3d(P3, dim, D);
    if (zq_nrm_3pt(A, B, D, 3, N))
        return 3;
    zq_V_mid(A, B, M1, 3);
    zq_V_AmB(B, A, chord, 3);
    zq_V_AxB(N, chord, D1);
    zq_V_mid(B, D, M2, 3);
    zq_V_AmB(D, B, chord, 3);
    zq_V_AxB(N, chord, D2);
    int bad = !zq_V_norm(D1, 3) ? 1 : !zq_V_norm(D2, 3) ? 2 : 0;
    if (bad) {
        zq_V_copy(A, C, 3);
        return bad;
    }
    int met = zq_x_ray_ray(M1, D1, M2, D2, C, 3);
    *r = zq_v_dist(A, C, 3);
    return met ? 0 : 4;
}

zq_spline* zq_bs_carc_3pt(const double* P1, const double* P2, const double* P3, int dim, int* err)
{
    *err = 0;
    if (dim != 2 && dim != 3) {
        *err = 1;
        return NULL;
    }
    double A[3], B[3], D[3], C[3], N[3], r;
    to_3d(P1, dim, A);
    to_3d(P2, dim, B);
    to_3d(P3, dim, D);
    if (zq_cir_CrN_3pt(A, B, D, 3, C, &r, N) != 0) {
        *err = 2;
        return NULL;
    }
    return zq_bs_carc_radius(A, D, C, N, r, dim, err);
}

zq_spline* zq_bs_carc_radius(const double* S, const double* E, const double* C, const double* N, double r, int dim,
                             int* err)
{
    *err = 0;
    if (dim != 2 && dim != 3) {
        *err = 1;
        return NULL;
    }
    double s[3], e[3], c[3], d[3], T[3], U[3], NT[3];
    to_3d(S, dim, s);
    to_3d(E, dim, e);
    to_3d(C, dim, c);
    zq_V_AmB(e, s, d, 3);
    zq_V_AxB(N, d, T);
    zq_V_AmB(e, c, U, 3);
    if (!zq_V_norm(T, 3) || !zq_V_norm(U, 3)) {
        *err = 2;
        return NULL;
    }
    double g = zq_v_dot(T, U, 3);
    double tol = ZQ_tol_machsqrt;
    double pts[5][3];
    int k;
    zq_V_copy(s, pts[0], 3);
    if (g > COS_45 - tol) {
        k = 1;
    } else if (g > -tol) {
        k = 2;
        zq_V_ApbB(c, r, T, pts[1], 3);
    } else if (g > -COS_45 - tol) {
        k = 3;
        double h = acos(g) / 3.0;
        zq_V_AxB(N, T, NT);
        zq_V_ApbBpcC(c, r * cos(h), T, r * sin(h), NT, pts[1], 3);
        zq_V_ApbBpcC(c, r * cos(h), T, -r * sin(h), NT, pts[2], 3);
    } else {
        k = 4;
        zq_V_ApbB(c, r, T, pts[2], 3);
        for (int i = 0; i < 2; ++i) {
            double* from = i == 0 ? s : pts[2];
            double* to = i == 0 ? pts[2] : e;
            zq_V_AmB(to, from, d, 3);
            zq_V_AxB(N, d, NT);
            zq_V_norm(NT, 3);
            zq_V_ApbB(c, r, NT, pts[2 * i + 1], 3);
        }
    }
    zq_V_copy(e, pts[k], 3);
    zq_spline* arc = zq_bld_bs(dim, NULL, NULL, ZQ_CIRCLE, 2, 2 * k - 1, 1, 0);
    if (!arc || zq_set_cnode_1(arc, 0.0, s, 1.0) != 0) {
        zq_db_bs(&arc);
        return NULL;
    }
    double t = 0.0;
    for (int i = 0; i < k; ++i)
        if (!add_piece(arc, pts[i], pts[i + 1], c, &t))
            *err = 3;
    arc->node = arc->node0;
    return arc;
}

double zq_fn_conic_dt(const double* P0, const double* P1, const double* P2, double w, int dim)
{
    double b = w == -1.0 ? 0.0 : w / (w + 1.0);
    double d0 = 0.0;
    double d2 = 0.0;
    for (int i = 0; i < dim; ++i) {
        double S = (1.0 - b) * (P0[i] + P2[i]) / 2.0 + b * P1[i];
        d0 += (S - P0[i]) * (S - P0[i]);
        d2 += (P2[i] - S) * (P2[i] - S);
    }
    return sqrt(d0) + sqrt(d2);
}

int zq_x_ray_ray(const double* P, const double* U, const double* Q, const double* V, double* X, int dim)
{
    if (dim < 1 || dim > 3)
        return 0;
    double Q0[3], Q1[3], distance;
    int parallel = zq_dist_ray_ray(P, U, Q, V, &distance, Q0, Q1, dim);
    zq_V_mid(Q0, Q1, X, dim);
    return !parallel && distance < ZQ_tol_dist;
}

int zq_q_sp_pro(zq_spline* spline, zq_sp_pro* pro)
{
    if (!pro)
        return 0;
    pro->kind = 0;
    if (!spline)
        return 0;
    if (spline->m == 1)
        return pro->kind = ZQ_LINE;
    if (spline->m != 2 || (spline->dim != 2 && spline->dim != 3))
        return 0;
    zq_spline* bez = spline->n == 1 ? spline : zq_bs_sp_to_Bez(spline, NULL);
    if (!bez)
        return 0;
    pro->kind = classify(spline, bez, pro);
    if (bez != spline)
        zq_Bez_ret(&bez);
    return pro->kind;
}

int zq_type_conic(zq_spline* spline)
{
    zq_sp_pro pro;
    return zq_q_sp_pro(spline, &pro);
}

int zq_pro_cir(zq_spline* spline, zq_sp_pro* pro, double* C, double* r, double* N)
{
    if (!spline)
        return 0;
    zq_sp_pro scratch;
    bool current = pro && pro->spline == spline && pro->span_node == spline->node;
    if (!pro)
        pro = &scratch;
    if (!current)
        zq_q_sp_pro(spline, pro);
    if (pro->kind != ZQ_CIRCLE)
        return 0;
    // X runs from P0 toward the centre, perpendicular to the tangent a.
    double X[3], chord[3] = {0.0, 0.0, 0.0};
    zq_V_ApbB(pro->b, -pro->ab / pro->aa, pro->a, X, 3);
    zq_V_norm(X, 3);
    double bx = zq_v_dot(pro->b, X, 3);
    if (bx == 0.0)
        return 0;
    zq_V_AmB(pro->P2, pro->P0, chord, pro->dim);
    double d = zq_v_dot(pro->b, chord, 3) / bx;
    zq_V_ApbB(pro->P0, d, X, C, pro->dim);
    *r = d;
    zq_V_copy(pro->N, N, 3);
    return 1;
}
