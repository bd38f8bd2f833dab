// akHUD::Coord, one edge of a view's layout against its parent.
#pragma once

namespace akHUD {

/// Names the position fraction × parent extent + offset, the extent being the
/// parent's width for left and right and its height for top and bottom.
/// Only a set coordinate takes part in the layout.
struct Coord {
    double fraction = -1.0;
    double offset = -1.0;
    bool isSet = false;

    /// The position in a parent of extent `extent`.
    double position(double extent) const { return extent * fraction + offset; }
    bool operator==(const Coord& other) const = default;
};

}  // namespace akHUD
