// vxGeom::Polyline, an ordered run of points with a parameter each, as the
// segment merger produces them.
#pragma once

#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxGeom {

class Polyline : public vx::ReferenceCount {
public:
    /// A point and its parameter (the merger stores the vertex's position in the line).
    struct vertex {
        double x, y, z, t;
    };

    /// Copies `count` vertices in order. The range starts unbounded; nothing
    /// here computes it.
    Polyline(int count, const vertex* vertices);

    int getNumVertices() const { return mVertices.size(); }

    vxLinear::Range3d mRange;
    vx::vector<vertex> mVertices;
};

}  // namespace vxGeom
