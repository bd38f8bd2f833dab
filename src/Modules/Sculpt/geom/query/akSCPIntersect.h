// akSCP::intersect, the surface point, normal and vertex of a sculpt mesh
// under a screen pixel.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

namespace vxGeom {
class Camera;
}

namespace akSCP {

class GeometrySnapshot;
class Mesh;

/// The nearest hit of the view ray through `pixel` on the live mesh; the
/// vertex is the hit triangle's corner of largest weight. On a miss returns
/// false and leaves the outputs as they were.
bool intersect(const Mesh& mesh, const vxGeom::Camera& camera, const vxLinear::Point2& pixel, vxLinear::Point& position,
               vxLinear::Normal& normal, GlobalIndex& index);

/// The same for every pixel against the stroke-start surface of the snapshot,
/// one entry per pixel. A miss gives the none index, a zero normal and an
/// undefined position.
void intersect(const GeometrySnapshot& snapshot, const vxGeom::Camera& camera,
               const vx::vector<vxLinear::Point2>& pixels, vx::vector<vxLinear::Point>& positions,
               vx::vector<vxLinear::Normal>& normals, vx::vector<GlobalIndex>& indices);

}  // namespace akSCP
