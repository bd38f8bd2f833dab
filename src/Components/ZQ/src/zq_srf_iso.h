// Iso-parameter curves of surfaces: exact B-spline iso-curves, constant-u
// and constant-v rows of bi-power patches, and the point-slot helpers that
// load a row of a net and evaluate it by de Boor steps.
//
// A point slot array holds one point per 4 doubles (coordinates, then the
// weight when rational).
#pragma once

#include "Components/ZQ/src/zq_records.h"

// The curve at constant u (running in v) and at constant v (running in u),
// into spline when given (it must have the running direction's structure)
// or a new one; NULL for a NULL surface, a parameter outside the domain
// beyond ZQ_tol_knot, or a spline of the wrong shape.
zq_spline* zq_bs_srf_u(double u, zq_surface* surface, zq_spline* spline);
zq_spline* zq_bs_srf_v(double v, zq_surface* surface, zq_spline* spline);
// direction 0: constant u; 1: constant v.
zq_spline* zq_bs_srf_u_v(int direction, double c, zq_surface* surface, zq_spline* spline);
// Rows of a one-span bi-power patch as one-span power curves (type POWER,
// or POWER01 for a POWER01 patch, whose parameter is then relative).
zq_spline* zq_bs_pow_u(double u, zq_surface* patch, zq_spline* spline);
zq_spline* zq_bs_pow_v(double v, zq_surface* patch, zq_spline* spline);
// Loads n + 1 control points from node along unext (along_u) or vnext into
// slots 0 .. n (forward) or n .. 0; homogenise stores coordinates times the
// weight, then the weight at index dim. -1 when a node or point is missing
// or dim does not fit a slot.
int zq_ld_uv_coef(int n, zq_snode* node, int forward, int homogenise, int along_u, double* slots, int dim);
// De Boor steps on slots 0 .. p - s with knots K (K[0] the span's start,
// K[1 - p .. p] read); the result into point (dim doubles, the weight at
// index dim when rational, coordinates divided by it). -1 for p or s out
// of range.
int zq_eval_sp_ary(double t, int s, const double* K, double* slots, int p, int rational, double* point, int dim);
