// akDMA::computeSeedsForCharts, setChartSeeds and computeFaceSegmentation: the
// body regions that guide the charting of a half-body mesh, carried in its
// "SkelSegment" vertex attribute and its selected-triangle bits.
#pragma once

#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace vxGeom {
class CompactMesh;
class MeshAdjVertices;
}  // namespace vxGeom
namespace vxLinear {
struct Plane;
}
namespace vxUtil {
class BitField;
}

namespace akDMA {

class SkelAnatomy;
struct ImpBakeSkeleton;

/// Labels every vertex of the body mesh with its region in "SkelSegment":
/// the index of the dominating skeleton segment (twins included, canonical
/// order), -1 for none, or, on the far side of a segment's cutting plane, a
/// label of its own after the segment labels. Replaces `seeds` with one
/// triangle per region, next to the region's centroid; above 200 seeds,
/// adjacent seeds and seeds near a similarly facing one are dropped.
/// `adjVertices` is the mesh's vertex-to-vertices table. Returns the number
/// of seeds.
int computeSeedsForCharts(vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjVertices& adjVertices,
                          const akDMD::Skeleton* skeleton, vx::unordered_set<int>& seeds);
/// The same from a bake's copy of the skeleton.
int computeSeedsForCharts(vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjVertices& adjVertices,
                          const ImpBakeSkeleton& skeleton, vx::unordered_set<int>& seeds);

/// The cutting plane of a segment, which separates its far half into a
/// region of its own: a tip's takes the plane of the joint at its other end;
/// a segment with ends fixed on the symmetry plane, or one fixed end, takes
/// one from them; others the plane of the joint nearer the spine. False
/// when the rules give none.
bool segmentCuttingPlane(const akDMD::Skeleton* skeleton, const SkelAnatomy& anatomy,
                         akDMD::Skeleton::Segment* segment, vxLinear::Plane& plane);

/// Thins more than 200 seeds (fewer are left alone): drops each seed that
/// shares a vertex with an earlier one, then each that finds, within r
/// vertex rings of its corners, another seed facing within 25 degrees of it,
/// r = max(2, floor(sqrt(triangles / 1200))). Reports on standard output.
void filterSeeds(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjVertices& adjVertices,
                 vx::unordered_set<int>& seeds);

/// Selects exactly the seed triangles; an empty set leaves the selection.
void setChartSeeds(vxGeom::CompactMesh& mesh, const vx::unordered_set<int>& seeds);

/// One bit field per region label, one bit per triangle: a triangle belongs
/// to the greatest label of its corners. False without "SkelSegment" or when
/// a triangle's label is negative.
bool computeFaceSegmentation(vxGeom::CompactMesh& mesh, vx::vector<vxUtil::BitField>& segments);

/// The plane of a joint: through its second freedom line (the first when it
/// has only one), normal to it. False for a joint without freedom lines.
bool getPlane(const SkelAnatomy& anatomy, akDMD::Skeleton::Vertex* vertex, vxLinear::Plane& plane);

/// The plane through the segment's midpoint whose normal is d × x for
/// d = position1 − position2, or z when d runs along x.
void getPlaneFromSegment(const akDMD::Skeleton* skeleton, akDMD::Skeleton::Segment* segment, vxLinear::Plane& plane);

}  // namespace akDMA
