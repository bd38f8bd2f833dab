// vxGeom::meshTransform and its relatives: moving mesh vertices, or any float
// points, by a single-precision affine matrix (p × M).
//
// Inputs: a mesh or a float array (three floats per point, two for the 2-D
// form) and a matrix. Outputs, in place: positions transformed as points;
// vertex and triangle normals transformed by the normal matrix (the inverse
// transpose, negated for a mirror) and made unit length. A matrix within
// epsilonTolFlt of the identity in every entry is recognised first and costs
// nothing, not even a change notice. Arrays of 10,000 points or more are
// spread over the worker pool; smaller ones run on the calling thread.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrixFlt.h"
#include "Components/Base/Utility/vxUtilTransform2d.h"

namespace vxGeom {

class CompactMesh;
class MeshModification;
class PointMesh;

/// Positions, vertex normals and triangle normals; one notice of type
/// Transformed.
void meshTransform(CompactMesh& mesh, const vxLinear::AffineMatrixFlt& matrix);

/// Positions and vertex normals (declared modified on `notice`), then passes
/// `notice` to the mesh's `modified`.
void meshTransform(PointMesh& mesh, const vxLinear::AffineMatrixFlt& matrix, MeshModification& notice);

/// n points in place; nothing for a null array or n ≤ 0.
void meshTransform(float* points, int n, const vxLinear::AffineMatrixFlt& matrix);

/// n direction vectors in place by the normal matrix, then normalised (no
/// identity test). A singular matrix has no normal matrix: the vectors are
/// then only normalised.
void meshTransformNormals(float* normals, int n, const vxLinear::AffineMatrixFlt& matrix);

/// n float pairs in place; kind 1 with the identity values is skipped.
void meshTransform2d(float* points, int n, const vxUtil::Transform2d& transform);

}  // namespace vxGeom
