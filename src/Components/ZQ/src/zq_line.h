// Closest points of two lines, the corner vertex and weight of a circular
// arc piece, and parameters kept sorted in a one-dimensional ZQ_CP_LIST.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Lines through P0 and P1 with unit directions d0 and d1 in n coordinates:
// Q0 and Q1 the closest points, *distance theirs. 1 when the lines count as
// parallel (the points then split the offset between them), else 0.
int zq_dist_ray_ray(const double* P0, const double* d0, const double* P1, const double* d1, double* distance,
                    double* Q0, double* Q1, int n);
// The vertex V where the tangents of the circle about C at P0 and P1 meet,
// and the middle weight of the rational quadratic arc P0 .. P1 (3-D). The
// outputs stay untouched when the three points leave no plane; *err 1 and
// weight 1 when V falls on C.
void zq_pt_elp_vtx_3d(const double* P0, const double* P1, const double* C, double* V, double* weight, int* err);
// Inserts value in order (after equal values); a NULL *list is created
// first. The new point count, or -1 without memory.
int zq_cpl_bld_ins(double value, zq_cp_list** list);
int zq_cpl_ins(double value, zq_cp_list* list);
