// The last stage of MeshCharting::chart: every chart cut into topological
// discs, then chart borders smoothed.

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshChartCorrectionSplit.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshSubsetSplit.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace vxGeom {

namespace {

vxOS::AppOutputStream& output()
{
    return (*vxOS::AppOutput::getInstance())[0];
}

std::vector<int> facesOf(const MeshSubset& subset)
{
    return std::vector<int>(subset.mTriangles, subset.mTriangles + subset.mNumTriangles);
}

}  // namespace

int MeshCharting::postProcessing(vxUtil::Progress& progress)
{
    mPhase = 2;
    if (progress.cancelled() || !postCorrection() || progress.cancelled())
        return -1;
    postSwapping();
    if (progress.cancelled())
        return -1;
    if (!mParameterize)
        return 0;
    int good = 0;
    for (const vx::Reference<FaceCluster>& cluster : mClusters) {
        checkPoints(*cluster);
        if (cluster->mGoodUVs)
            ++good;
        else
            output()("Cluster has bad UV: \"%s\"\n", cluster->mBadUVReason.asChar());
    }
    return good;
}

void MeshCharting::checkPoints(FaceCluster& cluster) const
{
    // Finishing lays faces without a stretch test, and from then on a later
    // placement moves the points of the faces around it: a good verdict is
    // only kept when every face still lies unfolded within the limit.
    for (vxUtil::BitIterator it(cluster.mFaces); cluster.mGoodUVs && it.valid(); it.next()) {
        const TriParamPts points = cluster.recordedPoints(it.index());
        const vxLinear::Vector2 a = points[1] - points[0], b = points[2] - points[0];
        if (a.mX * b.mY - a.mY * b.mX <= 0.0 || !distortionCheck(it.index(), points))
            cluster.markBadUVs("postProcessing(): folded or stretched face");
    }
}

bool MeshCharting::postCorrection()
{
    std::unique_ptr<MeshTriAdjTris> triangleNeighbours;  // made for the first tube
    // A chart that is cut is examined again in its new shape.
    int cuts = 0, index = 0;
    std::vector<std::vector<int>> pieces;
    for (auto it = mClusters.begin(); it != mClusters.end();) {
        if (mProgress.cancelled())
            return false;
        // Bowtie repair may have taken a chart's last face.
        if ((*it)->mFaces.numBitsSet() == 0) {
            mDualGraph->clearNeighbours((*it)->mId);
            mClusterById.erase((*it)->mId);
            it = mClusters.erase(it);
            continue;
        }
        if (!cutIfNotDisc(**it, index, triangleNeighbours, pieces)) {
            ++it;
            ++index;
            continue;
        }
        if (++cuts > mIterationLimit) {
            output()("postCorrection: chart %d is still no disc after the cut limit (%d)\n", index, mIterationLimit);
            return false;
        }
        replaceByPieces(**it, pieces);
    }
    return true;
}

bool MeshCharting::isDisc(const std::vector<int>& faces, int& euler) const
{
    // From the chart's own faces, without tables over the whole mesh: its
    // corners (vertex, face), its edges both ways, its vertex neighbours.
    const MeshTriangle* tris = mMesh.getTriangles();
    std::vector<std::pair<int, int>> edges, neighbours;
    std::vector<int> corners;
    for (int f : faces)
        for (int c = 0; c < 3; ++c) {
            const int a = tris[f][c], b = tris[f][(c + 1) % 3];
            corners.push_back(a);
            edges.push_back(std::minmax(a, b));
            neighbours.push_back({a, b});
            neighbours.push_back({b, a});
        }
    std::sort(corners.begin(), corners.end());
    std::sort(edges.begin(), edges.end());
    std::sort(neighbours.begin(), neighbours.end());
    neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());

    // A vertex with more neighbours than one more than its faces joins two
    // fans. The neighbour runs and the corner runs come in vertex order.
    int numVertices = 0;
    for (size_t i = 0, n = 0; i < corners.size(); ++numVertices) {
        const int v = corners[i];
        size_t count = 0, neighbourCount = 0;
        for (; i < corners.size() && corners[i] == v; ++i)
            ++count;
        for (; n < neighbours.size() && neighbours[n].first == v; ++n)
            ++neighbourCount;
        if (neighbourCount > count + 1)
            return false;
    }
    // Edges held once are boundary edges; the vertices they join make the
    // loops, counted as the parts of a union-find over those vertices.
    std::vector<int> vertices(corners);
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    auto local = [&vertices](int v) {
        return static_cast<int>(std::lower_bound(vertices.begin(), vertices.end(), v) - vertices.begin());
    };
    std::vector<int> parent(vertices.size(), -1);  // -1: on no boundary edge
    auto root = [&parent](int v) {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    int numEdges = 0, numLoops = 0;
    for (size_t i = 0; i < edges.size(); ++numEdges) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        if (j - i == 1) {
            const int a = local(edges[i].first), b = local(edges[i].second);
            for (int v : {a, b})
                if (parent[v] < 0) {
                    parent[v] = v;
                    ++numLoops;
                }
            const int ra = root(a), rb = root(b);
            if (ra != rb) {
                parent[ra] = rb;
                --numLoops;
            }
        }
        i = j;
    }
    euler = numVertices - numEdges + static_cast<int>(faces.size());
    if (euler != 1 || numLoops != 1)
        return false;

    // One part: two parts could still add up to one loop and V - E + F = 1.
    std::set<int> left(faces.begin(), faces.end());
    std::vector<int> stack{faces.front()};
    left.erase(faces.front());
    while (!stack.empty()) {
        const int f = stack.back();
        stack.pop_back();
        for (int e = 0; e < 3; ++e)
            if (left.erase(mTriAdjTris->neighbour(f, e)))
                stack.push_back(mTriAdjTris->neighbour(f, e));
    }
    return left.empty();
}

bool MeshCharting::cutIfNotDisc(const FaceCluster& cluster, int index,
                                std::unique_ptr<MeshTriAdjTris>& triangleNeighbours,
                                std::vector<std::vector<int>>& pieces) const
{
    pieces.clear();
    const MeshTriangle* tris = mMesh.getTriangles();
    std::vector<int> faces, vertices;
    for (vxUtil::BitIterator it(cluster.mFaces); it.valid(); it.next()) {
        faces.push_back(it.index());
        for (int c = 0; c < 3; ++c)
            vertices.push_back(tris[it.index()][c]);
    }
    int euler = 1;
    if (faces.size() <= 1 || isDisc(faces, euler))
        return false;
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    const vx::Reference<MeshSubset> subset = new MeshSubset(static_cast<int>(vertices.size()), vertices.data(),
                                                            static_cast<int>(faces.size()), faces.data());
    MeshAdjTris adjTris;
    MeshAdjVertices adjVertices;
    meshAdjTris(mMesh, *subset, adjTris);
    meshAdjVertices(mMesh, adjTris, adjVertices);

    for (int v : vertices)
        if (adjVertices.neighbours(v)[0] > adjTris.mSets.setSize(v) + 1) {
            output()("*** chart %d has bowtie vertex!\n", index);
            halve(faces, pieces);
            return true;
        }
    MeshBoundaries loops;
    meshComputeBoundary(mMesh, adjTris, adjVertices, loops);
    if (loops.size() == 1) {
        // One loop around a handle (or a chart in several parts): no cut
        // along a field helps.
        output()("*** chart %d has one boundary but V - E + F = %d\n", index, euler);
        halve(faces, pieces);
        return true;
    }

    vx::list<vx::Reference<MeshSubset>> split;
    bool made = false;
    if (loops.size() == 2 && !mKeepPolygons) {
        if (!triangleNeighbours) {
            triangleNeighbours = std::make_unique<MeshTriAdjTris>();
            meshTriAdjTris(mMesh, *triangleNeighbours);
        }
        vx::vector<int> path;
        made =
            meshSubsetSplit(mMesh, cluster.mFaces, *mAdjTris, *mAdjVertices, *triangleNeighbours, loops, path, split);
    } else if (loops.size() <= 3) {
        made = meshChartCorrectionSplit(mMesh, *subset, loops, mKeepPolygons ? mPolygonRemap.get() : nullptr, split);
    }
    if (made && split.size() >= 2) {
        for (const vx::Reference<MeshSubset>& piece : split)
            pieces.push_back(facesOf(*piece));
        return true;
    }
    output()("*** Failed to split chart %d with %d boundaries!\n", index, loops.size());
    halve(faces, pieces);
    return true;
}

void MeshCharting::halve(const std::vector<int>& faces, std::vector<std::vector<int>>& pieces) const
{
    // Breadth-first over the chart's faces: its connected parts when it has
    // several, else the halves grown by turns from two faces far apart (the
    // last reached from the lowest face, then the last reached from that).
    std::map<int, int> side;
    for (int f : faces)
        side[f] = -1;
    auto farthest = [&](int from, int mark) {
        std::vector<int> queue{from};
        side[from] = mark;
        for (size_t i = 0; i < queue.size(); ++i)
            for (int e = 0; e < 3; ++e) {
                auto g = side.find(mTriAdjTris->neighbour(queue[i], e));
                if (g != side.end() && g->second != mark) {
                    g->second = mark;
                    queue.push_back(g->first);
                }
            }
        return queue;
    };
    const std::vector<int> reached = farthest(faces.front(), 0);
    if (reached.size() < faces.size()) {
        pieces.push_back(reached);
        for (int f : faces)
            if (side[f] < 0)
                pieces.push_back(farthest(f, static_cast<int>(pieces.size())));
        for (std::vector<int>& piece : pieces)
            std::sort(piece.begin(), piece.end());
        return;
    }
    // With polygons kept, a polygon's triangles go to one side together.
    auto samePolygon = [this](int f, int g) {
        return mKeepPolygons && g >= 0 && mPolygonRemap->mMap[f] == mPolygonRemap->mMap[g];
    };
    const int a = reached.back();
    const std::vector<int> far = farthest(a, 1);
    auto last = far.rbegin();
    while (last + 1 != far.rend() && samePolygon(a, *last))
        ++last;
    const int b = *last;

    for (auto& entry : side)
        entry.second = -1;
    std::vector<int> queues[2] = {{a}, {b}};
    size_t heads[2] = {0, 0};
    pieces.assign(2, std::vector<int>());
    std::vector<int> unit;
    while (heads[0] < queues[0].size() || heads[1] < queues[1].size())
        for (int s = 0; s < 2; ++s) {
            if (heads[s] == queues[s].size())
                continue;
            const int f = queues[s][heads[s]++];
            if (side[f] >= 0)
                continue;
            side[f] = s;
            unit.assign(1, f);
            for (size_t k = 0; k < unit.size(); ++k)
                for (int e = 0; e < 3; ++e) {
                    const int g = mTriAdjTris->neighbour(unit[k], e);
                    auto other = side.find(g);
                    if (other == side.end() || other->second >= 0)
                        continue;
                    if (samePolygon(unit[k], g)) {
                        other->second = s;
                        unit.push_back(g);
                    } else {
                        queues[s].push_back(g);
                    }
                }
            pieces[s].insert(pieces[s].end(), unit.begin(), unit.end());
        }
    for (std::vector<int>& piece : pieces)
        std::sort(piece.begin(), piece.end());
}

void MeshCharting::replaceByPieces(FaceCluster& cluster, const std::vector<std::vector<int>>& pieces)
{
    std::vector<FaceCluster*> charts{&cluster};
    for (size_t i = 1; i < pieces.size(); ++i) {
        const int id = mDualGraph->addVertex();
        vx::Reference<FaceCluster> piece = new FaceCluster(this, id, -1);
        piece->mRejected.resizeAndReset(0);
        piece->markBadUVs("postCorrection()");
        for (int f : pieces[i])
            piece->addFace(f, cluster.recordedPoints(f));
        mClusters.push_back(piece);
        mClusterById[id] = piece;
        charts.push_back(piece.get());
    }
    // The chart keeps its recorded points for the faces it keeps.
    cluster.mFaces.resetAll();
    cluster.mFront.resetAll();
    cluster.mRejected.resetAll();
    cluster.mElongation = 1.0;
    cluster.mCentre = vxLinear::Point2(0.0, 0.0);
    cluster.mAxis = vxLinear::Vector2(1.0, 0.0);
    cluster.mSeedFace = -1;
    cluster.markBadUVs("postCorrection()");
    for (int f : pieces.front())
        cluster.mFaces.setBit(f, true);

    // Boundary loops drop out of the neighbours: nothing reads them now.
    std::vector<int> old;
    for (int id : mDualGraph->neighbours(cluster.mId))
        if (mDualGraph->isChart(id))
            old.push_back(id);
    std::sort(old.begin(), old.end());
    mDualGraph->clearNeighbours(cluster.mId);
    for (FaceCluster* chart : charts) {
        if (chart != &cluster)
            mDualGraph->addEdge(cluster.mId, chart->mId);
        for (int id : old)
            if (touches(*chart, *mClusterById[id]))
                mDualGraph->addEdge(chart->mId, id);
    }
}

bool MeshCharting::touches(const FaceCluster& a, const FaceCluster& b) const
{
    for (vxUtil::BitIterator it(a.mFaces); it.valid(); it.next())
        for (int e = 0; e < 3; ++e) {
            const int g = mTriAdjTris->neighbour(it.index(), e);
            if (g >= 0 && b.mFaces.getBit(g))
                return true;
        }
    return false;
}

FaceCluster* MeshCharting::neighbourHolding(const FaceCluster& cluster, int face) const
{
    for (int id : mDualGraph->neighbours(cluster.mId))
        if (mDualGraph->isChart(id)) {
            FaceCluster* candidate = (*mClusterById.find(id)).second.get();
            if (candidate->mFaces.getBit(face))
                return candidate;
        }
    return nullptr;
}

void MeshCharting::postSwapping()
{
    for (const vx::Reference<FaceCluster>& ref : mClusters) {
        FaceCluster& cluster = *ref;
        std::map<int, FaceCluster*> moves;
        for (vxUtil::BitIterator it(cluster.mFaces); it.valid(); it.next()) {
            const int f = it.index();
            int outside[3], numOutside = 0, partner = -1;
            for (int e = 0; e < 3; ++e) {
                const int g = mTriAdjTris->neighbour(f, e);
                if (g < 0)
                    continue;
                if (cluster.mFaces.getBit(g))
                    partner = g;
                else
                    outside[numOutside++] = g;
            }
            if (numOutside < 2)
                continue;
            // At most one chart holds a face, so the neighbours' order is moot.
            FaceCluster* other = neighbourHolding(cluster, outside[0]);
            if (!other || !other->mFaces.getBit(outside[1]))
                continue;
            if (!mKeepPolygons) {
                moves[f] = other;
            } else if (partner >= 0) {
                for (int e = 0; e < 3; ++e) {
                    const int g = mTriAdjTris->neighbour(partner, e);
                    if (g >= 0 && other->mFaces.getBit(g)) {
                        moves[f] = other;
                        moves[partner] = other;
                        break;
                    }
                }
            }
        }

        for (const auto& [f, other] : moves) {
            // A chart of faces that all border another keeps its last one.
            if (!cluster.mFaces.getBit(f) || cluster.mFaces.numBitsSet() == 1)
                continue;
            // The other chart's points are kept as texture coordinates when
            // its verdict is good, so a face that would stretch there beyond
            // the limit stays, as one that would fold.
            TriParamPts points;
            if (mParameterize) {
                int freeCorner;
                other->parameterize(f, points, freeCorner);
                if (other->negativeParam(f, points) || !distortionCheck(f, points)) {
                    if (!mKeepPolygons)
                        continue;
                    other->markBadUVs("postSwapping");
                }
            }
            cluster.removeFace(f);
            other->addFace(f, points);
        }
    }
}

}  // namespace vxGeom
