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
#include <utility>
#include <vector>

namespace vxGeom {

namespace {

vxOS::AppOutputStream& postProcessingOutput()
{
    return (*vxOS::AppOutput::getInstance())[0];
}

// Copies the list out, because the piece it comes from sits in a local list of splitIfNotDisc that
// is gone when that call returns.
std::vector<int> facesOf(const MeshSubset& subset)
{
    return std::vector<int>(subset.mTriangles, subset.mTriangles + subset.mNumTriangles);
}

}  // namespace

// The order matters: cutting renews the graph edges through which swapping finds neighbouring
// charts, and swapping lays faces anew, so the check of every placement comes last. A cancel and a
// failed cut both give -1, which the count of good charts can never be, so the caller tells them
// apart by sign.
int MeshCharting::postProcessing(vxUtil::Progress& progress)
{
    // Leaving phase 0 also makes chart() refuse another run on this object.
    mPhase = 2;
    if (progress.cancelled() || !postCorrection() || progress.cancelled())
        return -1;
    postSwapping();
    if (progress.cancelled())
        return -1;
    // Without flattening there are no points to judge; 0 still counts as success, since chart()
    // fails only on a negative result.
    if (!mParameterize)
        return 0;
    int good = 0;
    for (const vx::Reference<FaceCluster>& cluster : mClusters) {
        // A chart already marked bad passes straight through, because the loop inside runs only
        // while mGoodUVs holds.
        checkPoints(*cluster);
        if (cluster->mGoodUVs)
            ++good;
        else
            postProcessingOutput()("Cluster has bad UV: \"%s\"\n", cluster->mBadUVReason.asChar());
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
        // The cross product of two edges is twice the signed area. Points (0,0), (1,0), (0,1) give
        // 1 * 1 - 0 * 0 = 1 and pass; with the last two exchanged the result is -1, a fold. Zero,
        // a face squashed to a line, is refused as well.
        const vxLinear::Vector2 a = points[1] - points[0], b = points[2] - points[0];
        if (a.mX * b.mY - a.mY * b.mX <= 0.0 || !distortionCheck(it.index(), points))
            cluster.markBadUVs("postProcessing(): folded or stretched face");
    }
}

// Walks the charts while replaceByPieces appends new ones to the same list. The count taken
// beforehand ends the walk, so the iterator is never read once it has passed the last of the
// original charts.
bool MeshCharting::postCorrection()
{
    std::unique_ptr<MeshTriAdjTris> triangleNeighbours;  // made for the first tube
    std::vector<std::vector<int>> pieces;
    // Only the charts there are now: pieces are not examined again.
    const int count = mClusters.size();
    auto it = mClusters.begin();
    // i counts every chart visited, index only those that still have faces, so the number in a
    // message skips dropped charts: with the second of three charts empty, the third is reported
    // as chart 1.
    for (int i = 0, index = 0; i < count; ++i) {
        if (mProgress.cancelled())
            return false;
        // Bowtie repair may have taken a chart's last face.
        if ((*it)->mFaces.numBitsSet() == 0) {
            // The graph and the map are cleared while the list entry still exists, since both need
            // its id. The map holds a reference too, so erasing from the list alone would keep the
            // chart alive.
            mDualGraph->clearNeighbours((*it)->mId);
            mClusterById.erase((*it)->mId);
            it = mClusters.erase(it);
            continue;
        }
        // The iterator steps on before the chart is worked on, so both branches of the loop leave
        // it at the next chart to visit.
        FaceCluster& cluster = **it++;
        if (!splitIfNotDisc(cluster, index++, triangleNeighbours, pieces))
            return false;
        // No pieces together with a true result means the chart is a disc already and stays as it
        // is.
        if (!pieces.empty())
            replaceByPieces(cluster, pieces);
    }
    return true;
}

// Builds adjacency for this chart alone, so that an edge shared with another chart counts as
// border. The bowtie test comes first, then the number of boundary loops chooses between accepting
// the chart, one of two ways of cutting it, and failure.
bool MeshCharting::splitIfNotDisc(const FaceCluster& cluster, int index,
                                  std::unique_ptr<MeshTriAdjTris>& triangleNeighbours,
                                  std::vector<std::vector<int>>& pieces) const
{
    pieces.clear();
    const MeshTriangle* tris = mMesh.getTriangles();
    std::vector<int> faces, vertices;
    std::vector<std::pair<int, int>> edges;
    for (vxUtil::BitIterator it(cluster.mFaces); it.valid(); it.next()) {
        faces.push_back(it.index());
        for (int c = 0; c < 3; ++c) {
            vertices.push_back(tris[it.index()][c]);
            // The smaller vertex goes first, so the two faces on either side of an edge store the
            // same pair and it can be counted once.
            edges.push_back(std::minmax(tris[it.index()][c], tris[it.index()][(c + 1) % 3]));
        }
    }
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    const vx::Reference<MeshSubset> subset = new MeshSubset(static_cast<int>(vertices.size()), vertices.data(),
                                                            static_cast<int>(faces.size()), faces.data());
    MeshAdjTris adjTris;
    MeshAdjVertices adjVertices;
    meshAdjTris(mMesh, *subset, adjTris);
    meshAdjVertices(mMesh, adjTris, adjVertices);
    // Around a vertex, one closed fan of k faces has k neighbours and one open fan has k + 1. More
    // means that separate fans meet there: two faces touching only at v give 4 neighbours against
    // 2 + 1.
    for (int v : vertices)
        if (adjVertices.neighbours(v)[0] > adjTris.mSets.setSize(v) + 1) {
            postProcessingOutput()("*** chart %d has bowtie vertex!\n", index);
            return false;
        }

    MeshBoundaries loops;
    meshComputeBoundary(mMesh, adjTris, adjVertices, loops);
    if (loops.size() == 1) {
        // One loop is a disc unless it runs around a handle, which no cut
        // here mends.
        std::sort(edges.begin(), edges.end());
        // Only the count is wanted, so the leftovers behind the unique range stay. Two faces
        // sharing an edge list 6 pairs, of which 5 differ, and 4 - 5 + 2 = 1 marks a disc.
        const int numEdges = std::unique(edges.begin(), edges.end()) - edges.begin();
        const int euler = static_cast<int>(vertices.size()) - numEdges + static_cast<int>(faces.size());
        if (euler == 1)
            return true;
        postProcessingOutput()("*** chart %d has one boundary but V - E + F = %d\n", index, euler);
        return false;
    }

    vx::list<vx::Reference<MeshSubset>> split;
    bool made = false;
    if (loops.size() == 2 && !mKeepPolygons) {
        // The table covers the whole mesh, so it is built at most once per postCorrection call and
        // handed on to later charts through the caller's pointer.
        if (!triangleNeighbours) {
            triangleNeighbours = std::make_unique<MeshTriAdjTris>();
            meshTriAdjTris(mMesh, *triangleNeighbours);
        }
        vx::vector<int> path;
        made =
            meshSubsetSplit(mMesh, cluster.mFaces, *mAdjTris, *mAdjVertices, *triangleNeighbours, loops, path, split);
    } else if (loops.size() <= 3) {
        // No loop (a closed part charted whole) is refused there.
        made = meshChartCorrectionSplit(mMesh, *subset, loops, mKeepPolygons ? mPolygonRemap.get() : nullptr, split);
    }
    // A cut that reports success but yields nothing must fail too, because an empty piece list
    // would tell postCorrection that the chart is a disc. Four or more loops also end here, with
    // made still false.
    if (!made || split.empty()) {
        postProcessingOutput()("*** Failed to split chart %d with %d boundaries!\n", index, loops.size());
        return false;
    }
    for (const vx::Reference<MeshSubset>& piece : split)
        pieces.push_back(facesOf(*piece));
    return true;
}

// The first piece stays in the existing chart, which keeps its id and place in the list; each
// further piece becomes a chart with an id of its own. Afterwards the graph edges are rebuilt,
// because a former neighbour may border only some of the pieces.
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
        // The map entry is needed as well as the list entry, since neighbourHolding finds charts
        // by graph id through this map.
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
    // The old seed may now lie in another piece, so the chart is left without one, like the new
    // pieces.
    cluster.mSeedFace = -1;
    cluster.markBadUVs("postCorrection()");
    for (int f : pieces.front())
        cluster.mFaces.setBit(f, true);

    // Boundary loops drop out of the neighbours: nothing reads them now.
    std::vector<int> old;
    // The ids are copied before clearNeighbours drops them, then sorted so that edges are added in
    // ascending id order whatever order the graph gives.
    for (int id : mDualGraph->neighbours(cluster.mId))
        if (mDualGraph->isChart(id))
            old.push_back(id);
    std::sort(old.begin(), old.end());
    mDualGraph->clearNeighbours(cluster.mId);
    for (FaceCluster* chart : charts) {
        // The first piece is linked to each other piece without a test; links to former neighbours
        // need a shared edge, checked by touches().
        if (chart != &cluster)
            mDualGraph->addEdge(cluster.mId, chart->mId);
        for (int id : old)
            if (touches(*chart, *mClusterById[id]))
                mDualGraph->addEdge(chart->mId, id);
    }
}

// Contact means a shared edge; charts that meet only at a vertex do not touch. A negative
// neighbour is a mesh border and is passed over.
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
            // The lookup is used unchecked: every chart id still linked in the graph must have its
            // entry in mClusterById, which is why postCorrection clears both together.
            FaceCluster* candidate = (*mClusterById.find(id)).second.get();
            if (candidate->mFaces.getBit(face))
                return candidate;
        }
    return nullptr;
}

// Each chart is handled in two passes, so its face set is not changed while it is being iterated.
// Charts go in creation order, and a later chart sees the moves made by earlier ones.
void MeshCharting::postSwapping()
{
    for (const vx::Reference<FaceCluster>& ref : mClusters) {
        FaceCluster& cluster = *ref;
        // Keyed by face, so moves run in ascending index and a face entered both by itself and as
        // a partner is moved once.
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
            // With two edges outside, at most one remains, so partner is then the only neighbour
            // inside the chart, or -1.
            if (numOutside < 2)
                continue;
            // At most one chart holds a face, so the neighbours' order is moot.
            FaceCluster* other = neighbourHolding(cluster, outside[0]);
            if (!other || !other->mFaces.getBit(outside[1]))
                continue;
            if (!mKeepPolygons) {
                moves[f] = other;
            } else if (partner >= 0) {
                // The pair moves together only if the partner borders the same chart too;
                // otherwise both stay.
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
            // Only a fold keeps a face where it is; one that stretches
            // moves, and the check of the points that follows clears the
            // other chart's verdict.
            TriParamPts points;
            if (mParameterize) {
                int freeCorner;
                other->parameterize(f, points, freeCorner);
                // A lone triangle that would fold simply stays. With polygons kept, holding it
                // back could part it from its other half, so it moves and the receiving chart
                // loses its verdict instead.
                if (other->negativeParam(f, points)) {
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
