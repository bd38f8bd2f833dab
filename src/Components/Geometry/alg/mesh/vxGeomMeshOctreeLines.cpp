/*
 * Sorts mesh lines into the octree leaves they pass through. The pool threads each turn a slice of
 * the lines into (leaf, line) pairs in a list of their own, so they share no output while running.
 * Afterwards the lists are joined, grouped by leaf into sets and swapped into the output, and the
 * timing and two ratios are printed.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshOctreeLines.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Base/Utility/vxUtilThreadedAlg.h"
#include "Components/Geometry/alg/line/vxGeomSegmentBoxIntersect.h"
#include "Components/Geometry/alg/mesh/vxGeomOctreeBBoxIntersectIt.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"

#include <algorithm>
#include <vector>

namespace vxGeom {

namespace {

// The comparison is strict because a cell includes its boundary: a line touching a wall may also
// belong to the cell on the other side and must go through the search.
bool strictlyInside(const BoundingBox& inner, const BoundingBox& outer)
{
    for (int a = 0; a < 3; ++a) {
        if (!(inner.mMin[a] > outer.mMin[a] && inner.mMax[a] < outer.mMax[a]))
            return false;
    }
    return true;
}

// Each worker takes a contiguous slice of the lines and collects
// (leaf number, line) pairs. Consecutive lines tend to lie close together, so
// a line wholly inside the cell the worker looked at last goes there without
// an octree search.
class LinePartitionAlg : public vxUtil::ThreadedAlg {
public:
    struct Worker {
        std::vector<int> pairs;  // leaf number, line index, ...
        int coherentHits = 0;
    };

    LinePartitionAlg(const Octree& octree, const float* positions, const MeshLine* lines, int numLines)
        : mOctree(octree), mPositions(positions), mLines(lines), mNumLines(numLines), mReserve(2 * numLines)
    {
    }

    // Gives each thread its own slot, which must exist before threadFunc indexes mWorkers by
    // thread number.
    void initialize(int numThreads) override { mWorkers.assign(numThreads, Worker()); }

    void threadFunc(int thread, int numThreads) override
    {
        Worker& worker = mWorkers[thread];
        // Room for two pairs per line of the slice: 1000 lines on 4 threads give mReserve 2000 and
        // 1000 ints here, which is 500 pairs for 250 lines.
        worker.pairs.reserve(2 * (mReserve / numThreads));
        const vxUtil::ThreadRange range = vxUtil::threadRange(mNumLines, thread, numThreads);
        OctreeIterator current;
        OctreeBBoxIntersectIt leaves(mOctree);
        for (int g = range.begin; g < range.end; ++g) {
            const float* a = mPositions + 3 * mLines[g][0];
            const float* b = mPositions + 3 * mLines[g][1];
            BoundingBox box;
            for (int i = 0; i < 3; ++i) {
                box.mMin[i] = std::min(a[i], b[i]);
                box.mMax[i] = std::max(a[i], b[i]);
            }
            if (current.getNode() && strictlyInside(box, current.getBox())) {
                add(worker, current.getNode()->leafNumber(), g);
                ++worker.coherentHits;
                continue;
            }
            // The search goes by the line's box, which for a slanted line can overlap cells the
            // segment itself misses, so each leaf found is tested against the segment. current
            // stays at the last leaf visited, hit or not; that is enough, since the next line must
            // lie strictly inside that cell to skip the search.
            for (leaves.reset(box); leaves.valid(); leaves.next()) {
                current = leaves.get();
                if (intersects(current.getBox(), a, b))
                    add(worker, current.getNode()->leafNumber(), g);
            }
        }
    }

    const std::vector<Worker>& workers() const { return mWorkers; }

private:
    static void add(Worker& worker, int leaf, int line)
    {
        worker.pairs.push_back(leaf);
        worker.pairs.push_back(line);
    }

    const Octree& mOctree;
    const float* mPositions;
    const MeshLine* mLines;
    int mNumLines;
    int mReserve;
    std::vector<Worker> mWorkers;
};

}  // namespace

void meshOctreeLines(const CompactMesh& mesh, const Octree& octree, OctreeLines& out)
{
    vxOS::StopWatch watch;
    watch.start();
    const int numLeaves = octree.getNumLeaves();
    if (numLeaves <= 0)
        return;

    const int numLines = mesh.getNumLines();
    LinePartitionAlg alg(octree, mesh.getVerticesRaw(), mesh.getLines(), numLines);
    vxUtil::ThreadPool::get()->execute(alg);

    std::vector<int> pairs;
    int coherentHits = 0;
    std::size_t total = 0;
    for (const auto& worker : alg.workers())
        total += worker.pairs.size();
    pairs.reserve(total);
    // The slices are contiguous, so joining them in worker order keeps the pairs in line order for
    // any number of threads.
    for (const auto& worker : alg.workers()) {
        pairs.insert(pairs.end(), worker.pairs.begin(), worker.pairs.end());
        coherentHits += worker.coherentHits;
    }
    const int numPairs = static_cast<int>(pairs.size() / 2);

    ArrayOfSets sets;
    sets.assignFromPairs(numLeaves, numPairs, pairs.data());
    OctreeLines table(sets);
    out.swap(table);

    const double seconds = watch.stop();
    // 100 lines with 60 placed without a search and 130 pairs print 0.60 coherence and 1.30
    // duplication.
    const float coherence = numLines ? static_cast<float>(coherentHits) / static_cast<float>(numLines) : 0.0f;
    const float duplication = numLines ? static_cast<float>(numPairs) / static_cast<float>(numLines) : 0.0f;
    // The label says tri/sec, but the rate counts lines.
    debugChannel().print("OctreeLines:  Partitioned %d lines into %d voxels in %.3f seconds.\n"
                         "             (%.2f coherence, %.2f duplication, %.0f tri/sec)\n",
                         numLines, numLeaves, seconds, coherence, duplication,
                         seconds > 0.0 ? numLines / seconds : 0.0);
}

}  // namespace vxGeom
