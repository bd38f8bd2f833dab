#include "Modules/Sculpt/geom/query/akSCPNeighborhood.h"

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <algorithm>

namespace akSCP {

namespace {

/// Keeps the vertices inside the brush sphere at their stroke-start
/// positions and, with the facing test, those facing like the hit vertex.
class SnapshotNeighborhoodTest final : public BFSClient {
public:
    SnapshotNeighborhoodTest(const GeometrySnapshot& snapshot, const vxLinear::PointFlt& centre, float size2,
                             bool facing, const vxLinear::VectorFlt& view, float sign)
        : mSnapshot(snapshot), mCentre(centre), mSize2(size2), mFacing(facing), mView(view), mSign(sign)
    {
    }

    bool prune(const GlobalIndex& v) override
    {
        if (mFacing) {
            const Normal& n = mSnapshot.mNormals[v.mChart][v.mLocal];
            if (mSign * (n.mX * mView.mX + n.mY * mView.mY + n.mZ * mView.mZ) > 0.0f)
                return true;
        }
        const Vertex& p = mSnapshot.mVertices[v.mChart][v.mLocal];
        const float dx = p.mX - mCentre.mX, dy = p.mY - mCentre.mY, dz = p.mZ - mCentre.mZ;
        return dx * dx + dy * dy + dz * dz > mSize2;
    }

private:
    const GeometrySnapshot& mSnapshot;
    vxLinear::PointFlt mCentre;
    float mSize2;
    bool mFacing;
    vxLinear::VectorFlt mView;
    float mSign;
};

std::uint32_t sortKey(GlobalIndex v)
{
    return std::uint32_t(v.mChart) << 16 | v.mLocal;
}

/// Sorts by chart, then index (compact order), a byte of the key at a time
/// from the lowest: a few passes over the list whatever the mesh's size, and
/// none for a byte in which all keys agree.
void sortByChartAndIndex(vx::vector<GlobalIndex>& vertices)
{
    std::uint32_t any = 0, all = ~0u;
    for (GlobalIndex v : vertices) {
        any |= sortKey(v);
        all &= sortKey(v);
    }
    vx::vector<GlobalIndex> sorted;
    sorted.resize(vertices.size());
    for (int shift = 0; shift < 32; shift += 8) {
        if (((any ^ all) >> shift & 0xFF) == 0)
            continue;
        int starts[257] = {};
        for (GlobalIndex v : vertices)
            ++starts[(sortKey(v) >> shift & 0xFF) + 1];
        for (int digit = 0; digit < 256; ++digit)
            starts[digit + 1] += starts[digit];
        for (GlobalIndex v : vertices)
            sorted[starts[sortKey(v) >> shift & 0xFF]++] = v;
        vertices.swap(sorted);
    }
}

/// breadthFirstSearch for a client of a known class, whose test the
/// compiler can then inline into the loop.
template <class Client>
void search(const Mesh& mesh, const Sequence& adjacency, GlobalIndex start, vx::vector<GlobalIndex>& vertices,
            vxUtil::ProgressiveElimination& marks, Client* client)
{
    const std::int32_t* chartStarts = mesh.mCompactIndex->mChartStarts.data();
    std::uint32_t* mark = marks.mMarks.data();
    const std::uint32_t generation = marks.mGeneration;

    // The list is the first-in first-out queue too: it ends up holding the
    // vertices taken and nothing else, so ordering them touches no vertex the
    // search did not take.
    vertices.clear();
    mark[chartStarts[start.mChart] + start.mLocal] = generation;
    vertices.push_back(start);
    for (int front = 0; front < vertices.size(); ++front) {
        const int list = adjacency.listOf(vertices[front]);
        const GlobalIndex* neighbours = adjacency.listStart(list);
        const int count = adjacency.listLength(list);
        for (int k = 0; k < count; ++k) {
            const GlobalIndex u = neighbours[k];
            std::uint32_t& uMark = mark[chartStarts[u.mChart] + u.mLocal];
            // A pruned vertex stays unmarked: another path may reach it and
            // ask again.
            if (uMark == generation || (client && client->prune(u)))
                continue;
            uMark = generation;
            vertices.push_back(u);
        }
    }
    sortByChartAndIndex(vertices);

    if (generation + 1 == 0xFFFFFFFFu) {
        std::fill(marks.mMarks.begin(), marks.mMarks.end(), 0u);
        marks.mGeneration = 1;
    } else {
        marks.mGeneration = generation + 1;
    }
}

}  // namespace

void computeNeighborhood(const GeometrySnapshot& snapshot, const vxGeom::Camera& camera, float size, bool facing,
                         const GlobalIndex& hit, const vxLinear::Point& centre, vx::vector<GlobalIndex>& vertices,
                         vxUtil::ProgressiveElimination& marks)
{
    vertices.clear();
    const Mesh& mesh = snapshot.mMesh;
    const GlobalIndex start = mesh.getCanonical(hit);

    const vxLinear::VectorFlt view(camera.getViewVector());
    const Normal& n = snapshot.mNormals[start.mChart][start.mLocal];
    const float sign = n.mX * view.mX + n.mY * view.mY + n.mZ * view.mZ < 0.0f ? 1.0f : -1.0f;

    SnapshotNeighborhoodTest test(snapshot, vxLinear::PointFlt(centre), size * size, facing, view, sign);
    search(mesh, *mesh.mAdjacency, start, vertices, marks, &test);
}

void breadthFirstSearch(const Mesh& mesh, const Sequence& adjacency, const GlobalIndex& start,
                        vx::vector<GlobalIndex>& vertices, vxUtil::ProgressiveElimination& marks, BFSClient* client)
{
    search(mesh, adjacency, start, vertices, marks, client);
}

void asBitField(const Mesh& mesh, const vx::vector<GlobalIndex>& vertices, vxUtil::BitField& charts)
{
    const Sequence& clones = *mesh.mCloneGroups;
    // Lists come sorted by chart: one bit per run of a chart's vertices.
    int chart = -1;
    int numBoundary = 0;
    for (const GlobalIndex& v : vertices) {
        if (v.mChart != chart) {
            chart = v.mChart;
            charts.setBit(chart, true);
            numBoundary = mesh.mCharts[chart]->mNumBoundary;
        }
        if (v.mLocal >= numBoundary)
            continue;
        const int list = clones.listOf(v);
        const GlobalIndex* copies = clones.listStart(list);
        for (int k = 0; k < clones.listLength(list); ++k)
            charts.setBit(copies[k].mChart, true);
    }
}

}  // namespace akSCP
