/*
 * Fits a mesh into a unit-sized box around the origin by building one matrix from its bounding box
 * and handing it to meshTransform.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshNormalizeVertices.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshTransform.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

#include <algorithm>

namespace vxGeom {

void meshNormalizeVertices(CompactMesh& mesh)
{
    if (mesh.getNumVertices() == 0)
        return;
    BoundingBox box;
    mesh.getBoundingBox(box);
    const float dx = box.mMax[0] - box.mMin[0];
    const float dy = box.mMax[1] - box.mMin[1];
    const float dz = box.mMax[2] - box.mMin[2];
    const float s = std::max({dx, dy, dz});
    if (!(s > 0.0f))
        return;
    // With x running from 2 to 6 and s = 4, the centre 4 is subtracted and the result divided by
    // 4, giving -0.5 to 0.5.
    vxLinear::AffineMatrix m(1.0 / s);
    m.translate(-(box.mMin[0] + box.mMax[0]) * 0.5f, -(box.mMin[1] + box.mMax[1]) * 0.5f,
                -(box.mMin[2] + box.mMax[2]) * 0.5f);
    meshTransform(mesh, vxLinear::AffineMatrixFlt(m));
}

}  // namespace vxGeom
