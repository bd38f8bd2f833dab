// vxGeom::meshRayIntersectScreen, where a pick ray meets a mesh, given the
// pick's window on the screen.
//
// Inputs: float positions (x, y, z, optionally `stride` floats apart), the
// triangles as a plain array or as 16-bit strips, the projection to the
// screen (row vector times matrix, output in pixels), the pick window and the
// ray. A window given as (x, y, r) is [x − r, x + r] × [y − r, y + r];
// points on its edge are inside. Outputs: hits as distances along the ray and
// mesh coordinates; a missing hit has weights 0 and triangle −1.
//
// Every vertex is first classified against the window in homogeneous
// coordinates, so that a mesh or triangle wholly beside the window, or wholly
// on or behind the eye plane (w ≤ 0), costs no ray test. Only then are the
// remaining triangles tested against the ray, a triangle whose first and
// second, or second and third, indices repeat never. The window only rejects:
// a triangle inside it is hit only where the ray meets it.
//
// A Line ray (unit direction) is tested with intersectRayTriangle, its hits
// at distances t ≥ 1e-12; a ParamLine ray from its origin through origin +
// direction with checkRayTriangle, t being the multiple of the direction.
// Among hits at exactly the same t the lowest-numbered triangle wins. Both
// stages run on the worker pool above 9999 vertices or triangles.
#pragma once

#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/alg/projective/vxGeomStripScreenBlocks.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshCoord.h"

#include <cfloat>

namespace vxGeom {

/// One hit: its distance along the ray and where it lies on the mesh.
/// Ordered by distance alone, so a set keeps one hit per distance.
struct RayMeshIntersection {
    double mT = DBL_MAX;
    MeshCoord mCoord;

    bool operator<(const RayMeshIntersection& o) const { return mT < o.mT; }
};

/// The nearest hit among the mesh's triangles.
MeshCoord meshRayIntersectScreen(const CompactMesh& mesh, const vxLinear::ProjMatrixFlt& projection, int x, int y,
                                 int r, const vxLinear::Line& ray);

/// The nearest hit among `numTriangles` triangles of three indices each.
MeshCoord meshRayIntersectScreen(const float* vertices, int numVertices, const int* triangles, int numTriangles,
                                 const vxLinear::ProjMatrixFlt& projection, int x, int y, int r,
                                 const vxLinear::Line& ray);

/// Every hit, nearest first, exchanged into `hits`; `hits` keeps its contents
/// when the whole mesh lies beside the window or behind the eye.
void meshRayIntersectScreen(const CompactMesh& mesh, const vxLinear::ProjMatrixFlt& projection, int x, int y, int r,
                            const vxLinear::ParamLine& ray, vx::set<RayMeshIntersection>& hits);

/// The nearest hit among the strips' triangles, numbered in strip order, and
/// its distance in `t` (DBL_MAX when none). Fills the strips' offset cache.
MeshCoord meshRayIntersectScreen(const float* vertices, int numVertices, int stride, const MeshSequenceShort& strips,
                                 const vxLinear::ProjMatrixFlt& projection, int x, int y, int r,
                                 const vxLinear::ParamLine& ray, double& t);

/// For each ray i the nearest hit among the strips' triangles within one
/// window: distances[i] (DBL_MAX when none) and coords[i]. A ray whose
/// direction is exactly zero hits nothing. The ray tests run on the calling
/// thread. With `blocks` built from the same vertices, strips and projection,
/// only the triangles of the blocks that may reach the window are classified:
/// the result is the same.
void meshRayIntersectScreen(const float* vertices, int numVertices, int stride, const MeshSequenceShort& strips,
                            const vxLinear::ProjMatrix& projection, float xmin, float xmax, float ymin, float ymax,
                            const vx::vector<vxLinear::ParamLine>& rays, vx::vector<double>& distances,
                            vx::vector<MeshCoord>& coords, const StripScreenBlocks* blocks = nullptr);

}  // namespace vxGeom
