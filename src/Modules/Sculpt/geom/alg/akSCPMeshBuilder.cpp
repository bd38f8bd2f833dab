/*
 * Assembles a sculpt mesh from a half-edge topology with one face per chart. operator() first
 * gathers each chart's geometry and texture coordinates, then renumbers its vertices with corners
 * first, border runs next and the interior last. On that numbering it links the copies of seam
 * vertices, computes normals, builds the neighbour lists and sizes the textures. The stages share
 * mMesh, mFaces, mChartData and mRuns, which are filled by appending from chart 0, so each run
 * needs a fresh builder. Progress is polled between stages, and a cancelled or failed build
 * returns null.
 */
#include "Modules/Sculpt/geom/alg/akSCPMeshBuilder.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Base/Utility/vxUtilThreadedAlg.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshArea.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/alg/akSCPChartMeshes.h"
#include "Modules/Sculpt/geom/alg/akSCPComputeNormals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace akSCP {

namespace {

const char* const kOverrideMessage = "Dervived class ought to override this method.\n";

/// Prints one timing line per stage, the seconds since the previous line, on
/// the geometry debug channel: a bake's timings are for whoever asks.
class StageTimer {
public:
    StageTimer() { mWatch.start(); }
    void lap(const char* label)
    {
        double now = mWatch.check();
        vxGeom::debugChannel().print("  %s: %f s\n", label, now - mLast);
        mLast = now;
    }

private:
    vxOS::StopWatch mWatch;
    double mLast = 0;
};

// Visits the ring of half-edges from mEdge on. getChartRemap walks it twice and relies on the same
// order both times, so that run k starts at corner k.
template <class Visit>
void forEachFaceEdge(vxGeom::TopoMeshFace face, Visit visit)
{
    vxGeom::TopoMeshEdge first = face->mEdge;
    vxGeom::TopoMeshEdge e = first;
    do {
        visit(e);
        e = e->mNext;
    } while (e != first);
}

// Gives both directions of each side, and a side shared by two faces comes up once per face, so
// visitors must bear repeats: computeChartAdjVertices removes them, and setting a bit twice
// changes nothing.
template <class Visit>
void forEachEdgePair(int numElements, int elementType, const Chart& chart, Visit visit)
{
    int corners = elementType == Chart::kQuads ? 4 : 3;
    for (int f = 0; f < numElements; ++f) {
        const LocalIndex* v = elementType == Chart::kQuads ? chart.mQuads[f].mV : chart.mTriangles[f].mV;
        for (int k = 0; k < corners; ++k) {
            // A quad's diagonals are no edges; a triangle has none.
            int next = (k + 1) % corners;
            visit(v[k], v[next]);
            visit(v[next], v[k]);
        }
    }
}

/// Runs getUVs for contiguous ranges of charts, one range per thread.
class ChartUVs : public vxUtil::ThreadedAlg {
public:
    ChartUVs(const MeshBuilder& builder, const vx::vector<vxGeom::TopoMeshFace>& faces,
             const vx::vector<Chart*>& charts)
        : mBuilder(builder), mFaces(faces), mCharts(charts), mFailed(faces.size(), 0)
    {
    }

    // getUVs can run for several charts at once here, each call writing to its own chart's mUVs,
    // so an override must not change shared state unguarded.
    void threadFunc(int thread, int numThreads) override
    {
        vxUtil::ThreadRange range = vxUtil::threadRange(mFaces.size(), thread, numThreads);
        for (int c = range.begin; c < range.end; ++c)
            mFailed[c] = !mBuilder.getUVs(mFaces[c], mCharts[c]->mUVs.data());
    }

    bool anyFailed() const { return std::find(mFailed.begin(), mFailed.end(), 1) != mFailed.end(); }

private:
    const MeshBuilder& mBuilder;
    const vx::vector<vxGeom::TopoMeshFace>& mFaces;
    const vx::vector<Chart*>& mCharts;
    // One flag per chart, so that no thread's failure overwrites another's.
    vx::vector<char> mFailed;
};

template <class Seq>
void fillSequence(Seq& sequence, const vx::vector<GlobalIndex>& points, const vx::vector<int>& lengths)
{
    sequence.mPoints.resize(points.size());
    std::copy(points.begin(), points.end(), sequence.mPoints.begin());
    sequence.mLengths.resize(lengths.size());
    std::copy(lengths.begin(), lengths.end(), sequence.mLengths.begin());
    sequence.clearCaches();
}

}  // namespace

MeshBuilder::MeshBuilder(BuilderType type) : mType(type) {}

MeshBuilder::~MeshBuilder() = default;

// The base version reports the missing override and gives no elements. buildChart calls
// numElements and then one of getTriangles and getQuads, chosen by mType, so a derived class needs
// only the getter of its own kind.
int MeshBuilder::numElements(vxGeom::TopoMeshFace)
{
    std::printf("%s", kOverrideMessage);
    return 0;
}

void MeshBuilder::getQuads(vxGeom::TopoMeshFace, Quad*)
{
    std::printf("%s", kOverrideMessage);
}

void MeshBuilder::getTriangles(vxGeom::TopoMeshFace, Triangle*)
{
    std::printf("%s", kOverrideMessage);
}

vx::Reference<Mesh> MeshBuilder::operator()(akTXN::Manager& manager, vxUtil::Progress& progress)
{
    if (progress.cancelled())
        return {};
    vxGeom::debugChannel().print("MeshBuilder: starting\n");
    StageTimer timer;
    mManager = &manager;
    vxUtil::Progress stage;

    progress.subPhase(0.1, stage);
    vxGeom::TopoMesh* topology = getChartTopology();
    if (!topology) {
        std::printf("null topo");
        return {};
    }
    mMesh = new Mesh(manager);
    mMesh->mNumCharts = topology->numFaces();
    mMesh->mCharts.resize(mMesh->mNumCharts, nullptr);
    int number = 0;
    for (vxGeom::TopoMeshFace face = topology->firstFace(); face; face = face->mNext)
        buildChart(face, number++);
    timer.lap("charts initialized");

    if (progress.cancelled())
        return {};
    progress.subPhase(0.1, stage);
    // Texture coordinates are stored in the numbering of getVertices, so this has to precede the
    // renumbering, which moves positions and coordinates together.
    if (!computeUVs(*topology))
        return {};
    timer.lap("uvs computed");

    if (progress.cancelled())
        return {};
    progress.subPhase(0.1, stage);
    for (int c = 0; c < mMesh->mNumCharts; ++c) {
        vx::Reference<ChartData> data = new ChartData;
        data->mChart = mMesh->mCharts[c];
        mChartDataByFace.insert({mFaces[c], data});
        mChartData.push_back(data);
        data->mRemap.resize(data->mChart->mNumVertices, data->mChart->mNumVertices);
        data->mRemap.set(-1);
        getChartRemap(mFaces[c]);
        data->mChart->mGlobalBoundaryBits.resizeAndReset(data->mChart->mNumBoundary);
        remapChart(*data->mChart, data->mRemap);
    }
    timer.lap("charts computed");

    if (progress.cancelled())
        return {};
    progress.subPhase(0.1, stage);
    // computeCloneGroups comes last of these four, as it gathers the clones stored by
    // computeSuperVertices and remapBoundaries. The normals below need both its groups and the
    // boundary bits to sum over the seams.
    computeSuperVertices(*topology);
    timer.lap("super vertices computed");
    remapBoundaries(*topology);
    timer.lap("boundaries remapped");
    setGlobalBoundaryBits(*topology);
    timer.lap("global boundary set");
    computeCloneGroups();
    timer.lap("clone groups computed");

    if (progress.cancelled())
        return {};
    progress.subPhase(0.1, stage);
    if (mType == kTriangleBuilder)
        computeNormalsFromTriangles(*mMesh);
    else
        computeNormalsFromQuads(*mMesh);
    timer.lap("normals computed");

    if (progress.cancelled())
        return {};
    progress.subPhase(0.45, stage);
    // The normals must be final by now, since each neighbour fan is sorted in the plane across its
    // vertex normal.
    if (!computeAdjVertices(*topology, progress))
        return {};
    timer.lap("adj vertices computed");

    if (progress.cancelled())
        return {};
    progress.subPhase(0.05, stage);
    mMesh->mCompactIndex = std::make_unique<CompactIndex>(*mMesh);
    allocateTextures(4194304);
    timer.lap("texture allocated && Normalize");
    return mMesh;
}

// The number is also the chart's place in mFaces and mCharts, which later stages index together.
// mVertexData is filled by getVertices after createVertices and then measured by computeBBox, so
// these calls keep their order.
void MeshBuilder::buildChart(vxGeom::TopoMeshFace face, int number)
{
    auto* chart = new Chart(*mManager, number, mType == kQuadBuilder);
    mMesh->mCharts[number] = chart;
    mFaces.push_back(face);
    chart->mNumVertices = numVertices(face);
    chart->createVertices(*mManager);
    getVertices(face, chart->mVertexData);
    chart->computeBBox();
    chart->createNormals(*mManager);
    chart->mUVs.resize(chart->mNumVertices);
    chart->mTexture = new Texture(*mManager, nullptr);
    chart->mNumElements = numElements(face);
    if (mType == kTriangleBuilder) {
        chart->mTriangles.resize(chart->mNumElements);
        getTriangles(face, chart->mTriangles.data());
    } else {
        chart->mQuads.resize(chart->mNumElements);
        getQuads(face, chart->mQuads.data());
    }
}

bool MeshBuilder::computeUVs(vxGeom::TopoMesh&)
{
    if (isMultiThreaded()) {
        ChartUVs alg(*this, mFaces, mMesh->mCharts);
        vxUtil::ThreadPool::get()->execute(alg);
        return !alg.anyFailed();
    }
    for (int c = 0; c < mMesh->mNumCharts; ++c)
        if (!getUVs(mFaces[c], mMesh->mCharts[c]->mUVs.data()))
            return false;
    return true;
}

// Numbers a chart's vertices anew: corners in ring order, then the inner vertices of each border
// run, then the interior. A quad chart of 3 x 3 vertices gets corners 0 to 3, one vertex per run
// as 4 to 7 and the centre as 8, so mNumSuperVertices is 4 and mNumBoundary is 8.
// getSuperEdgeIndices must leave the corners out, since any it returned would be numbered again.
void MeshBuilder::getChartRemap(vxGeom::TopoMeshFace face)
{
    ChartData& data = *mChartDataByFace.find(face)->second;
    Chart& chart = *data.mChart;
    int next = 0;
    forEachFaceEdge(face, [&](vxGeom::TopoMeshEdge e) {
        data.mRemap.set(getSuperVertexIndex(face, vxGeom::TopoMeshVertex(e->mOrigin)), next++);
        vx::vector<GlobalIndex> none;
        data.mSuperVertices.push_back(SuperVertex(none));
    });
    chart.mNumSuperVertices = static_cast<std::uint16_t>(next);

    int corner = 0;
    vx::vector<int> run;
    forEachFaceEdge(face, [&](vxGeom::TopoMeshEdge e) {
        run.clear();
        getSuperEdgeIndices(face, e, run);
        chart.mSuperEdgeLengths.push_back(run.size());
        // The run remembers its starting corner, its first new number and its length, and later
        // stages find it by half-edge. Its pointer to data stays good because mChartData holds a
        // reference.
        mRuns.insert({e, Run{&data, corner++, next, static_cast<int>(run.size())}});
        for (int local : run) {
            data.mRemap.set(local, next);
            // A vertex on a run with a twin stores its own index for now, which remapBoundaries
            // exchanges with the chart opposite; on the open border the entry stays none.
            data.mBoundaryClones.push_back(e->mTwin ? GlobalIndex(chart.mIndex, next) : GlobalIndex());
            ++next;
        }
    });
    chart.mNumBoundary = static_cast<std::uint16_t>(next);

    for (int i = 0; i < chart.mNumVertices; ++i)
        if (data.mRemap.mMap[i] < 0)
            data.mRemap.set(i, next++);
}

void MeshBuilder::remapChart(Chart& chart, const vxGeom::Remap& remap)
{
    // Works from copies because a target slot may hold a vertex not yet moved: with remap (2, 0,
    // 1), vertex 0 goes to slot 2 before vertex 2 is read. The remap must be a permutation, or
    // vertices would overwrite each other. Normals are computed later and need no move.
    vx::vector<Vertex> positions(chart.mVertexData, chart.mVertexData + chart.mNumVertices);
    vx::vector<UV> uvs = chart.mUVs;
    for (int i = 0; i < chart.mNumVertices; ++i) {
        chart.mVertexData[remap.mMap[i]] = positions[i];
        chart.mUVs[remap.mMap[i]] = uvs[i];
    }
    for (Triangle& t : chart.mTriangles)
        for (LocalIndex& v : t.mV)
            v = static_cast<LocalIndex>(remap.mMap[v]);
    for (Quad& q : chart.mQuads)
        for (LocalIndex& v : q.mV)
            v = static_cast<LocalIndex>(remap.mMap[v]);
}

void MeshBuilder::computeSuperVertices(vxGeom::TopoMesh& topology)
{
    vx::vector<GlobalIndex> copies;
    vx::vector<Run*> corners;
    for (vxGeom::TopoMeshVertex v = topology.firstVertex(); v; v = v->mNext) {
        copies.clear();
        corners.clear();
        for (vxGeom::TopoMeshEdgeVertexIterator it(v, false, topology.numEdges()); it.valid(); it.next()) {
            Run& run = mRuns.find(it.get())->second;
            copies.push_back(GlobalIndex(run.mData->mChart->mIndex, run.mCorner));
            corners.push_back(&run);
        }
        // Each corner receives all copies but its own: where charts A, B and C meet, A gets B and
        // C, B gets A and C, and C gets A and B.
        for (int k = 0; k < corners.size(); ++k) {
            vx::vector<GlobalIndex>& clones = corners[k]->mData->mSuperVertices[corners[k]->mCorner].mClones;
            for (int j = 0; j < copies.size(); ++j)
                if (j != k)
                    clones.push_back(copies[j]);
        }
    }
}

void MeshBuilder::remapBoundaries(vxGeom::TopoMesh& topology)
{
    for (vxGeom::TopoMeshEdge e = topology.firstEdge(); e; e = e->mMeshNext) {
        // Each pair once: from the half-edge at the lower address.
        if (!e->mTwin || vxGeom::TopoMeshEdge(e->mTwin) < e)
            continue;
        const Run& a = mRuns.find(e)->second;
        const Run& b = mRuns.find(vxGeom::TopoMeshEdge(e->mTwin))->second;
        int sa = a.mData->mChart->mNumSuperVertices;
        int sb = b.mData->mChart->mNumSuperVertices;
        // Twins run in opposite directions, so entry k of one meets entry mLength - 1 - k of the
        // other; with 3 vertices, 0 pairs with 2 and 1 with 1. Each entry held its own vertex, so
        // the swap leaves it naming the copy across the seam. Both runs must be equally long, and
        // a second swap would undo the first. mBoundaryClones starts after the corners, hence the
        // subtraction of sa and sb.
        for (int k = 0; k < a.mLength; ++k)
            std::swap(a.mData->mBoundaryClones[a.mFirst + k - sa],
                      b.mData->mBoundaryClones[b.mFirst + a.mLength - 1 - k - sb]);
    }
}

void MeshBuilder::setGlobalBoundaryBits(vxGeom::TopoMesh& topology)
{
    for (vxGeom::TopoMeshEdge e = topology.firstEdge(); e; e = e->mMeshNext) {
        if (e->mTwin)
            continue;
        const Run& run = mRuns.find(e)->second;
        Chart& chart = *run.mData->mChart;
        for (int i = run.mFirst; i < run.mFirst + run.mLength; ++i)
            if (run.mData->mBoundaryClones[i - chart.mNumSuperVertices].isNone())
                chart.mGlobalBoundaryBits.setBit(i, true);
    }
    // A corner beside an open-border run vertex lies on the open border too.
    for (const vx::Reference<ChartData>& data : mChartData) {
        Chart& chart = *data->mChart;
        int s = chart.mNumSuperVertices;
        int b = chart.mNumBoundary;
        // Bits are read from run vertices and set on corners, so a mark cannot spread from corner
        // to corner.
        forEachEdgePair(chart.mNumElements, chart.mElementType, chart, [&](int x, int y) {
            if (x < s && y >= s && y < b && chart.mGlobalBoundaryBits.getBit(y))
                chart.mGlobalBoundaryBits.setBit(x, true);
        });
    }
}

// Writes one list per boundary vertex, chart after chart, with mChartStarts holding the first list
// number of each. If chart 0 has 8 boundary vertices, chart 1 starts at list 8 and its vertex 3
// has list 11. An open-border run vertex gets an empty list, which keeps this counting intact.
void MeshBuilder::computeCloneGroups()
{
    Sequence& groups = *mMesh->mCloneGroups;
    vx::vector<GlobalIndex> points;
    vx::vector<int> lengths;
    groups.mChartStarts.resize(mChartData.size());
    for (int c = 0; c < mChartData.size(); ++c) {
        const ChartData& data = *mChartData[c];
        groups.mChartStarts[c] = lengths.size();
        int s = data.mChart->mNumSuperVertices;
        for (int i = 0; i < data.mChart->mNumBoundary; ++i) {
            int first = points.size();
            // One by one: a range insert sizes the storage exactly, which
            // would copy the whole list at every vertex.
            if (i < s)
                for (GlobalIndex clone : data.mSuperVertices[i].mClones)
                    points.push_back(clone);
            else if (!data.mBoundaryClones[i - s].isNone())
                points.push_back(data.mBoundaryClones[i - s]);
            std::sort(points.begin() + first, points.end());
            lengths.push_back(points.size() - first);
        }
    }
    fillSequence(groups, points, lengths);
    groups.prepareForAccess();
}

bool MeshBuilder::computeAdjVertices(vxGeom::TopoMesh&, vxUtil::Progress& progress)
{
    vxGeom::debugChannel().print("MeshBuilder: starting\n");
    StageTimer timer;
    for (const vx::Reference<ChartData>& data : mChartData) {
        if (progress.cancelled())
            return false;
        computeChartAdjVertices(*data);
    }
    timer.lap("computeChartAdjVertices");
    mergeAdjVertices();
    timer.lap("mergeAdjVertices");
    if (!sortAdjVertices(progress))
        return false;
    timer.lap("sortAdjVertices");
    mMesh->mAdjacency->prepareForAccess();
    timer.lap("prepareForAccess");
    return true;
}

void MeshBuilder::computeChartAdjVertices(ChartData& data)
{
    const Chart& chart = *data.mChart;
    vx::vector<std::pair<int, int>> pairs;
    forEachEdgePair(chart.mNumElements, chart.mElementType, chart, [&](int x, int y) { pairs.push_back({x, y}); });
    // Sorting by x groups the neighbours of each vertex, so the points are already in list order:
    // the pairs (0, 1), (0, 3), (1, 0) give points 1, 3, 0 and lengths 2, 1.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

    vx::vector<GlobalIndex> points;
    vx::vector<int> lengths(chart.mNumVertices, 0);
    for (const auto& [x, y] : pairs) {
        points.push_back(GlobalIndex(chart.mIndex, y));
        ++lengths[x];
    }
    fillSequence(data.mAdjacency, points, lengths);
    data.mAdjacency.computeOffsets();
}

// Appends to out without clearing it, so that getAdjVertices can gather from several copies.
// Neighbours are turned into canonical ones, which makes copies of one seam vertex compare equal
// and lets the caller drop the repeats.
void MeshBuilder::getLocalAdjVertices(GlobalIndex v, vx::vector<GlobalIndex>& out) const
{
    const auto& adjacency = mChartData[v.mChart]->mAdjacency;
    int first = adjacency.mOffsets[v.mLocal];
    for (int k = 0; k < adjacency.mLengths[v.mLocal]; ++k)
        out.push_back(mMesh->getCanonical(adjacency.mPoints[first + k]));
}

void MeshBuilder::getAdjVertices(GlobalIndex v, vx::vector<GlobalIndex>& out) const
{
    out.clear();
    getLocalAdjVertices(v, out);
    if (v.mLocal >= mMesh->mCharts[v.mChart]->mNumBoundary)
        return;
    const Sequence& groups = *mMesh->mCloneGroups;
    int list = groups.listOf(v);
    const GlobalIndex* clones = groups.listStart(list);
    for (int k = 0; k < groups.listLength(list); ++k)
        getLocalAdjVertices(clones[k], out);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Gives a list to every vertex, copies included, so vertex i of chart c has list mChartStarts[c] +
// i.
void MeshBuilder::mergeAdjVertices()
{
    Sequence& adjacency = *mMesh->mAdjacency;
    vx::vector<GlobalIndex> points;
    vx::vector<int> lengths;
    vx::vector<GlobalIndex> list;
    adjacency.mChartStarts.resize(mChartData.size());
    for (int c = 0; c < mChartData.size(); ++c) {
        adjacency.mChartStarts[c] = lengths.size();
        for (int i = 0; i < mChartData[c]->mChart->mNumVertices; ++i) {
            getAdjVertices(GlobalIndex(c, i), list);
            for (GlobalIndex neighbour : list)  // one by one, as in the clone groups
                points.push_back(neighbour);
            lengths.push_back(list.size());
        }
    }
    fillSequence(adjacency, points, lengths);
}

bool MeshBuilder::sortAdjVertices(vxUtil::Progress& progress)
{
    Sequence& adjacency = *mMesh->mAdjacency;
    adjacency.computeOffsets();
    int list = 0;
    for (int c = 0; c < mChartData.size(); ++c) {
        if (progress.cancelled())
            return false;
        for (int i = 0; i < mChartData[c]->mChart->mNumVertices; ++i, ++list) {
            GlobalIndex v(c, i);
            // A copy that is not canonical keeps its list in index order; list still moves on,
            // because the loop header advances it.
            if (!mMesh->isCanonical(v))
                continue;
            GlobalIndex* begin = adjacency.mPoints.data() + adjacency.mOffsets[list];
            sortAdjVerticesAround(v, begin, begin + adjacency.mLengths[list]);
        }
    }
    return true;
}

// Orders the neighbours by the angle of their edges around the vertex normal. u and w span the
// plane across n, and each edge loses its part along n before its angle is taken: with n = (0, 0,
// 1) the edge (1, 0, 5) becomes (1, 0, 0).
void MeshBuilder::sortAdjVerticesAround(GlobalIndex v, GlobalIndex* begin, GlobalIndex* end) const
{
    const Chart& chart = *mMesh->mCharts[v.mChart];
    auto position = [&](GlobalIndex a) {
        vxLinear::PointFlt p;
        meshVertexPosition(*mMesh, a, p);
        return vxLinear::Point(p);
    };
    const Normal& nf = chart.mNormalData[v.mLocal];
    vxLinear::Point p = position(v);
    vxLinear::Normal n(nf.mX, nf.mY, nf.mZ);
    vxLinear::Normal u(n.asVector().orthogonalVector());
    vxLinear::Normal w(vxLinear::cross(n, u));

    vx::vector<std::pair<double, GlobalIndex>> byAngle;
    for (GlobalIndex* a = begin; a != end; ++a) {
        vxLinear::Vector d = position(*a) - p;
        vxLinear::Normal inPlane(d - dot(d, n) * n.asVector());
        byAngle.push_back({vxLinear::unitCircleRotation(inPlane, u, w, true), *a});
    }
    std::stable_sort(byAngle.begin(), byAngle.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (int k = 0; k < byAngle.size(); ++k)
        begin[k] = byAngle[k].second;

    // A closed fan may start anywhere, since computeNormals also crosses its last edge with its
    // first.
    if (v.mLocal >= chart.mNumBoundary || !chart.mGlobalBoundaryBits.getBit(v.mLocal))
        return;
    // An open-border vertex: its fan should start and end at the border.
    if (end - begin == 2) {
        vxLinear::PointFlt pv, p0, p1;
        meshVertexPosition(*mMesh, v, pv);
        meshVertexPosition(*mMesh, begin[0], p0);
        meshVertexPosition(*mMesh, begin[1], p1);
        float ax = p0.mX - pv.mX, ay = p0.mY - pv.mY, az = p0.mZ - pv.mZ;
        float bx = p1.mX - pv.mX, by = p1.mY - pv.mY, bz = p1.mZ - pv.mZ;
        // With two neighbours the angles cannot tell which comes first, so the sign of (e0 x e1) .
        // n decides: for n = (0, 0, 1), the edges (1, 0, 0) and (0, 1, 0) give 1 and stay, while
        // the reverse order gives -1 and is swapped.
        float triple = (ay * bz - az * by) * nf.mX + (az * bx - ax * bz) * nf.mY + (ax * by - ay * bx) * nf.mZ;
        if (triple < 0)
            std::swap(begin[0], begin[1]);
        return;
    }
    auto onBorder = [&](GlobalIndex a) {
        const Chart& other = *mMesh->mCharts[a.mChart];
        return a.mLocal < other.mNumBoundary && other.mGlobalBoundaryBits.getBit(a.mLocal);
    };
    GlobalIndex* first = std::find_if(begin, end, onBorder);
    if (first == end)
        return;
    // The gap of an open fan lies between its two border neighbours. When they stand side by side,
    // the list is turned to start at the second: (a, B1, B2, c) becomes (B2, c, a, B1), and
    // computeNormals, which does not close an open fan, skips the gap. With one at each end of a
    // longer list, or just one found, the order stays.
    GlobalIndex* second = std::find_if(first + 1, end, onBorder);
    if (second != end && second == first + 1)
        std::rotate(begin, second, end);
}

// Shares budget texels among the charts by surface area. The first pass measures each chart and
// stretches its texture coordinates to 0..1; the second needs the total area, sizes the images and
// moves the coordinates in from the image edge. Every chart must have a vertex, as mUVs[0] is read
// for each one.
void MeshBuilder::allocateTextures(int budget)
{
    if (mMesh->mNumCharts == 0 || mMesh->mCharts[0]->mUVs.empty())
        return;
    vx::vector<float> areas;
    vx::vector<float> aspects;
    float total = 0;
    for (Chart* chart : mMesh->mCharts) {
        vx::Reference<vxGeom::CompactMesh> m = chartToCompactMesh(*chart, true);
        float area = vxGeom::meshArea(*m, vxGeom::MeshChannelVertices);
        float umin = chart->mUVs[0].mU, umax = umin, vmin = chart->mUVs[0].mV, vmax = vmin;
        for (const UV& uv : chart->mUVs) {
            umin = std::min(umin, uv.mU);
            umax = std::max(umax, uv.mU);
            vmin = std::min(vmin, uv.mV);
            vmax = std::max(vmax, uv.mV);
        }
        float du = umax - umin, dv = vmax - vmin;
        // A chart flat in either direction gets a square image and that
        // coordinate 0 rather than a division by zero.
        aspects.push_back(du > 0 && dv > 0 ? du / dv : 1.0f);
        for (UV& uv : chart->mUVs) {
            uv.mU = du > 0 ? (uv.mU - umin) / du : 0.0f;
            uv.mV = dv > 0 ? (uv.mV - vmin) / dv : 0.0f;
        }
        areas.push_back(area);
        total += area;
    }

    // Cuts the fraction, then rounds up to a multiple of 8 with 32 as the least: 10 gives 32 and
    // 100.9 gives 104.
    auto side = [](double length) {
        int pixels = static_cast<int>(length);
        return pixels < 32 ? 32 : (pixels + 7) / 8 * 8;
    };
    for (int c = 0; c < mMesh->mNumCharts; ++c) {
        Chart& chart = *mMesh->mCharts[c];
        // With a budget of 4194304, a chart holding a quarter of the area gets 1048576 texels; at
        // aspect 4 that makes h = sqrt(262144) = 512 and a width of 2048. Rounding up and the
        // least side can take the sum above budget.
        double pixels = total > 0 ? budget / total * areas[c] : 0.0;
        double h = std::sqrt(pixels / aspects[c]);
        int width = side(aspects[c] * h);
        int height = side(h);
        // Maps 0..1 to 2.1 texels inside the image at both ends: for width 32, 0 goes to 2.1 / 31
        // and 1 to 28.9 / 31.
        float su = ((width - 1) - 4.2f) / (width - 1), ou = 2.1f / (width - 1);
        float sv = ((height - 1) - 4.2f) / (height - 1), ov = 2.1f / (height - 1);
        for (UV& uv : chart.mUVs) {
            uv.mU = su * uv.mU + ou;
            uv.mV = sv * uv.mV + ov;
        }
        auto* texels = new vxImage::Byte4[static_cast<long long>(width) * height];
        std::fill(texels, texels + static_cast<long long>(width) * height, vxImage::Byte4{156, 154, 150, 255});
        chart.mTexture->mImage.mImage = new vxImage::ImageRGBA(texels, width, height);
    }
}

}  // namespace akSCP
