// Closest point on a bicubic 3-D surface: the kernel's search (span
// patches visited by the distance to their boxes, then Newton refinement)
// beside what one would otherwise write: sampling the surface densely,
// kSamplesPerSpan points per span each way, and refining the nearest sample
// by Gauss-Newton steps through the tangent plane, over plain arrays. Both
// must land on the same points before the timing starts. After the run the
// ratio kernel/baseline is printed.

#include "Components/ZQ/src/zq_cls_pt.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "vxBenchRatio.h"
#include "zqBenchSurface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace zqBench;

constexpr int kQueries = 64;
constexpr int kSamplesPerSpan = 5;  // baseline sampling density per span and direction

// The shared surface with points near it: a surface point pushed off along a
// fixed slanted direction by up to half a unit either way.
struct Queried : Surface {
    std::vector<double> queries;  // 3 doubles per query point

    Queried()
    {
        unsigned seed = 12345;
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) % 100000 / 100000.0; };
        for (int q = 0; q < kQueries; ++q) {
            double S[3];
            zq_eval_srf_0(U.back() * next(), V.back() * next(), srf, S);
            double off = next() - 0.5;
            queries.insert(queries.end(), {S[0] + 0.3 * off, S[1] - 0.2 * off, S[2] + off});
        }
    }
};

Queried& surface()
{
    static Queried s;
    return s;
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
    Queried& s = surface();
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
    Queried& s = surface();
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
    Queried& s = surface();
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
