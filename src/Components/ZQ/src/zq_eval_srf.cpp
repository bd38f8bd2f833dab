/*
 * Evaluates points, partial derivatives and unit normals of spline and power-basis surfaces. The
 * domain-wide entries shift periodic parameters and search for the span, then pass a pointer table
 * to zq_eval_bisp, whose kernel reads the span at s->node without searching. The kernel loads
 * knots and control points into a work area, runs de Boor and difference steps, divides by the
 * weight when rational and copies out the partials. Table order is v order j outside, u order i
 * inside, with i + j at most max(du, dv): du = dv = 2 gives S, Su, Suu, Sv, Suv, Svv.
 */
#include "Components/ZQ/src/zq_eval_srf.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_prc.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_vec.h"

#include <alloca.h>
#include <cmath>
#include <cstring>

namespace {

constexpr int SLOT = 4;  // doubles per point slot
// Surface types of planar patches.
constexpr int STYPE_PLANE = 1;
constexpr int STYPE_PLNQUAD = 21;
// One local work area serves every patch up to this degree and order.
constexpr int N_FLOOR = 6;
// Work areas of more bytes than this come from the scratch hook, which bounds the stack one
// evaluation can take.
constexpr size_t STACK_LIMIT = 65536;
// The full triangle of ZQ_SRF_MAX_ORDER.
constexpr int TABLE_MAX = (ZQ_SRF_MAX_ORDER + 1) * (ZQ_SRF_MAX_ORDER + 2) / 2;

inline int imin(int a, int b)
{
    return a < b ? a : b;
}
inline int imax(int a, int b)
{
    return a > b ? a : b;
}

// Orders at or beyond ZQ_BINOM_ROWS must go to the function, since they would index past the
// table.
double binom(int n, int k)
{
    return n < ZQ_BINOM_ROWS ? ZQ_binom[n][k] : zq_binom(n, k);
}

// With both orders bounded here and i + j at most max(du, dv), a table of TABLE_MAX pointers holds
// each partial that can be asked for.
bool orders_ok(int du, int dv)
{
    return du >= 0 && dv >= 0 && du <= ZQ_SRF_MAX_ORDER && dv <= ZQ_SRF_MAX_ORDER;
}

// Sets up a work area for the surface and orders, runs run(work) and
// releases what the scratch hook gave; -1 when the sizes are not served.
template <class Run>
int with_work(int du, int dv, const zq_surface* s, Run&& run)
{
    if (!orders_ok(du, dv) || s->mu < 1 || s->mv < 1 || s->mu > ZQ_SRF_MAX_ORDER || s->mv > ZQ_SRF_MAX_ORDER ||
        s->dim < 1 || zq_srf_ncoord(s) > SLOT)
        return -1;
    // The same n sizes rows and columns in both directions, because the slots hold control points
    // first (up to the degrees) and partials later (up to the orders).
    const int n = imax(imax(s->mu, s->mv), imax(du, dv));
    zq_patch_work work;
    work.n = n;
    if (n <= N_FLOOR) {  // the usual case, no allocation
        double knots[4 * (N_FLOOR + 1)];
        double slots[(N_FLOOR + 1) * (N_FLOOR + 1) * SLOT];
        double* rows[N_FLOOR + 1];
        double* table[(N_FLOOR + 1) * (N_FLOOR + 2) / 2];
        work.uknots = knots;
        work.vknots = knots + 2 * (N_FLOOR + 1);
        // Rows are packed with a stride of n + 1 slots, not N_FLOOR + 1, so slots must be reached
        // through rows and not by fixed offsets.
        for (int i = 0; i <= n; ++i)
            rows[i] = slots + (size_t)i * (n + 1) * SLOT;
        work.rows = rows;
        work.table = table;
        return run(&work);
    }
    const size_t n1 = (size_t)n + 1;
    // One block holds the knots, slots, row pointers and table, doubles first so that each part
    // stays aligned. With 8-byte pointers, n = 7 takes 256 + 2048 + 64 + 288 = 2656 bytes.
    const size_t bytes = 4 * n1 * sizeof(double) + n1 * n1 * SLOT * sizeof(double) + n1 * sizeof(double*) +
                         n1 * (n1 + 1) / 2 * sizeof(double*);
    zq_alloca_link* chain = NULL;
    // The alloca has to happen in this frame: its memory must last until run has returned. chain
    // stays NULL on that path, so the release below is skipped.
    char* block = bytes <= STACK_LIMIT ? (char*)alloca(bytes) : (char*)zq_alloca(&chain, (int)bytes);
    if (!block)
        return -1;
    double* knots = (double*)block;
    double* slots = knots + 4 * n1;
    work.uknots = knots;
    work.vknots = knots + 2 * n1;
    work.rows = (double**)(slots + n1 * n1 * SLOT);
    work.table = work.rows + n1;
    for (size_t i = 0; i < n1; ++i)
        work.rows[i] = slots + i * n1 * SLOT;
    int result = run(&work);
    if (chain)
        zq_alloca_end(&chain);
    return result;
}

// Points table[k] at the grid's nodes in table order; missing nodes give
// NULL entries.
void grid_table(zq_snode* grid, int du, int dv, double** table)
{
    // This loop, output and the scaling loops must walk (i, j) identically, as table entries carry
    // no orders of their own. For du = 1, dv = 2 the order is S, Su, Sv, Suv, Svv.
    const int M = imax(du, dv);
    int k = 0;
    for (int j = 0; j <= dv; ++j) {
        zq_snode* p = grid;
        for (int i = 0; i <= imin(du, M - j); ++i) {
            table[k++] = p ? p->Pw : NULL;
            if (p)
                p = p->unext;
        }
        if (grid)
            grid = grid->vnext;
    }
}

// The local knots K[1 - m .. m] of the current span in one direction,
// forward from the span node or mirrored. next/prev step along the
// direction, knot reads the direction's knot.
template <class Next, class Prev, class Knot>
bool load_knots(zq_snode* node, int m, bool forward, double* K, Next next, Prev prev, Knot knot)
{
    zq_snode* p = node;
    for (int k = 1; k < m; ++k)
        if (!(p = prev(p)))
            return false;
    // Starts m - 1 nodes before the span and reads 2m knots. For m = 2, knots 0, 1, 2, 3 and the
    // span from 1 to 2, forward gives K[-1 .. 2] = 0, 1, 2, 3 and mirrored gives 3, 2, 1, 0.
    // Either way K[0] and K[1] bound the span.
    for (int k = 0; k < 2 * m; ++k, p = next(p)) {
        if (!p || !knot(p))
            return false;
        int offset = k + 1 - m;
        K[forward ? offset : 1 - offset] = *knot(p);
    }
    return true;
}

// The first index is the u position or order and the second the v one. Steps in v are therefore
// SLOT doubles apart, while steps in u change row.
inline double* slot(double** rows, int i, int j)
{
    return rows[i] + SLOT * j;
}

// Loads knots and control points of the current span; false when the span
// is not there.
bool load_patch(const zq_surface* s, double u, double v, zq_patch_work* w, double* KU, double* KV)
{
    zq_snode* node = s->node;
    if (!node || !node->u || !node->v || !node->unext || !node->unext->u || !node->vnext || !node->vnext->v)
        return false;
    const int mu = s->mu, mv = s->mv, dim = s->dim;
    const double ua = *node->u, ub = *node->unext->u, va = *node->v, vb = *node->vnext->v;
    // Each direction is mirrored on its own when the parameter is in the upper half of its span.
    // K[1] is then the span end farther away, so the derivative steps, which divide by K[i] minus
    // the parameter, have a divisor of at least half the span.
    const bool fu = u - ua < ub - u, fv = v - va < vb - v;
    if (!load_knots(
            node, mu, fu, KU, [](zq_snode* p) { return p->unext; }, [](zq_snode* p) { return p->uprev; },
            [](zq_snode* p) { return p->u; }))
        return false;
    if (!load_knots(
            node, mv, fv, KV, [](zq_snode* p) { return p->vnext; }, [](zq_snode* p) { return p->vprev; },
            [](zq_snode* p) { return p->v; }))
        return false;
    const bool rational = s->ratu != 0 || s->ratv != 0;
    // A value of -1 in either direction means the stored coordinates are used as they stand,
    // weight included. Multiplying them by the weight here would apply it twice.
    const bool homogenise = rational && s->ratu != -1 && s->ratv != -1;
    const int c = dim + rational;
    zq_snode* row = node;
    for (int j = 0; j <= mv; ++j, row = row->vnext) {
        if (!row)
            return false;
        zq_snode* p = row;
        for (int i = 0; i <= mu; ++i, p = p->unext) {
            if (!p || !p->Pw)
                return false;
            // Control points have to be mirrored together with the knots: with mu = 3 and fu
            // false, the point at offset 0 goes to row 3. Changing one without the other would
            // pair points with the wrong knots.
            double* q = slot(w->rows, fu ? i : mu - i, fv ? j : mv - j);
            if (homogenise) {
                double wt = p->Pw[dim];
                for (int x = 0; x < dim; ++x)
                    q[x] = p->Pw[x] * wt;
                q[dim] = wt;
            } else {
                for (int x = 0; x < c; ++x)
                    q[x] = p->Pw[x];
            }
        }
    }
    return true;
}

// q0 = (1 - a) q0 + a q1 over W (or c) doubles.
template <int W>
inline void blend(double* q0, const double* q1, double a, int c)
{
    // With W above 0 the loop length is a compile-time constant; W = 0 takes it from c at run
    // time.
    const int width = W > 0 ? W : c;
    const double b = 1.0 - a;
    for (int x = 0; x < width; ++x)
        q0[x] = b * q0[x] + a * q1[x];
}

// One difference step, in place. p is the slot one order lower and must still hold its value from
// the previous level, which is why the callers run from the highest order down.
template <int W>
inline void diff(double* q, const double* p, double f, int c)
{
    const int width = W > 0 ? W : c;
    for (int x = 0; x < width; ++x)
        q[x] = f * (q[x] - p[x]);
}

// De Boor in both directions, then the differences that turn slots into
// partial derivatives.
template <int W>
void patch(double** R, const double* KU, const double* KV, int mu, int mv, int du, int dv, double u, double v, int c)
{
    // Knots closer than this count as equal. The blend then keeps the upper slot (alpha = 1) and
    // the difference gives 0, so neither divides by a vanishing knot distance.
    const double tol = ZQ_tol_knot2;
    const int M = imax(du, dv);
    // Row k takes part in mu - k blends, so it ends as the blossom with the far knots KU[1 .. k]
    // and u for the remaining arguments. Row 0 is the point in u, and rows 1 to iu are what the
    // differences below need.
    for (int r = 1; r <= mu; ++r)
        for (int k = 0; k <= mu - r; ++k) {
            double a = KU[k + r - mu], d = KU[k + 1] - a;
            double alpha = std::fabs(d) < tol ? 1.0 : (u - a) / d;
            for (int j = 0; j <= mv; ++j)
                blend<W>(slot(R, k, j), slot(R, k + 1, j), alpha, c);
        }
    const int iu = imin(mu, du);
    for (int r = 1; r <= mv; ++r)
        for (int k = 0; k <= mv - r; ++k) {
            double a = KV[k + r - mv], d = KV[k + 1] - a;
            double alpha = std::fabs(d) < tol ? 1.0 : (v - a) / d;
            // The u pass has already run, so rows above iu no longer matter and are left out of
            // the v pass.
            for (int i = 0; i <= iu; ++i)
                blend<W>(slot(R, i, k), slot(R, i, k + 1), alpha, c);
        }
    // Example with mu = 1, knots 0 and 2, points 10 and 20, u = 0.5: the blend gives 12.5 and the
    // difference (20 - 12.5) * 1 / 1.5 = 5, the slope. At u = 1.5 the mirrored data give 17.5 and
    // (10 - 17.5) / -1.5 = 5, so mirroring needs no sign change.
    for (int k = 1; k <= iu; ++k)
        for (int i = iu; i >= k; --i) {
            double d = KU[i - k + 1] - u;
            double f = std::fabs(d) < tol ? 0.0 : (mu + 1 - k) / d;
            for (int j = 0; j <= imin(mv, M - i); ++j)
                diff<W>(slot(R, i, j), slot(R, i - 1, j), f, c);
        }
    // Orders above the degree vanish for the polynomial, but their slots may hold leftovers and
    // must be cleared. A rational surface still has such partials, and divide builds them from
    // these zeros and the lower orders.
    for (int i = mu + 1; i <= du; ++i)
        for (int j = 0; j <= imin(dv, M - i); ++j)
            std::memset(slot(R, i, j), 0, SLOT * sizeof(double));
    const int jv = imin(mv, dv);
    for (int k = 1; k <= jv; ++k)
        for (int j = jv; j >= k; --j) {
            double d = KV[j - k + 1] - v;
            double f = std::fabs(d) < tol ? 0.0 : (mv + 1 - k) / d;
            for (int i = 0; i <= imin(iu, M - j); ++i)
                diff<W>(slot(R, i, j), slot(R, i, j - 1), f, c);
        }
    for (int j = mv + 1; j <= dv; ++j)
        for (int i = 0; i <= imin(du, M - j); ++i)
            std::memset(slot(R, i, j), 0, SLOT * sizeof(double));
}

// Divides homogeneous partials through by the weight (Leibniz rule), every
// produced partial in table order so that lower ones are ready.
void divide(double** R, int du, int dv, int dim)
{
    const int M = imax(du, dv);
    // The weight partials sit in coordinate dim, which the loops below leave untouched, so they
    // stay homogeneous while the other coordinates become Cartesian.
    const double w0 = slot(R, 0, 0)[dim];
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= imin(du, M - j); ++i) {
            double* s = slot(R, i, j);
            for (int a = 0; a <= i; ++a)
                for (int b = 0; b <= j; ++b) {
                    if (a == 0 && b == 0)
                        continue;
                    // Takes away the terms of (w S) differentiated that involve a derivative of w.
                    // In one direction, with A = 6, w = 2, A' = 5, w' = 1: S = 3, then S' = (5 - 1
                    // * 3) / 2 = 1.
                    double f = binom(i, a) * binom(j, b) * slot(R, a, b)[dim];
                    const double* t = slot(R, i - a, j - b);
                    for (int x = 0; x < dim; ++x)
                        s[x] -= f * t[x];
                }
            for (int x = 0; x < dim; ++x)
                s[x] /= w0;
        }
}

// Copies dim coordinates per partial, without the weight. k advances over NULL entries too, which
// keeps the table in step with the orders.
void output(double** R, int du, int dv, int dim, double** table)
{
    const int M = imax(du, dv);
    int k = 0;
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= imin(du, M - j); ++i, ++k)
            if (table[k])
                std::memcpy(table[k], slot(R, i, j), dim * sizeof(double));
}

// Periodic shift and span search: the inside flag.
int locate(double* u, double* v, zq_surface* s)
{
    // The shift writes through u and v and must come before the search. Callers then evaluate at
    // the shifted values, as the kernel would otherwise extrapolate the span's polynomial far
    // outside it.
    if (s->formu >= 1)
        zq_period_shift(zq_srf_u0(s), zq_srf_u1(s), u);
    if (s->formv >= 1)
        zq_period_shift(zq_srf_v0(s), zq_srf_v1(s), v);
    return zq_find_snode(*u, *v, s);
}

// The entries test this before they ask for the domain's ends or search it.
bool has_domain(const zq_surface* s)
{
    return s->node0 && s->noden && s->node0->u && s->node0->v && s->noden->u && s->noden->v;
}

}  // namespace

// Evaluates the polynomial piece at s->node, even when (u, v) lies outside that span. Procedural
// surfaces go to their own evaluator, and any failure of it becomes -1. The work area must have n
// no less than both degrees and both orders.
int zq_eval_bisp_core(double u, double v, int du, int dv, zq_surface* s, double** table, zq_patch_work* w)
{
    if (!s || !table || !w || !orders_ok(du, dv))
        return -1;
    if (zq_q_srf_prc(s))
        return zq_eval_srf_prc(u, v, du, dv, s, table) == 0 ? 0 : -1;
    const int mu = s->mu, mv = s->mv, dim = s->dim;
    const bool rational = s->ratu != 0 || s->ratv != 0;
    const int c = dim + rational;
    if (dim < 1 || c > SLOT || mu < 1 || mv < 1 || imax(imax(mu, mv), imax(du, dv)) > w->n)
        return -1;
    // Centres the arrays so that the indices 1 - m to m are valid for any m up to n: they land on
    // n + 1 - m to n + m, inside the 2(n + 1) doubles reserved.
    double* KU = w->uknots + w->n;
    double* KV = w->vknots + w->n;
    if (!load_patch(s, u, v, w, KU, KV))
        return -1;
    // Width 3 is a plain 3D or rational 2D surface and width 4 a rational 3D one; other widths
    // take the run-time loop.
    switch (c) {
    case 3:
        patch<3>(w->rows, KU, KV, mu, mv, du, dv, u, v, c);
        break;
    case 4:
        patch<4>(w->rows, KU, KV, mu, mv, du, dv, u, v, c);
        break;
    default:
        patch<0>(w->rows, KU, KV, mu, mv, du, dv, u, v, c);
        break;
    }
    if (rational)
        divide(w->rows, du, dv, dim);
    output(w->rows, du, dv, dim, table);
    return 0;
}

// Neither shifts nor searches, so s->node must already be the wanted span. table needs an entry,
// possibly NULL, for each partial in table order.
int zq_eval_bisp(double u, double v, int du, int dv, zq_surface* s, double** table)
{
    if (!s || !table)
        return -1;
    return with_work(du, dv, s, [&](zq_patch_work* w) { return zq_eval_bisp_core(u, v, du, dv, s, table, w); });
}

int zq_eval_spsp(double u, double v, int du, int dv, zq_surface* s, zq_snode* grid)
{
    if (!s || !grid)
        return -1;
    return with_work(du, dv, s, [&](zq_patch_work* w) {
        grid_table(grid, du, dv, w->table);
        return zq_eval_bisp_core(u, v, du, dv, s, w->table, w);
    });
}

// Returns the search's inside flag, or -1 on failure. Without a surface or domain it returns 0 and
// writes nothing to the grid.
int zq_eval_srf(double u, double v, int du, int dv, zq_surface* s, zq_snode* grid)
{
    if (!s || !has_domain(s))
        return 0;
    if (!orders_ok(du, dv) || !grid)
        return -1;
    double* table[TABLE_MAX];
    grid_table(grid, du, dv, table);
    const int inside = locate(&u, &v, s);
    return zq_eval_bisp(u, v, du, dv, s, table) == 0 ? inside : -1;
}

int zq_eval_srf_0(double u, double v, zq_surface* s, double* point)
{
    if (!s || !has_domain(s))
        return 0;
    // A planar patch needs no periodic shift or span search: its four corners give the point
    // directly.
    if (zq_q_pln(s))
        return zq_eval_pln(u, v, s, point);
    double* table[1] = {point};
    const int inside = locate(&u, &v, s);
    return zq_eval_bisp(u, v, 0, 0, s, table) == 0 ? inside : -1;
}

int zq_eval_srf_1(double u, double v, zq_surface* s, double* point, double* Su, double* Sv)
{
    if (!s || !has_domain(s))
        return 0;
    // Orders 1, 1 stop at i + j = 1, so three entries are enough and Suv is not produced.
    double* table[3] = {point, Su, Sv};
    const int inside = locate(&u, &v, s);
    return zq_eval_bisp(u, v, 1, 1, s, table) == 0 ? inside : -1;
}

int zq_eval_srf_0_n(double u, double v, zq_surface* s, double* point, double* normal)
{
    // The domain is tested here because zq_eval_srf_1 returns 0 without one, leaving Su and Sv
    // unset. The cross product needs dim to be 3.
    if (!s || s->dim != 3 || !normal || !has_domain(s))
        return -1;
    double local[3], Su[3], Sv[3];
    if (zq_eval_srf_1(u, v, s, point ? point : local, Su, Sv) < 0)
        return -1;
    return zq_normal_srf(u, v, s, Su, Sv, NULL, normal);
}

int zq_eval_srf_norm_mid(zq_surface* s, double* point, double* normal)
{
    if (!s || !has_domain(s))
        return -1;
    const double u = (zq_srf_u0(s) + zq_srf_u1(s)) / 2, v = (zq_srf_v0(s) + zq_srf_v1(s)) / 2;
    return zq_eval_srf_0_n(u, v, s, point, normal);
}

namespace {

// N = A x B made unit: 1 when doubtful, 0 good, -1 zero.
int unit_cross(const double* A, const double* B, double* N)
{
    // The status is kept until after normalising: a doubtful product still yields a unit vector,
    // but the caller is told.
    const int status = zq_V_AxB_ok(A, B, N);
    const double len = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    if (len == 0.0) {
        N[0] = N[1] = N[2] = 0.0;
        return -1;
    }
    for (int x = 0; x < 3; ++x)
        N[x] /= len;
    return status != 0 ? 1 : 0;
}

double norm3(const double* A)
{
    return std::sqrt(A[0] * A[0] + A[1] * A[1] + A[2] * A[2]);
}

}  // namespace

// Returns 0 for a good normal, 1 for a doubtful one, -1 for none. normal is cleared before Su and
// Sv are read, so it must not share storage with them. Suv may be NULL and is then evaluated when
// a collapsed edge needs it.
int zq_normal_srf(double u, double v, zq_surface* s, const double* Su, const double* Sv, const double* Suv,
                  double* normal)
{
    if (!normal)
        return -1;
    normal[0] = normal[1] = normal[2] = 0.0;
    if (!s || !Su || !Sv || !has_domain(s))
        return -1;
    // Size of the surface: the box diagonal, or 1 without a usable box. A box of 3 by 4 by 0 gives
    // 5.
    double L = 1.0;
    if (s->box && zq_q_box_valid(s->box)) {
        double d2 = 0.0;
        for (int x = 0; x < s->dim; ++x) {
            double e = s->box->max[x] - s->box->min[x];
            d2 += e * e;
        }
        if (d2 > 0.0)
            L = std::sqrt(d2);
    }
    const int plain = unit_cross(Su, Sv, normal);
    const double u0 = zq_srf_u0(s), u1 = zq_srf_u1(s), v0 = zq_srf_v0(s), v1 = zq_srf_v1(s);
    // Multiplying by the domain length turns the derivative into a distance comparable with L, so
    // rescaling the parameters does not change the outcome.
    const bool su_small = norm3(Su) * (u1 - u0) <= L * ZQ_tol_mach10;
    const bool sv_small = norm3(Sv) * (v1 - v0) <= L * ZQ_tol_mach10;
    if ((!su_small && !sv_small) || (s->poleu == 0 && s->polev == 0))
        return plain;
    // Edges are numbered 0 for v = v0, 1 for u = u1, 2 for v = v1 and 3 for u = u0. Pole value 1
    // marks the low end, 2 the high end and 3 both. At a corner the first match wins.
    int edge = -1;
    if ((s->polev == 1 || s->polev == 3) && std::fabs(v - v0) < ZQ_tol_knot)
        edge = 0;
    else if ((s->poleu == 2 || s->poleu == 3) && std::fabs(u - u1) < ZQ_tol_knot)
        edge = 1;
    else if ((s->polev == 2 || s->polev == 3) && std::fabs(v - v1) < ZQ_tol_knot)
        edge = 2;
    else if ((s->poleu == 1 || s->poleu == 3) && std::fabs(u - u0) < ZQ_tol_knot)
        edge = 3;
    if (edge < 0 || !zq_q_srf_sing(s, edge))
        return plain;
    // Along edges 0 and 2 it is u that runs, so Su must be the vanishing partial; along 1 and 3 it
    // is Sv. Otherwise the plain product stands.
    if ((edge % 2 == 0 && !su_small) || (edge % 2 == 1 && !sv_small))
        return plain;
    double mixed[3];
    if (!Suv) {
        // Entry 4 is Suv in table order. Orders 2, 2 are needed because 1, 1 leaves it out.
        // zq_eval_bisp does not search, so s->node must still be the span holding (u, v).
        double* table[6] = {NULL, NULL, NULL, NULL, mixed, NULL};
        double uu = u, vv = v;
        if (s->formu >= 1)
            zq_period_shift(u0, u1, &uu);
        if (s->formv >= 1)
            zq_period_shift(v0, v1, &vv);
        if (zq_eval_bisp(uu, vv, 2, 2, s, table) != 0)
            return -1;
        Suv = mixed;
    }
    // Near a collapsed edge the vanishing partial is about Suv times the distance from the edge.
    // At v0, Su is (v - v0) Suv with a positive factor, so Suv replaces it directly. At v1 and u1
    // the factor is negative inside the domain, hence the swapped operands, which keep the normal
    // on the same side.
    switch (edge) {
    case 0:
        return unit_cross(Suv, Sv, normal);
    case 1:
        return unit_cross(Suv, Su, normal);
    case 2:
        return unit_cross(Sv, Suv, normal);
    default:
        return unit_cross(Su, Suv, normal);
    }
}

// The surface type alone does not decide: zq_eval_pln reads four corner points and no weights, so
// degree 1 both ways and no rational direction are required as well.
int zq_q_pln(zq_surface* s)
{
    return s && (s->stype == STYPE_PLANE || s->stype == STYPE_PLNQUAD) && !zq_q_srf_prc(s) && s->nu == 1 &&
           s->nv == 1 && s->mu == 1 && s->mv == 1 && s->ratu == 0 && s->ratv == 0;
}

int zq_eval_pln(double u, double v, zq_surface* s, double* point)
{
    if (!s || !point)
        return 0;
    zq_snode* n0 = s->node0;
    if (!n0 || !n0->unext || !n0->vnext || !n0->unext->vnext || !n0->u || !n0->v || !n0->unext->u || !n0->vnext->v)
        return 0;
    const double* P00 = n0->Pw;
    const double* P10 = n0->unext->Pw;
    const double* P01 = n0->vnext->Pw;
    const double* P11 = n0->unext->vnext->Pw;
    const double eu = *n0->unext->u - *n0->u, ev = *n0->vnext->v - *n0->v;
    // Written as a negated comparison so that a NaN length is refused along with zero and negative
    // ones.
    if (!(eu > 0.0) || !(ev > 0.0) || !P00 || !P10 || !P01 || !P11)
        return 0;
    const double a = (u - *n0->u) / eu, r = (v - *n0->v) / ev;
    // Bilinear blend of the corners. a = 0.25 and r = 0.5 weigh P00, P10, P01, P11 by 0.375,
    // 0.125, 0.375, 0.125. The point is written outside the patch too, and the return value tells
    // the two cases apart with a small tolerance.
    for (int x = 0; x < s->dim; ++x)
        point[x] = (1 - a) * (1 - r) * P00[x] + a * (1 - r) * P10[x] + (1 - a) * r * P01[x] + a * r * P11[x];
    const double t = ZQ_tol_knot;
    return a >= -t && a <= 1 + t && r >= -t && r <= 1 + t;
}

namespace {

// Power coefficients by Horner and Taylor shifts, divided through by the
// weight in Taylor form, scaled to partials. Slots beyond the degrees
// count as zero.
int eval_power(double u, double v, int du, int dv, zq_surface* s, double** table, zq_patch_work* w)
{
    const int mu = s->mu, mv = s->mv, dim = s->dim, n = w->n;
    const bool rational = s->ratu != 0 || s->ratv != 0;
    const int c = dim + rational;
    const int M = imax(du, dv);
    zq_snode* n0 = s->node0;
    const double U0 = *n0->u, U1 = *n0->unext->u, V0 = *n0->v, V1 = *n0->vnext->v;
    // For POWER01 the parameters are used as given and the scales stay 1; otherwise they are taken
    // relative to the first span and su, sv carry the chain rule.
    double a = u, r = v, su = 1.0, sv = 1.0;
    if (s->stype != ZQ_POWER01) {
        if (U1 == U0 || V1 == V0)
            return -1;
        a = (u - U0) / (U1 - U0);
        r = (v - V0) / (V1 - V0);
        su = 1.0 / (U1 - U0);
        sv = 1.0 / (V1 - V0);
    }
    double** R = w->rows;
    for (int i = 0; i <= n; ++i)
        std::memset(R[i], 0, (size_t)(n + 1) * SLOT * sizeof(double));
    zq_snode* row = n0;
    for (int l = 0; l <= mv; ++l, row = row->vnext) {
        zq_snode* p = row;
        for (int k = 0; k <= mu; ++k, p = p->unext) {
            if (!p || !p->Pw)
                return -1;
            // Coefficients are copied without multiplying by the weight: rational ones are taken
            // as homogeneous already.
            std::memcpy(slot(R, k, l), p->Pw, c * sizeof(double));
        }
        if (!row->vnext && l < mv)
            return -1;
    }
    // Pass k leaves column k as the k-th Taylor coefficient at r. For 1 + 2s + 3s^2 at r = 2, pass
    // 0 gives 17, 8, 3 and pass 1 turns 8 into 14, the first derivative. The same shifts in u
    // follow.
    for (int i = 0; i <= mu; ++i)
        for (int k = 0; k <= imin(mv, dv); ++k)
            for (int l = mv; l >= k + 1; --l)
                for (int x = 0; x < c; ++x)
                    slot(R, i, l - 1)[x] += r * slot(R, i, l)[x];
    for (int j = 0; j <= imin(mv, dv); ++j)
        for (int k = 0; k <= imin(imin(mu, du), M - j); ++k)
            for (int l = mu; l >= k + 1; --l)
                for (int x = 0; x < c; ++x)
                    slot(R, l - 1, j)[x] += a * slot(R, l, j)[x];
    if (rational) {
        const double w0 = slot(R, 0, 0)[dim];
        for (int j = 0; j <= dv; ++j)
            for (int i = 0; i <= imin(du, M - j); ++i) {
                double* t = slot(R, i, j);
                // Taylor coefficients already contain 1 / (i! j!), so the quotient rule needs no
                // binomials here, unlike in divide. It must run before the factorial scaling
                // below.
                for (int p = 0; p <= imin(i, mu); ++p)
                    for (int q = 0; q <= imin(j, mv); ++q) {
                        if (p == 0 && q == 0)
                            continue;
                        const double wt = slot(R, p, q)[dim];
                        const double* o = slot(R, i - p, j - q);
                        for (int x = 0; x < dim; ++x)
                            t[x] -= wt * o[x];
                    }
                for (int x = 0; x < dim; ++x)
                    t[x] /= w0;
            }
    }
    int k = 0;
    double fj = 1.0;
    for (int j = 0; j <= dv; ++j) {
        if (j > 0)
            fj *= j * sv;
        // f builds up i! su^i j! sv^j, turning a Taylor coefficient into a partial. On a u span of
        // length 0.5, su = 2 and the second u partial is scaled by 2 * 2^2 = 8.
        double f = fj;
        for (int i = 0; i <= imin(du, M - j); ++i, ++k) {
            if (i > 0)
                f *= i * su;
            if (!table[k])
                continue;
            if (!rational && (i > mu || j > mv))
                std::memset(table[k], 0, dim * sizeof(double));
            else
                for (int x = 0; x < dim; ++x)
                    table[k][x] = f * slot(R, i, j)[x];
        }
    }
    return 0;
}

}  // namespace

// Works from node0 for power-basis coefficients, so no span search is needed first. Partials are
// with respect to u and v as passed in.
int zq_eval_bipow(double u, double v, int du, int dv, zq_surface* s, zq_snode* grid)
{
    if (!s || !grid || !s->node0 || !s->node0->u || !s->node0->v || !s->node0->unext || !s->node0->vnext ||
        !s->node0->unext->u || !s->node0->vnext->v)
        return -1;
    return with_work(du, dv, s, [&](zq_patch_work* w) {
        grid_table(grid, du, dv, w->table);
        if (!zq_q_srf_prc(s))
            return eval_power(u, v, du, dv, s, w->table, w);
        if (s->stype != ZQ_POWER01)
            return zq_eval_bisp_core(u, v, du, dv, s, w->table, w);
        zq_snode* n0 = s->node0;
        const double eu = *n0->unext->u - *n0->u, ev = *n0->vnext->v - *n0->v;
        // For a procedural POWER01 surface, u and v are fractions of the first span and are mapped
        // to true parameters before evaluating.
        if (zq_eval_bisp_core(*n0->u + u * eu, *n0->v + v * ev, du, dv, s, w->table, w) != 0)
            return -1;
        const int M = imax(du, dv);
        int k = 0;
        for (int j = 0; j <= dv; ++j)
            for (int i = 0; i <= imin(du, M - j); ++i, ++k) {
                // Chain rule back to the fractions: with eu = 2 and ev = 0.5, Suu is multiplied by
                // 4 and Suv by 1.
                const double f = std::pow(eu, i) * std::pow(ev, j);
                if (w->table[k] && (i || j))
                    for (int x = 0; x < s->dim; ++x)
                        w->table[k][x] *= f;
            }
        return 0;
    });
}

// Each coordinate depends on its own input alone, so uv may be the same array as uv01. On a domain
// from 2 to 6, 0.25 becomes 3.
void zq_uv01_to_uv(const double* uv01, zq_surface* s, double* uv)
{
    uv[0] = (1 - uv01[0]) * zq_srf_u0(s) + uv01[0] * zq_srf_u1(s);
    uv[1] = (1 - uv01[1]) * zq_srf_v0(s) + uv01[1] * zq_srf_v1(s);
}

int zq_uv_to_uv01(double* uv01, zq_surface* s, const double* uv)
{
    const double lo[2] = {zq_srf_u0(s), zq_srf_v0(s)}, hi[2] = {zq_srf_u1(s), zq_srf_v1(s)};
    int flat = 0;
    for (int d = 0; d < 2; ++d) {
        // A direction of zero length has no fraction to compute, so it gets the middle value and
        // the result 1, while the other direction is still converted.
        if (hi[d] == lo[d]) {
            uv01[d] = 0.5;
            flat = 1;
        } else {
            uv01[d] = (uv[d] - lo[d]) / (hi[d] - lo[d]);
        }
    }
    return flat;
}
