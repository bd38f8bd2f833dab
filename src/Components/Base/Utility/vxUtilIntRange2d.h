// vxUtil::IntRange2d - an integer rectangle.
#pragma once

namespace vxUtil {

/// A rectangle of whole units: its origin and its size. Operations that take
/// a dimension use 0 for x (origin x, width) and 1 for y (origin y, height).
struct IntRange2d {
    IntRange2d() = default;
    IntRange2d(int x, int y, int width, int height) : origin{x, y}, size{width, height} {}

    int x() const { return origin[0]; }
    int y() const { return origin[1]; }
    int width() const { return size[0]; }
    int height() const { return size[1]; }

    /// origin <= v < origin + size along dim.
    bool contains(int dim, int v) const;
    /// v moved to the nearest position inside along dim.
    int clamp(int dim, int v) const;
    /// v taken periodically into [origin, origin + size) along dim; the
    /// origin for an empty extent.
    int wrap(int dim, int v) const;
    /// Grows to the smallest rectangle holding both.
    void include(const IntRange2d& other);

    friend bool operator==(const IntRange2d&, const IntRange2d&) = default;

    int origin[2] = {0, 0};
    int size[2] = {0, 0};
};

}  // namespace vxUtil
