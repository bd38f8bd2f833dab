// akSCP::PartitionBuilder, the sculpt mesh builder that answers from the
// charts and texture coordinates a partitioner gave and from their chart
// topology.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Modules/Sculpt/geom/alg/akSCPChartTopologyBuilder.h"
#include "Modules/Sculpt/geom/alg/akSCPMeshBuilder.h"

#include <memory>

namespace akSCP {

/// Triangle charts. Local indices are positions in a chart's ascending
/// vertex list. A chart with an empty texture coordinate list is flattened
/// here, on the worker pool; getUVs only reads the shared state.
class PartitionBuilder : public MeshBuilder {
public:
    /// The mesh must outlive the builder.
    explicit PartitionBuilder(vxGeom::CompactMesh& mesh);
    ~PartitionBuilder() override;

    /// What the partitioner fills.
    ChartList& charts() { return mCharts; }
    vx::vector<vx::vector<vxLinear::Point2>>& uvs() { return mUVs; }

    /// False unless the charts keep to the partitioner's contract: every
    /// triangle of the mesh in exactly one chart, and each chart with at most
    /// 65,536 vertices in strictly ascending order, triangles whose corners it
    /// lists, and an empty list or one coordinate per vertex.
    bool checkPartition() const;
    /// Builds the adjacency tables and the chart topology; false, with no
    /// topology, when the charts cannot be laid out. Charts that had to be
    /// cut lose their coordinates and are flattened.
    bool buildTopology();

    vxGeom::TopoMesh* getChartTopology() override { return mTopology.get(); }
    bool isMultiThreaded() const override { return true; }
    int numVertices(vxGeom::TopoMeshFace face) override;
    void getVertices(vxGeom::TopoMeshFace face, Vertex* out) override;
    int getSuperVertexIndex(vxGeom::TopoMeshFace face, vxGeom::TopoMeshVertex vertex) override;
    void getSuperEdgeIndices(vxGeom::TopoMeshFace face, vxGeom::TopoMeshEdge edge, vx::vector<int>& out) override;
    bool getUVs(vxGeom::TopoMeshFace face, UV* out) const override;
    int numElements(vxGeom::TopoMeshFace face) override;
    void getTriangles(vxGeom::TopoMeshFace face, Triangle* out) override;

private:
    const vxGeom::MeshSubset& chart(vxGeom::TopoMeshFace face) const;
    static int localIndex(const vxGeom::MeshSubset& chart, int v);
    static bool flatten(const vxGeom::CompactMesh& mesh, const vxGeom::MeshSubset& chart, UV* out);

    vxGeom::CompactMesh& mMesh;
    vxGeom::MeshAdjTris mAdjTris;
    vxGeom::MeshAdjVertices mAdjVertices;
    ChartList mCharts;
    vx::vector<vx::vector<vxLinear::Point2>> mUVs;
    vx::Reference<vxGeom::TopoMesh> mTopology;
    /// Kept while the builder runs: its maps and loops answer the questions.
    std::unique_ptr<ChartTopologyBuilder> mTopologyBuilder;
};

}  // namespace akSCP
