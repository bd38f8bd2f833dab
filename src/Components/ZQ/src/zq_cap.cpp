/*
 * Covers pieces of a Bezier span with caps, each an axis segment with a radius and a bend measure.
 * The span is copied into a local table, homogeneous when rational, and cut from left to right:
 * each split yields the next piece and leaves the remainder for the following one. Each piece is
 * then turned into plain points and measured against its chord. Failures are reported through a
 * common routine and stop the loop, leaving the caps finished so far in place.
 */
#include "Components/ZQ/src/zq_cap.h"

#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

zq_cap* zq_bld_cap()
{
    return (zq_cap*)zq_al_mem((int)sizeof(zq_cap));
}

void zq_db_cap(zq_cap** cap)
{
    if (cap && *cap)
        zq_dal(cap, (int)sizeof(zq_cap));
}

// Allocates the target when dst is NULL, and the caller then releases it with zq_db_cap. Only the
// first dim coordinates are written.
zq_cap* zq_cap_copy(const zq_cap* src, zq_cap* dst, int dim)
{
    if (!src || dim < 0 || dim > 3)
        return NULL;
    if (!dst && !(dst = zq_bld_cap()))
        return NULL;
    zq_V_copy(src->start, dst->start, dim);
    zq_V_copy(src->axis, dst->axis, dim);
    dst->length = src->length;
    dst->radius = src->radius;
    dst->bend = src->bend;
    return dst;
}

int zq_q_pt_on_cap(const zq_cap* cap, const double* P, double tol, int dim)
{
    double t = zq_v_difdot(P, cap->start, cap->axis, dim);
    double C[3];
    // Clamping picks the nearest point of the axis segment, so the ends are rounded: with length
    // 10, a point projecting to 12 is measured from the point at 10.
    zq_V_aApB(t < 0.0 ? 0.0 : std::fmin(t, cap->length), cap->axis, cap->start, C, dim);
    return zq_q_dist(P, C, cap->radius + tol, dim);
}

namespace {

typedef double zq_cap_poly[ZQ_CAP_MAX_DEG + 1][4];

// De Casteljau at a: R keeps the part after a, L (when given) receives the
// part before.
void split(zq_cap_poly R, int m, int c, double a, zq_cap_poly L)
{
    if (L)
        zq_V_copy(R[0], L[0], c);
    for (int k = 1; k <= m; ++k) {
        // Works in place, so i must ascend: R[i + 1] still holds the previous round's value.
        // Splitting 0, 4, 0 at 0.5 gives 0, 2, 2 for L and leaves 2, 2, 0 in R.
        for (int i = 0; i <= m - k; ++i)
            zq_V_aApbB(1.0 - a, R[i], a, R[i + 1], R[i], c);
        if (L)
            zq_V_copy(R[0], L[k], c);
    }
}

void cap_of(zq_cap_poly B, int m, int dim, zq_cap* cap)
{
    double D[3];
    zq_V_zero(cap->start, 3);
    zq_V_zero(cap->axis, 3);
    zq_V_copy(B[0], cap->start, dim);
    zq_V_AmB(B[m], B[0], D, dim);
    cap->length = zq_v_len(D, dim);
    // A chord this short gives no direction, so the x axis stands in and the division below is
    // avoided.
    if (cap->length < ZQ_tol_mach10) {
        cap->length = cap->radius = cap->bend = 0.0;
        cap->axis[0] = 1.0;
        return;
    }
    zq_V_aA(1.0 / cap->length, D, cap->axis, dim);
    cap->radius = cap->bend = 0.0;
    if (m == 1)
        return;
    // The axis runs through the mean of the control points, not through the chord, which centres
    // the cap on the piece and tends to reduce the radius.
    double C[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i <= m; ++i)
        zq_V_peq(1.0 / (m + 1), B[i], C, dim);
    // The mean moved along the axis onto the plane through B(0).
    zq_V_aApB(-zq_v_difdot(C, B[0], cap->axis, dim), cap->axis, C, cap->start, dim);
    double r2 = zq_v_dist2(B[0], cap->start, dim);
    double low = 0.0, high = cap->length, prev = 0.0, cmin = 1.0;
    bool monotone = true;
    for (int i = 1; i <= m; ++i) {
        double V[3], L[3];
        zq_V_AmB(B[i], cap->start, V, dim);
        double p = zq_v_dot(V, cap->axis, dim);
        // Squared length minus squared projection is the squared distance from the axis.
        r2 = std::fmax(r2, zq_v_len2(V, dim) - p * p);
        if (i < m && (p > high || p < low)) {
            high = std::fmax(high, p);
            low = std::fmin(low, p);
            monotone = false;
        }
        if (p < prev - ZQ_tol_mach10)
            monotone = false;
        zq_V_AmB(B[i], B[i - 1], L, dim);
        double leg2 = zq_v_len2(L, dim);
        // Smallest squared cosine between a leg and the axis: a leg with 3 along and 4 across
        // gives 9/25, hence a bend of 0.64.
        if (monotone && leg2 > 0.0)
            cmin = std::fmin(cmin, (p - prev) * (p - prev) / leg2);
        prev = p;
    }
    cap->radius = std::sqrt(std::fmax(r2, 0.0));
    if (monotone) {
        cap->bend = 1.0 - cmin;
    } else {
        // A value beyond the 0 to 1 range of forward-running pieces marks one that turns back. The
        // axis is stretched to the extreme projections: low -1 and high 6 give length 7 and a
        // start moved back by 1.
        cap->bend = 3.0;
        cap->length = high - low;
        zq_V_peq(low, cap->axis, cap->start, dim);
    }
}

void fail(int code, int* err)
{
    *err = code;
    // err is handed to the call, so the code is stored again afterwards and the caller sees it
    // whatever the call wrote there.
    zq_error(5010, code, 904, 2, err);
    *err = code;
}

}  // namespace

// Expects n + 1 ascending values in params, one more than there are caps. err ends as 1 for a
// failed procedural piece, 2 for a weight too small to divide by, 3 for unsupported data; a NULL
// spline or n < 1 leaves it 0 with no cap written.
void zq_Bez_caps(zq_spline* spline, int n, const double* params, zq_cap* caps, int* err)
{
    *err = 0;
    if (!spline || n < 1)
        return;
    if (zq_q_bs_prc(spline)) {
        for (int k = 0; k < n; ++k)
            if (zq_Bez_caps_prc(spline, params[k], params[k + 1], &caps[k]) != 0) {
                fail(1, err);
                return;
            }
        return;
    }
    int m = spline->m;
    int dim = spline->dim;
    int c = dim + (spline->rat != 0);
    // The work table holds points of at most 4 doubles; a cap 3 coordinates.
    if (m < 1 || m > ZQ_CAP_MAX_DEG || dim < 1 || dim > 3 || !spline->node0 || !spline->noden || !spline->node0->t ||
        !spline->noden->t) {
        fail(3, err);
        return;
    }
    zq_cap_poly R, L;
    zq_cnd* node = spline->node0;
    for (int i = 0; i <= m; ++i, node = node->next) {
        if (!node || !node->Pw) {
            fail(3, err);
            return;
        }
        // Splitting interpolates linearly, which is right for a rational span only on weighted
        // coordinates.
        if (spline->rat > 0)
            zq_V_Pw_to_hom(node->Pw, R[i], dim);
        else
            zq_V_copy(node->Pw, R[i], c);
    }
    double t0 = *spline->node0->t;
    double t1 = *spline->noden->t;
    bool relative = spline->ctype == ZQ_BEZIER01;
    double span = t1 - t0;
    auto rel = [&](double t) { return relative || span == 0.0 ? t : (t - t0) / span; };
    double f = rel(params[0]);
    if (f > 0.0)
        split(R, m, c, f, NULL);
    for (int k = 0; k < n; ++k) {
        // The remainder starts at f, so the cut is rescaled to it: after 0.25, a cut at 0.5 falls
        // at 1/3 of what is left.
        double h = rel(params[k + 1]);
        // At the end of the span the remainder itself is the piece. The division by weights then
        // overwrites it, so only the last parameter should reach 1.
        zq_cap_poly& piece = h < 1.0 ? L : R;
        if (h < 1.0)
            split(R, m, c, f < 1.0 ? (h - f) / (1.0 - f) : 0.0, L);
        if (spline->rat != 0) {
            for (int i = 0; i <= m; ++i) {
                if (piece[i][dim] < ZQ_tol_mach10) {
                    fail(2, err);
                    return;
                }
                zq_V_Pw_to_real(piece[i], piece[i], dim);
            }
        }
        cap_of(piece, m, dim, &caps[k]);
        f = h;
    }
}
