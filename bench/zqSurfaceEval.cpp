// Evaluating a bicubic 3-D surface, point and first partials, through the
// kernel's generic two-parameter call (class look-up, the surface's eval
// method: periodic shift, span search, the patch kernel), and its compact
// copy through the same call (the compact evaluator with its pooled context),
// beside a bare tensor-product de Boor loop over plain arrays. The parameters
// sweep the domain row by row, as sampling a surface does. After the run the
// ratios to the baseline are printed.

#include "Components/ZQ/compact/zq_o_compact.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "vxBenchRatio.h"
#include "zqBenchSurface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace zqBench;

constexpr int kSide = 40;  // samples per direction

// The shared surface with the sweep's parameters, evenly spaced each way.
struct Swept : Surface {
    std::vector<double> us, vs;
    zq_ob* compact = nullptr;

    Swept()
    {
        for (int i = 0; i < kSide; ++i) {
            us.push_back(U.back() * i / (kSide - 1));
            vs.push_back(V.back() * i / (kSide - 1));
        }
        compact = zq_create(ZQ_COMPACT_SURFACE_ID);
        ((zq_compact_surface*)compact)->copy = new vxZQ::zqCompactSurface(srf);
    }
    ~Swept() { zq_delete(&compact); }
};

Swept& surface()
{
    static Swept s;
    return s;
}

// The generic call on the surface itself or on its compact copy.
void KernelPointD1(benchmark::State& state)
{
    Swept& s = surface();
    zq_ob* obj = state.range(0) ? s.compact : (zq_ob*)s.srf;
    double out[3][3];
    double* values[3] = {out[0], out[1], out[2]};
    for (auto _ : state)
        for (double v : s.vs)
            for (double u : s.us) {
                zq_eval2_n(u, v, obj, 1, 1, values);
                benchmark::DoNotOptimize(out);
            }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BaselinePointD1(benchmark::State& state)
{
    Swept& s = surface();
    double out[3][3];
    for (auto _ : state)
        for (double v : s.vs)
            for (double u : s.us) {
                evaluate(s, u, v, out[0], out[1], out[2]);
                benchmark::DoNotOptimize(out);
            }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// Both sides must compute the same thing, or the ratio means nothing.
bool sameResults()
{
    Swept& s = surface();
    for (zq_ob* obj : {(zq_ob*)s.srf, s.compact})
        for (double v : s.vs)
            for (double u : s.us) {
                double k[3][3], b[3][3];
                double* values[3] = {k[0], k[1], k[2]};
                if (zq_eval2_n(u, v, obj, 1, 1, values) < 0)
                    return false;
                evaluate(s, u, v, b[0], b[1], b[2]);
                for (int i = 0; i < 3; ++i)
                    for (int x = 0; x < 3; ++x)
                        if (std::fabs(k[i][x] - b[i][x]) > 1e-9 * (1 + std::fabs(b[i][x]))) {
                            std::fprintf(stderr, "mismatch at (%g, %g), output %d: %g against %g\n", u, v, i, k[i][x],
                                         b[i][x]);
                            return false;
                        }
            }
    return true;
}

}  // namespace

BENCHMARK(KernelPointD1)->ArgName("compact")->Arg(0)->Arg(1);
BENCHMARK(BaselinePointD1);

int main(int argc, char** argv)
{
    if (!sameResults())
        return 1;
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("BaselinePointD1");
    std::printf("\nkernel / baseline (real time; goal at most 3)\n");
    vxBench::printRatio("PointD1", reporter.time("KernelPointD1/compact:0"), baseline);
    std::printf("\ncompact copy / baseline (real time; goal at most 1.5)\n");
    vxBench::printRatio("PointD1", reporter.time("KernelPointD1/compact:1"), baseline);
    return 0;
}
