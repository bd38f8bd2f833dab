// vxGeom::MergeSegments, joining an unordered set of 3-D segments into
// polylines.
//
// Input: n segments (their tags are not read) and a tolerance. Output: `out`
// is cleared and gets one polyline per chain, vertex j carrying parameter j.
// A chain starts at the first unused segment in input order and grows at its
// front, then at its back: at an end point p, among the unused segments with
// an end inside the box p ± tolerance, it takes the one whose nearer end G has
// the smallest squared distance to p (below twice the tolerance) and appends
// that segment's far end. A segment lying on the chain's end segment
// traversed backwards is a duplicate and is dropped. Each segment ends up in
// at most one polyline; chains are open, so a closed loop comes out with its
// last vertex within the tolerance of its first.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/alg/line/vxGeomSegment.h"
#include "Components/Geometry/defn/entity/vxGeomPolyline.h"

#include <deque>

namespace vxGeom {

class MergeSegments {
public:
    MergeSegments() = default;

    void operator()(vx::vector<vx::Reference<Polyline>>& out, const std::deque<Segment>& segments,
                    float tolerance) const;
};

}  // namespace vxGeom
