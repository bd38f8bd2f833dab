/*
 * Finds the foot of a point on a surface by iterating on the parameters, and measures how far a
 * given parameter pair is from being one. zq_d_pt_srf_it uses first partials only and steps
 * through the tangent plane, with zq_set_duv applying each step within the limits.
 * zq_pt_nrm_srf_it3 is a Newton iteration with second partials. It and zq_pt_to_srf_error judge a
 * foot by the part of the offset that is not along the normal.
 */
#include "Components/ZQ/src/zq_srf_iter.h"

#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_tangent.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

enum { MAX_PLANE_STEPS = 17, MAX_NEWTON_STEPS = 10 };

bool power_form(const zq_surface* surface)
{
    return surface->stype == ZQ_POWER || surface->stype == ZQ_POWER01;
}

// Point and first partials into the record's node.
bool eval_first(zq_srfdat* rec)
{
    // The caller must have linked rec->node to rec->S, rec->Su and rec->Sv, since the results are
    // read from there.
    double u = rec->uv[0], v = rec->uv[1];
    if (power_form(rec->surface))
        return zq_eval_bipow(u, v, 1, 1, rec->surface, rec->node) >= 0;
    return zq_eval_srf(u, v, 1, 1, rec->surface, rec->node) >= 0;
}

}  // namespace

// Returns the number of steps taken, or 0 on failure. A positive tol stops once the tangent-plane
// step is within it; a negative one goes on while each step is less than half the one before.
int zq_d_pt_srf_it(const double* P, zq_srfdat* rec, double* Q, double tol)
{
    if (!P || !rec || !Q || !rec->surface || rec->surface->dim != 3 || !rec->uv || !rec->node || !rec->S || !rec->Su ||
        !rec->Sv || !rec->N)
        return 0;
    if (tol > 0.0 && tol < ZQ_tol_dist)
        tol = ZQ_tol_dist;
    else if (tol < -ZQ_tol_dist)
        tol = -ZQ_tol_dist;
    // Both limits are squared lengths: a tol of 0.01 gives 1e-4 and 1e-9, the latter a distance of
    // about 3.2e-5.
    double coarse = tol * tol, fine = coarse * 1e-5;
    double bound = 1e10;
    zq_surface* surface = rec->surface;
    double *S = rec->S, *N = rec->N;
    double d2 = 0.0;
    int step = 1;
    for (;; ++step) {
        if (step > MAX_PLANE_STEPS) {
            step = MAX_PLANE_STEPS;
            // Out of steps, the last one is still accepted if it is tiny relative to the size of
            // S.
            if (!(d2 <= ZQ_tol_mach10 * zq_v_len(S, 3)))
                return 0;
            break;
        }
        if (!eval_first(rec))
            return 0;
        double w = 1.0;
        if (power_form(surface)) {
            zq_V_AxB(rec->Su, rec->Sv, N);
            w = zq_v_dot(N, N, 3);
            if (std::fabs(w) < ZQ_tol_mach)
                return 0;
        } else if (zq_eval2_normal(rec->uv[0], rec->uv[1], (zq_ob*)surface, 1, N) < 0) {
            return 0;
        }
        double D[3];
        zq_V_AmB(P, S, D, 3);
        // Q is P dropped onto the tangent plane at S. Dividing by w makes up for the unnormalised
        // N of the power forms; otherwise w stays 1.
        zq_V_AmbB(P, zq_v_dot(D, N, 3) / w, N, Q, 3);
        d2 = zq_v_dist2(Q, S, 3);
        if (d2 <= fine)
            return step;
        double duv[2];
        if (!zq_tanpl_duv(Q, S, rec->Su, rec->Sv, duv))
            return 0;
        zq_set_duv(rec->uv, duv, rec->box, surface);
        if (d2 > coarse)
            continue;
        if (tol > 0.0 || !(d2 < bound))
            break;
        // A quarter of the squared length is half the length, which the next step must beat.
        bound = d2 / 4.0;
    }
    // The parameters moved after the last evaluation, so the point and partials are brought up to
    // date.
    return eval_first(rec) ? step : 0;
}

void zq_set_duv(double* uv, const double* duv, double** box, const zq_surface* surface)
{
    if (!uv || !duv || !surface || !surface->node0 || !surface->noden)
        return;
    uv[0] += duv[0];
    uv[1] += duv[1];
    double u0 = zq_srf_u0(surface), u1 = zq_srf_u1(surface);
    double v0 = zq_srf_v0(surface), v1 = zq_srf_v1(surface);
    // Wrapping has to come before the limits, or a step across the seam would stop at the edge.
    if (surface->formu == 2)
        zq_period_shift(u0, u1, &uv[0]);
    if (surface->formv == 2)
        zq_period_shift(v0, v1, &uv[1]);
    if (box) {
        uv[0] = zq_fn_rlimit(uv[0], box[0][0], box[1][0]);
        uv[1] = zq_fn_rlimit(uv[1], box[0][1], box[1][1]);
    } else {
        uv[0] = zq_fn_rlimit(uv[0], u0 - ZQ_tol_knot, u1 + ZQ_tol_knot);
        uv[1] = zq_fn_rlimit(uv[1], v0 - ZQ_tol_knot, v1 + ZQ_tol_knot);
    }
}

// Minimises half the squared distance from P. Returns 0 for a true foot, 1 for bad input, a failed
// step or a settled point whose offset is not normal, such as one held at a limit, and -1 when the
// steps run out. uv receives every iterate, so it may be changed even on failure.
int zq_pt_nrm_srf_it3(zq_surface* surface, const double* P, const double* uv0, const double* uvmin, const double* uvmax,
                      double* uv, double* S, double* N, double* err)
{
    if (err)
        *err = 0.0;
    if (!surface || surface->dim != 3 || !surface->node0 || !surface->noden || !P || !uv0 || !uv)
        return 1;
    double lo[2] = {zq_srf_u0(surface), zq_srf_v0(surface)};
    double hi[2] = {zq_srf_u1(surface), zq_srf_v1(surface)};
    if (uvmin && uvmax) {
        lo[0] = uvmin[0], lo[1] = uvmin[1];
        hi[0] = uvmax[0], hi[1] = uvmax[1];
    }
    double local_S[3], local_N[3];
    S = S ? S : local_S;
    N = N ? N : local_N;
    double Su[3], Sv[3], Suu[3], Suv[3], Svv[3], Sprev[3], d[3];
    zq_snode grid[6];
    zq_set_sp2(&grid[0], &grid[1], &grid[2], &grid[3], &grid[4], &grid[5], S, Su, Sv, Suu, Suv, Svv);
    double u = uv0[0], v = uv0[1];
    double last = 1.0, previous = 1.0;
    bool settled = false;
    for (int it = 1; it <= MAX_NEWTON_STEPS; ++it) {
        if (zq_eval_srf(u, v, 2, 2, surface, grid) < 0)
            return 1;
        zq_V_AmB(S, P, d, 3);
        // A small move alone does not end the loop: while steps shrink more than fourfold, as from
        // 1e-6 to 1e-9, another one still gains accuracy.
        if (it >= 3 && zq_v_dist2(S, Sprev, 3) <= ZQ_tol_dist2 && 4.0 * last >= previous) {
            settled = true;
            break;
        }
        double a11 = zq_v_dot(Su, Su, 3) + zq_v_dot(Suu, d, 3);
        double a12 = zq_v_dot(Su, Sv, 3) + zq_v_dot(Suv, d, 3);
        double a22 = zq_v_dot(Sv, Sv, 3) + zq_v_dot(Svv, d, 3);
        double gu = zq_v_dot(Su, d, 3), gv = zq_v_dot(Sv, d, 3);
        double x[2];
        double un = u, vn = v;
        if (zq_slv_2x2(x, a11, a12, -gu, a12, a22, -gv)) {
            // Growing steps suggest overshooting, so the next one is halved.
            if (last > previous)
                x[0] /= 2.0, x[1] /= 2.0;
            un = zq_fn_rlimit(u + x[0], lo[0], hi[0]);
            vn = zq_fn_rlimit(v + x[1], lo[1], hi[1]);
        } else if (surface->poleu && a11 != 0.0) {
            un = zq_fn_rlimit(u - gu / a11, lo[0], hi[0]);
        } else if (surface->polev && a22 != 0.0) {
            vn = zq_fn_rlimit(v - gv / a22, lo[1], hi[1]);
        } else {
            return 1;
        }
        zq_V_copy(S, Sprev, 3);
        previous = last;
        last = std::fabs(un - u) + std::fabs(vn - v);
        u = un, v = vn;
        uv[0] = u, uv[1] = v;
    }
    if (!settled)
        return -1;
    zq_V_AxB(Su, Sv, N);
    if (zq_v_len(N, 3) < ZQ_tol_dist)
        zq_eval_srf_0_n(u, v, surface, NULL, N);
    else
        zq_V_norm(N, 3);
    double e[3];
    // The cross product with the unit normal measures the sideways part of d: (3, 0, 4) against
    // (0, 0, 1) gives 3.
    zq_V_AxB(d, N, e);
    double distance = zq_v_len(e, 3);
    if (err)
        *err = distance;
    return zq_v_len1(d, 3) < ZQ_tol_dist || distance < ZQ_tol_dist ? 0 : 1;
}

// This is not the distance to the surface: a P anywhere on the normal line through S gives 0.
// Without a usable normal the full distance to S is returned, and HUGE_VAL when there is no point.
double zq_pt_to_srf_error(const double* P, zq_surface* surface, const double* uv, double* S, double* N)
{
    if (!P || !surface || surface->dim != 3 || !uv)
        return HUGE_VAL;
    double local_S[3], local_N[3];
    S = S ? S : local_S;
    N = N ? N : local_N;
    int status = zq_eval2_0normal(uv[0], uv[1], (zq_ob*)surface, 0, S, N);
    // A failed generic call may not have written the point.
    if (status < 0 && zq_eval_srf_0(uv[0], uv[1], surface, S) < 0)
        return HUGE_VAL;
    double D[3];
    zq_V_AmB(P, S, D, 3);
    if (status != 0)
        return zq_v_len(D, 3);
    double e[3];
    zq_V_AxB(D, N, e);
    return zq_v_len(e, 3);
}
