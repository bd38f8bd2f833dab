// vxGeom::meshTriSubsetMembership and vxGeom::meshVertSubsetMembership, which
// subsets of a list hold each triangle and each vertex of a mesh.
//
// Inputs: a mesh and a list of subsets (a subset's number is its position in
// the list, from 0). Outputs: a remap of the triangle count whose new count is
// the number of subsets, entry t the number of the last subset listing t
// (entries of unlisted triangles are -1); or an array of sets with one set per
// vertex, set v holding the numbers of the subsets listing v in ascending
// order, once per listing.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"

namespace vxGeom {

class ArrayOfSets;
class CompactMesh;
class MeshSubset;
class Remap;

/// Indices outside the mesh's triangles are skipped.
void meshTriSubsetMembership(const CompactMesh& mesh, const vx::list<vx::Reference<MeshSubset>>& subsets,
                             Remap& membership);

/// Indices outside the mesh's vertices are skipped.
void meshVertSubsetMembership(const CompactMesh& mesh, const vx::list<vx::Reference<MeshSubset>>& subsets,
                              ArrayOfSets& membership);

}  // namespace vxGeom
