#include "Modules/Sculpt/geom/query/akSCPNeighborhood.h"

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <algorithm>
#include <deque>

namespace akSCP {

namespace {

/// Keeps the vertices inside the brush sphere at their stroke-start
/// positions and, with the facing test, those facing like the hit vertex.
class SnapshotNeighborhoodTest : public BFSClient {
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
    breadthFirstSearch(mesh, *mesh.mAdjacency, start, vertices, marks, &test);
}

void breadthFirstSearch(const Mesh& mesh, const Sequence& adjacency, const GlobalIndex& start,
                        vx::vector<GlobalIndex>& vertices, vxUtil::ProgressiveElimination& marks, BFSClient* client)
{
    const CompactIndex& compact = *mesh.mCompactIndex;
    std::uint32_t* mark = marks.mMarks.data();
    const std::uint32_t generation = marks.mGeneration;

    const int first = compact.of(start);
    mark[first] = generation;
    std::deque<int> queue{first};
    int count = 1, lowest = first, highest = first;
    while (!queue.empty()) {
        const int list = adjacency.listOf(compact.mToGlobal[queue.front()]);
        queue.pop_front();
        const GlobalIndex* neighbours = adjacency.listStart(list);
        for (int k = 0; k < adjacency.listLength(list); ++k) {
            const GlobalIndex u = neighbours[k];
            const int number = compact.of(u);
            // A pruned vertex stays unmarked: another path may reach it and
            // ask again.
            if (mark[number] == generation || (client && client->prune(u)))
                continue;
            mark[number] = generation;
            lowest = std::min(lowest, number);
            highest = std::max(highest, number);
            queue.push_back(number);
            ++count;
        }
    }

    vertices.resize(count);
    int out = 0;
    for (int number = lowest; number <= highest; ++number)
        if (mark[number] == generation)
            vertices[out++] = compact.mToGlobal[number];

    if (generation + 1 == 0xFFFFFFFFu) {
        std::fill(marks.mMarks.begin(), marks.mMarks.end(), 0u);
        marks.mGeneration = 1;
    } else {
        marks.mGeneration = generation + 1;
    }
}

void asBitField(const Mesh& mesh, const vx::vector<GlobalIndex>& vertices, vxUtil::BitField& charts)
{
    const Sequence& clones = *mesh.mCloneGroups;
    for (const GlobalIndex& v : vertices) {
        charts.setBit(v.mChart, true);
        if (v.mLocal >= mesh.mCharts[v.mChart]->mNumBoundary)
            continue;
        const int list = clones.listOf(v);
        const GlobalIndex* copies = clones.listStart(list);
        for (int k = 0; k < clones.listLength(list); ++k)
            charts.setBit(copies[k].mChart, true);
    }
}

}  // namespace akSCP
