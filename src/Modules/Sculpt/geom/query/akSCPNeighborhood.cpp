#include "Modules/Sculpt/geom/query/akSCPNeighborhood.h"

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <algorithm>
#include <bit>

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

/// Sorts by chart, then index, which is the order of the compact index: a
/// radix sort of the compact indices over only the bits in which they differ,
/// in digits of at most 11 bits, so that a stamp's list, whose indices span
/// a few charts, takes two passes.
void sortByChartAndIndex(vx::vector<GlobalIndex>& vertices, const std::int32_t* chartStarts)
{
    const auto key = [chartStarts](GlobalIndex v) { return std::uint32_t(chartStarts[v.mChart] + v.mLocal); };
    std::uint32_t any = 0, all = ~0u;
    for (GlobalIndex v : vertices) {
        any |= key(v);
        all &= key(v);
    }
    const int bits = std::bit_width(any ^ all);
    if (bits == 0)
        return;
    constexpr int kMaxDigitBits = 11;
    const int passes = (bits + kMaxDigitBits - 1) / kMaxDigitBits;
    const int digitBits = (bits + passes - 1) / passes;
    const std::uint32_t digitMask = (1u << digitBits) - 1;
    vx::vector<GlobalIndex> sorted;
    sorted.resize(vertices.size());
    int starts[(1 << kMaxDigitBits) + 1];
    for (int shift = 0; shift < bits; shift += digitBits) {
        std::fill(starts, starts + digitMask + 2, 0);
        for (GlobalIndex v : vertices)
            ++starts[(key(v) >> shift & digitMask) + 1];
        for (std::uint32_t digit = 0; digit <= digitMask; ++digit)
            starts[digit + 1] += starts[digit];
        for (GlobalIndex v : vertices)
            sorted[starts[key(v) >> shift & digitMask]++] = v;
        vertices.swap(sorted);
    }
}

/// breadthFirstSearch for a client of a known class, whose test the
/// compiler can then inline into the loop. With `rim`, pruned vertices are
/// marked and go there: only for a client whose answer depends on the vertex
/// alone, which prunes it from every side and need not be asked again.
template <class Client>
void search(const Mesh& mesh, const Sequence& adjacency, GlobalIndex start, vx::vector<GlobalIndex>& vertices,
            vxUtil::ProgressiveElimination& marks, Client* client, vx::vector<GlobalIndex>* rim)
{
    const std::int32_t* chartStarts = mesh.mCompactIndex->mChartStarts.data();
    std::uint32_t* mark = marks.mMarks.data();
    const std::uint32_t generation = marks.mGeneration;

    // The list is the first-in first-out queue too: it ends up holding the
    // vertices taken and nothing else, so ordering them touches no vertex the
    // search did not take.
    vertices.clear();
    if (rim)
        rim->clear();
    mark[chartStarts[start.mChart] + start.mLocal] = generation;
    vertices.push_back(start);
    for (int front = 0; front < vertices.size(); ++front) {
        const int list = adjacency.listOf(vertices[front]);
        const GlobalIndex* neighbours = adjacency.listStart(list);
        const int count = adjacency.listLength(list);
        for (int k = 0; k < count; ++k) {
            const GlobalIndex u = neighbours[k];
            std::uint32_t& uMark = mark[chartStarts[u.mChart] + u.mLocal];
            if (uMark == generation)
                continue;
            if (client && client->prune(u)) {
                // Without a rim a pruned vertex stays unmarked: another path
                // may reach it and ask again.
                if (rim) {
                    uMark = generation;
                    rim->push_back(u);
                }
                continue;
            }
            uMark = generation;
            vertices.push_back(u);
        }
    }
    sortByChartAndIndex(vertices, chartStarts);
    if (rim)
        sortByChartAndIndex(*rim, chartStarts);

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
                         vx::vector<GlobalIndex>& rim, vxUtil::ProgressiveElimination& marks)
{
    const Mesh& mesh = snapshot.mMesh;
    const GlobalIndex start = mesh.getCanonical(hit);

    const vxLinear::VectorFlt view(camera.getViewVector());
    const Normal& n = snapshot.mNormals[hit.mChart][hit.mLocal];
    const float sign = n.mX * view.mX + n.mY * view.mY + n.mZ * view.mZ < 0.0f ? 1.0f : -1.0f;

    SnapshotNeighborhoodTest test(snapshot, vxLinear::PointFlt(centre), size * size, facing, view, sign);
    search(mesh, *mesh.mAdjacency, start, vertices, marks, &test, &rim);
}

void breadthFirstSearch(const Mesh& mesh, const Sequence& adjacency, const GlobalIndex& start,
                        vx::vector<GlobalIndex>& vertices, vxUtil::ProgressiveElimination& marks, BFSClient* client)
{
    search(mesh, adjacency, start, vertices, marks, client, nullptr);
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
