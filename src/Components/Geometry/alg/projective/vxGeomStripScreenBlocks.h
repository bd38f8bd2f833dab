// vxGeom::StripScreenBlocks, where runs of strip triangles lie on the screen,
// for picks that skip the runs beside their window. Defined with the pick
// (vxGeomMeshRayIntersectScreen.cpp), whose projection it shares.
#pragma once

#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"

#include <algorithm>
#include <limits>

namespace vxGeom {

/// Where the vertices and runs of consecutive strip triangles lie on the
/// screen under one projection: each vertex in pixels, and one rectangle per
/// kTriangles triangles in strip order, both wide open where a corner lies
/// on or behind the eye plane (or is not finite). Built once per projection
/// and position set, it lets batched picks through any window skip the runs
/// and triangles wholly beside it before testing them exactly.
class StripScreenBlocks {
public:
    static constexpr int kTriangles = 16;

    /// Projects every vertex once. Fills the strips' offset cache.
    void build(const float* vertices, int numVertices, int stride, const MeshSequenceShort& strips,
               const vxLinear::ProjMatrix& projection);
    int numBlocks() const { return mRects.size() / 4; }
    /// False only when every triangle of block `b` lies wholly beside the
    /// window, with a pixel to spare, so that the window test would reject
    /// each of them anyway. Inline, as the next one: a pick asks every block.
    bool mayReach(int b, float xmin, float xmax, float ymin, float ymax) const
    {
        return overlaps(&mRects[4 * b], xmin, xmax, ymin, ymax);
    }
    /// The same for the triangle of three vertex indices.
    bool mayReach(const int corners[3], float xmin, float xmax, float ymin, float ymax) const
    {
        const float* a = &mScreen[2 * corners[0]];
        const float* b = &mScreen[2 * corners[1]];
        const float* c = &mScreen[2 * corners[2]];
        // A corner that could not be placed is infinite: the rectangle opens wide.
        if (a[0] == kOpen || b[0] == kOpen || c[0] == kOpen)
            return true;
        const float rect[4] = {std::min({a[0], b[0], c[0]}), std::max({a[0], b[0], c[0]}), std::min({a[1], b[1], c[1]}),
                               std::max({a[1], b[1], c[1]})};
        return overlaps(rect, xmin, xmax, ymin, ymax);
    }

private:
    static constexpr float kOpen = std::numeric_limits<float>::infinity();

    // A pixel of room covers the rounding of the divided, single-precision
    // points against the window test in homogeneous doubles: a rectangle
    // this test rejects holds only points that test puts beyond the same side.
    static bool overlaps(const float rect[4], float xmin, float xmax, float ymin, float ymax)
    {
        constexpr float kRoom = 1.0f;
        return rect[1] >= xmin - kRoom && rect[0] <= xmax + kRoom && rect[3] >= ymin - kRoom && rect[2] <= ymax + kRoom;
    }

    vx::vector<float> mScreen;  // per vertex: x, y, or kOpen twice
    vx::vector<float> mRects;   // per block: min x, max x, min y, max y
};

}  // namespace vxGeom
