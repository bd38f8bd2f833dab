// vxGeom::clipTriangle, Sutherland–Hodgman clipping of a convex polygon in
// homogeneous coordinates against a box of the view volume, carrying any
// chosen vertex attributes along.
//
// Input: a polygon of up to ten vertices of sixteen double slots, slots 0 to
// 3 being x, y, z, w (7 and 8 hold texture coordinates by convention), and a
// box whose planes are x = xmin × w, x = xmax × w, and so on. Output: the
// part of the polygon inside the box, in place. A vertex is inside a plane
// when it lies on it or on the box's side. Bit i of the polygon's mask says
// that slot i is interpolated where an edge is cut; the other slots of a cut
// vertex are left unset. A triangle clipped by the six planes has at most nine
// vertices; should rounding ever produce more, those past ten are dropped.
#pragma once

namespace vxGeom {

struct ClipBox {
    double xmin = -1.0, xmax = 1.0, ymin = -1.0, ymax = 1.0, zmin = -1.0, zmax = 1.0;
};

struct ClipPolygon {
    static constexpr int kMaxVertices = 10;
    static constexpr int kSlots = 16;

    int mCount = 0;
    int mMask = 15;
    double mVertices[kMaxVertices][kSlots];
};

/// 0 when nothing is left (the count set to 0), 1 when clipped in place, 2
/// when wholly inside (unchanged).
int clipTriangle(ClipPolygon& polygon, const ClipBox& box);

}  // namespace vxGeom
