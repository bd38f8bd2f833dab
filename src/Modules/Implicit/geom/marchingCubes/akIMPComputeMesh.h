// akIMP::computeMesh, the triangle mesh of a sampled field's iso surface.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace akIMP {

class Field;

/// The surface of a field already shifted by -iso (offsetField): inside is
/// positive, and iso only supplies the value -iso of missing samples.
///
/// Returns a mesh with "vertices" and "normals": positions in grid units
/// relative to (xRange.lo, yRange.lo, zRange.lo), so world = (p + lo) h, and
/// outward unit normals ((0, 0, 0) where the gradient vanishes); triangles
/// wind counter-clockwise seen from outside. Null when there is no triangle.
///
/// With a worker pool installed the grid is cut into x slabs meshed in
/// parallel; the result is the same, vertex for vertex and triangle for
/// triangle, as on one thread.
vx::Reference<vxGeom::CompactMesh> computeMesh(const Field& field, float iso);

}  // namespace akIMP
