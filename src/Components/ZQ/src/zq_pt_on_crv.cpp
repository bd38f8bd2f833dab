/*
 * Finds the parameter at which a point lies on a spline. The spline is walked span by span; spans
 * whose control point box is too far away are skipped, and the others are turned into Bezier
 * pieces and tested by degree: a chord ratio for lines, an implicit equation for conics, and
 * polynomial root finding for the rest. The closed-form tests fall back on the root finder when
 * their geometry is degenerate. Most candidates are confirmed by evaluating the curve, while the
 * conic test decides from its equation alone.
 */
#include "Components/ZQ/src/zq_pt_on_crv.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_vec.h"

#include <climits>
#include <cmath>

namespace {

// Doubles on the stack before scratch goes to the memory hook.
enum { LOCAL_DOUBLES = 64 };

// Scratch of need doubles: the local array when it fits, else the hook's.
struct scratch {
    double* p;
    int n;
    bool heap;
    // The size comes as long long so that callers' sums do not overflow before the limit is
    // checked. A p of NULL means no memory, and callers must test it.
    scratch(double* local, int local_n, long long need) : p(local), n((int)need), heap(need > local_n)
    {
        if (need > INT_MAX / (int)sizeof(double))
            p = NULL, n = 0, heap = false;
        else if (heap)
            p = zq_al_dbl(n);
    }
    ~scratch()
    {
        if (heap)
            zq_dal_dbl(&p, n);
    }
};

// Cartesian coordinates and weight of a stored control point.
void plain_point(const zq_spline* bs, const double* Pw, double* X, double* w)
{
    *w = bs->rat ? Pw[bs->dim] : 1.0;
    // Negative rat means coordinates stored multiplied by the weight. A zero weight cannot be
    // divided out, so the stored values are then taken as they are.
    if (bs->rat < 0 && *w != 0.0)
        zq_V_Pw_to_real(Pw, X, bs->dim);
    else
        zq_V_copy(Pw, X, bs->dim);
}

// The control point k steps after node, NULL past the list.
double* span_point(zq_cnd* node, int k)
{
    for (int i = 0; i < k && node; ++i)
        node = node->next;
    return node ? node->Pw : NULL;
}

// Whether P is within tol2 of the box of the span's control points, taken
// in Cartesian coordinates; a span it cannot box is never pruned.
bool near_span_box(const zq_spline* bs, zq_cnd* node, const double* P, double tol2)
{
    int dim = bs->dim;
    double d2 = 0.0;
    for (int i = 0; i < dim; ++i) {
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (int k = 0; k <= bs->m; ++k) {
            double* Pw = span_point(node, k);
            // An incomplete span cannot be bounded, so it is kept for the full test.
            if (!Pw)
                return true;
            double x = Pw[i];
            if (bs->rat < 0) {
                // The curve stays within the box of its control points only while the weights are
                // positive, so any other weight rules out pruning.
                if (!(Pw[dim] > 0.0))
                    return true;
                x /= Pw[dim];
            }
            lo = x < lo ? x : lo;
            hi = x > hi ? x : hi;
        }
        // Distance outside the box along one axis, 0 when inside: with bounds 1 and 3, a
        // coordinate of 5 gives 2 and adds 4 to the squared sum.
        double d = P[i] < lo ? lo - P[i] : P[i] > hi ? P[i] - hi : 0.0;
        d2 += d * d;
    }
    return d2 <= tol2;
}

// Whether the spline's point at t lies within tol2 of P; X has dim doubles.
bool point_within(zq_spline* bs, double t, const double* P, double tol2, double* X)
{
    return zq_eval_bs_0(t, (zq_ob*)bs, X) >= 0 && zq_v_dist2(X, P, bs->dim) <= tol2;
}

double snap(double t, double t0, double t1)
{
    // Puts a parameter within the knot tolerance of an end exactly on it, so callers can compare
    // ends for equality.
    if (std::fabs(t - t0) <= ZQ_tol_knot)
        return t0;
    if (std::fabs(t - t1) <= ZQ_tol_knot)
        return t1;
    return t;
}

// One span of bs (the Bezier piece of it) tested against P.
int pt_on_span(zq_spline* bez, const double* P, double* t, double tol, double* X)
{
    double tol2 = tol * tol;
    // The end of the span is tested on its own because the root finder leaves out both ends. The
    // start is the end of the span before, or the spline's start, which zq_pt_on_bs tests.
    if (zq_set_pt_soe_bs(bez, 1, X) == 0 && zq_v_dist2(X, P, bez->dim) <= tol2) {
        *t = *bez->noden->t;
        return 1;
    }
    zq_mmbox* box = zq_box((zq_ob*)bez);
    if (box && !zq_box_pt_eps2(box, P, tol2, bez->dim))
        return 0;
    int status = 0;
    if (bez->m == 2)
        return zq_pt_on_conic(bez, NULL, P, t, tol, &status);
    if (bez->m == 1)
        return zq_pt_on_line(bez, P, t, tol);
    return zq_pt_on_Bez(bez, P, t, tol2);
}

}  // namespace

int zq_pt_on_bs(zq_spline* spline, const double* P, double* t, double tol, int* status)
{
    if (status)
        *status = 0;
    if (!spline || !P || !t || spline->dim < 1 || !spline->node0 || !spline->noden)
        return 0;
    // A negative tolerance would become positive when squared, so it is raised to 0 first.
    tol = tol > 0.0 ? tol : 0.0;
    double tol2 = tol * tol;
    zq_mmbox* box = zq_box((zq_ob*)spline);
    if (box && !zq_box_pt_eps2(box, P, tol2, spline->dim))
        return 0;
    double local[LOCAL_DOUBLES];
    scratch X(local, LOCAL_DOUBLES, spline->dim);
    if (!X.p)
        return 0;
    // The walk moves the spline's current node to choose the span to extract; the saved one is put
    // back at the end, and the earlier returns come before any change.
    zq_cnd* entry = spline->node;
    int found = 0;
    if (zq_set_pt_soe_bs(spline, 0, X.p) == 0 && zq_v_dist2(X.p, P, spline->dim) <= tol2) {
        *t = zq_bs_start(spline);
        found = 1;
    }
    for (zq_cnd* node = spline->node0; !found && node && node != spline->noden; node = node->next) {
        // Repeated knots make empty intervals: knots 0, 0, 1, 1 leave only the one from 0 to 1.
        if (!node->t || !node->next || !node->next->t || !(*node->t < *node->next->t))
            continue;
        if (!near_span_box(spline, node, P, tol2))
            continue;
        spline->node = node;
        zq_spline* bez = zq_bs_sp_to_Bez(spline, NULL);
        if (!bez)
            continue;
        found = pt_on_span(bez, P, t, tol, X.p);
        // The piece is borrowed from the pool for one pass; the parameter has already been copied
        // out.
        zq_Bez_ret(&bez);
    }
    spline->node = entry;
    return found;
}

int zq_pt_on_line(zq_spline* span, const double* P, double* t, double tol)
{
    if (!span || !P || !t || !span->node || !span->node->t || !span->node->next || !span->node->next->t)
        return 0;
    zq_cnd* node = span->node;
    double t0 = *node->t, t1 = *node->next->t;
    *t = t0;
    double* Pw0 = node->Pw;
    double* Pw1 = span_point(node, span->m);
    if (!Pw0 || !Pw1)
        return 0;
    double local[LOCAL_DOUBLES];
    scratch work(local, LOCAL_DOUBLES, 3LL * span->dim);
    if (!work.p)
        return 0;
    double *P0 = work.p, *P1 = P0 + span->dim, *X = P1 + span->dim;
    double w0, w1;
    plain_point(span, Pw0, P0, &w0);
    plain_point(span, Pw1, P1, &w1);
    double len2 = zq_v_dist2(P1, P0, span->dim);
    // Distance from the start as a fraction of the chord: ends (0, 0) and (4, 0) with P at (1, 0)
    // give 0.25. The sign is lost, so a point behind the start also gets a positive fraction, and
    // the evaluation at the end must reject it.
    double c = len2 > 0.0 ? std::sqrt(zq_v_dist2(P, P0, span->dim) / len2) : 0.0;
    // The fraction of the chord is not the parameter's fraction when the
    // end weights differ, however the weights are stored.
    if (span->rat != 0 && c * w0 + (1.0 - c) * w1 != 0.0)
        c = c * w0 / (c * w0 + (1.0 - c) * w1);
    c = zq_fn_rlimit(c, 0.0, 1.0);
    *t = t0 + c * (t1 - t0);
    return point_within(span, *t, P, tol * tol, X);
}

int zq_pt_on_conic(zq_spline* span, zq_sp_pro* pro, const double* P, double* t, double tol, int* status)
{
    if (status)
        *status = 0;
    if (!span || span->m != 2) {
        if (status)
            *status = 1;
        return 0;
    }
    if (!P || !t)
        return 0;
    zq_sp_pro local;
    if (!pro)
        pro = &local;
    // A caller's record is reused while it describes this spline and node, and refreshed
    // otherwise. The local one is tested first, so its unset fields are not read.
    if (pro == &local || pro->spline != span || pro->span_node != span->node)
        zq_q_sp_pro(span, pro);
    if (pro->kind == 0)
        return zq_pt_on_Bez(span, P, t, tol * tol);
    if (pro->kind == ZQ_LINE)
        return zq_pt_on_line(span, P, t, tol);
    double det = pro->det;
    // The sides from the middle control point are almost parallel, so the divisions by det below
    // would be unreliable.
    if (pro->aa * pro->bb * ZQ_tol_machsqrt > std::fabs(det) || std::fabs(det) < ZQ_tol_mach10)
        return zq_pt_on_Bez(span, P, t, tol * tol);
    // Zeroed in all three places so that the three-term products below also work for a plane
    // curve.
    double D[3] = {0.0, 0.0, 0.0};
    zq_V_AmB(P, pro->P1, D, pro->dim);
    if (pro->dim == 3 && std::fabs(zq_v_dot(D, pro->N, 3)) > tol)
        return 0;
    // Solves for P as a combination of the two sides, giving its barycentric coordinates in the
    // control triangle; P at P1 makes D zero and gives 0, 0, 1.
    double Da = zq_v_dot(D, pro->a, 3), Db = zq_v_dot(D, pro->b, 3);
    double bary[3];
    bary[0] = (pro->ab * Db - pro->bb * Da) / det;
    bary[1] = (pro->ab * Da - pro->aa * Db) / det;
    bary[2] = 1.0 - bary[0] - bary[1];
    for (double& x : bary) {
        // A tiny negative value is rounding on an edge of the triangle and becomes 0, which also
        // keeps the square roots below valid; a larger one means P is outside the triangle that
        // contains the arc.
        if (x < 0.0 && x > -ZQ_tol_mach10)
            x = 0.0;
        if (x < 0.0)
            return 0;
    }
    double alpha = bary[0], beta = bary[1], gamma = bary[2];
    // Implicit equation of the conic. With unit weights the arc's midpoint has coordinates 0.25,
    // 0.25, 0.5, which satisfy it for G = 0.25.
    if (!(std::fabs(alpha * beta - gamma * gamma * pro->G) <= tol))
        return 0;
    double A = std::sqrt(beta * pro->w0), B = std::sqrt(alpha * pro->w2);
    double s;
    // The ratio A to B equals s to 1 - s. With unit weights, alpha 0.5625 and beta 0.0625 give A
    // 0.25, B 0.75 and s 0.25. A zero coordinate is an end of the arc and is answered without
    // dividing.
    if (alpha >= 0.5)
        s = beta == 0.0 ? 0.0 : A / (A + B);
    else
        s = alpha == 0.0 ? 1.0 : 1.0 - B / (A + B);
    *t = snap(pro->t0 + (pro->t1 - pro->t0) * s, pro->t0, pro->t1);
    return 1;
}

int zq_pt_on_Bez(zq_spline* bez, const double* P, double* t, double tol2)
{
    if (!bez || !P || !t || bez->m < 1 || !bez->node || !bez->node->t || !bez->node->next || !bez->node->next->t)
        return 0;
    int dim = bez->dim, n = bez->m;
    zq_cnd* node = bez->node;
    double t0 = *node->t, t1 = *node->next->t;
    double local[LOCAL_DOUBLES];
    // Coefficients, zeros, the chord, a point and an evaluation.
    scratch work(local, LOCAL_DOUBLES, 2LL * n + 3 + 3LL * dim);
    if (!work.p)
        return 0;
    double *coef = work.p, *zeros = coef + n + 1, *d = zeros + n + 2, *X = d + dim, *E = X + dim;
    double w;
    double* Pn = span_point(node, n);
    if (!node->Pw || !Pn)
        return 0;
    plain_point(bez, node->Pw, X, &w);
    plain_point(bez, Pn, E, &w);
    zq_V_AmB(E, X, d, dim);
    zq_cnd* k = node;
    for (int i = 0; i <= n; ++i, k = k->next) {
        if (!k || !k->Pw)
            return 0;
        plain_point(bez, k->Pw, X, &w);
        // These are the Bezier coefficients of (P - C(t)) . d times the weight function. They
        // vanish together where the curve crosses the plane through P normal to the chord, so a
        // point on the curve must be at one of the zeros.
        coef[i] = zq_v_difdot(P, X, d, dim) * w;
    }
    int count = zq_Bez_zero(coef, n, t0, 0, t1, 0, zeros);
    for (int i = 0; i < count; ++i) {
        *t = zeros[i];
        // A crossing of the plane can still be far from P, so each zero is checked; X is free for
        // reuse because the coefficients are complete.
        if (point_within(bez, *t, P, tol2, X))
            return 1;
    }
    return 0;
}

double zq_Bez_zero_fn(double x, void* data)
{
    zq_Bez_fn_data* f = (zq_Bez_fn_data*)data;
    double* p = f->work;
    // The reduction overwrites its input, so it runs on the work copy, which needs n + 1 places.
    zq_V_copy(f->coef, p, f->n + 1);
    double h = f->b - f->a;
    double l = (f->b - x) / h, r = (x - f->a) / h;
    // De Casteljau's scheme: each round blends neighbours until one value is left. Coefficients -1
    // and 1 on [0, 1] at x 0.25 give 0.75 * -1 + 0.25 * 1 = -0.5.
    for (int k = f->n; k > 0; --k)
        for (int i = 0; i < k; ++i)
            p[i] = l * p[i] + r * p[i + 1];
    return p[0];
}

int zq_Bez_zero(const double* coef, int n, double a, int take_a, double b, int take_b, double* zeros)
{
    if (!coef || !zeros || n < 0 || !(a < b))
        return -1;
    // The rows one after another (row k holds n + 1 - k differences), two
    // zero lists of n + 2 taking turns, and n + 1 doubles for evaluations.
    long long nrow = (long long)(n + 1) * (n + 2) / 2;
    double local[LOCAL_DOUBLES];
    scratch work(local, LOCAL_DOUBLES, nrow + 2LL * (n + 2) + (n + 1));
    if (!work.p)
        return -1;
    double* row = work.p;
    double* found = row + nrow;
    double* next = found + n + 2;
    zq_Bez_fn_data f{NULL, 0, a, b, next + n + 2};
    zq_V_copy(coef, row, n + 1);
    double* prev = row;
    // Row k holds the k-th differences, which are the Bezier coefficients of the k-th derivative
    // up to a constant factor that does not move its zeros. For n = 3 the rows have 4, 3, 2 and 1
    // entries and start at 0, 4, 7 and 9.
    for (int k = 1; k <= n; ++k) {
        double* cur = prev + (n + 2 - k);
        for (int i = 0; i <= n - k; ++i)
            cur[i] = prev[i + 1] - prev[i];
        prev = cur;
    }
    int nfound = 0;
    double tol = ZQ_tol_mach10;
    // Works up from the linear row to the function itself. Between neighbouring zeros of its
    // derivative a function is monotonic, so each interval hides at most one zero and the bracket
    // given to zq_zeroin has a single sign change.
    for (int k = n; k >= 1; --k) {
        // Row k - 1 starts after rows 0 .. k - 2.
        double* r = row;
        for (int j = 0; j < k - 1; ++j)
            r += n + 1 - j;
        f.coef = r;
        f.n = n + 1 - k;
        double x0 = a;
        int s0 = zq_sign_tol(r[0], tol);
        int nnext = 0;
        for (int i = 0; i <= nfound; ++i) {
            double x = i < nfound ? found[i] : b;
            int s = zq_sign_tol(zq_Bez_zero_fn(x, &f), tol);
            // A zero lying on a break is taken here, which catches double zeros without a sign
            // change: coefficients 1, -1, 1 on [0, 1] have a derivative zero at 0.5, where the
            // function touches 0. The next interval then starts with sign 0 and does not report it
            // again.
            if (x < b && s0 != 0 && s == 0)
                next[nnext++] = x;
            else if (s0 != 0 && s != 0 && s0 != s)
                next[nnext++] = zq_zeroin(x0, x, 0.0, zq_Bez_zero_fn, &f);
            x0 = x;
            s0 = s;
        }
        double* swap = found;
        found = next;
        next = swap;
        nfound = nnext;
    }
    int count = 0;
    // At the ends a Bezier function equals its first and last coefficients, so no evaluation is
    // needed. Adding a first and b last keeps the zeros ascending, and zeros must have room for n
    // + 2.
    if (take_a && zq_sign_tol(row[0], tol) == 0)
        zeros[count++] = a;
    for (int i = 0; i < nfound; ++i)
        zeros[count++] = found[i];
    if (take_b && zq_sign_tol(row[n], tol) == 0)
        zeros[count++] = b;
    return count;
}
