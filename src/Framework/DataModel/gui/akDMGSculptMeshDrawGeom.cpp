/*
 * Keeps a GPU mesh for each chart in step with the chart's arrays, doing the work only when a
 * chart is asked for. Modification signals and modified() set bits in three fields, one bit per
 * chart for positions, normals and connectivity. getMesh then either builds the chart's mesh anew,
 * when there is none or its arrays have moved, or refreshes just the marked parts, and clears the
 * chart's bits.
 */
#include "Framework/DataModel/gui/akDMGSculptMeshDrawGeom.h"

#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"
#include "Framework/Support/akSupportDebug.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPModification.h"

namespace akDMG {
namespace {

template <class T>
const float* chartFloats(const T* array)
{
    // T must consist of packed floats only: three for a vertex or normal, two for a UV pair.
    return reinterpret_cast<const float*>(array);
}

void addChartBuffer(akGR::Mesh& mesh, const vxString::CString& name, akGR::VertexAttribute::ID id,
                    const float* data, int components, int count)
{
    // The key's size is in bytes: 100 vertices with 2 components take 2 * 100 * 4 = 800.
    akGR::VertexAttributeKey key =
        akGR::VertexAttributeKey::create(data, static_cast<unsigned long>(components) * count * sizeof(float));
    mesh.addBuffer(new akGR::VertexAttributeBuffer(key, new akGR::VertexAttribute(name, components, id)));
}

// Rewrites the GPU buffer from the array its key points at.
void reuploadChartBuffer(const akGR::Mesh& mesh, akGR::VertexAttribute::ID id)
{
    if (akGR::VertexAttributeBuffer* buffer = mesh.getBufferByID(id))
        buffer->getKey().access()->update(buffer->getBuffer());
}

// Positions and normals are read through the keys' addresses: a chart whose
// arrays moved (their objects replaced by undo) needs keys over the new ones.
bool chartArraysMoved(const akGR::Mesh& mesh, const akSCP::Chart& chart)
{
    const akGR::VertexAttributeBuffer* vertices = mesh.getBufferByID(akGR::VertexAttribute::kPositions);
    const akGR::VertexAttributeBuffer* normals = mesh.getBufferByID(akGR::VertexAttribute::kNormals);
    // Only addresses are compared. Values changed in place leave them equal and are covered by the
    // modified bits instead.
    return !vertices || vertices->getBuffer() != chartFloats(chart.mVertexData) || !normals ||
           normals->getBuffer() != chartFloats(chart.mNormalData);
}

void orCharts(vxUtil::BitField& into, const vxUtil::BitField& charts)
{
    // Bits are added, so marks from several modifications pile up until getMesh clears them. An
    // empty field means nothing changed and is passed over silently; for 8 charts, a field of 5
    // bits is reported and dropped.
    if (charts.size() == into.size())
        into |= charts;
    else if (charts.size() != 0)
        akSupport::Debug::getInstance().print_(akSupport::kDebugGraphicsDraw,
                                               "SculptMeshDrawGeom: a modification of another chart count\n");
}

}  // namespace

SculptMeshDrawGeom::SculptMeshDrawGeom(const akSCP::Mesh& mesh) : mMesh(mesh)
{
    mesh.mSigModified.addCallback(new vxRTB::FunctionArgMember<const akSCP::Modification&, SculptMeshDrawGeom>(
                                      this, &SculptMeshDrawGeom::onMeshModified),
                                  mSignalClient);
    // The slots start out null, and getMesh fills each one when its chart is first drawn.
    mMeshes.resize(mesh.mNumCharts);
    mVerticesModified.resizeAndReset(mesh.mNumCharts);
    mNormalsModified.resizeAndReset(mesh.mNumCharts);
    mConnectivityModified.resizeAndReset(mesh.mNumCharts);
}

SculptMeshDrawGeom::~SculptMeshDrawGeom() = default;

vx::Reference<akGR::Mesh> SculptMeshDrawGeom::getMesh(const akSCP::Chart* chart)
{
    const int i = chart ? chart->mIndex : -1;
    // The index alone does not prove that the chart belongs here, as a chart of another mesh can
    // have the same one. The slot must hold this very chart.
    if (i < 0 || i >= int(mMeshes.size()) || i >= int(mMesh.mCharts.size()) || mMesh.mCharts[i] != chart) {
        akSupport::Debug::getInstance().print_(akSupport::kDebugGraphicsDraw,
                                               "SculptMeshDrawGeom::getMesh: not a chart of the mesh\n");
        return nullptr;
    }
    akSCP::Chart& own = *mMesh.mCharts[i];
    akGR::Mesh* mesh = mMeshes[i].get();
    if (!mesh || chartArraysMoved(*mesh, own)) {
        // A new mesh is made over the current arrays, so it needs no refresh whatever the bits
        // say.
        initializeMesh(own);
    } else {
        if (mVerticesModified.getBit(i)) {
            reuploadChartBuffer(*mesh, akGR::VertexAttribute::kPositions);
            // The box was worked out from the old positions, so it has to be computed again.
            mesh->setBoundingBoxInvalid();
        }
        if (mNormalsModified.getBit(i))
            reuploadChartBuffer(*mesh, akGR::VertexAttribute::kNormals);
        if (mConnectivityModified.getBit(i)) {
            // The old strips' cached resource is dropped before the key is replaced, so that
            // outdated connectivity is not drawn again.
            if (akGR::MeshSequenceKey strips = mesh->getTriStrips())
                strips.clearResource();
            mesh->setTriStrips(akGR::MeshSequenceKey::create(&own.getTriStrips()));
        }
    }
    // Both paths leave the mesh up to date, so the marks are cleared for this chart alone; other
    // charts keep theirs until they are drawn.
    mVerticesModified.setBit(i, false);
    mNormalsModified.setBit(i, false);
    mConnectivityModified.setBit(i, false);
    return mMeshes[i];
}

void SculptMeshDrawGeom::initializeMesh(akSCP::Chart& chart)
{
    vx::Reference<akGR::Mesh> mesh(new akGR::Mesh);
    // Replaces any earlier mesh in the slot; a draw item that still holds a reference to the old
    // one keeps it alive.
    mMeshes[chart.mIndex] = mesh;
    mesh->mNumVertices = chart.mNumVertices;
    addChartBuffer(*mesh, vxGeom::PointMesh::VerticesName, akGR::VertexAttribute::kPositions,
                   chartFloats(chart.mVertexData), 3, chart.mNumVertices);
    addChartBuffer(*mesh, vxGeom::PointMesh::NormalsName, akGR::VertexAttribute::kNormals,
                   chartFloats(chart.mNormalData), 3, chart.mNumVertices);
    // A chart without UVs gets no such buffer, and the shading part gives it no texture shader
    // either.
    if (!chart.mUVs.empty())
        addChartBuffer(*mesh, vxGeom::PointMesh::UVsName, akGR::VertexAttribute::kUVs, chartFloats(chart.mUVs.data()), 2,
                       chart.mNumVertices);
    mesh->setTriStrips(akGR::MeshSequenceKey::create(&chart.getTriStrips()));
}

void SculptMeshDrawGeom::modified()
{
    // The meshes themselves are kept, so the next getMesh refreshes their contents rather than
    // rebuilding them, unless the arrays have moved.
    mVerticesModified.setAll();
    mNormalsModified.setAll();
    mConnectivityModified.setAll();
}

void SculptMeshDrawGeom::onMeshModified(const akSCP::Modification& modification)
{
    // The three kinds are tracked apart, so a stroke that only moves vertices does not cause the
    // strips to be replaced.
    orCharts(mVerticesModified, modification.modifiedVertices());
    orCharts(mNormalsModified, modification.modifiedNormals());
    orCharts(mConnectivityModified, modification.modifiedConnectivity());
}

}  // namespace akDMG
