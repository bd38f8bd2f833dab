// ZQ_POINT: one point of any dimension as a geometric object.
//
// Binary body:
//   int     dim (not negative; 0 ends the body)
//   double  dim coordinates
//   int     box flag: 1 when the point has a box, else 0
#pragma once

#include "Components/ZQ/src/zq_records.h"

// A new point. A given array is taken over (dim must then be positive,
// else NULL); without one a zeroed array is made for a positive dim. A
// negative dim is stored as 0.
zq_point* zq_bld_pt(int dim, double* array);

// Display callback for one point (x, y, z, w); NULL until installed.
extern int (*draw_pt)(const double* xyzw);
