/*
 * Prepares a mesh for charting, drives the run through its stages and copies the finished charts
 * out. Faces pass from the unassigned set, by way of the front set, into a cluster; assigned() is
 * the one place here that moves them, and every stage relies on those two sets agreeing. Each face
 * taken is also queued in mNewlyAssigned, and updateDualGraph later turns the queue into edges
 * between charts and boundary loops. Seeding must therefore come after the constructor has built
 * tables, loops and graph, and must end with a graph update before growth begins.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshComputeNormals.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriangulate.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshBoundaries.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <algorithm>
#include <vector>

namespace vxGeom {

namespace {

vxOS::AppOutputStream& output()
{
    return (*vxOS::AppOutput::getInstance())[0];
}

}  // namespace

MeshCharting::MeshCharting(vxUtil::Progress& progress, CompactMesh& mesh, MeshTriAdjTrisDynamic* triAdjTris,
                           MeshAdjTris* adjTris, MeshAdjVertices* adjVertices)
    : mProgress(progress), mMesh(mesh), mTriAdjTris(triAdjTris), mAdjTris(adjTris), mAdjVertices(adjVertices)
{
    if (mesh.getNumTriangles() == 0 && mesh.getNumPolys() > 0) {
        mPolygonRemap = new Remap;
        meshTriangulate(mesh, *mPolygonRemap);
        // New triangles over the same vertices: the vertex arrays stay.
        MeshModification notice(&mesh, MeshModification::TopologyModified);
        notice.normalsValid();
        notice.uvsValid();
        notice.stsValid();
        notice.coloursValid();
        mesh.modified(notice);
        // Built only after triangulation, as all three tables index triangles. The
        // vertex-to-vertices table is derived from the vertex-to-triangles table, so it comes
        // last.
        mOwnTriAdjTris = new MeshTriAdjTrisDynamic(mesh);
        meshTriAdjTris(mesh, *mOwnTriAdjTris);
        mOwnAdjTris = new MeshAdjTris;
        meshAdjTris(mesh, *mOwnAdjTris);
        mOwnAdjVertices = new MeshAdjVertices;
        meshAdjVertices(mesh, *mOwnAdjTris, *mOwnAdjVertices);
        // From here on the code works through the raw pointers, whether the caller or this object
        // owns the tables.
        mTriAdjTris = mOwnTriAdjTris.get();
        mAdjTris = mOwnAdjTris.get();
        mAdjVertices = mOwnAdjVertices.get();
        mKeepPolygons = true;
    }

    // The loops come from the tables in use, so a triangulated polygon mesh
    // has its real loops.
    MeshBoundaries loops;
    // With either table absent no loops are found, and border edges then lead to no graph edge.
    if (mAdjTris && mAdjVertices)
        meshComputeBoundary(mesh, *mAdjTris, *mAdjVertices, loops);
    mLoopVertices.resize(loops.size());
    for (int i = 0; i < loops.size(); ++i) {
        // One bit per mesh vertex for each loop, so updateDualGraph can test an edge against a
        // loop with two lookups.
        mLoopVertices[i].resizeAndReset(mesh.getNumVertices());
        for (const int* v = loops.getStart(i); v != loops.getEnd(i); ++v)
            mLoopVertices[i].setBit(*v, true);
    }
    // The loops take the first graph vertices, so loop k is graph vertex k; updateDualGraph uses
    // the loop index directly as an id.
    mDualGraph = std::make_unique<DualGraph>(loops.size());

    if (mTriAdjTris)
        output()("triAdjTris.numBytesUsed() = %d\n", static_cast<int>(mTriAdjTris->numBytesUsed()));
    // faceNormal() reads this array without a check, so it has to exist before any stage runs.
    if (mesh.getNumTriangles() > 0 && !mesh.getTriangleNormals())
        meshComputeTriangleNormals(mesh);

    const int numFaces = mesh.getNumTriangles();
    mUnassignedFaces.resizeAndReset(numFaces);
    mUnassignedFaces.setAll();
    mFrontFaces.resizeAndReset(numFaces);
    mParamAreas.resize(numFaces, -1.0);
    mIterationLimit = numFaces + 8;
}

MeshCharting::~MeshCharting() = default;

bool MeshCharting::chart(bool parameterize, int numSeeds, double spareFactor, double growthStopFactor,
                         double stableSeedPercent, double maxStretch)
{
    if (mPhase != 0 || mMesh.getNumTriangles() == 0)
        return false;
    vxOS::StopWatch total, seeding, growth, finishing, post;
    total.start();

    if (mProgress.cancelled())
        return false;
    vxUtil::Progress stage;
    // The four stages take 1/24, 2/3, 1/6 and 1/8 of the progress, that is 1 + 16 + 4 + 3 = 24
    // parts of 24.
    mProgress.subPhase(1.0 / 24.0, stage);
    seeding.start();
    // A selection replaces the automatic seeds altogether. Neither result is read: the only false
    // stands for a cancel, and the progress is polled again right after seeding.
    if (mMesh.getSelectedTriangles().getNumSet() > 0)
        initializeWithSeeds(stage, parameterize, numSeeds, spareFactor, growthStopFactor, stableSeedPercent,
                            maxStretch);
    else
        initialize(stage, parameterize, numSeeds, spareFactor, growthStopFactor, stableSeedPercent, maxStretch);
    seeding.stop();

    if (mProgress.cancelled())
        return false;
    mProgress.subPhase(2.0 / 3.0, stage);
    growth.start();
    if (!iterativeGrowth(stage))
        return false;
    growth.stop();

    if (mProgress.cancelled())
        return false;
    mProgress.subPhase(1.0 / 6.0, stage);
    finishing.start();
    if (!finishGrowth(stage))
        return false;
    finishing.stop();

    if (mProgress.cancelled())
        return false;
    mProgress.subPhase(1.0 / 8.0, stage);
    post.start();
    const int good = postProcessing(stage);
    post.stop();
    // A negative count is a failed or cancelled post-processing; zero good charts is still a
    // completed run.
    if (mProgress.cancelled() || good < 0)
        return false;

    output()("Charting Mesh (%d charts) :: Good cluster UVs: %d\n", mClusters.size(), good);
    const double seconds = total.stop();
    output()("Charting elapsed time: %s(%0.3f,%.3f,%.3f,%.3f): \n", output().elapsed(seconds), seeding.check(),
             growth.check(), finishing.check(), post.check());
    return true;
}

void MeshCharting::storeSettings(bool parameterize, int numSeeds, double spareFactor, double growthStopFactor,
                                 double stableSeedPercent, double maxStretch)
{
    mParameterize = parameterize;
    mNumSeeds = numSeeds;
    mSpareFactor = spareFactor;
    mGrowthStopFactor = growthStopFactor;
    // The percentage becomes a number of refreshes, kept as a fraction: 10,000 faces at 0.5
    // percent give 50.
    mStableSeedLimit = mMesh.getNumTriangles() * stableSeedPercent / 100.0;
    // The limit handed to stretchWithin is twice the square of the setting: a maxStretch of 1.5 is
    // stored as 4.5.
    mDistortionLimit = (maxStretch + maxStretch) * maxStretch;
}

// Needs a mesh with at least one face, since the first seed is laid without a test. That first
// chart also keeps the division for the average size from meeting zero.
bool MeshCharting::initialize(vxUtil::Progress& progress, bool parameterize, int numSeeds, double spareFactor,
                              double growthStopFactor, double stableSeedPercent, double maxStretch)
{
    storeSettings(parameterize, numSeeds, spareFactor, growthStopFactor, stableSeedPercent, maxStretch);
    const int numFaces = mMesh.getNumTriangles();
    // The product is truncated: 10,000 faces give 2 extra seeds and fewer than 4,000 give none.
    // The loop below is then skipped, and with it the division by n.
    const int n = numSeeds ? numSeeds : static_cast<int>(numFaces * 0.00025);
    addCluster(numFaces / 2);
    // Must precede the extra seeds: findNewSeed spreads from the fronts and gives -1 as long as
    // some free face cannot be reached from them.
    seedUnreachedParts();

    vxUtil::BitField everyFace(numFaces);
    everyFace.setAll();
    for (int i = 0; i < n; ++i) {
        if (progress.cancelled())
            return false;
        progress.set(static_cast<double>(i) / n);
        int layers;
        const int seed = findNewSeed(everyFace, layers);
        // Without a usable face this round adds nothing, so there may be fewer charts than seeds
        // asked for.
        if (seed >= 0)
            addCluster(seed);
    }
    // Integer division: 30 assigned faces in 4 charts give an average of 7.
    mAverageChartSize = (numFaces - mUnassignedFaces.numBitsSet()) / mClusters.size();
    updateDualGraph();
    return true;
}

bool MeshCharting::initializeWithSeeds(vxUtil::Progress&, bool parameterize, int numSeeds, double spareFactor,
                                       double growthStopFactor, double stableSeedPercent, double maxStretch)
{
    storeSettings(parameterize, numSeeds, spareFactor, growthStopFactor, stableSeedPercent, maxStretch);
    const int numFaces = mMesh.getNumTriangles();
    const BitVector& selected = mMesh.getSelectedTriangles();
    // The selection may have a different length from the face count, so only indices valid in both
    // are looked at.
    const int n = std::min(numFaces, selected.getNumBits());
    for (int f = 0; f < n; ++f)
        if (selected.test(f) && mUnassignedFaces.getBit(f))
            addCluster(f);
    // Selected bits may all lie beyond the last face, leaving no chart; the 1 then avoids a
    // division by zero.
    mAverageChartSize = (numFaces - mUnassignedFaces.numBitsSet()) / std::max(1, mClusters.size());
    updateDualGraph();
    return true;
}

// With 20 faces in two parts, 0 to 9 and 10 to 19, the first seed is 10. The flood from it marks
// 10 to 19, then the scan meets face 0, seeds it and floods 1 to 9, so no second seed falls in
// that part.
void MeshCharting::seedUnreachedParts()
{
    // Seeds spread from the first chart over its connected part only: every
    // other part of the mesh gets a seed at its lowest face, or its faces
    // would end in no chart. Parts are found over the neighbour table.
    const int numFaces = mMesh.getNumTriangles();
    std::vector<char> reached(numFaces, 0);
    std::vector<int> stack;
    // Uses its own stack instead of recursion, so a large part cannot exhaust the call stack.
    // Faces are marked when pushed, so each goes on the stack once.
    auto flood = [&](int from) {
        reached[from] = 1;
        stack.push_back(from);
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            for (int e = 0; e < 3; ++e) {
                const int g = mTriAdjTris->neighbour(t, e);
                if (g >= 0 && !reached[g]) {
                    reached[g] = 1;
                    stack.push_back(g);
                }
            }
        }
    };
    for (const vx::Reference<FaceCluster>& cluster : mClusters)
        if (!reached[cluster->mSeedFace])
            flood(cluster->mSeedFace);
    for (int f = 0; f < numFaces; ++f)
        if (!reached[f]) {
            debugChannel().print("MeshCharting: seeding unreached part at face %d\n", f);
            addCluster(f);
            flood(f);
        }
}

// Spreads from all front faces at once, one layer of free faces per round, until none is free; the
// last layer is then the farthest. In a strip of faces 0 to 5 with 0 assigned and 1 fronted, the
// layers are 2, 3, 4 and 5, so the result is 5 with layers at 4. Faces outside the region are not
// crossed.
int MeshCharting::findNewSeed(const vxUtil::BitField& region, int& layers) const
{
    vxUtil::BitField free = mUnassignedFaces & ~mFrontFaces & region;
    layers = 0;
    std::vector<int> frontier;
    for (vxUtil::BitIterator it(mFrontFaces); it.valid(); it.next())
        frontier.push_back(it.index());
    std::vector<int> next;
    while (free.numBitsSet() > 0) {
        ++layers;
        // Free faces remain but the last round reached none, so they are cut off from every front.
        if (frontier.empty())
            return -1;
        next.clear();
        for (int f : frontier)
            for (int e = 0; e < 3; ++e) {
                const int g = mTriAdjTris->neighbour(f, e);
                if (g >= 0 && free.getBit(g)) {
                    // Cleared as soon as it is found, so a face bordering two frontier faces
                    // enters the next layer once.
                    free.setBit(g, false);
                    next.push_back(g);
                }
            }
        frontier.swap(next);
    }
    // If nothing was free at the start, the frontier still holds the front faces themselves, and
    // layers is 0.
    return frontier.empty() ? -1 : *std::min_element(frontier.begin(), frontier.end());
}

void MeshCharting::addCluster(int face)
{
    assigned(face);
    const int id = mDualGraph->addVertex();
    vx::Reference<FaceCluster> cluster = new FaceCluster(this, id, face);
    mClusters.push_back(cluster);
    mClusterById[id] = cluster;
    // The queue holds a plain pointer, valid only while the chart lives, so it must be emptied by
    // updateDualGraph before a chart is dropped.
    mNewlyAssigned.push_back(vx::pair<int, FaceCluster*>(face, cluster.get()));
    initCluster(*cluster);
}

void MeshCharting::initCluster(FaceCluster& cluster)
{
    // Only the seed's own ring: faces laid here do not widen the front looked at.
    const vxUtil::BitField ring = cluster.mFront;
    for (vxUtil::BitIterator it(ring); it.valid(); it.next()) {
        const int f = it.index();
        // A ring face may belong to another chart, or have come in moments ago as the other half
        // of a polygon; either way it is no longer front.
        if (!mUnassignedFaces.getBit(f)) {
            cluster.mFront.setBit(f, false);
            continue;
        }
        if (cluster.mRejected.getBit(f))
            continue;
        TriParamPts points;
        int freeCorner;
        cluster.parameterize(f, points, freeCorner);
        // The fold test runs first and the stretch test only on an unfolded face. A refused face
        // is remembered, so this chart does not try it again here.
        if (!cluster.negativeParam(f, points) && distortionCheck(f, points))
            addFaceToCluster(f, points, &cluster);
        else
            cluster.mRejected.setBit(f, true);
    }
    cluster.centrePatch();
    cluster.mAxis = vxLinear::Vector2(1.0, 0.0);
    cluster.updateSeedFace();
}

// Keeps the two sets consistent: a front face is always unassigned and has an assigned neighbour.
// Changing either set elsewhere would mislead findNewSeed, which subtracts one from the other.
void MeshCharting::assigned(int face)
{
    for (int e = 0; e < 3; ++e) {
        const int g = mTriAdjTris->neighbour(face, e);
        if (g >= 0 && mUnassignedFaces.getBit(g))
            mFrontFaces.setBit(g, true);
    }
    mUnassignedFaces.setBit(face, false);
    mFrontFaces.setBit(face, false);
}

void MeshCharting::addFaceToCluster(int face, const TriParamPts& points, FaceCluster* cluster)
{
    cluster->addFace(face, points);
    assigned(face);
    mNewlyAssigned.push_back(vx::pair<int, FaceCluster*>(face, cluster));
    // Past this point the polygon map is read, and it exists only when the mesh was triangulated
    // here.
    if (!mKeepPolygons)
        return;
    const int polygon = mPolygonRemap->mMap[face];
    for (int e = 0; e < 3; ++e) {
        const int g = mTriAdjTris->neighbour(face, e);
        if (g < 0 || !mUnassignedFaces.getBit(g) || mPolygonRemap->mMap[g] != polygon)
            continue;
        TriParamPts partner;
        int freeCorner;
        // The other half is laid after the face has joined, and with no fold or stretch test,
        // because the two may not be parted. checkPoints judges its placement at the end.
        cluster->parameterize(g, partner, freeCorner);
        cluster->addFace(g, partner);
        assigned(g);
        mNewlyAssigned.push_back(vx::pair<int, FaceCluster*>(g, cluster));
        return;
    }
}

// Corner i of the 3-D positions and point i of the placement must mean the same vertex, so both
// follow the triangle's own corner order.
bool MeshCharting::distortionCheck(int face, const TriParamPts& points) const
{
    const MeshTriangle& t = mMesh.getTriangles()[face];
    double positions[3][3];
    for (int i = 0; i < 3; ++i) {
        const MeshVertex& p = mMesh.getVertices()[t[i]];
        positions[i][0] = p.mX;
        positions[i][1] = p.mY;
        positions[i][2] = p.mZ;
    }
    return stretchWithin(positions, points, mDistortionLimit);
}

vxLinear::Vector MeshCharting::faceNormal(int face) const
{
    const MeshNormal& n = mMesh.getTriangleNormals()[face];
    return vxLinear::Vector(n.mX, n.mY, n.mZ);
}

// Searches chart by chart, so the cost grows with their number; updateDualGraph calls it only for
// a neighbour that is assigned and outside the chart at hand.
FaceCluster* MeshCharting::ownerOf(int face) const
{
    for (const vx::Reference<FaceCluster>& cluster : mClusters)
        if (cluster->mFaces.getBit(face))
            return cluster.get();
    return nullptr;
}

void MeshCharting::updateDualGraph()
{
    const MeshTriangle* tris = mMesh.getTriangles();
    for (const vx::pair<int, FaceCluster*>& entry : mNewlyAssigned) {
        const int f = entry.first;
        FaceCluster* cluster = entry.second;
        for (int e = 0; e < 3; ++e) {
            const int g = mTriAdjTris->neighbour(f, e);
            int target = -1;
            if (g < 0) {
                // Edge e runs from corner e to the next, so edge 2 joins corners 2 and 0. The
                // first loop containing both ends is taken.
                const int a = tris[f][e], b = tris[f][(e + 1) % 3];
                for (int k = 0; k < mLoopVertices.size() && target < 0; ++k)
                    if (mLoopVertices[k].getBit(a) && mLoopVertices[k].getBit(b))
                        target = k;
            } else if (!mUnassignedFaces.getBit(g) && !cluster->mFaces.getBit(g)) {
                if (FaceCluster* owner = ownerOf(g))
                    target = owner->mId;
            }
            if (target >= 0)
                mDualGraph->addEdge(cluster->mId, target);
        }
    }
    mNewlyAssigned.clear();
}

// The pointers own nothing and hold only while the charts stay in mClusters.
vx::vector<FaceCluster*> MeshCharting::clusterPointers() const
{
    vx::vector<FaceCluster*> out;
    out.reserve(mClusters.size());
    for (const vx::Reference<FaceCluster>& cluster : mClusters)
        out.push_back(cluster.get());
    return out;
}

bool MeshCharting::getCharts(vx::list<vx::Reference<MeshSubset>>& subsets,
                             vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::BitField& verdicts)
{
    if (mProgress.cancelled())
        return false;
    subsets.clear();
    uvs.clear();
    uvs.resize(mClusters.size());
    verdicts.resizeAndReset(mClusters.size());
    const MeshTriangle* tris = mMesh.getTriangles();
    // The same index ties a chart's subset, its points and its verdict bit together, so it
    // advances once per chart.
    int i = 0;
    std::vector<int> faces, vertices;
    for (const vx::Reference<FaceCluster>& cluster : mClusters) {
        if (mProgress.cancelled())
            return false;
        faces.clear();
        vertices.clear();
        for (vxUtil::BitIterator it(cluster->mFaces); it.valid(); it.next()) {
            faces.push_back(it.index());
            for (int c = 0; c < 3; ++c)
                vertices.push_back(tris[it.index()][c]);
        }
        std::sort(vertices.begin(), vertices.end());
        // Shared corners are listed once per face until here: faces (4,7,2) and (7,4,9) leave 2,
        // 4, 7, 9, and the points follow that order.
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
        verdicts.setBit(i, cluster->mGoodUVs);
        vx::vector<vxLinear::Point2>& points = uvs[i];
        points.resize(static_cast<int>(vertices.size()));
        for (int k = 0; k < points.size(); ++k) {
            auto it = cluster->mParams.find(vertices[k]);
            // A vertex without a recorded point keeps the value that resize gave it, so the points
            // still match the vertices one to one.
            if (it != cluster->mParams.end())
                points[k] = (*it).second;
        }
        subsets.push_back(new MeshSubset(static_cast<int>(vertices.size()), vertices.data(),
                                         static_cast<int>(faces.size()), faces.data()));
        ++i;
    }
    return true;
}

// For callers that want only the faces; the points and verdicts are still worked out, then
// dropped.
bool MeshCharting::getCharts(vx::list<vx::Reference<MeshSubset>>& subsets)
{
    vx::vector<vx::vector<vxLinear::Point2>> uvs;
    vxUtil::BitField verdicts;
    return getCharts(subsets, uvs, verdicts);
}

}  // namespace vxGeom
