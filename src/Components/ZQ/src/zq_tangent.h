// Unit tangents, curvature vectors and surface normals, also where the raw
// first derivative vanishes (clamped ends with repeated control points,
// poles and collapsed edges), and the tangent-continuity test.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Point, unit tangent and curvature vector of a curve at t from the side
// given (1 above, -1 below); any output may be NULL. The evaluation's
// result, or -1 when the tangent cannot be found (T and K then zero).
int zq_eval1_0tk(double t, zq_ob* obj, int side, double* point, double* tangent, double* curvature);
int zq_eval1_t(double t, zq_ob* obj, double* tangent);
int zq_eval1_k(double t, zq_ob* obj, double* curvature);
int zq_evalb1_t(double t, zq_ob* obj, double* tangent);
int zq_evalb1_k(double t, zq_ob* obj, double* curvature);
// Tangent and curvature vector from the derivatives d1, d2 of dim
// coordinates: 0, 1 when |d1| <= eps (outputs zeroed), -1 for bad input.
int zq_tk_2der(const double* d1, const double* d2, double eps, int dim, double* tangent, double* curvature);

// Point, first partials and unit normal of a 3-D surface at (u, v) from
// the quadrant given (others count as 1); point, su and sv may be NULL.
// At degenerate points the normal comes from the second derivatives.
int zq_eval2_1normal(double u, double v, zq_ob* obj, int quadrant, double* point, double* su, double* sv,
                     double* normal);
int zq_eval2_0normal(double u, double v, zq_ob* obj, int quadrant, double* point, double* normal);
int zq_eval2_normal(double u, double v, zq_ob* obj, int quadrant, double* normal);

// 1 when the curve or 3-D surface is tangent-continuous across all its
// interior span breaks (within half a degree), else 0.
int zq_q_G1(zq_ob* obj);
