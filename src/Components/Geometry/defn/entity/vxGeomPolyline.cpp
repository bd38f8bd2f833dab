/*
 * Copies the given vertices; a count of zero or less leaves the polyline empty.
 */
#include "Components/Geometry/defn/entity/vxGeomPolyline.h"

namespace vxGeom {

Polyline::Polyline(int count, const vertex* vertices)
{
    if (count > 0)
        mVertices.assign(vertices, vertices + count);
}

}  // namespace vxGeom
