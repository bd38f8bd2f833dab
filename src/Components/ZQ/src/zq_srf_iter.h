// Local iterations carrying a surface parameter pair towards the foot of a
// point, and the error measure of such a foot.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Gauss-Newton projection through the tangent plane, starting at rec->uv.
// A tol of 0 or below iterates while the distance keeps halving. The step
// count (1 .. 17) when settled, 0 when it failed; Q receives the last
// projection of P onto the tangent plane, rec the last evaluation.
int zq_d_pt_srf_it(const double* P, zq_srfdat* rec, double* Q, double tol);
// uv += duv, periodic directions wrapped by whole periods, then clamped into
// box ({min uv, max uv}) or the knot range widened by ZQ_tol_knot.
void zq_set_duv(double* uv, const double* duv, double** box, const zq_surface* surface);
// Newton iteration on the squared distance from P, from uv0 within
// [uvmin, uvmax] (either NULL: the knot range). 0 when the foot is
// perpendicular or P is on the surface, 1 when not, -1 when 10 steps did not
// settle. uv is written every step; S (may be NULL) gets the surface point,
// N the unit normal and *err the distance from P to the normal line.
int zq_pt_nrm_srf_it3(zq_surface* surface, const double* P, const double* uv0, const double* uvmin, const double* uvmax,
                      double* uv, double* S, double* N, double* err);
// Distance from P to the normal line at (u, v); at a point without a
// regular normal the distance to the surface point. S and N may be NULL.
double zq_pt_to_srf_error(const double* P, zq_surface* surface, const double* uv, double* S, double* N);
