// vxGeom::OrientedBox, a double-precision box along its own axes: the oriented
// object space a document object reports.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Linear/vxLinearRange.h"

namespace vxGeom {

/// The box spans origin + a·xAxis·size.x + b·yAxis·size.y + c·zAxis·size.z
/// for a, b, c in [0, 1]. A negative x size means unbounded (no extent known).
struct OrientedBox {
    vxLinear::Point mOrigin;
    vxLinear::Normal mXAxis;
    vxLinear::Normal mYAxis;
    vxLinear::Normal mZAxis;
    vxLinear::Vector mSize;

    /// Zero axes and size.
    OrientedBox() = default;
    /// Origin at the range's minimum, the world axes, the range's size; an
    /// unbounded range gives size (-1, -1, -1), an unbounded box.
    explicit OrientedBox(const vxLinear::Range3d& range);

    bool isUnbounded() const { return mSize.mX < 0.0; }
    /// Marks the box unbounded and leaves every other field as it is.
    void setUnbounded() { mSize.mX = -1.0; }
};

}  // namespace vxGeom
