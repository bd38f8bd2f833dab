/*
 * Saves and restores a box as raw bytes, minimum corner then maximum; both functions must keep the
 * same order and sizes.
 */
#include "Components/Geometry/defn/spatial/vxGeomBoundingBoxIO.h"

namespace akTXN {

// Stops the build if the struct gains a member that write and read would not carry.
static_assert(sizeof(vxGeom::BoundingBox) == 24);

void write(Writer& w, const vxGeom::BoundingBox& box)
{
    w.writeData(box.mMin, sizeof box.mMin);
    w.writeData(box.mMax, sizeof box.mMax);
}

void read(Reader& r, vxGeom::BoundingBox& box)
{
    r.readData(box.mMin, sizeof box.mMin);
    r.readData(box.mMax, sizeof box.mMax);
}

}  // namespace akTXN
