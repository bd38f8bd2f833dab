#include "Components/ZQ/src/zq_eval_bs.h"

#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_tangent.h"

#include <alloca.h>
#include <climits>
#include <cmath>

namespace {

// The floors make one local work area serve every spline of degree up to
// 6 and dimension up to 4 (rational dimension 3) without allocation.
constexpr int MD_FLOOR = 6;
constexpr int DD_FLOOR = 4;
constexpr int LOCAL_ROWS = (MD_FLOOR + 1) * (DD_FLOOR + 1);
// Larger arrays go on the stack up to this size, beyond it to the scratch hook.
constexpr size_t STACK_LIMIT = 65536;

double binom(int n, int k)
{
    return n < ZQ_BINOM_ROWS ? ZQ_binom[n][k] : zq_binom(n, k);
}

// Sets up a work area for nd derivatives of spline, runs run(work) and
// releases what the scratch hook gave. -1 when the sizes overflow or the
// scratch hook fails.
template <class Run>
int with_work(int nd, const zq_spline* bs, Run&& run)
{
    int md = bs->m > nd ? bs->m : nd;
    if (md < MD_FLOOR)
        md = MD_FLOOR;
    int dd = bs->dim > DD_FLOOR ? bs->dim : DD_FLOOR;
    if (md >= INT_MAX / 2 || dd >= INT_MAX / (int)sizeof(double) / (md + 1) - 1)
        return -1;

    double local_rows[LOCAL_ROWS];
    double* local_row_ptrs[MD_FLOOR + 1];
    double* local_ptrs[MD_FLOOR + 1];
    double local_knots[2 * MD_FLOOR];
    size_t nrows = (size_t)md + 1, width = (size_t)dd + 1;
    zq_span_work work;
    work.md = md;
    work.dd = dd;
    if (md == MD_FLOOR && dd == DD_FLOOR) {  // the usual case, kept short
        for (size_t i = 0; i < nrows; ++i)
            local_row_ptrs[i] = local_rows + i * width;
        work.rows = local_row_ptrs;
        work.pointers = local_ptrs;
        work.knots = local_knots;
        return run(&work);
    }
    // Row storage, row pointers, output pointers, knots: each in its local
    // block when the floors suffice, else on the stack up to the limit, else
    // from the scratch hook. alloca must run in this frame to outlive run().
    enum { N = 4 };
    void* local[N] = {local_rows, local_row_ptrs, local_ptrs, local_knots};
    size_t local_bytes[N] = {sizeof local_rows, sizeof local_row_ptrs, sizeof local_ptrs, sizeof local_knots};
    size_t bytes[N] = {nrows * width * sizeof(double), nrows * sizeof(double*), nrows * sizeof(double*),
                       2 * (size_t)md * sizeof(double)};
    auto rounded = [](size_t n) { return (n + 15) & ~(size_t)15; };
    size_t stack_bytes = 0;
    for (int i = 0; i < N; ++i)
        if (bytes[i] > local_bytes[i] && bytes[i] <= STACK_LIMIT)
            stack_bytes += rounded(bytes[i]);
    char* stack = stack_bytes ? (char*)alloca(stack_bytes) : NULL;
    zq_alloca_link* chain = NULL;
    bool failed = false;
    void* where[N];
    for (int i = 0; i < N; ++i) {
        if (bytes[i] <= local_bytes[i]) {
            where[i] = local[i];
        } else if (bytes[i] <= STACK_LIMIT) {
            where[i] = stack;
            stack += rounded(bytes[i]);
        } else if (!(where[i] = zq_alloca(&chain, (int)bytes[i]))) {
            failed = true;
        }
    }
    double* store = (double*)where[0];
    work.rows = (double**)where[1];
    work.pointers = (double**)where[2];
    work.knots = (double*)where[3];
    int result = -1;
    if (!failed) {
        for (size_t i = 0; i < nrows; ++i)
            work.rows[i] = store + i * width;
        result = run(&work);
    }
    if (chain)
        zq_alloca_end(&chain);
    return result;
}

void zero(double* a, int n)
{
    for (int i = 0; i < n; ++i)
        a[i] = 0.0;
}

// The output pointers of the first nd + 1 nodes of a chain; a short chain
// leaves the rest NULL, so they are skipped.
void chain_pointers(zq_cpoint* node, int nd, double** P)
{
    for (int i = 0; i <= nd; ++i) {
        P[i] = node ? node->coord : NULL;
        if (node)
            node = node->next;
    }
}

// Loads a control point into a row: rational points are made homogeneous.
inline void load_row(double* row, const double* Pw, int dim, int rat)
{
    if (rat == 1) {
        double w = Pw[dim];
        for (int x = 0; x < dim; ++x)
            row[x] = Pw[x] * w;
        row[dim] = w;
    } else {
        for (int x = 0, c = dim + (rat != 0); x < c; ++x)
            row[x] = Pw[x];
    }
}

// Fills the local knots K[1-m .. m] and rows Q[0 .. m] of the current span,
// forward from node when t lies in the span's first half, else mirrored so
// that the derivative differences always use knots on the far side of t.
// false when a node, knot or control point is missing or the span is empty.
bool load_span(const zq_spline* bs, double t, double* K, double** Q)
{
    const int m = bs->m, dim = bs->dim, rat = bs->rat;
    zq_cnd* node = bs->node;
    if (!node || !node->t || !node->next || !node->next->t)
        return false;
    double ta = *node->t, tb = *node->next->t;
    if (ta == tb)
        return false;
    bool forward = t - ta <= tb - t;
    zq_cnd* p = node;
    for (int k = 1; k < m; ++k)
        if (!(p = p->prev))
            return false;
    // p is the node at offset 1 - m; the k-th node walked sits at offset k + 1 - m.
    for (int k = 0; k < 2 * m; ++k, p = p->next) {
        if (!p || !p->t)
            return false;
        int offset = k + 1 - m;
        K[forward ? offset : 1 - offset] = *p->t;
        if (offset >= 0) {
            if (!p->Pw)
                return false;
            load_row(Q[forward ? offset : m - offset], p->Pw, dim, rat);
        }
    }
    return true;
}

// De Boor's triangle on the rows Q[0 .. m] with local knots K, then the
// differences that turn Q[1 .. nder] into derivatives. W is the row width
// when known at compile time (the common widths, so the compiler keeps the
// arithmetic unrolled), 0 to take it from c.
template <int W>
void triangle(double** Q, const double* K, int m, int nder, double t, int c)
{
    const int width = W > 0 ? W : c;
    const double tol = ZQ_tol_mach;
    for (int r = 1; r <= m; ++r) {
        for (int j = 0; j <= m - r; ++j) {
            double a = K[j + r - m], d = K[j + 1] - a;
            double alpha = std::fabs(d) > tol ? (t - a) / d : 1.0, beta = 1.0 - alpha;
            double* q0 = Q[j];
            const double* q1 = Q[j + 1];
            for (int x = 0; x < width; ++x)
                q0[x] = beta * q0[x] + alpha * q1[x];
        }
    }
    // Q[i] is now the blossom with i far-side knots; differences give the
    // derivatives.
    for (int k = 1; k <= nder; ++k) {
        for (int i = nder; i >= k; --i) {
            double d = K[i - k + 1] - t;
            double f = std::fabs(d) > tol ? (m + 1 - k) / d : 0.0;
            double* qi = Q[i];
            const double* qp = Q[i - 1];
            for (int x = 0; x < width; ++x)
                qi[x] = f * (qi[x] - qp[x]);
        }
    }
}

}  // namespace

int zq_eval_span_n_core(int nd, zq_spline* bs, double** P, zq_span_work* w, double t)
{
    if (!bs)
        return -4;
    if (zq_q_bs_prc(bs))
        return zq_eval_bs_prc(t, nd, bs, P) == 0 ? 0 : -3;
    const int m = bs->m, dim = bs->dim;
    const bool rational = bs->rat != 0;
    const int c = dim + rational;
    if (nd < 0)
        nd = 0;
    if (!P || !w || m < 1 || dim < 1 || m > w->md || nd > w->md || dim > w->dd)
        return -1;

    int nout = nd;  // rows to output
    if (nd > m) {
        if (rational) {
            for (int i = m + 1; i <= nd; ++i)
                zero(w->rows[i], c);
        } else {
            for (int i = m + 1; i <= nd; ++i)
                if (P[i])
                    zero(P[i], dim);
            nout = m;
        }
    }
    const int nder = nd < m ? nd : m;

    double* K = w->knots + (w->md - 1);
    double** Q = w->rows;
    if (!load_span(bs, t, K, Q))
        return -1;

    switch (c) {
    case 2:
        triangle<2>(Q, K, m, nder, t, c);
        break;
    case 3:
        triangle<3>(Q, K, m, nder, t, c);
        break;
    case 4:
        triangle<4>(Q, K, m, nder, t, c);
        break;
    default:
        triangle<0>(Q, K, m, nder, t, c);
        break;
    }

    int status = 0;
    if (rational) {
        double w0 = Q[0][dim];
        if (w0 == 0.0) {
            status = -1;
        } else {
            double inv = 1.0 / w0;
            for (int x = 0; x < dim; ++x)
                Q[0][x] *= inv;
            for (int i = 1; i <= nd; ++i) {
                double* qi = Q[i];
                for (int k = 1; k <= i; ++k) {
                    double f = binom(i, k) * Q[k][dim];
                    const double* q = Q[i - k];
                    for (int x = 0; x < dim; ++x)
                        qi[x] -= f * q[x];
                }
                for (int x = 0; x < dim; ++x)
                    qi[x] *= inv;
            }
        }
    }

    for (int i = 0; i <= nout; ++i) {
        if (!P[i])
            continue;
        const double* q = Q[i];
        double* out = P[i];
        for (int x = 0; x < dim; ++x)
            out[x] = q[x];
    }
    return status;
}

int zq_eval_span_n(double t, int nd, zq_spline* bs, double** values)
{
    if (!bs)
        return -4;
    if (!values)
        return -1;
    return with_work(nd, bs, [&](zq_span_work* w) { return zq_eval_span_n_core(nd, bs, values, w, t); });
}

int zq_eval_span_0(double t, zq_spline* bs, double* point)
{
    double* values[1] = {point};
    return zq_eval_span_n(t, 0, bs, values);
}

int zq_eval_span(double t, int nd, zq_spline* bs, zq_cpoint* first)
{
    if (!bs)
        return -4;
    if (nd < 0)
        nd = 0;
    return with_work(nd, bs, [&](zq_span_work* w) {
        chain_pointers(first, nd, w->pointers);
        return zq_eval_span_n_core(nd, bs, w->pointers, w, t);
    });
}

int zq_eval_hspan(double t, int nd, zq_spline* bs, zq_cpoint* first)
{
    if (!bs)
        return -4;
    if (bs->rat == 0)
        return zq_eval_span(t, nd, bs, first);
    int rat = bs->rat, dim = bs->dim;
    bs->rat = 0;
    bs->dim = dim + 1;
    int result = zq_eval_span(t, nd, bs, first);
    bs->rat = rat;
    bs->dim = dim;
    return result;
}

namespace {

// Power-basis evaluation into the output pointers P[0 .. nd].
int eval_power(double t, int nd, const zq_spline* bs, double** P, zq_span_work* w)
{
    const int m = bs->m, dim = bs->dim;
    const bool rational = bs->rat != 0;
    const int c = dim + rational;
    zq_cnd* node0 = bs->node0;
    if (m < 1 || dim < 1 || !node0 || !node0->t || !node0->next || !node0->next->t)
        return -1;
    double s = t, sigma = 1.0;
    if (bs->ctype != ZQ_POWER01) {
        double t0 = *node0->t, t1 = *node0->next->t;
        if (t1 == t0)
            return -1;  // no relative parameter on an empty span
        s = (t - t0) / (t1 - t0);
        sigma = 1.0 / (t1 - t0);
    }
    double** R = w->rows;
    zq_cnd* node = node0;
    for (int k = 0; k <= m; ++k, node = node->next)
        if (!node || !node->Pw)
            return -1;

    // Horner from the highest coefficient, then Taylor shifts: row i ends as
    // the i-th derivative in s over i!.
    node = node0;
    for (int k = 0; k < m; ++k)
        node = node->next;
    for (int x = 0; x < c; ++x)
        R[m][x] = node->Pw[x];
    for (int k = m - 1; k >= 0; --k) {
        node = node->prev;
        for (int x = 0; x < c; ++x)
            R[k][x] = node->Pw[x] + s * R[k + 1][x];
    }
    const int nr = nd < m ? nd : m;
    for (int i = 1; i <= nr; ++i)
        for (int k = m - 1; k >= i; --k)
            for (int x = 0; x < c; ++x)
                R[k][x] += s * R[k + 1][x];

    if (rational) {
        double fact = 1.0;
        for (int i = 2; i <= nr; ++i) {
            fact *= i;
            for (int x = 0; x < c; ++x)
                R[i][x] *= fact;
        }
        for (int i = m + 1; i <= nd; ++i)
            zero(R[i], c);
        double wt = R[0][dim];
        double factor = wt >= ZQ_tol_mach ? 1.0 / wt : 1.0;
        for (int x = 0; x < dim; ++x)
            R[0][x] *= factor;
        for (int i = 1; i <= nd; ++i) {
            double* ri = R[i];
            for (int x = 0; x < dim; ++x) {
                double v = ri[x] - ri[dim] * R[0][x];
                for (int k = i - 1; k >= 1; --k)
                    v -= binom(i, k) * R[i - k][dim] * R[k][x];
                ri[x] = v * factor;
            }
        }
        double scale = 1.0;
        for (int i = 0; i <= nd; ++i) {
            if (i > 0)
                scale *= sigma;
            if (!P[i])
                continue;
            for (int x = 0; x < dim; ++x)
                P[i][x] = scale * R[i][x];
        }
    } else {
        double scale = 1.0;
        for (int i = 0; i <= nd; ++i) {
            if (i > 0 && i <= m)
                scale *= i * sigma;
            if (!P[i])
                continue;
            if (i > m) {
                zero(P[i], dim);
            } else {
                for (int x = 0; x < dim; ++x)
                    P[i][x] = scale * R[i][x];
            }
        }
    }
    return 0;
}

}  // namespace

int zq_eval_pow(double t, int nd, zq_spline* bs, zq_cpoint* first)
{
    if (!bs)
        return -1;
    if (nd < 0)
        nd = 0;
    if (zq_q_bs_prc(bs)) {
        bool relative = bs->ctype == ZQ_POWER01;
        double t0 = 0.0, tn = 1.0;
        if (relative) {
            if (!bs->node0 || !bs->node0->t || !bs->noden || !bs->noden->t)
                return -1;
            t0 = *bs->node0->t;
            tn = *bs->noden->t;
            t = (1.0 - t) * t0 + t * tn;
        }
        int result = zq_eval_span(t, nd, bs, first);
        if (result == 0 && relative) {
            double scale = 1.0;
            zq_cpoint* node = first;
            for (int k = 0; k <= nd && node; ++k, node = node->next) {
                if (k > 0) {
                    scale *= tn - t0;
                    for (int x = 0; x < bs->dim; ++x)
                        node->coord[x] *= scale;
                }
            }
        }
        return result;
    }
    return with_work(nd, bs, [&](zq_span_work* w) {
        chain_pointers(first, nd, w->pointers);
        return eval_power(t, nd, bs, w->pointers, w);
    });
}

int zq_eval_crv_0(double t, zq_ob* obj, double* point)
{
    return zq_eval1_0(t, obj, point);
}
int zq_eval_bs_0(double t, zq_ob* obj, double* point)
{
    return zq_eval1_0(t, obj, point);
}
int zq_eval_bs_1(double t, zq_ob* obj, double* point, double* d1)
{
    return zq_eval1_1(t, obj, point, d1);
}
int zq_eval_bs_0_t(double t, zq_ob* obj, double* point, double* tangent)
{
    return zq_eval1_0tk(t, obj, 1, point, tangent, NULL);
}
