// Picking on a sphere of about a million triangles: the screen-space pick
// against the brute-force loop a user would otherwise write, a
// Möller–Trumbore test of the pick ray against every triangle, keeping the
// nearest hit. Each case picks the same pixels through a perspective camera,
// some on the sphere, some beside it. The pick runs as the application runs
// it, on a worker pool of one thread per processor the process may use, and
// inline on the calling thread; the loop runs on one thread as written, and
// cut into one range of triangles per thread of the same pool, so that each
// ratio printed at the end compares like with like: the pick's time over the
// loop's, from the medians.

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundingBox.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/alg/projective/vxGeomMeshRayIntersectScreen.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSteps = 250;  // 8 × 250 × 499 = 998,000 triangles
constexpr int kWidth = 1024, kHeight = 768;

struct Scene {
    vx::Reference<vxGeom::CompactMesh> mesh = new vxGeom::CompactMesh;
    vxGeom::Camera camera;
    vxLinear::ProjMatrixFlt worldToViewport;
    std::vector<vxLinear::Point2> pixels;
    std::vector<vxLinear::Line> rays;
};

const Scene& scene()
{
    static const Scene s = [] {
        Scene scene;
        vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, kSteps, *scene.mesh);
        vxGeom::Viewport viewport;
        viewport.setSize(kWidth, kHeight);
        scene.camera.setViewport(viewport);
        vxGeom::AngleAspect frustum;
        frustum.setAspectRatio(double(kWidth) / kHeight);
        scene.camera.setFrustum(frustum);
        scene.camera.setWorldToEye(vxLinear::Point(0, 0, 0), vxLinear::Point(0.4, 0.3, 3), vxLinear::Normal::y);
        vxGeom::BoundingBox box;
        vxGeom::meshBoundingBox(*scene.mesh, box);
        scene.camera.setNearFar(box);
        vxLinear::ProjMatrix m;
        scene.camera.getWorldToViewport(m);
        scene.worldToViewport = m;
        // A grid of pixels over the view: most on the sphere, the outer ones beside it.
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 6; ++j) {
                const vxLinear::Point2 pixel(i * kWidth / 8, j * kHeight / 6);
                vxLinear::Line ray;
                scene.camera.getWorldSpaceRay(pixel, ray);
                scene.pixels.push_back(pixel);
                scene.rays.push_back(ray);
            }
        return scene;
    }();
    return s;
}

// The plain test, in single precision as such loops are written: hits ahead
// of the origin, from either side.
bool mollerTrumbore(const float* o, const float* d, const float* p0, const float* p1, const float* p2, float& t)
{
    const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const float h[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const float a = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
    if (std::fabs(a) < 1e-12f)
        return false;
    const float f = 1.0f / a;
    const float s[3] = {o[0] - p0[0], o[1] - p0[1], o[2] - p0[2]};
    const float u = f * (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]);
    if (u < 0.0f || u > 1.0f)
        return false;
    const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const float v = f * (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]);
    if (v < 0.0f || u + v > 1.0f)
        return false;
    t = f * (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]);
    return t > 1e-6f;
}

int pick(const Scene& s, int i)
{
    const vxLinear::Point2& p = s.pixels[i];
    return vxGeom::meshRayIntersectScreen(*s.mesh, s.worldToViewport, int(p.mX), int(p.mY), 1, s.rays[i]).mTriangle;
}

void Pick(benchmark::State& state)
{
    const Scene& s = scene();
    for (auto _ : state)
        for (int i = 0; i < int(s.rays.size()); ++i)
            benchmark::DoNotOptimize(pick(s, i));
}

void PickInline(benchmark::State& state)
{
    vxUtil::ThreadPool* pool = vxUtil::ThreadPool::get();
    vxUtil::ThreadPool::install(nullptr);
    Pick(state);
    vxUtil::ThreadPool::install(pool);
}

/// The loop over the triangles, cut into one range per thread of the pool
/// it runs on; the nearest of the threads' hits wins, the lowest triangle
/// on a tie, as in one plain loop.
class BruteForceLoop : public vxUtil::ThreadedAlg {
public:
    BruteForceLoop(const vxGeom::CompactMesh& mesh, const vxLinear::Line& ray) : mMesh(mesh), mRay(ray) {}

    void initialize(int numThreads) override { mHits.assign(numThreads, {FLT_MAX, -1}); }
    void threadFunc(int thread, int numThreads) override
    {
        const vxUtil::ThreadRange range = vxUtil::threadRange(mMesh.getNumTriangles(), thread, numThreads);
        const float o[3] = {float(mRay.mOrigin.mX), float(mRay.mOrigin.mY), float(mRay.mOrigin.mZ)};
        const float d[3] = {float(mRay.mDirection.mX), float(mRay.mDirection.mY), float(mRay.mDirection.mZ)};
        const float* v = mMesh.getVerticesRaw();
        const int* tris = mMesh.getTrianglesRaw();
        Hit& nearest = mHits[thread];
        for (int i = range.begin; i < range.end; ++i) {
            const int* t = tris + 3 * i;
            float hit;
            if (mollerTrumbore(o, d, v + 3 * t[0], v + 3 * t[1], v + 3 * t[2], hit) && hit < nearest.t)
                nearest = {hit, i};
        }
    }
    /// The nearest triangle the ray hits, or -1.
    int nearest() const
    {
        Hit best{FLT_MAX, -1};
        for (const Hit& hit : mHits)
            if (hit.t < best.t)
                best = hit;
        return best.triangle;
    }

private:
    struct Hit {
        float t;
        int triangle;
    };
    const vxGeom::CompactMesh& mMesh;
    const vxLinear::Line& mRay;
    std::vector<Hit> mHits;
};

int bruteForce(const vxGeom::CompactMesh& mesh, const vxLinear::Line& ray, vxUtil::ThreadPool& pool)
{
    BruteForceLoop loop(mesh, ray);
    pool.execute(loop);
    return loop.nearest();
}

void BruteForce(benchmark::State& state, vxUtil::ThreadPool* pool)
{
    const Scene& s = scene();
    for (auto _ : state)
        for (const vxLinear::Line& ray : s.rays)
            benchmark::DoNotOptimize(bruteForce(*s.mesh, ray, *pool));
}

// The timings mean something only if both find the same triangles.
bool bothFindTheSameTriangles()
{
    const Scene& s = scene();
    int hits = 0;
    for (int i = 0; i < int(s.rays.size()); ++i) {
        const int ours = pick(s, i);
        const int theirs = bruteForce(*s.mesh, s.rays[i], *vxUtil::ThreadPool::getSingleThreadedPool());
        const int pooled = bruteForce(*s.mesh, s.rays[i], *vxUtil::ThreadPool::get());
        if (ours != theirs || pooled != theirs) {
            std::fprintf(stderr, "pixel %g, %g: pick %d, loop %d, pooled loop %d\n", s.pixels[i].mX, s.pixels[i].mY,
                         ours, theirs, pooled);
            return false;
        }
        hits += ours >= 0;
    }
    std::printf("%d triangles, %d picks, %d on the sphere\n", s.mesh->getNumTriangles(), int(s.rays.size()), hits);
    return true;
}

BENCHMARK(Pick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PickInline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    const int threads = vxBench::usableProcessors();
    vxThread::Pool pool(threads);
    vxUtil::ThreadPool::install(&pool);
    if (!bothFindTheSameTriangles())
        return 1;
    benchmark::RegisterBenchmark("BruteForce", BruteForce, vxUtil::ThreadPool::getSingleThreadedPool())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BruteForcePool", BruteForce, &pool)->Unit(benchmark::kMillisecond)->UseRealTime();
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\npick / brute force (real time; below 1 is faster)\n");
    const std::string pooled = "Pick / BruteForcePool, " + std::to_string(threads) + " threads each";
    vxBench::printRatio(pooled, reporter.time("Pick"), reporter.time("BruteForcePool"));
    vxBench::printRatio("PickInline / BruteForce, 1 thread each", reporter.time("PickInline"),
                        reporter.time("BruteForce"));
    benchmark::Shutdown();
    vxUtil::ThreadPool::install(nullptr);
    return 0;
}
