// ZQ_PLATE: a flat slab. Its top face lies in the plane of the frame P00,
// P10, P01 moved by -shift N (N the unit normal of (P10 - P00) x (P01 -
// P00)); the slab runs thickness further along -N. Boundaries are closed
// chains of line and circular-arc segments in 2-D frame coordinates, the
// first one outer.
//
// A 2-D point (x, y) is P00 + x (P10 - P00)/|P10 - P00| + y (P01 - P00)/|P01 - P00|.
//
// Binary body:
//   double  P00[3], P10[3], P01[3], thickness, shift
//   int     boundary count
//   per boundary:
//     int     n (segment count, at least 2)
//     bytes   n segment types
//     int     m = 2 x (sum of the types)
//     double  m coordinates
// The NURBS representation is not stored.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Segment types.
enum {
    ZQ_PLATE_OPEN_END = 0,  // last type only: the closing segment is absent
    ZQ_PLATE_LINE = 1,
    ZQ_PLATE_ARC = 2,  // followed by one more point, the arc's centre
};

struct zq_plate_bnd {
    int n;                // segments
    unsigned char* type;  // n types
    double* pts;          // 2 per point; sum of the types points, + 1 when open
};

struct zq_plate {
    int id;  // ZQ_PLATE_ID
    double P00[3];
    double P10[3];
    double P01[3];
    double shift;
    double thickness;
    int boundary_count;
    zq_plate_bnd** boundary;
    zq_ob* nurbs_representation;
};

// Points a boundary holds for its types; -1 for an invalid type list.
int zq_plate_bnd_npts(const zq_plate_bnd* bnd);
// Adds distance to the shift and moves the corners by distance x N, so the
// slab stays where it was; -1 for a NULL plate or a degenerate frame.
int zq_shift_plate(double distance, zq_plate* plate);
// A new 3-D curve of the boundary's segments, each spline on [k, k + 1];
// NULL for a bad index, boundary or frame, or a segment that cannot be built.
zq_curve* zq_get_plate_boundary_curve(zq_plate* plate, int index);
