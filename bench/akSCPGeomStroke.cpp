// A sculpt-brush stroke across the chest of the baked starting figure,
// beside a plain implementation of the same brush.
//
// Ours: akSCP::GeomStroke with the sculpt brush (narrow kernel, raising),
// stamp separation 0.1 as the tools set it, fed one camera event per input
// sample, each stroke its own transaction on a manager that records undo, as
// in a document. Per event it picks the surface under the input twice; per
// stamp it gathers the stamp's vertices over the mesh's adjacency, records
// the touched charts for undo, computes and writes the positions with their
// seam copies and updates the normals around them. It runs on the calling
// thread with the worker pool of one thread per processor the process may
// use installed, as the application installs it, and again with no pool.
// Two brush sizes run: one a user would take to the chest, and one three
// times as wide. Even the wide stamps' normal updates (some 19,000 vertices)
// are too small for the pool to pay and run on the calling thread, so the
// pool's line shows that an installed pool costs a stroke nothing.
//
// Theirs: the same vertices as flat arrays over the canonical vertices, a
// nanoflann k-d tree built once over their positions (as a tool would keep
// it, outside the timing), and per stamp a radius search around the stamp
// centre followed by the same formula (kernel, limit, offset along the
// stroke-start normal) on the vertices found, single-threaded: nothing in a
// radius search or that loop uses more threads. It stamps exactly where ours
// stamped: the centres are recorded from one stroke of ours beforehand, so
// theirs neither picks the surface under the input nor spaces the stamps.
//
// Between iterations, outside the timing, both sides go back to the baked
// positions: ours by undoing the stroke, theirs by copying. Each side counts
// the vertices its brush formula computed; the counters give them per second
// and per stamp. The ratio lines are ours over theirs in time per vertex
// update, and, for the large stamps, the pool's time over one thread's.

#include "Modules/Sculpt/geom/stroke/akSCPGeomStroke.h"
#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSAppOutputStream.h"
#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomRemesh.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/Support/akSupportDebug.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpChartSeeds.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpMeshChartPartitioner.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"
#include "Modules/Sculpt/geom/brush/akSCPSculptBrush.h"
#include "akBenchFigure.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The bake aims at a fixed triangle count; its grid spacing is scaled so
// that the figure has about this many canonical vertices.
constexpr double kVertices = 2e5;
// A brush a user would take to the chest of the figure, which is one unit
// tall, and one three times as wide.
constexpr float kSize = 0.05f;
constexpr float kLargeSize = 0.15f;
constexpr float kStrength = 0.5f;
constexpr float kStampSeparation = 0.1f;
// Input samples of one drag across the chest.
constexpr int kEvents = 60;
constexpr double kViewWidth = 1600, kViewHeight = 1000;

/// One brush size, and what one stroke of ours did with it.
struct Brushing {
    explicit Brushing(float size) : brush(akSCP::SculptBrush::Sculpt, true)
    {
        brush.params().setSize(size);
        brush.params().setStrength(kStrength);
        brush.params().setStampSeparation(kStampSeparation);
    }
    float size() const { return brush.params().mSize; }

    akSCP::SculptBrush brush;
    std::vector<vxLinear::PointFlt> centres;
    long long oursUpdates = 0;
    long long theirUpdates = 0;
};

struct Setup {
    akTXN::Manager* manager = nullptr;
    akSCP::Mesh* mesh = nullptr;
    vxGeom::Camera camera;
    std::vector<vxLinear::Point2> path;
};

Setup gSetup;

/// Notes each stamp's centre and vertex count before applying it.
class RecordingStroke : public akSCP::GeomStroke {
public:
    RecordingStroke(akSCP::Mesh& mesh, Brushing& brushing) : GeomStroke(mesh, brushing.brush), mBrushing(brushing) {}

protected:
    void onApplyBrush(Stamp& stamp) override
    {
        mBrushing.centres.push_back(vxLinear::PointFlt(stamp.mPosition));
        mBrushing.oursUpdates += stamp.mVertices.size();
        GeomStroke::onApplyBrush(stamp);
    }

private:
    Brushing& mBrushing;
};

void feed(akSCP::GeomStroke& stroke)
{
    for (const vxLinear::Point2& p : gSetup.path)
        stroke.addEvent(gSetup.camera, p);
    stroke.finish();
}

void ours(benchmark::State& state, Brushing* brushing, int threads)
{
    akBench::Workers workers(threads);
    akTXN::Manager& manager = *gSetup.manager;
    const vx::Reference<akTXN::State> baked = manager.getCurrentState();
    for (auto _ : state) {
        manager.startTransaction();
        {
            akSCP::GeomStroke stroke(*gSetup.mesh, brushing->brush);
            feed(stroke);
        }
        manager.commitTransaction();
        state.PauseTiming();
        manager.rollToState(baked.get());
        state.ResumeTiming();
    }
    const double updates = double(brushing->oursUpdates);
    state.counters["updates/s"] = benchmark::Counter(updates, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["per stamp"] = updates / double(brushing->centres.size());
}

// Theirs ----------------------------------------------------------------------

/// The canonical vertices as flat arrays.
struct Cloud {
    std::vector<float> start;
    std::vector<float> normals;

    std::size_t kdtree_get_point_count() const { return start.size() / 3; }
    float kdtree_get_pt(std::size_t i, std::size_t axis) const { return start[3 * i + axis]; }
    template <class Box>
    bool kdtree_get_bbox(Box&) const
    {
        return false;
    }
};

using NanoTree =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, Cloud>, Cloud, 3, std::uint32_t>;

Cloud canonicalCloud(const akSCP::Mesh& mesh)
{
    Cloud cloud;
    for (const akSCP::Chart* chart : mesh.mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i)
            if (mesh.isCanonical(akSCP::GlobalIndex(chart->mIndex, i))) {
                const akSCP::Vertex& p = chart->mVertexData[i];
                const akSCP::Normal& n = chart->mNormalData[i];
                cloud.start.insert(cloud.start.end(), {p.mX, p.mY, p.mZ});
                cloud.normals.insert(cloud.normals.end(), {n.mX, n.mY, n.mZ});
            }
    return cloud;
}

/// One stamp of the sculpt formula on the vertices within `size` of `c`.
void stampTheirs(const NanoTree& tree, const Cloud& cloud, const float* c, float size, std::vector<float>& current,
                 std::vector<std::pair<std::uint32_t, float>>& found)
{
    const float coefficient = 1.0f / (2.0f * 0.3f * 0.3f);
    const float floor = std::exp(-coefficient);
    tree.radiusSearch(c, size * size, found, nanoflann::SearchParams(32, 0, false));
    for (const auto& [v, d2] : found) {
        const float* s = &cloud.start[3 * v];
        const float* n = &cloud.normals[3 * v];
        float* p = &current[3 * v];
        const float t2 = d2 / (size * size);
        const float k = std::exp(-coefficient * t2) - floor;
        const float moved =
            std::sqrt((p[0] - s[0]) * (p[0] - s[0]) + (p[1] - s[1]) * (p[1] - s[1]) + (p[2] - s[2]) * (p[2] - s[2]));
        const float limit = std::max(0.0f, 1.0f - moved / (0.5f * kStrength));
        const float offset = 0.04f * kStrength * k * limit;
        for (int a = 0; a < 3; ++a)
            p[a] += n[a] * offset;
    }
}

void theirs(benchmark::State& state, Brushing* brushing)
{
    const Cloud cloud = canonicalCloud(*gSetup.mesh);
    const NanoTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    std::vector<float> current = cloud.start;
    std::vector<std::pair<std::uint32_t, float>> found;
    long long updates = 0;
    for (auto _ : state) {
        updates = 0;
        for (const vxLinear::PointFlt& centre : brushing->centres) {
            const float c[3] = {centre.mX, centre.mY, centre.mZ};
            stampTheirs(tree, cloud, c, brushing->size(), current, found);
            updates += found.size();
        }
        benchmark::DoNotOptimize(current.data());
        state.PauseTiming();
        current = cloud.start;
        state.ResumeTiming();
    }
    brushing->theirUpdates = updates;
    state.counters["updates/s"] = benchmark::Counter(double(updates), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["per stamp"] = double(updates) / double(brushing->centres.size());
}

// Setup -----------------------------------------------------------------------

/// The bake's steps (akDMA::ImpToSculptMesh) with the half body tessellated
/// finer than the bake's own spacing, so that the mirrored whole has about
/// kVertices vertices. The body is a single piece: no component is dropped.
vx::Reference<akSCP::Mesh> bakeDense(const akDMD::Skeleton& skeleton, akTXN::Manager& manager)
{
    const auto* tessellation = skeleton.owner()->findAttribute<akDMD::ImpTessellation>();
    const double spacing = tessellation->suggestedGridSpacing();
    const vx::Reference<vxGeom::CompactMesh> probe = tessellation->getFullTessellation(spacing, true);
    if (!probe || probe->getNumVertices() == 0)
        return {};
    const vx::Reference<vxGeom::CompactMesh> half =
        tessellation->getFullTessellation(spacing * std::sqrt(2.0 * probe->getNumVertices() / kVertices), true);
    if (!half || half->getNumVertices() == 0)
        return {};
    vxUtil::Progress progress;
    vxGeom::remesh(*half, 10, 30, false, progress);
    vxGeom::MeshAdjTris adjTris;
    vxGeom::meshAdjTris(*half, adjTris);
    vxGeom::MeshAdjVertices adjVertices;
    vxGeom::meshAdjVertices(*half, adjTris, adjVertices);
    vx::unordered_set<int> seeds;
    akDMA::computeSeedsForCharts(*half, adjVertices, &skeleton, seeds);
    akDMA::setChartSeeds(*half, seeds);
    akDMA::ImpMeshChartPartitioner partitioner(*vxOS::AppOutput::getInstance());
    return akSCP::computePartition(manager, half, partitioner, progress);
}

int canonicalCount(const akSCP::Mesh& mesh)
{
    int count = 0;
    for (const akSCP::Chart* chart : mesh.mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i)
            count += mesh.isCanonical(akSCP::GlobalIndex(chart->mIndex, i));
    return count;
}

/// A view of the figure's front filling most of the height, z up, and a
/// drag across the chest.
void placeView(const akSCP::Mesh& mesh)
{
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const akSCP::Chart* chart : mesh.mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i) {
            const float* p = &chart->mVertexData[i].mX;
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
    const double height = hi[2] - lo[2];
    const vxLinear::Point target(0, 0.5 * (lo[1] + hi[1]), lo[2] + 0.65 * height);
    const vxLinear::Point eye(0, lo[1] - 1.5 * height, target.mZ);
    vxGeom::Camera& camera = gSetup.camera;
    camera.setWorldToEye(target, eye, vxLinear::Normal(0, 0, 1));
    vxGeom::Viewport viewport;
    viewport.setSize(kViewWidth, kViewHeight);
    camera.setViewport(viewport);
    const vxGeom::AngleAspect angles(0.8, kViewWidth / kViewHeight, 0.1 * height, 10 * height);
    vxGeom::EyeSpaceFrustum frustum;
    angles.getEyeSpaceFrustum(frustum);
    camera.setFrustum(frustum);
    for (int i = 0; i < kEvents; ++i) {
        const double t = double(i) / (kEvents - 1);
        gSetup.path.emplace_back(kViewWidth * (0.47 + 0.06 * t + 0.01 * std::sin(6.0 * t)),
                                 kViewHeight * (0.39 + 0.22 * t));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The debug registry points stream 0 at standard output when it is first
    // made: make it before muting.
    akSupport::Debug::getInstance();
    (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("/dev/null", vxString::UTF8), false);
    akBench::Figure figure(false);
    const int processors = vxBench::usableProcessors();
    akTXN::Manager manager;
    vx::Reference<akSCP::Mesh> mesh;
    {
        akBench::Workers workers(processors);
        manager.startTransaction();
        mesh = bakeDense(*figure.skeleton, manager);
        manager.commitTransaction();
    }
    if (!mesh) {
        std::printf("the starting figure did not bake\n");
        return 1;
    }
    gSetup.manager = &manager;
    gSetup.mesh = mesh.get();
    placeView(*mesh);
    std::printf("baked %d canonical vertices in %d charts\n", canonicalCount(*mesh), mesh->mNumCharts);

    struct Run {
        std::string name;
        Brushing brushing;
    };
    Run runs[] = {{"stroke", Brushing(kSize)}, {"large stamps", Brushing(kLargeSize)}};
    const vx::Reference<akTXN::State> baked = manager.getCurrentState();
    for (Run& run : runs) {
        manager.startTransaction();
        {
            RecordingStroke stroke(*mesh, run.brushing);
            feed(stroke);
        }
        manager.commitTransaction();
        manager.rollToState(baked.get());
        std::printf("%s: size %g, %zu stamps\n", run.name.c_str(), run.brushing.size(), run.brushing.centres.size());
        if (run.brushing.centres.empty()) {
            std::printf("the stroke missed the figure\n");
            return 1;
        }
        const std::string pool = run.name + "/ours " + std::to_string(processors) + " threads";
        benchmark::RegisterBenchmark(pool.c_str(), ours, &run.brushing, processors)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((run.name + "/ours 1 thread").c_str(), ours, &run.brushing, 1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((run.name + "/nanoflann").c_str(), theirs, &run.brushing)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Per vertex update, so that the sizes of the two neighbourhoods cancel.
    std::printf("\nours / theirs, time per vertex update (below 1 is faster; goal: at most 5 on one thread)\n");
    for (const Run& run : runs) {
        const std::string pool = run.name + "/ours " + std::to_string(processors) + " threads";
        const double ourUpdates = double(run.brushing.oursUpdates), theirUpdates = double(run.brushing.theirUpdates);
        const double theirTime = reporter.time(run.name + "/nanoflann") / theirUpdates;
        vxBench::printRatio(run.name + " vs nanoflann, pool", reporter.time(pool) / ourUpdates, theirTime);
        vxBench::printRatio(run.name + " vs nanoflann, 1 thread",
                            reporter.time(run.name + "/ours 1 thread") / ourUpdates, theirTime);
    }
    std::printf("\npool / one thread, large stamps (goal: below 1; stamps this size run on the calling thread)\n");
    vxBench::printRatio("large stamps, " + std::to_string(processors) + " threads / 1",
                        reporter.time("large stamps/ours " + std::to_string(processors) + " threads"),
                        reporter.time("large stamps/ours 1 thread"));
    benchmark::Shutdown();
    gSetup = Setup();
    manager.startTransaction();
    mesh = nullptr;
    manager.commitTransaction();
    return 0;
}
