/*
 * Answers the sculpt mesh builder's per-chart questions from a partition of a triangle mesh. The
 * caller fills the chart and coordinate lists, can validate them with checkPartition, and must run
 * buildTopology before any per-face query, because those queries go through the topology builder
 * it creates. A face is mapped to its chart, and mesh vertex numbers become local ones by binary
 * search in that chart's sorted vertex list. Coordinates are copied from the partitioner's list,
 * or computed by flattening an extracted patch when the list is empty.
 */
#include "Modules/Sculpt/geom/alg/akSCPPartitionBuilder.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshExtract.h"
#include "Components/Geometry/alg/mesh/vxGeomReparameterizeMesh.h"

#include <algorithm>

namespace akSCP {

namespace {

constexpr int kMaxChartVertices = 65536;

}  // namespace

PartitionBuilder::PartitionBuilder(vxGeom::CompactMesh& mesh) : MeshBuilder(kTriangleBuilder), mMesh(mesh) {}

PartitionBuilder::~PartitionBuilder() = default;

bool PartitionBuilder::checkPartition() const
{
    // Comes first because the loop below indexes mUVs with the chart's number.
    if (int(mUVs.size()) != int(mCharts.size()))
        return false;
    const vxGeom::MeshTriangle* triangles = mMesh.getTriangles();
    // Shared by all charts, so a triangle repeated within one chart or listed by two is rejected.
    vx::vector<char> taken(mMesh.getNumTriangles(), 0);
    int c = 0;
    for (const vx::Reference<vxGeom::MeshSubset>& chart : mCharts) {
        const int n = chart->mNumVertices;
        const int* v = chart->mVertices;
        if (n > kMaxChartVertices || (!mUVs[c].empty() && int(mUVs[c].size()) != n))
            return false;
        // Strict ascent also rules out duplicates, and it has to hold before the binary search
        // below can be relied on.
        for (int i = 0; i < n; ++i)
            if (v[i] < 0 || v[i] >= mMesh.getNumVertices() || (i > 0 && v[i] <= v[i - 1]))
                return false;
        for (int i = 0; i < chart->mNumTriangles; ++i) {
            const int t = chart->mTriangles[i];
            if (t < 0 || t >= mMesh.getNumTriangles() || taken[t])
                return false;
            taken[t] = 1;
            for (int corner : triangles[t].mV)
                if (!std::binary_search(v, v + n, corner))
                    return false;
        }
        ++c;
    }
    // A triangle in no chart would leave a hole in the sculpt mesh.
    return std::find(taken.begin(), taken.end(), 0) == taken.end();
}

bool PartitionBuilder::buildTopology()
{
    vxGeom::meshAdjTris(mMesh, mAdjTris);
    vxGeom::meshAdjVertices(mMesh, mAdjTris, mAdjVertices);
    mTopologyBuilder = std::make_unique<ChartTopologyBuilder>(mMesh, mAdjTris, mAdjVertices, mCharts);
    mTopology = new vxGeom::TopoMesh;
    const bool built = (*mTopologyBuilder)(*mTopology);

    // A cut chart's list was made for the whole chart, and its second piece
    // has none: flatten both pieces.
    for (int c : mTopologyBuilder->charts().repairedCharts())
        mUVs[c].clear();
    mUVs.resize(mCharts.size());

    // Without a topology, getChartTopology returns null and the base builder gives no mesh.
    if (!built)
        mTopology.reset();
    return built;
}

const vxGeom::MeshSubset& PartitionBuilder::chart(vxGeom::TopoMeshFace face) const
{
    return mTopologyBuilder->charts().chart(mTopologyBuilder->chartOf(face));
}

// Position of mesh vertex v in the chart's list: with vertices 3, 7, 9, vertex 7 gives 1. The
// chart must contain v; an absent 8 would give 2, the place of 9, with no sign of failure.
int PartitionBuilder::localIndex(const vxGeom::MeshSubset& chart, int v)
{
    return std::lower_bound(chart.mVertices, chart.mVertices + chart.mNumVertices, v) - chart.mVertices;
}

int PartitionBuilder::numVertices(vxGeom::TopoMeshFace face)
{
    return chart(face).mNumVertices;
}

void PartitionBuilder::getVertices(vxGeom::TopoMeshFace face, Vertex* out)
{
    const vxGeom::MeshSubset& c = chart(face);
    const vxGeom::MeshVertex* positions = mMesh.getVertices();
    for (int i = 0; i < c.mNumVertices; ++i) {
        const vxGeom::MeshVertex& p = positions[c.mVertices[i]];
        out[i] = {p.mX, p.mY, p.mZ};
    }
}

int PartitionBuilder::getSuperVertexIndex(vxGeom::TopoMeshFace face, vxGeom::TopoMeshVertex vertex)
{
    return localIndex(chart(face), mTopologyBuilder->meshVertex(vertex));
}

void PartitionBuilder::getSuperEdgeIndices(vxGeom::TopoMeshFace face, vxGeom::TopoMeshEdge edge, vx::vector<int>& out)
{
    const int c = mTopologyBuilder->chartOf(face);
    const int* loop = mTopologyBuilder->loop(c);
    const int n = mTopologyBuilder->loopLength(c);
    const int start = mTopologyBuilder->meshVertex(vxGeom::TopoMeshVertex(edge->mOrigin));
    const int end = mTopologyBuilder->meshVertex(vxGeom::TopoMeshVertex(edge->destination()));
    const int p0 = std::find(loop, loop + n, start) - loop;
    const int p1 = std::find(loop, loop + n, end) - loop;
    const vxGeom::MeshSubset& subset = mTopologyBuilder->charts().chart(c);
    // Walks the border loop cyclically, leaving out both corners. With n = 6, p0 = 4 and p1 = 1 it
    // visits positions 5 and 0; adjacent corners give nothing. When start and end are the same
    // vertex, it visits the whole loop except that corner. Both corners must lie on the loop,
    // since k stays below n and would never meet a p1 equal to n.
    for (int k = (p0 + 1) % n; k != p1; k = (k + 1) % n)
        out.push_back(localIndex(subset, loop[k]));
}

bool PartitionBuilder::getUVs(vxGeom::TopoMeshFace face, UV* out) const
{
    const int c = mTopologyBuilder->chartOf(face);
    const vx::vector<vxLinear::Point2>& uvs = mUVs[c];
    if (uvs.empty())
        return flatten(mMesh, mTopologyBuilder->charts().chart(c), out);
    // The list's length equals the chart's vertex count, as checkPartition requires, so this fills
    // out completely.
    for (int i = 0; i < int(uvs.size()); ++i)
        out[i] = {float(uvs[i].mX), float(uvs[i].mY)};
    return true;
}

// Works on its own extracted patch, so calls for different charts share only the source mesh,
// which they read.
bool PartitionBuilder::flatten(const vxGeom::CompactMesh& mesh, const vxGeom::MeshSubset& chart, UV* out)
{
    vx::Reference<vxGeom::CompactMesh> patch = new vxGeom::CompactMesh;
    vxGeom::meshExtract(*patch, mesh, chart);
    vxGeom::reparameterizeMesh flattener(*patch);
    // The copy below takes entry i as the coordinate of local vertex i, so the patch must keep the
    // chart's vertex count and order; compacting or cutting could change them.
    flattener.enableMeshCompact(false);
    flattener.enableMeshCutSurface(false);
    flattener.setStopTolerance(0.00001);
    flattener.setInitialGuess({});
    const vxGeom::MeshUV* uvs = flattener.flatten() ? patch->getUVs() : nullptr;
    if (!uvs)
        return false;
    for (int i = 0; i < chart.mNumVertices; ++i)
        out[i] = {uvs[i].mU, uvs[i].mV};
    return true;
}

int PartitionBuilder::numElements(vxGeom::TopoMeshFace face)
{
    return chart(face).mNumTriangles;
}

void PartitionBuilder::getTriangles(vxGeom::TopoMeshFace face, Triangle* out)
{
    const vxGeom::MeshSubset& c = chart(face);
    const vxGeom::MeshTriangle* triangles = mMesh.getTriangles();
    // Corner order is kept, and so is the winding: with chart vertices 4, 10, 12, triangle (12, 4,
    // 10) becomes (2, 0, 1).
    for (int i = 0; i < c.mNumTriangles; ++i)
        for (int corner = 0; corner < 3; ++corner)
            out[i].mV[corner] = LocalIndex(localIndex(c, triangles[c.mTriangles[i]].mV[corner]));
}

}  // namespace akSCP
