/*
 * Stores where a snap landed: a vertex result looks its position up in the mesh, a face result
 * takes the point it is given.
 */
#include "Framework/DataModel/gui/snapping/results/akDMGSnapResult.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"

namespace akDMG {

SnapResult::SnapResult() = default;
// Defined here because deleting the owned drawer needs the complete SnapResultDraw.
SnapResult::~SnapResult() = default;

void SnapResult::setPosition(const vxLinear::Point& position)
{
    mPosition = position;
    mHasPosition = true;
}

void SnapResult::setDraw(SnapResultDraw* draw)
{
    mDraw.reset(draw);
}

MeshVertexSnapResult::MeshVertexSnapResult(akDMD::Mesh* mesh, int subMesh, int vertex)
    : mMesh(mesh), mSubMesh(subMesh), mVertex(vertex)
{
    // Positions are packed as x, y, z, so vertex 7 starts at float 21. The indices are not
    // checked.
    const float* p = mesh->getSubMesh(subMesh)->getVerticesRaw() + 3 * vertex;
    setPosition(vxLinear::Point(p[0], p[1], p[2]));
}

MeshFaceSnapResult::MeshFaceSnapResult(akDMD::Mesh* mesh, int subMesh, int triangle, const vxLinear::Point& point)
    : mMesh(mesh), mSubMesh(subMesh), mTriangle(triangle)
{
    setPosition(point);
}

}  // namespace akDMG
