/*
 * Tests a point against one bi-Bezier patch by narrowing the search to a good Newton start. A box
 * test turns distant points away before a sub-patch tree is built for the call; the recursive
 * search then splits nodes on demand, and a flat node supplies the start from its cake. Newton
 * itself never sees the tolerance, so zq_pt_on_sply_ge applies it to the signed distance at the
 * very end, once the tree is gone.
 */
#include "Components/ZQ/src/zq_pt_on_sply.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_cake.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

// Beyond this depth a sub-patch that is still not flat is given up.
const int max_depth = 16;
// Cake bend below which a sub-patch is flat enough for Newton.
const double flat_bend = 0.1;
const int max_newton = 10;

}  // namespace

int zq_pt_on_sply(const double* P, zq_biply* forms, double tol, zq_sply_pt* res, int* err)
{
    return zq_pt_on_sply_ge(P, forms, tol, NULL, res, err);
}

int zq_pt_on_sply_ge(const double* P, zq_biply* forms, double tol, const zq_sply_hint*, zq_sply_pt* res, int* err)
{
    res->uedge.set = 0;
    res->vedge.set = 0;
    res->on = 0;
    zq_surface* h = zq_Bezh_biply(forms);
    // Storage conversions leave the copy's box emptied rather than removed.
    if (!h || (!zq_q_box_valid(h->box) && zq_set_box_srf(h) != 0))
        return 0;
    if (!zq_box_pt_eps2(h->box, P, tol * tol, 3))
        return 0;
    zq_sp2_node* root = zq_tree_biply(forms, err);
    if (!root)
        return 0;
    int found = 0;
    if (!*err)
        found = zq_q_pt_on_sply_rec(forms, root, P, 0, res->uv, res->S, &res->d, err, tol) == 1;
    zq_db_sp2_tr(&root);
    if (found && !*err)
        res->on = std::fabs(res->d) <= tol;
    return res->on;
}

int zq_q_pt_on_sply_rec(zq_biply* forms, zq_sp2_node* node, const double* P, int depth, double* uv, double* S,
                        double* d, int* err, double tol)
{
    if (depth >= max_depth)
        return -1;
    const zq_cake* c = node->cake;
    double st[2];
    double d2 = zq_d2_prl_pt(c->origin, c->e1, c->e2, c->e3, c->ext1, c->ext2, P, st);
    // Thickness and tolerance add up: with thick 0.02 and tol 0.01 a sub-patch is dropped once P
    // is more than 0.03 from the cake's parallelogram.
    double r = c->thick + tol;
    if (d2 > r * r)
        return 0;
    if (c->bend < flat_bend) {
        // Scales the position in the cake to the node's range: 2 along an ext1 of 4 on [0.5, 1]
        // starts Newton at u = 0.75. A zero extent cannot be divided by, so the range's start is
        // used.
        uv[0] = node->umin + (c->ext1 > 0.0 ? st[0] * (node->umax - node->umin) / c->ext1 : 0.0);
        uv[1] = node->vmin + (c->ext2 > 0.0 ? st[1] * (node->vmax - node->vmin) / c->ext2 : 0.0);
        return zq_pt_on_sply_it(forms, P, uv, S, d) == 1;
    }
    if (zq_sp2_spl(node, zq_Bezh_biply(forms)) != 0) {
        *err = 1;
        return 0;
    }
    for (zq_sp2_node* kid : node->child)
        ++kid->hold;
    int result = 0;
    for (zq_sp2_node* kid : node->child) {
        // The first nonzero answer ends the search, -1 from the depth limit included; a failed
        // Newton run comes back as 0 and lets the next kid try.
        result = zq_q_pt_on_sply_rec(forms, kid, P, depth + 1, uv, S, d, err, tol);
        if (result != 0 || *err) {
            if (*err)
                result = 0;
            break;
        }
    }
    for (zq_sp2_node*& kid : node->child) {
        --kid->hold;
        zq_db_sp2_tr(&kid);
    }
    return result;
}

int zq_pt_on_sply_it(zq_biply* forms, const double* P, double* uv, double* S, double* d)
{
    zq_surface* pw = zq_pow_biply(forms);
    zq_surface* bez = zq_Bez_biply(forms);
    if (!pw || !bez)
        return -1;
    const double u0 = zq_srf_u0(pw), u1 = zq_srf_u1(pw), v0 = zq_srf_v0(pw), v1 = zq_srf_v1(pw);
    double X[6][4];
    zq_snode g[6] = {};
    zq_set_sp2(&g[0], &g[1], &g[2], &g[3], &g[4], &g[5], X[0], X[1], X[2], X[3], X[4], X[5]);
    const double *Su = X[1], *Suu = X[3], *Sv = X[2], *Suv = X[4], *Svv = X[5];
    double u = uv[0], v = uv[1];
    double prev = 100000.0, step = 0.0;
    bool solved = false, clamped = false, by_step = false;
    for (int it = 0; it < max_newton; ++it) {
        if (zq_eval_bipow(u, v, 2, 2, pw, g) != 0)
            return -1;
        double e[3];
        zq_V_AmB(X[0], P, e, 3);
        double a11 = zq_v_dot(Su, Su, 3) + zq_v_dot(Suu, e, 3);
        double a12 = zq_v_dot(Su, Sv, 3) + zq_v_dot(Suv, e, 3);
        double a22 = zq_v_dot(Sv, Sv, 3) + zq_v_dot(Svv, e, 3);
        double b1 = -zq_v_dot(Su, e, 3), b2 = -zq_v_dot(Sv, e, 3);
        double duv[2] = {0.0, 0.0};
        solved = zq_slv_2x2(duv, a11, a12, b1, a12, a22, b2) == 1;
        if (!solved) {
            // At a pole one derivative can vanish and the system turns singular, so one parameter
            // moves alone. solved stays false, and a run that ends on such a step returns 0.
            if (pw->poleu && a11 != 0.0)
                duv[0] = b1 / a11;
            else if (pw->polev && a22 != 0.0)
                duv[1] = b2 / a22;
            else
                return -1;
        }
        double nu = u + duv[0], nv = v + duv[1];
        // The single | trims both parameters; || would skip v whenever u was trimmed.
        clamped = (zq_fn_rtrim(&nu, u0, u1) | zq_fn_rtrim(&nv, v0, v1)) != 0;
        step = std::fabs(nu - u) + std::fabs(nv - v);
        u = nu;
        v = nv;
        double speed = zq_v_len1(Su, 3) + zq_v_len1(Sv, 3);
        // Stops when the move in space is tiny and the step no longer shrinks fourfold. A zero
        // first step does not stop, since 0 >= 100000 fails; a second one does.
        if (step * speed < ZQ_tol_dist && 4.0 * step >= prev) {
            by_step = true;
            break;
        }
        prev = step;
    }
    uv[0] = u;
    uv[1] = v;
    if (!solved || clamped)
        return 0;
    double Y[3][4];
    zq_snode n[3] = {};
    zq_set_sp1(&n[0], &n[1], &n[2], Y[0], Y[1], Y[2]);
    bez->node = bez->node0;
    if (zq_eval_spsp(u, v, 1, 1, bez, n) != 0)
        return -1;
    double N[3], e[3];
    zq_V_AxB(Y[1], Y[2], N);
    zq_V_AmB(Y[0], P, e, 3);
    zq_V_copy(Y[0], S, 3);
    double en = zq_v_dot(e, N, 3);
    *d = en < 0.0 ? -zq_v_len(e, 3) : zq_v_len(e, 3);
    // |e|^2 |N|^2 - (e.N)^2 is |e x N|^2, so this asks for e nearly parallel to the normal without
    // a division; e = 0 passes.
    if (zq_v_len2(e, 3) * zq_v_len2(N, 3) < ZQ_tol_dist2 + en * en)
        return by_step ? 1 : 2;
    return -1;
}
