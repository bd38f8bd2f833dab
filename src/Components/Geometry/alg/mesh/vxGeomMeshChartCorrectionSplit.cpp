/*
 * Cuts a chart with two or three boundary loops into pieces along vertex paths. Both public
 * functions build a ChartCutter, which extracts the chart as its own mesh, and findCuts then
 * translates the loops into chart numbers and picks the two-loop or three-loop method. Each method
 * fixes a field to 0 on some loops and 1 on a target loop, solves for the values between and
 * climbs the field to get a path. mFixed and mField carry that state, so a findPath call reads the
 * latest solve. The paths are returned in mesh numbers or used as barriers when flooding triangles
 * into pieces.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshChartCorrectionSplit.h"

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshExtract.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshLaplacian.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/LinearAlgebra/alg/vxLAConjugateGradient.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace vxGeom {

namespace {

vxOS::AppOutputStream& splitOutput()
{
    return (*vxOS::AppOutput::getInstance())[0];
}

using Path = std::vector<int>;

// The chart as a mesh of its own, with what the field and the path searches
// read. Vertices and triangles keep the order of the chart's lists.
class ChartCutter {
public:
    ChartCutter(const CompactMesh& mesh, const MeshSubset& chart, const Remap* polygonRemap)
        : mMesh(mesh), mPolygonRemap(polygonRemap)
    {
        // meshExtract allocates both maps and this constructor frees them, after copying what it
        // needs. They lead from mesh to chart numbers, negative for anything outside the chart.
        int* vertexMap = nullptr;
        int* triangleMap = nullptr;
        meshExtract(mSub, mesh, chart, vertexMap, triangleMap);
        mFromMesh.assign(vertexMap, vertexMap + mesh.getNumVertices());
        // The inverse map: if mesh vertex 7 is chart vertex 2, mFromMesh[7] is 2 and mToMesh[2] is
        // 7.
        mToMesh.assign(mSub.getNumVertices(), -1);
        for (int v = 0; v < mesh.getNumVertices(); ++v)
            if (mFromMesh[v] >= 0)
                mToMesh[mFromMesh[v]] = v;
        mTriangleToMesh.assign(mSub.getNumTriangles(), -1);
        for (int t = 0; t < mesh.getNumTriangles(); ++t)
            if (triangleMap[t] >= 0)
                mTriangleToMesh[triangleMap[t]] = t;
        delete[] vertexMap;
        delete[] triangleMap;

        // Only isPolygonDiagonal reads this table, so it is not built without a polygon remap.
        if (polygonRemap)
            meshAdjTris(mesh, mMeshAdjTris);
        // The order matters: the neighbour table is built from the triangle table, and the
        // Laplacian from both.
        meshAdjTris(mSub, mAdjTris);
        meshAdjVertices(mSub, mAdjTris, mAdjVertices);
        meshLaplacianMatrix(mSub, mAdjTris, mAdjVertices, mL);
    }

    const CompactMesh& sub() const { return mSub; }
    int toMesh(int v) const { return mToMesh[v]; }
    int triangleToMesh(int t) const { return mTriangleToMesh[t]; }

    /// The loop in the chart's numbering; false when a vertex lies outside.
    bool mapLoop(const MeshBoundaries& loops, int i, Path& out) const
    {
        // On failure `out` is left holding the vertices mapped so far.
        out.clear();
        for (const int* v = loops.getStart(i); v != loops.getEnd(i); ++v) {
            if (*v < 0 || *v >= static_cast<int>(mFromMesh.size()) || mFromMesh[*v] < 0)
                return false;
            out.push_back(mFromMesh[*v]);
        }
        return true;
    }

    bool twoLoopCuts(const Path& loop0, const Path& loop1, std::vector<Path>& paths);
    bool threeLoopCuts(const std::vector<Path>& loops, std::vector<Path>& paths);

private:
    // Forgets all fixed values; without this call, fix() adds to the constraints of the previous
    // solve.
    void beginField()
    {
        mFixed.assign(mSub.getNumVertices(), 0);
        mField.assign(mSub.getNumVertices(), 0.0);
    }
    // The first value given to a vertex wins. A finished path can therefore be fixed to 0 as a
    // whole while its last vertex, on the target loop, keeps its 1.
    void fix(const Path& vertices, double value)
    {
        for (int v : vertices)
            if (!mFixed[v]) {
                mFixed[v] = 1;
                mField[v] = value;
            }
    }
    bool solveField();
    bool findPath(int start, std::vector<char>& used, Path& path) const;
    bool isPolygonDiagonal(int a, int b) const;

    // Held by reference, so the mesh must outlive the cutter.
    const CompactMesh& mMesh;
    const Remap* mPolygonRemap;
    CompactMesh mSub;
    std::vector<int> mFromMesh, mToMesh, mTriangleToMesh;
    MeshAdjTris mMeshAdjTris;  // of the whole mesh, in polygon mode only
    MeshAdjTris mAdjTris;
    MeshAdjVertices mAdjVertices;
    vxLA::SparseMatrix mL;
    std::vector<char> mFixed;
    std::vector<double> mField;
};

// Solves the Laplacian system for the vertices that are not fixed, with the fixed ones as boundary
// values, and writes the result into mField. On false the free vertices keep their earlier values.
bool ChartCutter::solveField()
{
    vx::vector<int> fixed;
    for (int v = 0; v < static_cast<int>(mFixed.size()); ++v)
        if (mFixed[v])
            fixed.push_back(v);
    const int numFree = static_cast<int>(mFixed.size()) - fixed.size();
    if (numFree == 0)
        return true;
    vxLA::ConjugateGradient cg(numFree);
    vx::vector<int> freeIndex;
    // Copies the matrix without the fixed vertices and fills freeIndex, which leads from a vertex
    // to its unknown.
    cg.A().copy(mL, fixed, freeIndex);
    vxLA::NVector b(numFree);
    for (int k : fixed) {
        const int* run = mAdjVertices.neighbours(k);
        // Moves the known terms to the right-hand side. A fixed neighbour of value 1 with matrix
        // element -0.5 adds 0.5 to the free vertex's entry; neighbours fixed to 0 add nothing.
        for (int i = 1; i <= run[0]; ++i)
            if (!mFixed[run[i]])
                b[freeIndex[run[i]]] -= mField[k] * mL.getElement(run[i], k);
    }
    cg.initSSORPreconditioner(1.0);
    cg.initialize(b, vxLA::NVector(numFree));
    vxLA::ConjugateGradient::Status status(vxLA::ConjugateGradient::Status::kNeedMoreIterations);
    // In exact arithmetic conjugate gradients need at most one iteration per unknown, hence the
    // limit.
    for (int i = 0; i < numFree && !status.isDone(); ++i)
        status = cg.iterate(1e-5, vxLinear::epsilonTol);
    // Stopping without convergence is only reported here; whether the values are used depends on
    // failed() below.
    if (status.code() != vxLA::ConjugateGradient::Status::kConvergence)
        debugChannel().print("meshChartCorrectionSplit: solve of %d unknowns stopped: %s\n", numFree,
                             status.codeMsg().asChar());
    // A free vertex without a row (a pinched one) leaves the system singular
    // and shows as a value that is not finite: no field to climb.
    if (status.failed())
        return false;
    for (int v = 0; v < static_cast<int>(mFixed.size()); ++v)
        if (!mFixed[v])
            mField[v] = cg.x()[freeIndex[v]];
    return true;
}

bool ChartCutter::isPolygonDiagonal(int a, int b) const
{
    // The triangles at both ends, in the whole mesh's order around b: two of
    // one polygon in a row share a diagonal.
    const int ma = mToMesh[a], mb = mToMesh[b];
    const ArrayOfSets& around = mMeshAdjTris.mSets;
    const MeshTriangle* tris = mMesh.getTriangles();
    // The last triangle seen that holds both ends. If the two triangles at the edge belong to
    // polygons 5 and 5, it is a diagonal; with 5 and 8 it is a real polygon edge. An edge with a
    // single triangle never has a previous one and gives false.
    int previous = -1;
    for (int i = around.setBegin(mb); i < around.setEnd(mb); ++i) {
        const int t = around.mItems[i];
        if (tris[t][0] != ma && tris[t][1] != ma && tris[t][2] != ma)
            continue;
        if (previous >= 0 && mPolygonRemap->mMap[previous] == mPolygonRemap->mMap[t])
            return true;
        previous = t;
    }
    return false;
}

// Walks from `start` to the target loop, going to the neighbour with the steepest rise each time.
// It marks its vertices in `used`, which lets a caller keep later paths off earlier ones. On
// failure both `used` and `path` keep the partial walk.
bool ChartCutter::findPath(int start, std::vector<char>& used, Path& path) const
{
    const MeshVertex* p = mSub.getVertices();
    auto distance = [p](int a, int b) {
        return std::sqrt(std::pow(double(p[a].mX) - p[b].mX, 2) + std::pow(double(p[a].mY) - p[b].mY, 2) +
                         std::pow(double(p[a].mZ) - p[b].mZ, 2));
    };
    path.assign(1, start);
    used[start] = 1;
    // Every step uses up a vertex, so the walk ends.
    for (int cur = start; mField[cur] != 1.0;) {
        const int* run = mAdjVertices.neighbours(cur);
        int next = -1;
        double steepest = 0.0;
        for (int i = 1; i <= run[0]; ++i) {
            const int w = run[i];
            // Keeps the path from meeting itself or an earlier path; the message appears when the
            // last neighbour is used and no candidate was found before it.
            if (used[w]) {
                if (i == run[0] && next < 0)
                    debugChannel().print("not found + intersect\n");
                continue;
            }
            const int* around = mAdjVertices.neighbours(w);
            // A vertex whose neighbours are all used could not be left again, so it is passed
            // over, even if it lies on the target loop.
            if (std::all_of(around + 1, around + 1 + around[0], [&used](int u) { return used[u] != 0; }))
                continue;
            // In polygon mode a path may only follow polygon edges, so that a cut does not divide
            // a polygon.
            if (mPolygonRemap && isPolygonDiagonal(cur, w))
                continue;
            // Rise per unit length: 0.2 over a distance of 0.5 scores 0.4 and beats 0.3 over a
            // distance of 1.
            const double rise = (mField[w] - mField[cur]) / distance(w, cur);
            // The first candidate is accepted even if the field falls towards it, so a walk on a
            // flat spot goes on; equal rises keep the earlier neighbour.
            if (next < 0 || rise > steepest) {
                next = w;
                steepest = rise;
            }
        }
        if (next < 0)
            return false;
        path.push_back(next);
        used[next] = 1;
        cur = next;
    }
    return true;
}

// Finds two paths between the loops, which together open the ring. The first is the shortest found
// from any start vertex, the second starts half way round the start loop from it.
bool ChartCutter::twoLoopCuts(const Path& loop0, const Path& loop1, std::vector<Path>& paths)
{
    splitOutput()("doing a two-boundary chart split\n");
    // Starting on the loop with fewer vertices means fewer searches; on a tie loop0 is the start.
    const bool startOnOne = loop1.size() < loop0.size();
    const Path& start = startOnOne ? loop1 : loop0;
    const Path& target = startOnOne ? loop0 : loop1;
    beginField();
    fix(start, 0.0);
    fix(target, 1.0);
    if (!solveField())
        return false;

    const int n = static_cast<int>(start.size());
    Path shortest, path;
    int position = 0;
    for (int i = 0; i < n; ++i) {
        // Each trial gets fresh marks, so the candidates do not hinder one another. A single
        // failed trial fails the whole cut.
        std::vector<char> used(mSub.getNumVertices(), 0);
        if (!findPath(start[i], used, path))
            return false;
        // Shortest by number of vertices, not by length; the first of equals stays.
        if (shortest.empty() || path.size() < shortest.size()) {
            shortest = path;
            position = i;
        }
    }

    // With the first path held at 0 as well, the new field rises away from it and steers the
    // second path clear.
    fix(shortest, 0.0);
    if (!solveField())
        return false;
    // Marking the first path's vertices keeps the second from touching it on the way.
    std::vector<char> used(mSub.getNumVertices(), 0);
    for (int v : shortest)
        used[v] = 1;
    // With 10 start vertices and the first path starting at position 7, the second starts at (5 +
    // 7) % 10 = 2.
    if (!findPath(start[(n / 2 + position) % n], used, path))
        return false;
    paths = {shortest, path};
    return true;
}

// Runs six paths to the loop with the most vertices, three from each of the other two loops.
bool ChartCutter::threeLoopCuts(const std::vector<Path>& loops, std::vector<Path>& paths)
{
    splitOutput()("doing a three-boundary chart split\n");
    int order[3] = {0, 1, 2};
    // One pass of neighbour swaps is enough to bring the largest loop last. Sizes 9, 4, 6 turn the
    // order into 1, 2, 0, so loop 0 becomes the target.
    for (int i = 0; i < 2; ++i)
        if (loops[order[i]].size() > loops[order[i + 1]].size())
            std::swap(order[i], order[i + 1]);
    // Puts the two start loops back in index order, so their sizes do not decide which goes first.
    if (order[0] > order[1])
        std::swap(order[0], order[1]);
    const Path& target = loops[order[2]];

    // Shared by all six searches, so a path cannot step onto a vertex of an earlier one.
    std::vector<char> used(mSub.getNumVertices(), 0);
    paths.clear();
    for (int k = 0; k < 6; ++k) {
        beginField();
        fix(loops[order[0]], 0.0);
        fix(loops[order[1]], 0.0);
        fix(target, 1.0);
        // Must come after the target is fixed, so that the ends of earlier paths keep their 1.
        // Holding the rest at 0 makes the next path climb away from them, which is why the field
        // is solved again each round.
        for (const Path& earlier : paths)
            fix(earlier, 0.0);
        if (!solveField())
            return false;
        const Path& from = loops[order[k / 3]];
        const int n = static_cast<int>(from.size());
        Path path;
        // Starts are spread by thirds: on a loop of 10 vertices they are positions 0, 3 and 6.
        if (!findPath(from[(k % 3) * n / 3], used, path))
            return false;
        paths.push_back(path);
    }
    return true;
}

// Pieces of the chart's triangles that no path edge crosses, each flooded
// from the lowest triangle left, until none is left.
void floodPieces(const ChartCutter& cutter, const std::vector<Path>& paths, vx::list<vx::Reference<MeshSubset>>& pieces)
{
    const CompactMesh& sub = cutter.sub();
    const MeshTriangle* tris = sub.getTriangles();
    std::vector<char> onCut(sub.getNumVertices(), 0);
    std::set<std::pair<int, int>> cutEdges;
    for (const Path& path : paths)
        for (int i = 0; i + 1 < static_cast<int>(path.size()); ++i) {
            // Edges are stored in both directions, so the later lookup need not care in which
            // order it finds the two corners.
            onCut[path[i]] = onCut[path[i + 1]] = 1;
            cutEdges.insert({path[i], path[i + 1]});
            cutEdges.insert({path[i + 1], path[i]});
        }
    MeshTriAdjTris neighbours;
    meshTriAdjTris(sub, neighbours);

    // An ordered set, so that its first element is the lowest triangle not yet in a piece.
    std::set<int> remaining;
    for (int t = 0; t < sub.getNumTriangles(); ++t)
        remaining.insert(t);
    while (!remaining.empty()) {
        std::set<int> layer{*remaining.begin()}, next;
        std::vector<int> triangles, vertices;
        while (!layer.empty()) {
            next.clear();
            for (int t : layer) {
                // A triangle can be queued for the next layer while it still waits in this one.
                // The erase fails the second time, so it joins the piece only once.
                if (!remaining.erase(t))
                    continue;
                triangles.push_back(t);
                int cutCorners[3], numCut = 0;
                for (int c = 0; c < 3; ++c) {
                    vertices.push_back(tris[t][c]);
                    if (onCut[tris[t][c]])
                        cutCorners[numCut++] = tris[t][c];
                }
                const ArrayOfSets& across = neighbours.mSets;
                for (int i = across.setBegin(t); i < across.setEnd(t); ++i) {
                    const int u = across.mItems[i];
                    if (!remaining.count(u))
                        continue;
                    // An edge can lie on a cut only if both its ends do, so with fewer than two
                    // such corners all neighbours are open.
                    if (numCut >= 2) {
                        int shared[3], numShared = 0;
                        for (int k = 0; k < numCut; ++k)
                            if (tris[u][0] == cutCorners[k] || tris[u][1] == cutCorners[k] ||
                                tris[u][2] == cutCorners[k])
                                shared[numShared++] = cutCorners[k];
                        // Two shared corners on cuts are not enough; they must follow each other
                        // on a path. A path 3, 8, 5 blocks the edges 3-8 and 8-5 but not an edge
                        // 3-5.
                        if (numShared == 2 && cutEdges.count({shared[0], shared[1]}))
                            continue;
                    }
                    next.insert(u);
                }
            }
            layer.swap(next);
        }
        // Sorted before the translation to mesh numbers, so a piece lists its triangles and
        // vertices in the chart's order.
        std::sort(triangles.begin(), triangles.end());
        std::sort(vertices.begin(), vertices.end());
        // A vertex was added once per triangle around it. Vertices on a cut still appear in the
        // pieces on both sides.
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
        for (int& t : triangles)
            t = cutter.triangleToMesh(t);
        for (int& v : vertices)
            v = cutter.toMesh(v);
        pieces.push_back(new MeshSubset(static_cast<int>(vertices.size()), vertices.data(),
                                        static_cast<int>(triangles.size()), triangles.data()));
    }
}

// Translates the loops and runs the matching method. A count other than 2 is taken as three, so
// callers must have checked it.
bool findCuts(ChartCutter& cutter, const MeshBoundaries& loops, std::vector<Path>& paths)
{
    std::vector<Path> mapped(loops.size());
    for (int i = 0; i < loops.size(); ++i)
        if (!cutter.mapLoop(loops, i, mapped[i]) || mapped[i].empty())
            return false;
    return loops.size() == 2 ? cutter.twoLoopCuts(mapped[0], mapped[1], paths) : cutter.threeLoopCuts(mapped, paths);
}

}  // namespace

bool meshChartCorrectionCuts(const CompactMesh& mesh, const MeshSubset& chart, const MeshBoundaries& loops,
                             const Remap* polygonRemap, vx::vector<vx::vector<int>>& paths)
{
    // Tested before the cutter is built, as its constructor already extracts the chart and builds
    // the matrix.
    if (loops.size() != 2 && loops.size() != 3)
        return false;
    ChartCutter cutter(mesh, chart, polygonRemap);
    std::vector<Path> found;
    if (!findCuts(cutter, loops, found))
        return false;
    // Cleared only after success, so a failed call leaves the caller's paths as they were.
    paths.clear();
    for (const Path& path : found) {
        paths.push_back(vx::vector<int>());
        for (int v : path)
            paths.back().push_back(cutter.toMesh(v));
    }
    return true;
}

bool meshChartCorrectionSplit(const CompactMesh& mesh, const MeshSubset& chart, const MeshBoundaries& loops,
                              const Remap* polygonRemap, vx::list<vx::Reference<MeshSubset>>& pieces)
{
    if (loops.size() != 2 && loops.size() != 3)
        return false;
    ChartCutter cutter(mesh, chart, polygonRemap);
    std::vector<Path> paths;
    if (!findCuts(cutter, loops, paths))
        return false;
    // Pieces are appended to whatever the list holds; on failure the list is not touched.
    floodPieces(cutter, paths, pieces);
    return true;
}

}  // namespace vxGeom
