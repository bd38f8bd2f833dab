// The undo-snapshot encoding of vxGeom::BoundingBox: its six floats, 24 bytes.
#pragma once

#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Framework/Transaction/IO/akTXNIO.h"

namespace akTXN {

void write(Writer& w, const vxGeom::BoundingBox& box);
void read(Reader& r, vxGeom::BoundingBox& box);
inline void clear(Clear&, vxGeom::BoundingBox&) {}

}  // namespace akTXN
