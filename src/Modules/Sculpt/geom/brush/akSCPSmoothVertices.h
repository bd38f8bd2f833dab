// The smoothing pass several brushes share: each listed vertex moves towards
// the mean of its neighbours.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

namespace akSCP {

class Mesh;

/// Whether the vertex lies on an open border of the surface; smoothing never
/// moves such a vertex, so that open edges keep their outline.
bool isOnOpenBorder(const Mesh& mesh, GlobalIndex v);

/// One pass over `positions` (one entry per vertex of the sorted list `vertices`),
/// in place and in list order: entry i += factor × mean(q − entry i) over the
/// adjacent vertices q. A neighbour in the list is read from `positions`
/// (already smoothed when it comes earlier), any other from the mesh. Border
/// vertices and vertices without neighbours stay put.
void smoothVertices(const Mesh& mesh, const vx::vector<GlobalIndex>& vertices, float factor, Vertex* positions);

}  // namespace akSCP
