// akDMG::SculptMeshDrawGeom, the GPU meshes of the sculpt mesh's charts.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Framework/Graphics/Geometry/akGRMesh.h"

namespace akSCP {
class Chart;
class Mesh;
class Modification;
}  // namespace akSCP

namespace akDMG {

/// One GPU mesh per chart, built on first use: "vertices", "normals" and
/// "uvs" buffers whose cache keys point at the chart's own arrays (nothing
/// is copied), and the chart's triangle strips. A modification of the mesh
/// only marks what changed, chart by chart; the next getMesh of a chart
/// rewrites its positions, normals or strips, each only when marked.
///
/// The chart count is that of construction; a chart that is not one of the
/// mesh's has no mesh (the "Graphics Draw" debug code says so). Main thread
/// only, with the document's GL context current.
class SculptMeshDrawGeom {
public:
    /// Listens to the mesh's modifications.
    explicit SculptMeshDrawGeom(const akSCP::Mesh& mesh);
    virtual ~SculptMeshDrawGeom();
    SculptMeshDrawGeom(const SculptMeshDrawGeom&) = delete;
    SculptMeshDrawGeom& operator=(const SculptMeshDrawGeom&) = delete;

    /// The chart's GPU mesh, brought up to date; null for a chart that is
    /// not the mesh's.
    vx::Reference<akGR::Mesh> getMesh(const akSCP::Chart* chart);
    /// Marks every chart's positions, normals and strips modified.
    void modified();
    /// Takes in the charts whose positions, normals or strips changed.
    virtual void onMeshModified(const akSCP::Modification& modification);

private:
    void initializeMesh(akSCP::Chart& chart);

    vxRTB::SignalClient mSignalClient;
    const akSCP::Mesh& mMesh;
    vx::vector<vx::Reference<akGR::Mesh>> mMeshes;
    vxUtil::BitField mVerticesModified;
    vxUtil::BitField mNormalsModified;
    vxUtil::BitField mConnectivityModified;
};

}  // namespace akDMG
