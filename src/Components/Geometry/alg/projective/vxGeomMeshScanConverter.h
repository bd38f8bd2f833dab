// vxGeom::MeshScanConverter, triangles in the unit square rasterised onto a
// grid of samples, one callback per covered sample with its barycentric
// weights; and isPointInTriangleDefinitive, the inside test that decides
// coverage.
//
// The grid has `columns` × `rows` samples; sample (c, r) lies at
// ((c + border) ÷ (2 border + columns − 1), likewise for r): a border of 0.5
// puts them at the pixel centres, a border of 0 spreads them over the square
// from 0 to 1 inclusive. Only x and y of the corners are read. Samples on an
// edge count as inside, so triangles sharing an edge both cover its samples.
// A degenerate triangle (doubled area below about 1e-6) covers nothing.
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTypes.h"

#include <cstdint>

namespace vxGeom {

class MeshScanConverter {
public:
    /// Called with the sample's column and row and the weights of the
    /// triangle's second and third corners; the first has 1 minus both.
    using PointSampleCB = void (*)(void* userData, int column, int row, float s, float t);

    /// A grid without columns or rows samples nothing.
    MeshScanConverter(int columns, int rows, float border);

    void setPointSampleCB(PointSampleCB callback, void* userData);
    /// Calls back for every covered sample, row by row from the smallest y,
    /// and returns how many there were.
    int scanTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);

private:
    std::int32_t mLastColumn;
    std::int32_t mLastRow;
    float mX0, mY0, mDX, mDY;
    PointSampleCB mCallback = nullptr;
    void* mUserData = nullptr;
};

/// Solves p = a + t (b − a) + s (c − a) in single precision: true when p lies
/// in the triangle or on its edges, s being the weight of c and t that of b.
/// A degenerate triangle gives false and s = t = 1/3.
bool isPointInTriangleDefinitive(const vxLinear::Point2Flt& p, const vxLinear::Point2Flt& a,
                                 const vxLinear::Point2Flt& b, const vxLinear::Point2Flt& c, float& s, float& t);

}  // namespace vxGeom
