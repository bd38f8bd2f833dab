// The skeleton's compound edits: the starting figure, splits and collapses,
// the strength of a new limb and the limits of a limb's thickness.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akDMA {

/// The edits run inside an open akDMD::SkeletonMod of the skeleton, which
/// the caller sends afterwards.

/// Adds the starting figure: a trunk of three joints on the symmetry plane
/// with a leg and an arm on each side (7 vertices, 6 segments).
void skelCreateBlank(akDMD::Skeleton* skeleton);

/// Replaces `segment` (and its twin) by two segments meeting at a new vertex
/// at parameter t, whose strength is interpolated; returns that vertex.
akDMD::Skeleton::Vertex* skelSplitSegment(akDMD::Skeleton* skeleton, akDMD::Skeleton::Segment* segment, double t);

/// Removes `vertex` (and its twin), joining its other neighbours to the
/// neighbour with the most segments; returns that neighbour. A skeleton of
/// two vertices, or a vertex without segments, is left alone and `vertex`
/// is returned.
akDMD::Skeleton::Vertex* skelCollapseVertex(akDMD::Skeleton* skeleton, akDMD::Skeleton::Vertex* vertex);

/// Of the segments at `vertex`, the one whose other end has the most
/// segments (the first on ties); null when there is none.
akDMD::Skeleton::Segment* skelHighestValence(const akDMD::Skeleton* skeleton, const akDMD::Skeleton::Vertex* vertex);

vxLinear::Point skelMidpoint(const akDMD::Skeleton* skeleton, const akDMD::Skeleton::Segment* segment);

/// The strength for a new limb drawn out of `vertex`: the mean of its limbs
/// further from the trunk, else the strength towards the trunk, else the
/// mean of its limbs at its own depth; 0 for a vertex without segments.
float skelSiblingAppendageStrength(const akDMD::Skeleton* skeleton, const akDMD::Skeleton::Vertex* vertex);

/// 5 and 60 times the body's field resolution: the range of strengths
/// (radii) the edits keep to. The skeleton's object must have an
/// akDMD::ImpTessellation.
float skelMinimumRadiusForResolution(const akDMD::Skeleton* skeleton);
float skelMaximumRadiusForResolution(const akDMD::Skeleton* skeleton);

}  // namespace akDMA
