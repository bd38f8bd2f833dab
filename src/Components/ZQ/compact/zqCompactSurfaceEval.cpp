#include "Components/ZQ/compact/zqCompactSurface.h"

#include "Components/ZQ/src/zq_init.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vxZQ {

vx::vector<zqCompactSurfaceEval*> evalCache;

namespace {

// Defined after the pool, so destroyed before it.
struct PoolRelease {
    ~PoolRelease() { deletePooledContexts(evalCache); }
} poolRelease;

// Offsets of each total order in the caller's partials table.
const int kOrderOffset[kCompactMaxOrder + 1] = {0, 1, 3, 6, 10, 15, 21};

// Span of t in the padded knots K (n spans) from the hint, moved to the
// span ending at t when t sits on a knot and the limit from below is
// wanted. t is wrapped (and moved one period up at the domain start).
int findSpan(double& t, const double* K, int n, int form, bool side, int hint)
{
    if (form >= 1)
        periodicWrap(t, K[0], K[n]);
    int i = std::clamp(hint, 0, n - 1);
    while (K[i] <= t && i < n - 1)
        ++i;
    while (i > 0 && K[i] > t)
        --i;
    if (!side && std::fabs(K[i] - t) < (K[n] - K[0]) * ZQ_tol_knot) {
        if (i > 0) {
            --i;
            while (i >= 1 && K[i] == K[i + 1])
                --i;
        } else if (form >= 1) {
            t += K[n] - K[0];
            i = n - 1;
        }
    }
    return i;
}

// Copies the knots around span i into KW, mirrored when t lies in the
// upper half so that the derivative divisors stay at least half a span
// long. Answers the control-point index of local index 0 and its step.
void loadKnots(const double* K, int i, int m, double t, double* KW, int* first, int* step)
{
    bool forward = t - K[i] < K[i + 1] - t;
    for (int k = -m; k <= m + 1; ++k)
        KW[k] = forward ? K[i + k] : K[i + 1 - k];
    *first = forward ? i : i + m;
    *step = forward ? 1 : -1;
}

}  // namespace

zqCompactSurfaceEval::~zqCompactSurfaceEval()
{
    std::free(work);
    std::free(rows);
}

void zqCompactSurfaceEval::resize(int c)
{
    if (c <= capacity)
        return;
    std::free(work);
    std::free(rows);
    work = static_cast<double*>(std::malloc(sizeof(double) * (4 * size_t(c) + 4 * size_t(c) * c)));
    rows = static_cast<double**>(std::malloc(sizeof(double*) * c));
    if (!work || !rows) {
        std::free(work);
        std::free(rows);
        work = nullptr;
        rows = nullptr;
        capacity = 0;
        return;
    }
    capacity = c;
    uKnots = work + c - 1;
    vKnots = work + 3 * c - 1;
    grid = work + 4 * c;
    rowStride = kCompactSlotWidth * c;
    for (int l = 0; l < c; ++l)
        rows[l] = grid + l * rowStride;
}

zqCompactSurfaceEval* getSurfaceEvalCtx(int mu, int mv, int dim, int dimh)
{
    bool served = (dim == 3 && (dimh == 3 || dimh == 4)) || (dim == 4 && dimh == 4);
    if (!served || mu < 1 || mv < 1 || mu > 1000 || mv > 1000)
        return nullptr;
    zqCompactSurfaceEval* context = takePooledContext(evalCache);
    context->resize(std::max(mu, mv) + 1);
    if (context->capacity < std::max(mu, mv) + 1) {
        delete context;
        return nullptr;
    }
    context->dim = dim;
    context->dimh = dimh;
    context->rational = dim < dimh;
    context->mu = mu;
    context->mv = mv;
    context->uHint = context->vHint = 0;
    return context;
}

void returnSurfaceEvalCtx(zqCompactSurfaceEval* context)
{
    givePooledContext(evalCache, context);
}

void zqCompactSurface::loadWorkspace(double u, double v, bool sideU, bool sideV, zqCompactSurfaceEval* ctx) const
{
    int i = findSpan(u, uKnots, nu, formu, sideU, ctx->uHint);
    int j = findSpan(v, vKnots, nv, formv, sideV, ctx->vHint);
    int iFirst, iStep, jFirst, jStep;
    loadKnots(uKnots, i, mu, u, ctx->uKnots, &iFirst, &iStep);
    loadKnots(vKnots, j, mv, v, ctx->vKnots, &jFirst, &jStep);
    for (int l = 0; l <= mu; ++l)
        for (int m = 0; m <= mv; ++m) {
            const double* p = point(iFirst + iStep * l, jFirst + jStep * m);
            double* s = ctx->slot(l, m);
            if (reallyRat) {
                double w = p[3];
                s[0] = p[0] * w;
                s[1] = p[1] * w;
                s[2] = p[2] * w;
                s[3] = w;
            } else {
                std::memcpy(s, p, sizeof(double) * (dimh == 3 ? 3 : 4));
            }
        }
    ctx->uHint = i;
    ctx->vHint = j;
    ctx->u = u;
    ctx->v = v;
}

int zqCompactSurface::eval_n(zqCompactSurfaceEval* ctx, double u, double v, bool sideU, bool sideV, double** P,
                             int n) const
{
    if (empty() || !ctx || n > kCompactMaxOrder || ctx->mu != mu || ctx->mv != mv || ctx->dim != dim ||
        ctx->dimh != dimh || (reallyRat && dimh != 4))
        return -1;
    if (n < 0)
        return 0;
    if (ctx->capacity <= n)
        ctx->resize(n + 1);
    if (ctx->capacity < std::max({n, mu, mv}) + 1)
        return -1;
    loadWorkspace(u, v, sideU, sideV, ctx);
    ctx->doEvaluation(n, P);
    return 0;
}

int zqCompactSurface::eval_n(double u, double v, bool sideU, bool sideV, double** P, int n) const
{
    zqCompactSurfaceEval* ctx = getSurfaceEvalCtx(mu, mv, dim, dimh);
    if (!ctx)
        return -1;
    ctx->uHint = uHint;
    ctx->vHint = vHint;
    int result = eval_n(ctx, u, v, sideU, sideV, P, n);
    uHint = ctx->uHint;
    vHint = ctx->vHint;
    returnSurfaceEvalCtx(ctx);
    return result;
}

void zqCompactSurfaceEval::doEvaluation(int n, double** P)
{
    if (dimh == 3) {
        if (mu == 5 && mv == 5)
            doEvaluation_3_5x5(n);
        else if (mu == 3 && mv == 3)
            doEvaluation_3_3x3(n);
        else
            doEvaluation_3(n);
    } else {
        doEvaluation_4(n);
    }
    if (rational)
        createNonRationalDerivatives(n);
    if (dim == 3)
        loadResult3(n, P);
    else
        loadResult4(n, P);
}

void zqCompactSurfaceEval::doEvaluation_3(int n)
{
    patch<3, 0, 0>(n);
}

void zqCompactSurfaceEval::doEvaluation_3_3x3(int n)
{
    patch<3, 3, 3>(n);
}

void zqCompactSurfaceEval::doEvaluation_3_5x5(int n)
{
    patch<3, 5, 5>(n);
}

void zqCompactSurfaceEval::doEvaluation_4(int n)
{
    patch<4, 0, 0>(n);
}

// W coordinates per slot; fixed degrees MU, MV (0: the context's) let the
// compiler unroll the common bicubic and biquintic cases.
template <int W, int MU, int MV>
void zqCompactSurfaceEval::patch(int N)
{
    const int du = MU ? MU : mu;
    const int dv = MV ? MV : mv;
    const double* KU = uKnots;
    const double* KV = vKnots;
    auto blend = [](double* a, const double* b, double alpha) {
        for (int c = 0; c < W; ++c)
            a[c] = (1 - alpha) * a[c] + alpha * b[c];
    };
    auto difference = [](double* a, const double* b, double f) {
        for (int c = 0; c < W; ++c)
            a[c] = f * (a[c] - b[c]);
    };

    for (int m = 0; m <= dv; ++m)
        for (int r = 1; r <= du; ++r)
            for (int k = 0; k <= du - r; ++k) {
                double a = KU[k + r - du], b = KU[k + 1];
                double alpha = std::fabs(b - a) < ZQ_tol_knot2 ? 1 : (u - a) / (b - a);
                blend(slot(k, m), slot(k + 1, m), alpha);
            }
    const int lu = std::min(N, du);
    for (int l = 0; l <= lu; ++l)
        for (int r = 1; r <= dv; ++r)
            for (int k = 0; k <= dv - r; ++k) {
                double a = KV[k + r - dv], b = KV[k + 1];
                double alpha = std::fabs(b - a) < ZQ_tol_knot2 ? 1 : (v - a) / (b - a);
                blend(slot(l, k), slot(l, k + 1), alpha);
            }
    for (int q = 1; q <= lu; ++q)
        for (int l = lu; l >= q; --l) {
            double d = KU[l - q + 1] - u;
            double f = std::fabs(d) < ZQ_tol_knot2 ? 0 : (du + 1 - q) / d;
            for (int m = 0; m <= std::min(N - l, dv); ++m)
                difference(slot(l, m), slot(l - 1, m), f);
        }
    for (int l = du + 1; l <= N; ++l)
        for (int m = 0; m <= N - l; ++m)
            std::fill_n(slot(l, m), W, 0.0);
    const int lv = std::min(N, dv);
    for (int q = 1; q <= lv; ++q)
        for (int m = lv; m >= q; --m) {
            double d = KV[m - q + 1] - v;
            double f = std::fabs(d) < ZQ_tol_knot2 ? 0 : (dv + 1 - q) / d;
            for (int l = 0; l <= std::min(N - m, du); ++l)
                difference(slot(l, m), slot(l, m - 1), f);
        }
    for (int m = dv + 1; m <= N; ++m)
        for (int l = 0; l <= N - m; ++l)
            std::fill_n(slot(l, m), W, 0.0);
}

// Leibniz's rule on S = A / w, by rising total order so that every
// partial it subtracts is already Cartesian; every order the table holds
// is converted.
void zqCompactSurfaceEval::createNonRationalDerivatives(int n)
{
    const double s = 1 / slot(0, 0)[3];
    for (int d = 0; d <= n; ++d)
        for (int m = 0; m <= d; ++m) {
            const int l = d - m;
            double* S = slot(l, m);
            for (int a = 0; a <= l; ++a)
                for (int b = 0; b <= m; ++b) {
                    if (a == 0 && b == 0)
                        continue;
                    const double factor = ZQ_binom[l][a] * ZQ_binom[m][b] * slot(a, b)[3];
                    const double* lower = slot(l - a, m - b);
                    for (int c = 0; c < 3; ++c)
                        S[c] -= factor * lower[c];
                }
            for (int c = 0; c < 3; ++c)
                S[c] *= s;
        }
}

void zqCompactSurfaceEval::loadResult3(int n, double** P)
{
    for (int d = 0; d <= n; ++d)
        for (int j = 0; j <= d; ++j)
            if (double* out = P[kOrderOffset[d] + j])
                std::memcpy(out, slot(d - j, j), 3 * sizeof(double));
}

void zqCompactSurfaceEval::loadResult4(int n, double** P)
{
    for (int d = 0; d <= n; ++d)
        for (int j = 0; j <= d; ++j)
            if (double* out = P[kOrderOffset[d] + j])
                std::memcpy(out, slot(d - j, j), 4 * sizeof(double));
}

}  // namespace vxZQ
