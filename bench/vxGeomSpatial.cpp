// The point octree and the k-d tree against a brute-force scan and against a
// standard spatial index (nanoflann's k-d tree), on a million scattered
// points: building each index, and answering small box queries. Everything
// runs in the same process; the ratios printed at the end are our time over
// the scan's and over nanoflann's. Against the scan, a build's ratio says how
// many scans it costs, a query's how much of a scan it costs.
//
// nanoflann answers radius queries, not boxes: its box query is a radius
// search over the box's circumscribed sphere, keeping the points inside the
// box, as its users do.

#include "Components/Geometry/defn/spatial/vxGeomKDTree.h"
#include "Components/Geometry/defn/spatial/vxGeomOctree.h"
#include "Components/Geometry/defn/spatial/vxGeomOctreeIterator.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 1000000;
constexpr int kQueries = 64;
constexpr float kQuerySide = 0.05f;  // about 125 points per box
constexpr int kPointsPerLeaf = 32;

float nextUnit(std::uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
}

const std::vector<float>& points()
{
    static const std::vector<float> p = [] {
        std::vector<float> v(3 * kPoints);
        std::uint32_t seed = 17;
        for (float& x : v)
            x = nextUnit(seed);
        return v;
    }();
    return p;
}

// Boxes as six floats: minimum x y z, then maximum x y z.
const std::vector<std::vector<float>>& queries()
{
    static const std::vector<std::vector<float>> q = [] {
        std::vector<std::vector<float>> boxes;
        std::uint32_t seed = 99;
        for (int i = 0; i < kQueries; ++i) {
            std::vector<float> b(6);
            for (int a = 0; a < 3; ++a) {
                b[a] = nextUnit(seed) * (1.0f - kQuerySide);
                b[3 + a] = b[a] + kQuerySide;
            }
            boxes.push_back(b);
        }
        return boxes;
    }();
    return q;
}

vxGeom::BoundingBox unitBox()
{
    return vxGeom::BoundingBox{{0, 0, 0}, {1, 1, 1}};
}

bool inside(const float* p, const float* box)
{
    return box[0] <= p[0] && p[0] <= box[3] && box[1] <= p[1] && p[1] <= box[4] && box[2] <= p[2] && p[2] <= box[5];
}

void scan(const float* p, const float* box, std::vector<int>& out)
{
    for (int i = 0; i < kPoints; ++i)
        if (inside(p + 3 * i, box))
            out.push_back(i);
}

// The walk a box iterator makes: cells that meet the box, then the points of their leaves.
void octreeQuery(const vxGeom::Octree& tree, const vxGeom::OctreeIterator& it, const vxGeom::BoundingBox& cellQuery,
                 const float* box, std::vector<int>& out)
{
    if (!it.getBox().intersects(cellQuery))
        return;
    if (it.isLeaf()) {
        const std::int32_t* perm = tree.getPermutation();
        for (int k = it.getNode()->first(); k < it.getNode()->end(); ++k)
            if (inside(tree.getPoints() + 3 * perm[k], box))
                out.push_back(perm[k]);
        return;
    }
    for (int c = 0; c < 8; ++c) {
        vxGeom::OctreeIterator child = it;
        if (child.descend(c))
            octreeQuery(tree, child, cellQuery, box, out);
    }
}

void BruteScan(benchmark::State& state)
{
    std::vector<int> out;
    for (auto _ : state) {
        out.clear();
        scan(points().data(), queries()[0].data(), out);
        benchmark::DoNotOptimize(out.data());
    }
}

void BruteQuery(benchmark::State& state)
{
    std::vector<int> out;
    for (auto _ : state) {
        out.clear();
        for (const std::vector<float>& box : queries())
            scan(points().data(), box.data(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = double(out.size());
}

void OctreeBuild(benchmark::State& state)
{
    for (auto _ : state) {
        vx::Reference<vxGeom::Octree> tree =
            new vxGeom::Octree(kPoints, points().data(), unitBox(), false, kPointsPerLeaf);
        benchmark::DoNotOptimize(tree->getNumLeaves());
    }
}

void OctreeQuery(benchmark::State& state)
{
    vx::Reference<vxGeom::Octree> tree = new vxGeom::Octree(kPoints, points().data(), unitBox(), false, kPointsPerLeaf);
    std::vector<int> out;
    for (auto _ : state) {
        out.clear();
        for (const std::vector<float>& box : queries()) {
            const vxGeom::BoundingBox cellQuery{{box[0], box[1], box[2]}, {box[3], box[4], box[5]}};
            octreeQuery(*tree, tree->getRoot(), cellQuery, box.data(), out);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = double(out.size());
}

void KDTreeBuild(benchmark::State& state)
{
    for (auto _ : state) {
        vxGeom::KDTree tree(kPoints);
        for (int i = 0; i < kPoints; ++i)
            tree.insert(points().data(), i);
        benchmark::DoNotOptimize(tree.size());
    }
}

void KDTreeQuery(benchmark::State& state)
{
    vxGeom::KDTree tree(kPoints);
    for (int i = 0; i < kPoints; ++i)
        tree.insert(points().data(), i);
    vx::vector<int> out;
    for (auto _ : state) {
        out.clear();
        for (const std::vector<float>& box : queries())
            tree.searchAll(points().data(), box.data(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = double(out.size());
}

// The points as nanoflann reads them.
struct PointCloud {
    std::size_t kdtree_get_point_count() const { return kPoints; }
    float kdtree_get_pt(std::size_t i, std::size_t axis) const { return p[3 * i + axis]; }
    template <class Box>
    bool kdtree_get_bbox(Box&) const
    {
        return false;
    }
    const float* p = points().data();
};

using NanoTree =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, PointCloud>, PointCloud, 3, std::uint32_t>;

// Takes the points of a radius search that lie in the box.
class BoxResults {
public:
    BoxResults(const float* box, float squaredRadius, std::vector<int>& out)
        : mBox(box), mSquaredRadius(squaredRadius), mOut(out)
    {
    }
    std::size_t size() const { return mOut.size(); }
    bool full() const { return true; }
    float worstDist() const { return mSquaredRadius; }
    bool addPoint(float squaredDistance, std::uint32_t index)
    {
        if (squaredDistance <= mSquaredRadius && inside(points().data() + 3 * index, mBox))
            mOut.push_back(int(index));
        return true;
    }

private:
    const float* mBox;
    float mSquaredRadius;
    std::vector<int>& mOut;
};

void nanoflannQuery(const NanoTree& tree, const float* box, std::vector<int>& out)
{
    const float centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    float squaredRadius = 0;
    for (int a = 0; a < 3; ++a)
        squaredRadius += (box[3 + a] - centre[a]) * (box[3 + a] - centre[a]);
    // A little over, so that rounding cannot lose a corner point; the box
    // test decides.
    BoxResults results(box, squaredRadius * 1.001f, out);
    tree.findNeighbors(results, centre, nanoflann::SearchParams());
}

void NanoflannBuild(benchmark::State& state)
{
    const PointCloud cloud;
    for (auto _ : state) {
        NanoTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(kPointsPerLeaf));
        benchmark::DoNotOptimize(tree.root_node);
    }
}

void NanoflannQuery(benchmark::State& state)
{
    const PointCloud cloud;
    const NanoTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(kPointsPerLeaf));
    std::vector<int> out;
    for (auto _ : state) {
        out.clear();
        for (const std::vector<float>& box : queries())
            nanoflannQuery(tree, box.data(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = double(out.size());
}

// The baseline must find what the scan finds, or its times mean nothing.
bool nanoflannFindsWhatTheScanFinds()
{
    const PointCloud cloud;
    const NanoTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(kPointsPerLeaf));
    for (const std::vector<float>& box : queries()) {
        std::vector<int> scanned, found;
        scan(points().data(), box.data(), scanned);
        nanoflannQuery(tree, box.data(), found);
        std::sort(found.begin(), found.end());
        if (found != scanned)
            return false;
    }
    return true;
}

BENCHMARK(BruteScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BruteQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(OctreeBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(OctreeQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(KDTreeBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(KDTreeQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(NanoflannBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(NanoflannQuery)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    if (!nanoflannFindsWhatTheScanFinds()) {
        std::fprintf(stderr, "nanoflann's box query disagrees with the scan\n");
        return 1;
    }
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / brute force and ours / nanoflann (real time; below 1 is faster)\n");
    const char* pairs[][2] = {{"OctreeBuild", "BruteScan"},      {"KDTreeBuild", "BruteScan"},
                              {"OctreeQuery", "BruteQuery"},     {"KDTreeQuery", "BruteQuery"},
                              {"OctreeBuild", "NanoflannBuild"}, {"KDTreeBuild", "NanoflannBuild"},
                              {"OctreeQuery", "NanoflannQuery"}, {"KDTreeQuery", "NanoflannQuery"}};
    for (const auto& pair : pairs)
        vxBench::printRatio(std::string(pair[0]) + " / " + pair[1], reporter.time(pair[0]), reporter.time(pair[1]));
    return 0;
}
