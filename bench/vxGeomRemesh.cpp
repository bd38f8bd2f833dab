// Remeshing a perturbed sphere of about 100,000 triangles (a latitude and
// longitude sphere, whose thin triangles at the poles and jittered vertices
// leave fewer than half of its angles between 40 and 80 degrees), as the
// skeleton-to-sculpt conversion calls it: at least 10 and at most 30
// iterations, no normals. It runs once on the calling thread alone and once
// on a worker pool of one thread per processor the process may use, as the
// application installs it. Each run reports the share of well-shaped angles
// before and after and the iterations it took.
//
// No baseline: the libraries on the project's machines (and the usual
// geometry libraries) remesh by splitting and collapsing edges, which changes
// the vertex and triangle counts; none swaps and relaxes a mesh of fixed size
// the way this does, so the pooled run is set against the single-threaded one.

#include "Components/Geometry/alg/mesh/vxGeomRemesh.h"
#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr int kSphereSteps = 79;  // 8 × 79 × 157 = 99,224 triangles

vx::Reference<vxGeom::CompactMesh> perturbedSphere()
{
    vx::Reference<vxGeom::CompactMesh> m = new vxGeom::CompactMesh;
    vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, kSphereSteps, *m);
    m->deleteNormals();
    unsigned state = 12345;
    auto jitter = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24) - 0.5;
    };
    const double step = std::numbers::pi / (2 * kSphereSteps);
    for (int v = 0; v < m->getNumVertices(); ++v) {
        vxGeom::MeshVertex& p = m->getVertices()[v];
        const double scale = 1 + 0.2 * step * jitter();
        p.set(float(p.mX * scale + 0.3 * step * jitter()), float(p.mY * scale + 0.3 * step * jitter()),
              float(p.mZ * scale + 0.3 * step * jitter()));
    }
    return m;
}

const vxGeom::CompactMesh& input()
{
    static const vx::Reference<vxGeom::CompactMesh> mesh = perturbedSphere();
    return *mesh;
}

vx::Reference<vxGeom::CompactMesh> copyOfInput()
{
    vx::Reference<vxGeom::CompactMesh> m = new vxGeom::CompactMesh;
    *m = input();
    return m;
}

// The share of triangle angles between 40 and 80 degrees, in percent.
double wellShapedPercent(const vxGeom::CompactMesh& m)
{
    const vxGeom::MeshVertex* p = m.getVertices();
    int good = 0;
    for (int t = 0; t < m.getNumTriangles(); ++t) {
        const vxGeom::MeshTriangle& tri = m.getTriangles()[t];
        for (int k = 0; k < 3; ++k) {
            const vxGeom::MeshVertex& o = p[tri[k]];
            const vxGeom::MeshVertex& a = p[tri[(k + 1) % 3]];
            const vxGeom::MeshVertex& b = p[tri[(k + 2) % 3]];
            const double u[3] = {double(a.mX) - o.mX, double(a.mY) - o.mY, double(a.mZ) - o.mZ};
            const double w[3] = {double(b.mX) - o.mX, double(b.mY) - o.mY, double(b.mZ) - o.mZ};
            const double uw = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
            const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
            const double ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
            const double degrees = std::acos(uw / std::sqrt(uu * ww)) * 180 / std::numbers::pi;
            good += degrees >= 40 && degrees <= 80;
        }
    }
    return 100.0 * good / (3.0 * m.getNumTriangles());
}

// The statistics remesh prints would interleave with the table; they are
// shown once, from an untimed run, before the benchmarks.
class QuietStdout {
public:
    QuietStdout()
    {
        std::fflush(stdout);
        mSaved = dup(1);
        std::FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 1);
        std::fclose(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(mSaved, 1);
        close(mSaved);
    }

private:
    int mSaved;
};

void remesh(benchmark::State& state, int threads)
{
    std::unique_ptr<vxThread::Pool> pool;
    if (threads > 1) {
        pool = std::make_unique<vxThread::Pool>(threads);
        vxUtil::ThreadPool::install(pool.get());
    }
    double after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vx::Reference<vxGeom::CompactMesh> mesh = copyOfInput();
        vxUtil::Progress progress;
        state.ResumeTiming();
        {
            QuietStdout quiet;
            benchmark::DoNotOptimize(vxGeom::remesh(*mesh, 10, 30, false, progress));
        }
        state.PauseTiming();
        after = wellShapedPercent(*mesh);
        state.ResumeTiming();
    }
    if (pool)
        vxUtil::ThreadPool::install(nullptr);
    state.counters["good% before"] = wellShapedPercent(input());
    state.counters["good% after"] = after;
    state.counters["triangles"] = input().getNumTriangles();
}

}  // namespace

int main(int argc, char** argv)
{
    const int processors = vxBench::usableProcessors();
    std::printf("One untimed run, with the statistics remesh prints (%d threads):\n", processors);
    {
        vxThread::Pool pool(processors);
        vxUtil::ThreadPool::install(&pool);
        vx::Reference<vxGeom::CompactMesh> mesh = copyOfInput();
        vxUtil::Progress progress;
        vxGeom::remesh(*mesh, 10, 30, false, progress);
        vxUtil::ThreadPool::install(nullptr);
        std::printf("well-shaped angles: %.1f%% before, %.1f%% after\n\n", wellShapedPercent(input()),
                    wellShapedPercent(*mesh));
    }

    benchmark::RegisterBenchmark("remesh/1 thread", remesh, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
    const std::string pooled = "remesh/" + std::to_string(processors) + " threads";
    benchmark::RegisterBenchmark(pooled.c_str(), remesh, processors)->Unit(benchmark::kMillisecond)->Iterations(1);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\npooled / single thread (real time, %d triangles; below 1 is faster)\n", input().getNumTriangles());
    vxBench::printRatio(pooled, reporter.time(pooled), reporter.time("remesh/1 thread"));
    benchmark::Shutdown();
    return 0;
}
