// Evaluating a cubic 3-D spline through the kernel's generic curve call
// (class look-up, the spline's eval method, the span kernel), and its compact
// copy through the same call (the compact evaluator with its pooled context),
// beside a bare de Boor loop over plain arrays, for the point alone and for
// the point with two derivatives. The parameters sweep the domain in order, as sampling a
// curve does. After the run the ratios kernel/baseline are printed.

#include "Components/ZQ/compact/zq_o_compact.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kDegree = 3;
constexpr int kSpans = 24;
constexpr int kSamples = 1000;

// The same curve twice: as a kernel spline and as plain arrays with the
// textbook's knot vector (one extra knot at each end).
struct Curve {
    zq_spline* spline = nullptr;
    zq_ob* compact = nullptr;
    std::vector<double> U;
    std::vector<double> P;  // 3 doubles per control point
    std::vector<double> ts;

    Curve()
    {
        zq_init();
        const int m = kDegree, n = kSpans;
        std::vector<double> knots;
        for (int i = 0; i < m; ++i)
            knots.push_back(0.0);
        double t = 0.0;
        for (int i = 1; i < n; ++i)
            knots.push_back(t += 0.5 + 0.37 * std::fabs(std::sin(1.3 * i)));
        t += 0.8;
        for (int i = 0; i < m; ++i)
            knots.push_back(t);
        for (int i = 0; i < n + m; ++i) {
            P.push_back(std::cos(0.7 * i) * (1 + 0.1 * i));
            P.push_back(std::sin(0.7 * i) * (1 + 0.1 * i));
            P.push_back(0.3 * i + std::sin(2.1 * i));
        }

        spline = zq_bld_bs(3, nullptr, nullptr, 0, m, n, 0, 0);
        zq_cnd* node = zq_cnd_bs_left(spline);
        for (size_t i = 0; i < knots.size(); ++i, node = node->next) {
            if (i > 0 && knots[i] == knots[i - 1]) {
                node->t = node->prev->t;
            } else {
                node->t = zq_al_dbl(1);
                *node->t = knots[i];
            }
            if (i + 1 >= size_t(m))
                for (int x = 0; x < 3; ++x)
                    node->Pw[x] = P[3 * (i + 1 - m) + x];
        }

        U.push_back(knots.front());
        U.insert(U.end(), knots.begin(), knots.end());
        U.push_back(knots.back());
        for (int i = 0; i < kSamples; ++i)
            ts.push_back(knots.back() * i / (kSamples - 1));

        compact = zq_create(ZQ_COMPACT_SPLINE_ID);
        ((zq_compact_spline*)compact)->copy = new vxZQ::zqCompactSpline(spline);
    }
    ~Curve()
    {
        zq_delete(&compact);
        zq_db_bs(&spline);
    }
};

Curve& curve()
{
    static Curve c;
    return c;
}

// The span k with U[k] <= t < U[k + 1], the last one at the end.
int findSpan(const std::vector<double>& U, double t)
{
    const int last = int(U.size()) - kDegree - 2;
    if (t >= U[last + 1])
        return last;
    return int(std::upper_bound(U.begin() + kDegree, U.begin() + last + 1, t) - U.begin()) - 1;
}

// Plain de Boor: the point, and with derivs the first two derivatives from
// the last two levels of the triangle.
void deBoor(const std::vector<double>& U, const double* P, double t, double* C, double* d1, double* d2)
{
    const int p = kDegree;
    const int k = findSpan(U, t);
    double d[p + 1][3];
    for (int j = 0; j <= p; ++j)
        for (int x = 0; x < 3; ++x)
            d[j][x] = P[3 * (j + k - p) + x];
    const int levels = d1 ? p - 2 : p;
    for (int r = 1; r <= levels; ++r)
        for (int j = p; j >= r; --j) {
            double a = (t - U[j + k - p]) / (U[j + 1 + k - r] - U[j + k - p]);
            for (int x = 0; x < 3; ++x)
                d[j][x] = (1 - a) * d[j - 1][x] + a * d[j][x];
        }
    if (!d1) {
        for (int x = 0; x < 3; ++x)
            C[x] = d[p][x];
        return;
    }
    const double h = U[k + 1] - U[k], hl = U[k + 1] - U[k - 1], hr = U[k + 2] - U[k];
    const double a1 = (t - U[k - 1]) / hl, a2 = (t - U[k]) / hr, a = (t - U[k]) / h;
    for (int x = 0; x < 3; ++x) {
        double s0 = d[p - 2][x], s1 = d[p - 1][x], s2 = d[p][x];
        double r0 = (1 - a1) * s0 + a1 * s1, r1 = (1 - a2) * s1 + a2 * s2;
        C[x] = (1 - a) * r0 + a * r1;
        d1[x] = p * (r1 - r0) / h;
        d2[x] = p * (p - 1) * ((s2 - s1) / hr - (s1 - s0) / hl) / h;
    }
}

// The generic call on the spline itself or on its compact copy.
zq_ob* evaluated(const benchmark::State& state)
{
    Curve& c = curve();
    return state.range(0) ? c.compact : (zq_ob*)c.spline;
}

void KernelPoint(benchmark::State& state)
{
    Curve& c = curve();
    zq_ob* obj = evaluated(state);
    double point[3];
    double* values[1] = {point};
    for (auto _ : state)
        for (double t : c.ts) {
            zq_eval1_n(t, obj, 1, 0, values);
            benchmark::DoNotOptimize(point);
        }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BaselinePoint(benchmark::State& state)
{
    Curve& c = curve();
    double point[3];
    for (auto _ : state)
        for (double t : c.ts) {
            deBoor(c.U, c.P.data(), t, point, nullptr, nullptr);
            benchmark::DoNotOptimize(point);
        }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void KernelPointD2(benchmark::State& state)
{
    Curve& c = curve();
    zq_ob* obj = evaluated(state);
    double out[3][3];
    double* values[3] = {out[0], out[1], out[2]};
    for (auto _ : state)
        for (double t : c.ts) {
            zq_eval1_n(t, obj, 1, 2, values);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BaselinePointD2(benchmark::State& state)
{
    Curve& c = curve();
    double out[3][3];
    for (auto _ : state)
        for (double t : c.ts) {
            deBoor(c.U, c.P.data(), t, out[0], out[1], out[2]);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// Both sides must compute the same thing, or the ratio means nothing.
bool sameResults()
{
    Curve& c = curve();
    for (zq_ob* obj : {(zq_ob*)c.spline, c.compact})
        for (double t : c.ts) {
            double k[3][3], b[3][3];
            double* values[3] = {k[0], k[1], k[2]};
            if (zq_eval1_n(t, obj, 1, 2, values) < 0)
                return false;
            deBoor(c.U, c.P.data(), t, b[0], b[1], b[2]);
            for (int i = 0; i < 3; ++i)
                for (int x = 0; x < 3; ++x)
                    if (std::fabs(k[i][x] - b[i][x]) > 1e-9 * (1 + std::fabs(b[i][x]))) {
                        std::fprintf(stderr, "mismatch at t=%g, derivative %d: %g against %g\n", t, i, k[i][x],
                                     b[i][x]);
                        return false;
                    }
        }
    return true;
}

}  // namespace

BENCHMARK(KernelPoint)->ArgName("compact")->Arg(0)->Arg(1);
BENCHMARK(BaselinePoint);
BENCHMARK(KernelPointD2)->ArgName("compact")->Arg(0)->Arg(1);
BENCHMARK(BaselinePointD2);

int main(int argc, char** argv)
{
    if (!sameResults())
        return 1;
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nkernel / baseline (real time; goal at most 3)\n");
    for (const std::string name : {"Point", "PointD2"})
        vxBench::printRatio(name, reporter.time("Kernel" + name + "/compact:0"), reporter.time("Baseline" + name));
    std::printf("\ncompact copy / baseline (real time; goal at most 1.5)\n");
    for (const std::string name : {"Point", "PointD2"})
        vxBench::printRatio(name, reporter.time("Kernel" + name + "/compact:1"), reporter.time("Baseline" + name));
    return 0;
}
