// akGR::Geometry, the drawable shape of a draw item.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"

namespace akGR {

/// Shared by the items that draw it. Geometries order first by class (in an
/// order fixed for the run), then by the class's own comparison, so that the
/// draw items holding them can be ordered.
class Geometry : public vx::ReferenceCount {
public:
    virtual vxGeom::BoundingBox getBoundingBox() const = 0;
    virtual bool hasSurfaceData() const = 0;
    virtual bool hasCurveData() const = 0;
    virtual bool hasUVs() const = 0;

    /// -1, 0 or 1; never 0 between geometries of two classes.
    int compare(const Geometry& other) const
    {
        if (mClassOrder != other.mClassOrder)
            return mClassOrder < other.mClassOrder ? -1 : 1;
        return this == &other ? 0 : doCompare(&other);
    }

protected:
    /// `classOrder` is a number of the concrete class's own, its place in the
    /// fixed order of the classes.
    explicit Geometry(int classOrder) : mClassOrder(classOrder) {}

    /// Only called with another geometry of this class.
    virtual int doCompare(const Geometry* other) const = 0;

private:
    const int mClassOrder;
};

/// -1, 0 or 1 by address.
inline int compareAddresses(const void* a, const void* b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace akGR
