#include "Components/ZQ/src/zq_edge_cont.h"

#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_tedge.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_pt_on_srf.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_vec.h"

#include <algorithm>
#include <cmath>

namespace {

enum { MAX_STEPS = 17 };

bool power_form(const zq_surface* surface)
{
    return surface->stype == ZQ_POWER || surface->stype == ZQ_POWER01;
}

bool parallel(const double* Na, const double* Nb)
{
    return std::fabs(zq_v_dot(Na, Nb, 3)) >= 1.0 - ZQ_tol_dist;
}

// Unit normal of the side's surface at the pedge end lying at the 3-D
// edge's start (end 0) or end (end 1).
bool normal_at_end(zq_tedge* te, int end, double* N)
{
    zq_surface* srf = zq_srf_of_te(te);
    if (!srf || !te->pedge || te->pedge->id != ZQ_CURVE_ID)
        return false;
    double uv[2];
    int side = te->revedge ? 1 - end : end;
    if (zq_q_crv_soe((zq_curve*)te->pedge, side, uv) != 0)
        return false;
    return zq_eval_srf_0_n(uv[0], uv[1], srf, NULL, N) >= 0;
}

// Unit normal of the side's surface where it passes through P, the edge's
// point at t.
bool normal_at_point(zq_tedge* te, const double* P, double t, int* err, double* N)
{
    zq_surface* srf = zq_srf_of_te(te);
    double uv[2];
    bool found = te->e_tol < ZQ_tol_mach10 && zq_pt_on_srf(srf, P, &uv[0], &uv[1], ZQ_tol_dist, err) == 1;
    if (!found) {
        if (zq_eval1_0(te->revedge ? -t : t, te->pedge, uv) < 0 || !zq_pV_from_V_gcon(P, uv, srf))
            return false;
    }
    return zq_eval_srf_0_n(uv[0], uv[1], srf, NULL, N) >= 0;
}

int compute(zq_tedge* te, zq_tedge* tw, int* err)
{
    zq_ob* edge = zq_edge_of_te(te);
    if (!edge || edge->id != ZQ_CURVE_ID || !zq_srf_of_te(te) || !zq_srf_of_te(tw))
        return -1;
    double Na[3], Nb[3];
    for (int end = 0; end < 2; ++end) {
        if (!normal_at_end(te, end, Na) || !normal_at_end(tw, end, Nb))
            return -1;
        if (!parallel(Na, Nb))
            return 0;
    }
    zq_curve* crv = (zq_curve*)edge;
    if (!crv->bs0)
        return -1;
    double t = 0.5 * (*crv->bs0->node0->t + *crv->bs0->prev->noden->t);
    double P[3];
    if (zq_eval_crv_0(t, edge, P) < 0)
        return -1;
    if (!normal_at_point(te, P, t, err, Na) || !normal_at_point(tw, P, t, err, Nb))
        return -1;
    return parallel(Na, Nb) ? 1 : 0;
}

}  // namespace

int zq_gcon_of_te(zq_tedge* te, int* err)
{
    if (!te)
        return -1;
    if (te->gcon != -1)
        return te->gcon;
    int local = 0;
    if (!err)
        err = &local;
    *err = 0;
    zq_tedge* tw = te->twin;
    if (!tw || tw == te) {
        te->gcon = -1;
        return -1;
    }
    int g = compute(te, tw, err);
    te->gcon = tw->gcon = g;
    return g;
}

int zq_pV_from_V_gcon(const double* P, double* uv, zq_surface* surface)
{
    if (!P || !uv || !surface || surface->dim != 3 || !surface->node0 || !surface->noden)
        return 0;
    const double lo[2] = {*surface->node0->u, *surface->node0->v};
    const double hi[2] = {*surface->noden->u, *surface->noden->v};
    double S[3], Su[3], Sv[3];
    zq_snode grid[3] = {};
    zq_set_sp1(&grid[0], &grid[1], &grid[2], S, Su, Sv);
    for (int it = 1; it <= MAX_STEPS; ++it) {
        int r = power_form(surface) ? zq_eval_bipow(uv[0], uv[1], 1, 1, surface, grid)
                                    : zq_eval_srf_1(uv[0], uv[1], surface, S, Su, Sv);
        if (r < 0)
            return 0;
        double N[3], D[3], Q[3], duv[2];
        zq_V_AxB(Su, Sv, N);
        double nn = zq_v_dot(N, N, 3);
        if (nn < ZQ_tol_machsqrt)
            return 0;
        zq_V_AmB(P, S, D, 3);
        zq_V_copy(P, Q, 3);
        zq_V_peq(-zq_v_dot(D, N, 3) / nn, N, Q, 3);
        if (!zq_tanpl_duv(Q, S, Su, Sv, duv))
            return 0;
        zq_V_AmB(Q, S, D, 3);
        for (int i = 0; i < 2; ++i)
            uv[i] = std::clamp(uv[i] + duv[i], lo[i], hi[i]);
        if (zq_v_dot(D, D, 3) <= ZQ_tol_dist2 * 0.0001)
            return 1;
    }
    return 0;
}
