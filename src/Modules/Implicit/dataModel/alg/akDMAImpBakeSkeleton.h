// akDMA::ImpBakeSkeleton, what a bake reads of a skeleton and its body,
// copied so that the bake's thread reads nothing of the document.
#pragma once

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Modules/Implicit/geom/akIMPSegment.h"

#include <optional>

namespace akDMD {
class Skeleton;
}

namespace akDMA {

/// Made where the document may be read (the main thread, inside a call), in
/// microseconds: a skeleton has tens of segments. A bake that read the
/// document itself would hold the document's lock for the seconds its body
/// takes, and every call of the main thread (its drawing first) would wait.
struct ImpBakeSkeleton {
    explicit ImpBakeSkeleton(const akDMD::Skeleton& skeleton);

    /// The primitives of the segments that are not reflections, as the
    /// mirrored union sums them.
    vx::vector<akIMP::Segment> half() const;

    /// Whether the skeleton has a body (a tessellation attribute) to bake.
    bool hasBody = false;
    /// The body's field level and the spacing it suggests for a full
    /// tessellation; 0 without a body.
    float iso = 0.0f;
    double spacing = 0.0;
    /// Every segment's primitive, twins included, in canonical order, and
    /// which of them are reflections.
    vx::vector<akIMP::Segment> segments;
    vxUtil::BitField reflected;
    /// Per segment of `segments`: the plane that cuts its far half into a
    /// body region of its own, when the rules give one (see
    /// computeSeedsForCharts).
    vx::vector<std::optional<vxLinear::Plane>> cuttingPlanes;
};

}  // namespace akDMA
