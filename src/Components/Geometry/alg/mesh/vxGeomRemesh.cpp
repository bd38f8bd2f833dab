/*
 * Improves the triangle shapes of a mesh by alternating edge swaps, which change connectivity,
 * with a parallel smoothing step, which moves vertices. The shorter remesh() builds the editable
 * adjacency tables and passes them to the longer one, which hands them to both steps. Smoothing
 * writes to an array of its own, copied into the mesh only after an uncancelled run. A parallel
 * count of well-shaped angles then decides whether the loop may end early. smoothVertices() stands
 * apart: it relaxes a given list of vertices and leaves connectivity alone.
 */
#include "Components/Geometry/alg/mesh/vxGeomRemesh.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshComputeNormals.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshFanOrder.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomSwapEdge.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTrisDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVerticesDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace vxGeom {

namespace {

// Angles between the two bounds count as well shaped, and the loop ends early once the given share
// of all angles does. An equilateral triangle contributes three such angles, a 90-45-45 triangle
// two.
constexpr double kLowDegrees = 40.0;
constexpr double kHighDegrees = 80.0;
constexpr double kStopShare = 0.9;
// Items between two cancellation polls of a parallel loop: a poll may run
// the progress's signal, so it is kept off the per-item path.
constexpr int kPollInterval = 1024;

vxLinear::Point position(const float* xyz, int v)
{
    return vxLinear::Point(xyz[3 * v], xyz[3 * v + 1], xyz[3 * v + 2]);
}

// Counts the triangle angles that lie in a range.
class MeshAnglesHistogram : public vxUtil::ThreadedAlg {
public:
    // The total is written through the reference `result`, so the caller's variable must outlive
    // the run.
    MeshAnglesHistogram(const CompactMesh& mesh, const float* positions, const vxLinear::Range1d& range, int& result)
        : mMesh(mesh), mPositions(positions), mRange(range), mResult(result)
    {
    }

    // One slot per thread lets the threads store their counts without a lock; finalize() adds them
    // up.
    void initialize(int numThreads) override { mCounts.assign(numThreads, 0); }

    void threadFunc(int thread, int numThreads) override
    {
        const MeshTriangle* tris = mMesh.getTriangles();
        const vxUtil::ThreadRange range = vxUtil::threadRange(mMesh.getNumTriangles(), thread, numThreads);
        int count = 0;
        for (int t = range.begin; t < range.end; ++t) {
            // Counting from the start of the thread's own range makes each thread with work poll
            // at its first triangle, then at every 1024th after it.
            if ((t - range.begin) % kPollInterval == 0 && cancelled(thread))
                break;
            const vxLinear::Point a = position(mPositions, tris[t][0]);
            const vxLinear::Point b = position(mPositions, tris[t][1]);
            const vxLinear::Point c = position(mPositions, tris[t][2]);
            // A zero-length edge gives the zero normal, so its angles count as 90 degrees.
            const vxLinear::Normal e1(b - a);
            const vxLinear::Normal e2(c - b);
            const vxLinear::Normal e3(a - c);
            // At corner a, -e3 points to c and e1 points to b, so this is the angle at a; the next
            // two lines do the same at b and c. Each test adds 0 or 1.
            count += mRange.contains(vxLinear::angle(-e3, e1), vxLinear::epsilonTol);
            count += mRange.contains(vxLinear::angle(-e1, e2), vxLinear::epsilonTol);
            count += mRange.contains(vxLinear::angle(-e2, e3), vxLinear::epsilonTol);
        }
        // After a cancellation this holds a partial count, so the sum is meaningful only if the
        // run was not cancelled.
        mCounts[thread] = count;
    }

    void finalize() override
    {
        mResult = 0;
        for (int count : mCounts)
            mResult += count;
    }

private:
    const CompactMesh& mMesh;
    const float* mPositions;
    vxLinear::Range1d mRange;
    int& mResult;
    std::vector<int> mCounts;
};

// The tangential relaxation step: new positions from the positions the mesh
// has when the step begins, into a separate array.
class SmoothVertices : public vxUtil::ThreadedAlg {
public:
    SmoothVertices(const CompactMesh& mesh, const MeshTriAdjTrisDynamic& triAdjTris, const MeshAdjTrisDynamic& adjTris)
        : mMesh(mesh), mTriAdjTris(triAdjTris), mAdjTris(adjTris)
    {
    }

    /// 3 × vertex count floats after a run.
    const std::vector<float>& result() const { return mOut; }

    // The array gets its full size before the threads write to it; each thread then fills only the
    // entries of its own vertex range, so no locking is needed.
    void initialize(int) override { mOut.resize(3 * std::size_t(mMesh.getNumVertices())); }

    void threadFunc(int thread, int numThreads) override
    {
        const float* xyz = mMesh.getVerticesRaw();
        std::deque<int> ring;
        const vxUtil::ThreadRange range = vxUtil::threadRange(mMesh.getNumVertices(), thread, numThreads);
        for (int v = range.begin; v < range.end; ++v) {
            if ((v - range.begin) % kPollInterval == 0 && cancelled(thread))
                return;
            float* out = &mOut[3 * std::size_t(v)];
            // The old position is the default result. Vertices without triangles, and those for
            // which a relax function returns early, therefore stay where they are.
            std::memcpy(out, xyz + 3 * v, 3 * sizeof(float));
            const MeshAdjTrisDynamic::Iterator first = mAdjTris.triIndices(v);
            if (!first.valid())
                continue;
            // A true result means the neighbours form a closed ring around v. Otherwise the ring
            // is an open chain, whose two ends are taken as the border neighbours.
            if (meshAdjVerticesSorted(mMesh, mTriAdjTris, v, first.index(), ring))
                relaxInterior(xyz, v, ring, out);
            else
                relaxBorder(xyz, v, ring, out);
        }
    }

private:
    // Slides v along the border: the mean of the midpoints of its two border
    // edges, weighted by their lengths. Border neighbours that coincide with
    // v leave no direction to slide in.
    static void relaxBorder(const float* xyz, int v, const std::deque<int>& ring, float* out)
    {
        const float* p = xyz + 3 * v;
        const float* a = xyz + 3 * ring.front();
        const float* b = xyz + 3 * ring.back();
        float la = 0.0f, lb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            la += (a[i] - p[i]) * (a[i] - p[i]);
            lb += (b[i] - p[i]) * (b[i] - p[i]);
        }
        la = std::sqrt(la);
        lb = std::sqrt(lb);
        // Written as a negated comparison so that a NaN length also leaves the vertex in place;
        // `la + lb <= 0` would let it through.
        if (!(la + lb > 0.0f))
            return;
        // On a straight border with p at 0, a at -1 and b at 3, the lengths are 1 and 3 and the
        // result is (1 * -0.5 + 3 * 1.5) / 4 = 1, halfway between a and b.
        for (int i = 0; i < 3; ++i)
            out[i] = (la * (p[i] + a[i]) * 0.5f + lb * (p[i] + b[i]) * 0.5f) / (la + lb);
    }

    // The area centroid of the neighbour polygon (fanned about the mean of
    // its corners), moved along the polygon's normal to v's height above it.
    // A polygon without area or normal leaves v in place.
    static void relaxInterior(const float* xyz, int v, const std::deque<int>& ring, float* out)
    {
        const int k = static_cast<int>(ring.size());
        vxLinear::Vector sum;
        for (int q : ring)
            sum = sum + position(xyz, q).asVector();
        const vxLinear::Point c = (sum / double(k)).asPoint();

        double area = 0.0;
        vxLinear::Vector moment;
        for (int i = 0; i < k; ++i) {
            const vxLinear::Vector r0 = position(xyz, ring[i]) - c;
            const vxLinear::Vector r1 = position(xyz, ring[(i + 1) % k]) - c;
            // Triangle (c, c + r0, c + r1) has its centroid at c + (r0 + r1) / 3. The moment
            // collects r0 + r1 weighted by area, and the common division by 3 waits until the
            // centroid m is formed.
            const double a = 0.5 * vxLinear::cross(r0, r1).length();
            area += a;
            moment = moment + (r0 + r1) * a;
        }
        if (!(area > 0.0))
            return;
        const vxLinear::Point m = c + moment / (3.0 * area);

        vxLinear::Vector normal;
        // The cross products add up to an area-weighted normal, which also works for a ring that
        // is not flat. The direction in which the ring runs does not matter, since the normal
        // enters the final formula twice and its sign cancels.
        for (int i = 0; i < k; ++i)
            normal = normal + vxLinear::cross(position(xyz, ring[i]) - m, position(xyz, ring[(i + 1) % k]) - m);
        const vxLinear::Normal n(normal);
        if (!n.isValid())
            return;
        const vxLinear::Point p = position(xyz, v);
        // Only the offset along the normal is kept from p: with m at the origin, n along z and p
        // at (2, 1, 5), the vertex moves to (0, 0, 5). This centres it without flattening the
        // surface.
        const vxLinear::Point moved = m + n.asVector() * vxLinear::dot(p - m, n);
        out[0] = static_cast<float>(moved.mX);
        out[1] = static_cast<float>(moved.mY);
        out[2] = static_cast<float>(moved.mZ);
    }

    const CompactMesh& mMesh;
    const MeshTriAdjTrisDynamic& mTriAdjTris;
    const MeshAdjTrisDynamic& mAdjTris;
    std::vector<float> mOut;
};

// The number of angles in the range; with a progress, a cancellation stops
// the count early and the result is false.
bool countAngles(const CompactMesh& mesh, const vxLinear::Range1d& range, vxUtil::Progress* progress, int& count)
{
    MeshAnglesHistogram alg(mesh, mesh.getVerticesRaw(), range, count);
    alg.setProgress(progress);
    vxUtil::ThreadPool::get()->execute(alg);
    return !alg.cancelled(0);
}

double percentOfAngles(int count, int numTriangles)
{
    // Each triangle has three angles; a mesh without triangles reports 0 instead of dividing by
    // zero.
    return numTriangles ? 100.0 * count / (3.0 * numTriangles) : 0.0;
}

void announceMovedVertices(CompactMesh& mesh)
{
    // Positions are written straight into the mesh's array, so the change is announced separately,
    // naming the vertex positions as what changed.
    MeshModification notice(&mesh, MeshModification::Other);
    notice.vertexAttribsModified(PointMesh::VerticesName);
    mesh.modified(notice);
}

}  // namespace

bool remesh(CompactMesh& mesh, int minIterations, int maxIterations, bool computeNormals, vxUtil::Progress& progress)
{
    // Held by pointer because the tables are constructed inside the block below, from seeds that
    // end with it, yet are needed after it.
    std::unique_ptr<MeshAdjTrisDynamic> adjTris;
    std::unique_ptr<MeshAdjVerticesDynamic> adjVertices;
    MeshTriAdjTrisDynamic triAdjTris(mesh);
    meshTriAdjTris(mesh, triAdjTris);
    {
        // The static tables only seed the editable ones.
        MeshAdjTris trisTable;
        meshAdjTris(mesh, trisTable);
        MeshAdjVertices verticesTable;
        // Takes the triangle table as input, so that table has to be filled first.
        meshAdjVertices(mesh, trisTable, verticesTable);
        adjTris = std::make_unique<MeshAdjTrisDynamic>(mesh, trisTable);
        adjVertices = std::make_unique<MeshAdjVerticesDynamic>(mesh, verticesTable);
    }
    return remesh(mesh, minIterations, maxIterations, computeNormals, *adjTris, *adjVertices, triAdjTris, progress);
}

bool remesh(CompactMesh& mesh, int minIterations, int maxIterations, bool computeNormals, MeshAdjTrisDynamic& adjTris,
            MeshAdjVerticesDynamic& adjVertices, MeshTriAdjTrisDynamic& triAdjTris, vxUtil::Progress& progress)
{
    const int numVertices = mesh.getNumVertices();
    const int numTriangles = mesh.getNumTriangles();
    const vxLinear::Range1d wellShaped(vxLinear::toRadians(kLowDegrees), vxLinear::toRadians(kHighDegrees));

    // Timing lines, shown only while the engine traces.
    const vxOS::AppOutputStream& out = (*vxOS::AppOutput::getInstance())[0];
    out("Remesh stats:  mesh #v = %d, #t = %d\n", numVertices, numTriangles);
    int count = 0;
    countAngles(mesh, wellShaped, nullptr, count);
    out("       %g%% angles are between %g and %g degs to start with\n", percentOfAngles(count, numTriangles),
        kLowDegrees, kHighDegrees);

    // The vertex count also caps the number of iterations: a mesh of 8 vertices runs at most 8,
    // even if 100 are allowed. A negative maximum or an empty mesh gives 0, and the loop is
    // skipped.
    const int limit = std::clamp(maxIterations, 0, numVertices);
    // Clamped against `limit`, which must be known first; a minimum of 10 with a limit of 5
    // becomes 5.
    const int minimum = std::clamp(minIterations, 0, limit);
    vxOS::StopWatch total, swapTime, smoothTime, writeTime, checkTime;
    // One smoother serves all iterations. It refers to the mesh and the adjacency tables instead
    // of copying them, so each run sees the current positions and connectivity.
    SmoothVertices smooth(mesh, triAdjTris, adjTris);
    smooth.setProgress(&progress);
    int iterations = 0;
    total.start();
    while (iterations < limit) {
        // Cancelling does not roll back: the mesh keeps the iterations done so far, and normals
        // are not recomputed even if requested.
        if (progress.cancelled())
            return false;
        progress.set(double(iterations) / limit);

        swapTime.start();
        // Swapping comes before smoothing so that the neighbour rings are gathered from the
        // connectivity the vertices will keep for this iteration.
        swapUntilDone(mesh, adjTris, adjVertices, triAdjTris);
        swapTime.stop();

        smoothTime.start();
        vxUtil::ThreadPool::get()->execute(smooth);
        smoothTime.stop();
        // Must be tested before the copy below, since a cancelled run leaves entries that were not
        // computed in this iteration. Swaps already made in this iteration stay.
        if (smooth.cancelled(0))
            return false;

        writeTime.start();
        std::memcpy(mesh.getVerticesRaw(), smooth.result().data(), smooth.result().size() * sizeof(float));
        announceMovedVertices(mesh);
        writeTime.stop();

        // Taken before the counter goes up: with a minimum of 0 the first check follows the first
        // iteration, with a minimum of 3 it follows the fourth.
        const bool testStop = iterations >= minimum;
        ++iterations;
        if (testStop) {
            checkTime.start();
            const bool counted = countAngles(mesh, wellShaped, &progress, count);
            checkTime.stop();
            if (!counted)
                return false;
            // A mesh of 100 triangles has 300 angles, so about 270 of them must be well shaped to
            // stop here.
            if (count >= kStopShare * 3.0 * numTriangles) {
                out("stopping because %g%% of angles are between %g and %g degs\n",
                    percentOfAngles(count, numTriangles), kLowDegrees, kHighDegrees);
                break;
            }
        }
    }
    const double seconds = total.stop();

    out("Remesh ran for %d iterations\n", iterations);
    out("       swap         = %3.4fs\n", swapTime.check());
    out("       smooth       = %3.4fs\n", smoothTime.check());
    out("       write 2 mesh = %3.4fs\n", writeTime.check());
    out("       check        = %3.4fs\n", checkTime.check());
    out("--------------------------------\n");
    out("       total  = %3.4fs [ %3.4fs / iteration ]\n", seconds, iterations ? seconds / iterations : 0.0);

    // Done once, after the last move, because normals computed inside the loop would be outdated
    // by the next iteration.
    if (computeNormals)
        meshComputeNormals(mesh);
    progress.set(1.0);
    return true;
}

// Moves each listed vertex to the area-weighted mean of the centroids of its triangles. Unlike the
// smoothing in remesh(), it has no border case and does not hold the vertex at its height, so
// borders and curved parts can shrink.
void smoothVertices(CompactMesh& mesh, const vx::vector<int>& vertices, int passes)
{
    // Connectivity does not change here, so one table serves all passes.
    MeshAdjTris table;
    meshAdjTris(mesh, table);
    const MeshTriangle* tris = mesh.getTriangles();
    MeshVertex* xyz = mesh.getVertices();
    std::vector<MeshVertex> next(vertices.size());
    // A pass count of zero or less still runs one pass.
    for (int pass = 0; pass < std::max(passes, 1); ++pass) {
        for (int i = 0; i < vertices.size(); ++i) {
            const int v = vertices[i];
            // The check vanishes when NDEBUG is defined, so callers must pass valid vertex
            // numbers.
            assert(v >= 0 && v < mesh.getNumVertices());
            const float* raw = mesh.getVerticesRaw();
            vxLinear::Vector weighted;
            double weight = 0.0;
            for (int s = table.mSets.setBegin(v); s < table.mSets.setEnd(v); ++s) {
                const MeshTriangle& tri = tris[table.mSets.mItems[s]];
                const vxLinear::Point a = position(raw, tri[0]);
                const vxLinear::Point b = position(raw, tri[1]);
                const vxLinear::Point c = position(raw, tri[2]);
                // This length is twice the triangle's area, but the factor cancels in the division
                // by `weight`. Centroids at x = 0 and x = 4 with areas 1 and 3 get weights 2 and
                // 6, giving 24 / 8 = 3.
                const double w = vxLinear::cross(b - a, c - a).length();
                weighted = weighted + (a.asVector() + b.asVector() + c.asVector()) * (w / 3.0);
                weight += w;
            }
            next[i] = xyz[v];
            // Triangles without area give no centroid to move to.
            if (weight > 0.0)
                next[i].set((weighted / weight).data());
        }
        // Positions are stored only after the whole list is computed, so the result does not
        // depend on the order of the list, and a vertex listed twice gets the same value both
        // times.
        for (int i = 0; i < vertices.size(); ++i)
            xyz[vertices[i]] = next[i];
    }
    announceMovedVertices(mesh);
}

}  // namespace vxGeom
