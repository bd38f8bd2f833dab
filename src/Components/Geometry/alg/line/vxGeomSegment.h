// vxGeom::Segment, a line segment of the mesh algorithms.
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"

#include <cstdint>

namespace vxGeom {

/// A start and an end point, and one caller's tag per end that the
/// algorithms carry but do not read.
struct Segment {
    vxLinear::PointFlt mStart;
    vxLinear::PointFlt mEnd;
    std::int32_t mStartTag;
    std::int32_t mEndTag;

    Segment() = default;
    /// The points narrowed from double triples; the tags are left unset.
    Segment(const double* start, const double* end)
        : mStart(static_cast<float>(start[0]), static_cast<float>(start[1]), static_cast<float>(start[2])),
          mEnd(static_cast<float>(end[0]), static_cast<float>(end[1]), static_cast<float>(end[2]))
    {
    }
};

}  // namespace vxGeom
