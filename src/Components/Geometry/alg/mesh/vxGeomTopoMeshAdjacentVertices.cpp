/*
 * Walks each face's edge loop to collect origins, stopping on return to the first edge or at a
 * null link, then removes the repeats that faces with common corners produce.
 */
#include "Components/Geometry/alg/mesh/vxGeomTopoMeshAdjacentVertices.h"

#include <algorithm>

namespace vxGeom {

void getAdjacentVertices(const TopoMeshFaceSet& faces, vx::vector<TopoMeshVertex>& vertices)
{
    for (const TopoMeshFace& face : faces) {
        TopoMeshEdgeData* first = face->mEdge;
        TopoMeshEdgeData* e = first;
        do {
            vertices.push_back(TopoMeshVertex(e->mOrigin));
            e = e->mNext;
        } while (e && e != first);
    }
    // unique drops only neighbouring equals, so the sort must come first.
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
}

}  // namespace vxGeom
