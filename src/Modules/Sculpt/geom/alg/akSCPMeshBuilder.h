// akSCP::MeshBuilder, which assembles a sculpt mesh from a chart topology: a
// half-edge mesh whose faces are the charts, whose vertices are the chart
// corners (super vertices) and whose half-edges are the border runs between
// corners (super edges). A subclass answers the per-chart questions.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPSuperVertex.h"

#include <cstdint>

namespace akTXN {
class Manager;
}
namespace vxUtil {
class Progress;
}

namespace akSCP {

/// Every local index a subclass gives refers to the chart's vertices in the
/// order the subclass delivers them. The builder reorders each chart: corners
/// first (the start corner of each of the face's half-edges, from its first
/// half-edge), then the vertices inside each run in the same half-edge order,
/// then the rest in delivered order. It assumes a consistent topology: twin
/// half-edges walk the same vertices in opposite directions.
///
/// Constructed, run once, destroyed. Diagnostics go to standard output.
class MeshBuilder {
public:
    enum BuilderType { kQuadBuilder = 0, kTriangleBuilder = 1 };

    struct ChartData : public vx::ReferenceCount {
        Chart* mChart = nullptr;  ///< owned by the mesh
        /// Delivered local index to final local index.
        vxGeom::Remap mRemap;
        /// One per corner, final order: the corner's copies in other charts.
        vx::vector<SuperVertex> mSuperVertices;
        /// One per run vertex, final order (index minus the corner count): its
        /// copy across the seam, or the none marker on the open border.
        vx::vector<GlobalIndex> mBoundaryClones;
        /// One list per vertex: its neighbours within this chart.
        vxGeom::MeshSequenceBase<GlobalIndex> mAdjacency;
    };

    explicit MeshBuilder(BuilderType type);
    virtual ~MeshBuilder();
    MeshBuilder(const MeshBuilder&) = delete;
    MeshBuilder& operator=(const MeshBuilder&) = delete;

    /// The new mesh, its charts and textures on `manager`; null when there is
    /// no topology, a chart's texture coordinates failed or `progress` was
    /// cancelled.
    vx::Reference<Mesh> operator()(akTXN::Manager& manager, vxUtil::Progress& progress);

    /// Null when there is none.
    virtual vxGeom::TopoMesh* getChartTopology() = 0;
    /// Whether getUVs may run for several charts at once.
    virtual bool isMultiThreaded() const = 0;
    virtual int numVertices(vxGeom::TopoMeshFace face) = 0;
    virtual void getVertices(vxGeom::TopoMeshFace face, Vertex* out) = 0;
    /// The local index of the corner in the chart.
    virtual int getSuperVertexIndex(vxGeom::TopoMeshFace face, vxGeom::TopoMeshVertex vertex) = 0;
    /// Appends the local indices strictly inside the half-edge's run, from its
    /// start corner to its end corner.
    virtual void getSuperEdgeIndices(vxGeom::TopoMeshFace face, vxGeom::TopoMeshEdge edge, vx::vector<int>& out) = 0;
    /// One coordinate per chart vertex; false when the chart has none.
    virtual bool getUVs(vxGeom::TopoMeshFace face, UV* out) const = 0;
    virtual int numElements(vxGeom::TopoMeshFace face);
    virtual void getQuads(vxGeom::TopoMeshFace face, Quad* out);
    virtual void getTriangles(vxGeom::TopoMeshFace face, Triangle* out);

private:
    /// Topology handles hash by their record's address.
    struct HandleHash {
        template <class Data>
        std::uint32_t operator()(vxGeom::TopoMeshHandle<Data> h) const
        {
            return vx::hash<Data*>()(h.mData);
        }
    };

    /// Where a half-edge's run landed in its chart.
    struct Run {
        ChartData* mData;
        int mCorner;  ///< final index of the start corner
        int mFirst;   ///< final index of the first vertex inside the run
        int mLength;
    };

    void buildChart(vxGeom::TopoMeshFace face, int number);
    bool computeUVs(vxGeom::TopoMesh& topology);
    void getChartRemap(vxGeom::TopoMeshFace face);
    static void remapChart(Chart& chart, const vxGeom::Remap& remap);
    void computeSuperVertices(vxGeom::TopoMesh& topology);
    void remapBoundaries(vxGeom::TopoMesh& topology);
    void setGlobalBoundaryBits(vxGeom::TopoMesh& topology);
    void computeCloneGroups();
    bool computeAdjVertices(vxGeom::TopoMesh& topology, vxUtil::Progress& progress);
    void computeChartAdjVertices(ChartData& data);
    void mergeAdjVertices();
    bool sortAdjVertices(vxUtil::Progress& progress);
    void getAdjVertices(GlobalIndex v, vx::vector<GlobalIndex>& out) const;
    void getLocalAdjVertices(GlobalIndex v, vx::vector<GlobalIndex>& out) const;
    void sortAdjVerticesAround(GlobalIndex v, GlobalIndex* begin, GlobalIndex* end) const;
    void allocateTextures(int budget);

    BuilderType mType;
    akTXN::Manager* mManager = nullptr;
    vx::unordered_map<vxGeom::TopoMeshFace, vx::Reference<ChartData>, HandleHash> mChartDataByFace;
    vx::vector<vx::Reference<ChartData>> mChartData;
    vx::vector<vxGeom::TopoMeshFace> mFaces;  ///< in chart order
    vx::unordered_map<vxGeom::TopoMeshEdge, Run, HandleHash> mRuns;
    vx::Reference<Mesh> mMesh;
};

}  // namespace akSCP
