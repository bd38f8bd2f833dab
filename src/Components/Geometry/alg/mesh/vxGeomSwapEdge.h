// vxGeom::swapEdge and vxGeom::swapUntilDone, flipping shared edges towards
// Delaunay on the surface.
//
// Inputs: a mesh and three editable tables that describe it (vertex to
// triangles, vertex to vertices, triangle to its three edge neighbours).
// Outputs, in place: triangles' vertex triples flipped where the two angles
// facing a shared edge add up to more than 180 degrees, with the tables kept
// in step. Vertices never move; no vertex or triangle is added or removed.
#pragma once

namespace vxGeom {

class CompactMesh;
class MeshAdjTrisDynamic;
class MeshAdjVerticesDynamic;
class MeshTriAdjTrisDynamic;

/// Flips the edge shared by triangles a and b into the pair (aOpp, p, bOpp),
/// (bOpp, q, aOpp), keeping their winding. False, with nothing changed, when
/// they are not neighbours, or when the flip would duplicate an edge or fold
/// a fan (the far corners already joined, or a shared outer neighbour).
bool swapEdge(CompactMesh& mesh, MeshAdjTrisDynamic& adjTris, MeshAdjVerticesDynamic& adjVertices,
              MeshTriAdjTrisDynamic& triAdjTris, int a, int b);

/// One pass over every triangle, then passes over the neighbourhoods of the
/// last pass's swaps until one swaps nothing or 3 × triangle count passes
/// ran. Returns the number of incremental passes; announces one topology
/// change at the end.
int swapUntilDone(CompactMesh& mesh, MeshAdjTrisDynamic& adjTris, MeshAdjVerticesDynamic& adjVertices,
                  MeshTriAdjTrisDynamic& triAdjTris);

}  // namespace vxGeom
