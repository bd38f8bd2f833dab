// akGR::visibilityTest, picking in software: which of some items show in the
// small square around a touched pixel.
#pragma once

#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxGeom {
class CompactMesh;
}

namespace akGR {

/// One item to pick from: its mesh and the matrix taking it to the clip
/// space of the pick area (the item's transform followed by the pick matrix).
struct HitCandidate {
    const vxGeom::CompactMesh* mesh;
    vxLinear::ProjMatrix matrix;
};

/// Rasterises every item into a depth map of 2 × radius + 1 pixels a side,
/// then tests those that fell into it against the depths written, and fills
/// `visible` with the indices of the items that show, in order. A surface
/// showing only a few fragments (at most the map's side) that are at most a
/// fifth of its fragments in the area only grazes it from behind and is
/// dropped; curves are kept. `tolerance` is how far behind the stored depth a
/// fragment still counts. Answers the nearest depth written, the largest
/// float when nothing was.
float visibilityTest(const vx::vector<HitCandidate>& items, int radius, float tolerance, vx::vector<int>& visible);

}  // namespace akGR
