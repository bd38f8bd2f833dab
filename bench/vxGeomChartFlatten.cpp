// Charting a lumpy closed surface of about 1e5 triangles and flattening every
// chart, as the body conversion does: the charting with its settings, then
// one flattener per chart on the worker pool (one thread per processor),
// welding and cutting off, stop tolerance 1e-5, no initial guess.
//
// "chart+flatten/ours" times the whole run, tables included. The flattening
// alone is then timed against a baseline on the same charts: the same
// conformal energy (Dirichlet energy minus signed area, the same two pinned
// boundary vertices) assembled into Eigen and solved by its sparse direct
// SimplicialLDLT, the solver a user of that library picks for this job,
// spread over the same pool. Holes are left open in the baseline, which the
// charts here rarely have. Each side reports its failed charts, the
// triangles its layouts fold, and the area-weighted L2 stretch of its
// layouts: each chart's texture scaled to the chart's area, then
// sqrt(sum of area × (s1² + s2²) / 2 / total area) over the unfolded
// triangles, s1 and s2 the singular values of the map from texture
// to surface; 1 is no stretch. After the run a line gives ours over theirs.

#include "Components/Base/OS/vxOSSysInfo.h"
#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Base/Utility/vxUtilThreadedAlg.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshExtract.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomReparameterizeMesh.h"
#include "vxBenchRatio.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using vxGeom::CompactMesh;

// 16 × 79² = 99,856 triangles.
vx::Reference<CompactMesh> lumpyBlob()
{
    vx::Reference<CompactMesh> mesh = new CompactMesh;
    vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, 79, *mesh);
    vxGeom::MeshVertex* v = mesh->getVertices();
    for (int i = 0; i < mesh->getNumVertices(); ++i) {
        const double x = v[i].mX, y = v[i].mY, z = v[i].mZ;
        const double r = 1.0 + 0.25 * std::sin(2 * x) * std::cos(3 * z) + 0.15 * y * y;
        v[i].set(static_cast<float>(1.3 * r * x), static_cast<float>(r * y), static_cast<float>(r * z));
    }
    return mesh;
}

// The charts of the mesh, each extracted into a mesh of its own.
std::vector<vx::Reference<CompactMesh>> chartMeshes(CompactMesh& mesh)
{
    vxUtil::Progress progress;
    vx::Reference<vxGeom::MeshTriAdjTrisDynamic> triAdjTris = new vxGeom::MeshTriAdjTrisDynamic(mesh);
    vx::Reference<vxGeom::MeshAdjTris> adjTris = new vxGeom::MeshAdjTris;
    vx::Reference<vxGeom::MeshAdjVertices> adjVertices = new vxGeom::MeshAdjVertices;
    vxGeom::meshTriAdjTris(mesh, *triAdjTris);
    vxGeom::meshAdjTris(mesh, *adjTris);
    vxGeom::meshAdjVertices(mesh, *adjTris, *adjVertices);
    vx::Reference<vxGeom::MeshCharting> charting =
        new vxGeom::MeshCharting(progress, mesh, triAdjTris.get(), adjTris.get(), adjVertices.get());
    std::vector<vx::Reference<CompactMesh>> charts;
    vx::list<vx::Reference<vxGeom::MeshSubset>> subsets;
    if (!charting->chart(true, 0, 3.0, 6.0, 1.0, 1.4) || !charting->getCharts(subsets))
        return charts;
    for (const vx::Reference<vxGeom::MeshSubset>& s : subsets) {
        charts.push_back(new CompactMesh);
        vxGeom::meshExtract(*charts.back(), mesh, *s);
    }
    return charts;
}

// Runs flatten on every chart, charts shared out in blocks over the pool.
class FlattenAlg : public vxUtil::ThreadedAlg {
public:
    FlattenAlg(std::vector<vx::Reference<CompactMesh>>& charts, std::function<bool(CompactMesh&)> flatten)
        : mCharts(charts), mFlatten(std::move(flatten))
    {
    }
    void threadFunc(int thread, int numThreads) override
    {
        const vxUtil::ThreadRange range = vxUtil::threadRange(static_cast<int>(mCharts.size()), thread, numThreads);
        for (int c = range.begin; c < range.end; ++c)
            if (!mFlatten(*mCharts[c]))
                ++mFailed;
    }
    std::atomic<int> mFailed{0};

private:
    std::vector<vx::Reference<CompactMesh>>& mCharts;
    std::function<bool(CompactMesh&)> mFlatten;
};

bool flattenOurs(CompactMesh& chart)
{
    vxGeom::reparameterizeMesh flattener(chart);
    flattener.enableMeshCompact(false);
    flattener.enableMeshCutSurface(false);
    flattener.setStopTolerance(1e-5);
    return flattener.flatten();
}

vxLinear::Point pointOf(const vxGeom::MeshVertex& v)
{
    return vxLinear::Point(v.mX, v.mY, v.mZ);
}

double crossLength(const vxLinear::Vector& a, const vxLinear::Vector& b)
{
    return std::hypot(a.mY * b.mZ - a.mZ * b.mY, a.mZ * b.mX - a.mX * b.mZ, a.mX * b.mY - a.mY * b.mX);
}

// The same energy and pins, solved directly: the two extremes of the loop
// that extends furthest along an axis, at (0, 0) and (their distance, 0).
bool flattenTheirs(CompactMesh& chart)
{
    vxGeom::MeshAdjTris adjTris;
    vxGeom::MeshAdjVertices adjVertices;
    vxGeom::MeshBoundaries loops;
    vxGeom::meshAdjTris(chart, adjTris);
    vxGeom::meshAdjVertices(chart, adjTris, adjVertices);
    vxGeom::meshComputeBoundary(chart, adjTris, adjVertices, loops);
    const vxGeom::MeshVertex* p = chart.getVertices();
    int pins[2] = {-1, -1};
    double largest = 0.0;
    for (int l = 0; l < loops.size(); ++l)
        for (int axis = 0; axis < 3; ++axis) {
            const int* begin = loops.getStart(l);
            auto coordinate = [&](int a, int b) { return (&p[a].mX)[axis] < (&p[b].mX)[axis]; };
            const int lo = *std::min_element(begin, loops.getEnd(l), coordinate);
            const int hi = *std::max_element(begin, loops.getEnd(l), coordinate);
            const double extent = (&p[hi].mX)[axis] - (&p[lo].mX)[axis];
            if (extent > largest) {
                largest = extent;
                pins[0] = lo;
                pins[1] = hi;
            }
        }
    if (pins[0] < 0)
        return false;

    const int N = chart.getNumVertices();
    std::vector<int> unknown(N);
    std::vector<std::array<double, 2>> fixed(N);
    fixed[pins[0]] = {0.0, 0.0};
    fixed[pins[1]] = {vxLinear::Vector(pointOf(p[pins[1]]) - pointOf(p[pins[0]])).length(), 0.0};
    for (int v = 0, r = 0; v < N; ++v)
        unknown[v] = v == pins[0] || v == pins[1] ? -1 : r++;
    const int n = 2 * (N - 2);
    std::vector<Eigen::Triplet<double>> entries;
    Eigen::VectorXd b = Eigen::VectorXd::Zero(n);
    for (int t = 0; t < chart.getNumTriangles(); ++t)
        for (int c = 0; c < 3; ++c) {
            const vxGeom::MeshTriangle& tri = chart.getTriangles()[t];
            const int i = tri[c], j = tri[(c + 1) % 3], k = tri[(c + 2) % 3];
            const int r = unknown[i];
            if (r < 0)
                continue;
            const vxLinear::Point pi = pointOf(p[i]), pj = pointOf(p[j]), pk = pointOf(p[k]);
            const vxLinear::Vector ik = pi - pk, jk = pj - pk, ij = pi - pj, kj = pk - pj;
            const double crossK = crossLength(ik, jk), crossJ = crossLength(ij, kj);
            if (crossK < 1e-12 || crossJ < 1e-12)
                continue;
            const double cotK = vxLinear::dot(ik, jk) / crossK, cotJ = vxLinear::dot(ij, kj) / crossJ;
            entries.emplace_back(2 * r, 2 * r, cotJ + cotK);
            entries.emplace_back(2 * r + 1, 2 * r + 1, cotJ + cotK);
            // Neighbour j turns by -90 degrees into row i, neighbour k by +90.
            for (auto [other, cot, turn] : {std::tuple(j, cotK, -1.0), std::tuple(k, cotJ, 1.0)}) {
                const int s = unknown[other];
                if (s >= 0) {
                    entries.emplace_back(2 * r, 2 * s, -cot);
                    entries.emplace_back(2 * r, 2 * s + 1, turn);
                    entries.emplace_back(2 * r + 1, 2 * s, -turn);
                    entries.emplace_back(2 * r + 1, 2 * s + 1, -cot);
                } else {
                    const double u = fixed[other][0], v = fixed[other][1];
                    b[2 * r] += cot * u - turn * v;
                    b[2 * r + 1] += cot * v + turn * u;
                }
            }
        }
    Eigen::SparseMatrix<double> A(n, n);
    A.setFromTriplets(entries.begin(), entries.end());
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(A);
    if (solver.info() != Eigen::Success)
        return false;
    const Eigen::VectorXd x = solver.solve(b);

    std::vector<std::array<double, 2>> uv(N);
    double umin = HUGE_VAL, umax = -HUGE_VAL, vmin = HUGE_VAL, vmax = -HUGE_VAL;
    for (int v = 0; v < N; ++v) {
        uv[v] = unknown[v] < 0 ? fixed[v] : std::array<double, 2>{x[2 * unknown[v]], x[2 * unknown[v] + 1]};
        umin = std::min(umin, uv[v][0]);
        umax = std::max(umax, uv[v][0]);
        vmin = std::min(vmin, uv[v][1]);
        vmax = std::max(vmax, uv[v][1]);
    }
    if (!(umax > umin) || !(vmax > vmin))
        return false;
    const double scale = std::min(1 / (umax - umin), 1 / (vmax - vmin));
    chart.allocUVArray();
    for (int v = 0; v < N; ++v)
        chart.getUVs()[v].set(scale * (uv[v][0] - umin), scale * (uv[v][1] - vmin));
    return true;
}

struct Quality {
    double stretch = 0.0;
    int folded = 0;  // triangles of zero or negative texture area, left out of the stretch
};

// The area-weighted L2 stretch of the charts that have texture coordinates.
Quality layoutQuality(const std::vector<vx::Reference<CompactMesh>>& charts)
{
    Quality q;
    double area = 0.0, weighted = 0.0;
    for (const vx::Reference<CompactMesh>& chart : charts) {
        const vxGeom::MeshUV* uv = chart->getUVs();
        if (!uv)
            continue;
        const vxGeom::MeshVertex* p = chart->getVertices();
        const vxGeom::MeshTriangle* tris = chart->getTriangles();
        auto uvEdge = [&](const vxGeom::MeshTriangle& t, int c) {
            return std::array<double, 2>{double(uv[t[c]].mU) - uv[t[0]].mU, double(uv[t[c]].mV) - uv[t[0]].mV};
        };
        double sum3 = 0.0, sumUV = 0.0;
        for (int t = 0; t < chart->getNumTriangles(); ++t) {
            const std::array<double, 2> e1 = uvEdge(tris[t], 1), e2 = uvEdge(tris[t], 2);
            sum3 += crossLength(pointOf(p[tris[t][1]]) - pointOf(p[tris[t][0]]),
                                pointOf(p[tris[t][2]]) - pointOf(p[tris[t][0]]));
            sumUV += e1[0] * e2[1] - e1[1] * e2[0];
        }
        const double k = std::sqrt(sumUV / sum3);  // texture length per surface length
        for (int t = 0; t < chart->getNumTriangles(); ++t) {
            const std::array<double, 2> e1 = uvEdge(tris[t], 1), e2 = uvEdge(tris[t], 2);
            const double det = (e1[0] * e2[1] - e1[1] * e2[0]) / (k * k);
            const vxLinear::Vector d1 = pointOf(p[tris[t][1]]) - pointOf(p[tris[t][0]]);
            const vxLinear::Vector d2 = pointOf(p[tris[t][2]]) - pointOf(p[tris[t][0]]);
            const double a3 = crossLength(d1, d2) / 2;
            if (!(det > 0)) {
                ++q.folded;
                continue;
            }
            // The map's columns: the surface vectors of the unit texture directions.
            double su = 0.0, sv = 0.0;
            for (int a = 0; a < 3; ++a) {
                const double ju = (d1[a] * e2[1] - d2[a] * e1[1]) / k / det;
                const double jv = (d2[a] * e1[0] - d1[a] * e2[0]) / k / det;
                su += ju * ju;
                sv += jv * jv;
            }
            area += a3;
            weighted += a3 * (su + sv) / 2;
        }
    }
    q.stretch = area > 0 ? std::sqrt(weighted / area) : 0.0;
    return q;
}

const std::vector<vx::Reference<CompactMesh>>& charts()
{
    static const std::vector<vx::Reference<CompactMesh>> c = [] {
        vx::Reference<CompactMesh> mesh = lumpyBlob();
        return chartMeshes(*mesh);
    }();
    return c;
}

// Fresh copies of the charts without texture coordinates.
std::vector<vx::Reference<CompactMesh>> copies()
{
    std::vector<vx::Reference<CompactMesh>> out;
    for (const vx::Reference<CompactMesh>& chart : charts()) {
        out.push_back(new CompactMesh);
        *out.back() = *chart;
        out.back()->deleteUVs();
    }
    return out;
}

void report(benchmark::State& state, const std::vector<vx::Reference<CompactMesh>>& done, int failed)
{
    state.counters["charts"] = static_cast<double>(done.size());
    state.counters["failed"] = failed;
    const Quality q = layoutQuality(done);
    state.counters["stretch"] = q.stretch;
    state.counters["folded"] = q.folded;
}

void chartAndFlatten(benchmark::State& state)
{
    std::vector<vx::Reference<CompactMesh>> done;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vx::Reference<CompactMesh> mesh = lumpyBlob();
        state.ResumeTiming();
        done = chartMeshes(*mesh);
        FlattenAlg alg(done, flattenOurs);
        vxUtil::ThreadPool::get()->execute(alg);
        failed = alg.mFailed;
    }
    report(state, done, failed);
}

void flatten(benchmark::State& state, bool ours)
{
    std::vector<vx::Reference<CompactMesh>> done;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        done = copies();
        state.ResumeTiming();
        FlattenAlg alg(done, ours ? flattenOurs : flattenTheirs);
        vxUtil::ThreadPool::get()->execute(alg);
        failed = alg.mFailed;
    }
    report(state, done, failed);
}

}  // namespace

int main(int argc, char** argv)
{
    // The application's pool: one thread per processor.
    vxThread::Pool pool(vxOS::sysInfo().numCPUs());
    vxUtil::ThreadPool::install(&pool);
    charts();
    benchmark::RegisterBenchmark("chart+flatten/ours", chartAndFlatten)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("flatten/ours", flatten, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("flatten/theirs", flatten, false)->Unit(benchmark::kMillisecond);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time, %zu charts; below 1 is faster)\n", charts().size());
    vxBench::printRatio("flatten", reporter.time("flatten/ours"), reporter.time("flatten/theirs"));
    benchmark::Shutdown();
    vxUtil::ThreadPool::install(nullptr);
    return 0;
}
