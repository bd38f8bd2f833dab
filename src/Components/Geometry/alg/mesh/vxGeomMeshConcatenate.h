// vxGeom::meshConcatenate, joining placed meshes into one mesh.
//
// Inputs: a list of placements (a mesh under its own transform) in result
// order; optionally the names of the vertex arrays to join (default: the
// arrays every input has) and one flip flag per placement (default: none
// flipped). Output: `out`, normally a new empty mesh, with the summed vertex
// and triangle counts; every joined array copied, positions moved by the
// transform and normals turned by its normal matrix; triangle indices shifted
// past the vertices before them; strips and fans joined only when every input
// has some. A flipped placement has its triangles, strips and fans wound the
// other way and its normals negated, so that faces and normals agree; under
// a transform without a normal matrix (singular) the normals stay as copied,
// flipped or not. One topology-change notice; an empty list touches nothing.
//
// Lines, line strips, polygons and triangle normals are never joined. A name
// that some input lacks, or has with another dimension, is left out of the
// result instead of being read.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPlacement.h"

namespace vxGeom {

class CompactMesh;

void meshConcatenate(CompactMesh& out, const vx::list<MeshPlacement>& placements,
                     const vx::set<vxString::CString>* names, vx::vector<bool>* flips);

}  // namespace vxGeom
