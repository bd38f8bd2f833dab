// akSCP::computeNeighborhood and akSCP::breadthFirstSearch, the vertices a
// stamp reaches, and akSCP::asBitField, the charts a vertex list touches.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilProgressiveElimination.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

namespace vxGeom {
class Camera;
}

namespace akSCP {

class GeometrySnapshot;
class Mesh;
class Sequence;

/// Filters the vertices a breadth-first search may take.
class BFSClient {
public:
    virtual ~BFSClient() = default;
    /// True: do not take this vertex (it may still be reached another way).
    virtual bool prune(const GlobalIndex& v) = 0;
};

/// The canonical vertices within `size` of `centre` (stroke-start positions)
/// connected to the hit vertex through such vertices; with `facing`, only
/// those facing the camera the way the hit vertex does. Sorted by chart, then
/// index. `rim` gets, sorted the same way, the vertices adjacent to them that
/// the test kept out: with the neighbourhood, the vertices whose normals its
/// moves change.
void computeNeighborhood(const GeometrySnapshot& snapshot, const vxGeom::Camera& camera, float size, bool facing,
                         const GlobalIndex& hit, const vxLinear::Point& centre, vx::vector<GlobalIndex>& vertices,
                         vx::vector<GlobalIndex>& rim, vxUtil::ProgressiveElimination& marks);

/// Every vertex reachable from `start` over `adjacency` through vertices the
/// client keeps (all when `client` is null), sorted by chart, then index.
/// Uses one generation of `marks`, which are sized to the compact index.
void breadthFirstSearch(const Mesh& mesh, const Sequence& adjacency, const GlobalIndex& start,
                        vx::vector<GlobalIndex>& vertices, vxUtil::ProgressiveElimination& marks, BFSClient* client);

/// Sets the bit of every chart holding a listed vertex or a seam copy of it;
/// `charts` is sized to the chart count by the caller and is not cleared.
void asBitField(const Mesh& mesh, const vx::vector<GlobalIndex>& vertices, vxUtil::BitField& charts);

}  // namespace akSCP
