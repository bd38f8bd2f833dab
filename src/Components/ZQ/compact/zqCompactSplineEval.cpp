/*
 * Evaluates a compact spline's point and derivatives one span at a time. eval_n takes a context
 * from the shared pool, loadWorkspace finds the span and copies its knots and control points in,
 * and doEvaluation turns those rows into derivatives in place. An evaluation uses up the rows, so
 * each one needs a new load, and a resize must come before that load. A context goes back to the
 * pool once its results are copied out or its load has failed.
 */
#include "Components/ZQ/compact/zqCompactSpline.h"

#include "Components/ZQ/src/zq_init.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vxZQ {

vx::vector<zqCompactSplineEval*> evalSplineCache;

namespace {

// Defined after the pool, so destroyed before it.
struct PoolRelease {
    ~PoolRelease() { deletePooledContexts(evalSplineCache); }
} poolRelease;

}  // namespace

zqCompactSplineEval::~zqCompactSplineEval()
{
    delete[] work;
    delete[] rows;
}

void zqCompactSplineEval::resize(int c, int dim_, int dimh_)
{
    if (c <= capacity && dim_ == dim && dimh_ == dimh)
        return;
    delete[] work;
    delete[] rows;
    capacity = c;
    dim = dim_;
    dimh = dimh_;
    work = new double[c * (dimh + 2)];
    rows = new double*[c];
    // The offset puts knot(-m) on work[0] when c is m + 1: with m = 3, knots -3 .. 4 fill work[0]
    // .. work[7] and the rows start at work[8].
    knotWork = work + c - 1;
    rowStart = work + 2 * c;
    for (int i = 0; i < c; ++i)
        rows[i] = rowStart + i * dimh;
}

// The homogeneous derivatives vanish above the degree, the rational ones
// do not: they come from the quotient rule up to n, as far as the rows
// reach (eval_n sizes the context for that).
void zqCompactSplineEval::doEvaluation(int n, double** P)
{
    int b = std::min(m, std::max(n, 0));
    eval(b);
    if (rational) {
        int top = std::min(std::max(n, 0), capacity - 1);
        // The quotient rule subtracts into these rows, which eval left untouched, so they must
        // start at zero.
        for (int k = b + 1; k <= top; ++k)
            std::fill(rows[k], rows[k] + dimh, 0.0);
        b = top;
        createNonRationalDerivatives(b);
    }
    loadResult(n, b, P);
}

// A de Boor triangle in place: row 0 ends as the point and row k keeps the last point of level m -
// k, which the second loop differences into derivatives. For m = 1, knots 0 and 1, points 2 and 6,
// t = 0.25: row 0 becomes 3, then row 1 becomes (6 - 3) / 0.75 = 4.
void zqCompactSplineEval::eval(int b)
{
    for (int r = 1; r <= m; ++r) {
        for (int k = 0; k <= m - r; ++k) {
            double a = knot(k + r - m), c = knot(k + 1);
            double alpha = std::fabs(c - a) <= ZQ_tol_mach ? 1.0 : (t - a) / (c - a);
            double *row = rows[k], *up = rows[k + 1];
            for (int d = 0; d < dimh; ++d)
                row[d] = (1 - alpha) * row[d] + alpha * up[d];
        }
    }
    for (int q = 1; q <= b; ++q) {
        // Runs downwards because row l needs row l - 1 as the previous round left it.
        for (int l = b; l >= q; --l) {
            double span = knot(l - q + 1) - t;
            double f = std::fabs(span) <= ZQ_tol_mach ? 0.0 : (m + 1 - q) / span;
            double *row = rows[l], *below = rows[l - 1];
            for (int d = 0; d < dimh; ++d)
                row[d] = f * (row[d] - below[d]);
        }
    }
}

// The quotient rule on the homogeneous derivatives: A(k) = sum over j of
// C(k, j) w(j) S(k - j), solved for S(k) from the lower orders already
// converted.
void zqCompactSplineEval::createNonRationalDerivatives(int b)
{
    double w0 = rows[0][dim];
    if (w0 == 0)
        return;
    double s = 1 / w0;
    for (int d = 0; d < dim; ++d)
        rows[0][d] *= s;
    for (int k = 1; k <= b; ++k) {
        double* A = rows[k];
        for (int j = 1; j <= k; ++j) {
            double f = zq_binom(k, j) * rows[j][dim];
            const double* S = rows[k - j];
            for (int d = 0; d < dim; ++d)
                A[d] -= f * S[d];
        }
        for (int d = 0; d < dim; ++d)
            A[d] *= s;
    }
}

void zqCompactSplineEval::loadResult(int n, int b, double** P)
{
    for (int k = 0; k <= b; ++k)
        if (P[k])
            std::memcpy(P[k], rows[k], dim * sizeof(double));
    for (int k = b + 1; k <= n; ++k)
        if (P[k])
            std::fill(P[k], P[k] + dim, 0.0);
}

zqCompactSplineEval* getSplineEvalCtx(int m, int dim, int dimh)
{
    if (m < 1 || dim < 1 || (dimh != dim && dimh != dim + 1))
        return nullptr;
    zqCompactSplineEval* context = takePooledContext(evalSplineCache);
    context->resize(m + 1, dim, dimh);
    context->rational = dim < dimh;
    context->m = m;
    context->hint = 0;
    return context;
}

void returnSplineEvalCtx(zqCompactSplineEval* context)
{
    givePooledContext(evalSplineCache, context);
}

int zqCompactSpline::findInterval(double& t, bool side, int count, int form_, double start, double end, const double* K,
                                  int h) const
{
    if (form_ >= 1)
        periodicWrap(t, start, end);
    int i = std::clamp(h, 0, count - 1);
    // Up past t, then back, so the hint changes only the length of the search: with K = 0, 1, 2, 3
    // and t = 1.5 from hint 0, i climbs to 2 and drops to 1.
    while (K[i] <= t && i < count - 1)
        ++i;
    while (i > 0 && K[i] > t)
        --i;

    double tol = (end - start) * ZQ_tol_mach;
    bool closed = form_ >= 1;
    // The limit from below belongs to the span before the knot, skipping spans of zero length: K =
    // 0, 1, 1, 2 at t = 1 gives i = 2, then 0. At the domain start a closed form moves to the end,
    // while an open one stays in its first span.
    if (std::fabs(t - K[i]) <= tol && !side && (closed || i > 0)) {
        if (i == 0) {
            t = end;
            i = count - 1;
        } else {
            --i;
            while (i > 0 && K[i] == K[i + 1])
                --i;
        }
    } else if (std::fabs(t - K[i + 1]) <= tol && side && (closed || i < count - 1)) {
        if (i == count - 1) {
            t = start;
            i = 0;
        } else {
            ++i;
            while (i < count - 1 && K[i] == K[i + 1])
                ++i;
        }
    }
    return i;
}

bool zqCompactSpline::loadWorkspace(double t, bool side, zqCompactSplineEval* context) const
{
    if (empty() || !context || context->m != m || context->capacity < m + 1 || context->dim != dim ||
        context->dimh != dimh)
        return false;
    const double* K = knots;
    int i = findInterval(t, side, n, form, K[0], K[n], K, context->hint);

    // eval divides by knot(1) - t, so knots and points are loaded in reverse when t is nearer the
    // right end, which keeps that divisor at half the span or more. For K = 0, 1 and t = 0.75,
    // knot(1) is 0 and the divisor -0.75. The formulas also hold for falling knots, so no sign is
    // changed afterwards.
    bool mirrored = K[i + 1] - t < t - K[i];
    for (int k = -m; k <= m + 1; ++k)
        context->knot(k) = mirrored ? K[i + 1 - k] : K[i + k];
    for (int l = 0; l <= m; ++l) {
        const double* P = point(mirrored ? i + m - l : i + l);
        double* row = context->rows[l];
        // The stored coordinates do not include the weight, but blending needs them to: 2 with
        // weight 3 loads as 6 and 3.
        if (reallyRat) {
            double w = P[dim];
            for (int d = 0; d < dim; ++d)
                row[d] = w * P[d];
            row[dim] = w;
        } else {
            std::memcpy(row, P, dim * sizeof(double));
        }
    }
    context->hint = i;
    context->t = t;
    return true;
}

int zqCompactSpline::eval_n(double t, bool side, double** P, int n_) const
{
    if (n_ > kCompactSplineMaxOrder)
        return -1;
    zqCompactSplineEval* context = empty() ? nullptr : getSplineEvalCtx(m, dim, dimh);
    if (!context)
        return -1;
    if (context->rational && context->capacity <= n_)
        context->resize(n_ + 1, dim, dimh);
    context->hint = hint;
    if (!loadWorkspace(t, side, context)) {
        returnSplineEvalCtx(context);
        return -1;
    }
    context->doEvaluation(n_, P);
    hint = context->hint;
    returnSplineEvalCtx(context);
    return 0;
}

}  // namespace vxZQ
