// akEV::Point, the position of an event.
#pragma once

#include <cstdint>

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/String/vxStringCString.h"

namespace akEV {

/// Integer pixels of the drawing surface, x to the right and y upwards from
/// the lower edge of the view, already scaled by the screen scale.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    vxLinear::Point2 asPoint2() const { return vxLinear::Point2(x, y); }
    /// "(x,y)", without blanks.
    vxString::CString asString() const;

    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }
};

}  // namespace akEV
