// vxGeom::LineScanConverter, Bresenham rasterising of a 2-D segment over a
// pixel grid, with the segment's parameter at every pixel.
//
// Input: a grid of width × height pixels whose pixel (x, y) has the
// normalised centre ((x + margin) / (2 margin + width - 1), likewise for y),
// and a segment given in normalised coordinates. Output: one callback per
// pixel with (user data, x, y, t, reversed), t in [0, 1] being the parameter
// of the pixel centre's projection onto the segment (0 at its first end).
// Pixels come in ascending order of the major axis (x unless the line is
// strictly steeper than a diagonal); reversed says the segment runs the other
// way. The ends are rounded outward and clamped to the grid, so every pixel
// the segment touches is visited. An empty grid visits nothing.
#pragma once

#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTypes.h"

#include <cstdint>

namespace vxGeom {

class LineScanConverter {
public:
    using Callback = void (*)(void* userData, int x, int y, double t, bool reversed);

    LineScanConverter(int width, int height, float margin, Callback callback, void* userData);
    ~LineScanConverter() = default;

    /// Rasterises the segment from a to b (x and y in normalised coordinates,
    /// z ignored) and returns the number of pixels visited.
    int scanLine(const MeshVertex& a, const MeshVertex& b);

    /// Rasterises from pixel (x0, y0) to pixel (x1, y1) inclusive, taking
    /// parameters on the line of the last scanLine. Returns the pixel count.
    int bresenhams(int x0, int y0, int x1, int y1);

private:
    std::int32_t mMaxX;
    std::int32_t mMaxY;
    float mXScale;
    float mYScale;
    float mXOffset;
    float mYOffset;
    vxLinear::ParamLine mLine;
    Callback mCallback;
    void* mUserData;
};

}  // namespace vxGeom
