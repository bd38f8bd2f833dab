// Closest point on a bicubic 3-D surface: the kernel's search (span
// patches visited by the distance to their boxes, then Newton refinement)
// beside what one would otherwise write: sampling the surface densely,
// kSamplesPerSpan points per span each way, and refining the nearest sample
// by Gauss-Newton steps through the tangent plane, over plain arrays. Both
// must land on the same points before the timing starts. After the run the
// ratio kernel/baseline is printed.

#include "Components/ZQ/src/zq_cls_pt.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_srf.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDegree = 3;
constexpr int kSpans = 16;
constexpr int kQueries = 64;
constexpr int kSamplesPerSpan = 5;  // baseline sampling density per span and direction
constexpr int kPoints = kSpans + kDegree;

// Textbook knot vector: kDegree + 1 equal knots at each end.
std::vector<double> knotVector(double scale, double phase)
{
    std::vector<double> U(kDegree + 1, 0.0);
    double t = 0.0;
    for (int i = 1; i < kSpans; ++i)
        U.push_back(t += 0.5 + 0.37 * std::fabs(std::sin(scale * i + phase)));
    t += 0.8;
    U.insert(U.end(), kDegree + 1, t);
    return U;
}

// The same surface twice: as a kernel surface and as plain arrays.
struct Surface {
    zq_surface* srf = nullptr;
    std::vector<double> U, V;
    std::vector<double> P;        // 3 doubles per control point, v outer
    std::vector<double> queries;  // 3 doubles per query point

    Surface()
    {
        zq_init();
        U = knotVector(1.3, 0.0);
        V = knotVector(0.9, 0.4);
        for (int j = 0; j < kPoints; ++j)
            for (int i = 0; i < kPoints; ++i) {
                P.push_back(i + 0.3 * std::sin(0.7 * j));
                P.push_back(j + 0.2 * std::cos(1.1 * i));
                P.push_back(std::sin(0.5 * i) * std::cos(0.4 * j));
            }
        srf = zq_bld_srf(3, 0, kDegree, kDegree, kSpans, kSpans, 0, 0, 0, 0);
        setKnots(U, 0);
        setKnots(V, 1);
        zq_snode* row = srf->node0;
        for (int j = 0; j < kPoints; ++j, row = row->vnext) {
            zq_snode* p = row;
            for (int i = 0; i < kPoints; ++i, p = p->unext)
                std::copy_n(&P[3 * (j * kPoints + i)], 3, p->Pw);
        }
        // Points near the surface: a surface point pushed off along a
        // fixed slanted direction by up to half a unit either way.
        unsigned seed = 12345;
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) % 100000 / 100000.0; };
        for (int q = 0; q < kQueries; ++q) {
            double S[3];
            zq_eval_srf_0(U.back() * next(), V.back() * next(), srf, S);
            double off = next() - 0.5;
            queries.insert(queries.end(), {S[0] + 0.3 * off, S[1] - 0.2 * off, S[2] + off});
        }
    }
    ~Surface() { zq_db_srf(&srf); }

    // The grid keeps the textbook knots without their outermost ones, equal
    // knots sharing one value.
    void setKnots(const std::vector<double>& K, int dir)
    {
        zq_snode* line = srf->node0;
        for (int k = 1; k < kDegree; ++k)
            line = line->uprev->vprev;
        double* shared = nullptr;
        for (size_t x = 1; line; line = dir == 0 ? line->unext : line->vnext, ++x) {
            if (!shared || *shared != K[x]) {
                shared = zq_al_dbl(1);
                *shared = K[x];
            }
            for (zq_snode* p = line; p; p = dir == 0 ? p->vnext : p->unext)
                (dir == 0 ? p->u : p->v) = shared;
        }
    }
};

Surface& surface()
{
    static Surface s;
    return s;
}

int findSpan(const std::vector<double>& U, double t)
{
    const int last = int(U.size()) - kDegree - 2;
    if (t >= U[last + 1])
        return last;
    return int(std::upper_bound(U.begin() + kDegree, U.begin() + last + 1, t) - U.begin()) - 1;
}

// Values and first derivatives of the kDegree + 1 basis functions at t.
void basis(const std::vector<double>& U, int k, double t, double* N, double* dN)
{
    const int p = kDegree;
    double left[p + 1], right[p + 1], ndu[p + 1][p + 1];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - U[k + 1 - j];
        right[j] = U[k + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int r = 0; r <= p; ++r) {
        N[r] = ndu[r][p];
        double d = 0.0;
        if (r >= 1)
            d += ndu[r - 1][p - 1] / ndu[p][r - 1];
        if (r <= p - 1)
            d -= ndu[r][p - 1] / ndu[p][r];
        dN[r] = p * d;
    }
}

// Point and first partials, a tensor-product sum over the 4 x 4 control
// points of the span.
void evaluate(const Surface& s, double u, double v, double* S, double* Su, double* Sv)
{
    const int p = kDegree;
    const int ku = findSpan(s.U, u), kv = findSpan(s.V, v);
    double Nu[p + 1], dNu[p + 1], Nv[p + 1], dNv[p + 1];
    basis(s.U, ku, u, Nu, dNu);
    basis(s.V, kv, v, Nv, dNv);
    for (int x = 0; x < 3; ++x)
        S[x] = Su[x] = Sv[x] = 0.0;
    for (int b = 0; b <= p; ++b) {
        double t[3] = {0, 0, 0}, tu[3] = {0, 0, 0};
        const double* row = &s.P[3 * ((kv - p + b) * kPoints + ku - p)];
        for (int a = 0; a <= p; ++a)
            for (int x = 0; x < 3; ++x) {
                t[x] += Nu[a] * row[3 * a + x];
                tu[x] += dNu[a] * row[3 * a + x];
            }
        for (int x = 0; x < 3; ++x) {
            S[x] += Nv[b] * t[x];
            Su[x] += Nv[b] * tu[x];
            Sv[x] += dNv[b] * t[x];
        }
    }
}

double dist2(const double* A, const double* B)
{
    return (A[0] - B[0]) * (A[0] - B[0]) + (A[1] - B[1]) * (A[1] - B[1]) + (A[2] - B[2]) * (A[2] - B[2]);
}

// Sampling at kSamplesPerSpan points per knot interval each way, then
// Gauss-Newton steps from the nearest sample, clamped to the domain.
void baseline(const Surface& s, const double* P, double* uv)
{
    double S[3], Su[3], Sv[3], best = INFINITY;
    auto samples = [](const std::vector<double>& K) {
        std::vector<double> out;
        for (size_t k = kDegree; k + kDegree + 1 < K.size(); ++k)
            for (int i = 0; i < kSamplesPerSpan; ++i)
                out.push_back(K[k] + (K[k + 1] - K[k]) * i / kSamplesPerSpan);
        out.push_back(K.back());
        return out;
    };
    static const std::vector<double> us = samples(s.U), vs = samples(s.V);
    for (double v : vs)
        for (double u : us) {
            evaluate(s, u, v, S, Su, Sv);
            double d = dist2(S, P);
            if (d < best)
                best = d, uv[0] = u, uv[1] = v;
        }
    for (int step = 0; step < 50; ++step) {
        evaluate(s, uv[0], uv[1], S, Su, Sv);
        double D[3] = {P[0] - S[0], P[1] - S[1], P[2] - S[2]};
        double a = Su[0] * Su[0] + Su[1] * Su[1] + Su[2] * Su[2];
        double b = Su[0] * Sv[0] + Su[1] * Sv[1] + Su[2] * Sv[2];
        double c = Sv[0] * Sv[0] + Sv[1] * Sv[1] + Sv[2] * Sv[2];
        double ru = Su[0] * D[0] + Su[1] * D[1] + Su[2] * D[2];
        double rv = Sv[0] * D[0] + Sv[1] * D[1] + Sv[2] * D[2];
        double det = a * c - b * b;
        if (det == 0.0)
            break;
        double du = (c * ru - b * rv) / det, dv = (a * rv - b * ru) / det;
        // On an edge with the step pointing out, slide along the edge.
        bool uStuck = (uv[0] <= s.U.front() && du < 0) || (uv[0] >= s.U.back() && du > 0);
        bool vStuck = (uv[1] <= s.V.front() && dv < 0) || (uv[1] >= s.V.back() && dv > 0);
        if (uStuck && vStuck)
            break;
        if (uStuck)
            du = 0.0, dv = rv / c;
        else if (vStuck)
            dv = 0.0, du = ru / a;
        uv[0] = std::min(std::max(uv[0] + du, s.U.front()), s.U.back());
        uv[1] = std::min(std::max(uv[1] + dv, s.V.front()), s.V.back());
        if (std::fabs(du) + std::fabs(dv) < 1e-14)
            break;
    }
}

void KernelClosestPoint(benchmark::State& state)
{
    Surface& s = surface();
    double uv[2];
    int status;
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            zq_cls_pt_srf(s.srf, &s.queries[3 * q], uv, &status);
            benchmark::DoNotOptimize(uv);
        }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BaselineClosestPoint(benchmark::State& state)
{
    Surface& s = surface();
    double uv[2];
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            baseline(s, &s.queries[3 * q], uv);
            benchmark::DoNotOptimize(uv);
        }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// Both sides must find the same points, or the ratio means nothing.
bool sameResults()
{
    Surface& s = surface();
    for (int q = 0; q < kQueries; ++q) {
        const double* P = &s.queries[3 * q];
        double kuv[2], buv[2], K[3], B[3], d[3];
        int status = 0;
        if (zq_cls_pt_srf(s.srf, P, kuv, &status) != 1)
            return false;
        baseline(s, P, buv);
        evaluate(s, kuv[0], kuv[1], K, d, d);
        evaluate(s, buv[0], buv[1], B, d, d);
        if (std::sqrt(dist2(K, B)) > 1e-7) {
            std::fprintf(stderr, "query %d: kernel (%g, %g) at %g, baseline (%g, %g) at %g\n", q, kuv[0], kuv[1],
                         std::sqrt(dist2(K, P)), buv[0], buv[1], std::sqrt(dist2(B, P)));
            return false;
        }
    }
    return true;
}

}  // namespace

BENCHMARK(KernelClosestPoint);
BENCHMARK(BaselineClosestPoint);

int main(int argc, char** argv)
{
    if (!sameResults())
        return 1;
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nkernel / baseline (real time; goal below 1)\n");
    vxBench::printRatio("ClosestPoint", reporter.time("KernelClosestPoint"), reporter.time("BaselineClosestPoint"));
    return 0;
}
