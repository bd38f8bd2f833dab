// Crossings of iso-parameter rays with a face's trim boundaries. A u-ray is
// the line u = x across the parameter domain, a v-ray the line v = y. The
// crossing parameters, sorted and taken in pairs, bound the stretches of the
// ray inside the face; values where the ray only touches the boundary go to
// a separate touch list. Lists are dimension-1 control-point lists created
// on first insertion; a NULL list address drops those values. Each spline of
// a pedge is taken to be monotone in the ray's coordinate, so it is crossed
// at most once.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Adds the v values where the u-ray x crosses or touches the boundaries of
// the ring at bnd. Answers 1 as soon as a value lands within eps of target,
// else 0; *err is 1 when a spline crossing failed (the scan goes on).
int zq_x_bnd_rayu_eps(double x, zq_boundary* bnd, zq_cp_list** cross, zq_cp_list** touch, double eps, double target,
                      int* err);
int zq_x_bnd_rayu(double x, zq_boundary* bnd, zq_cp_list** cross, zq_cp_list** touch, int* err);
// The v-ray counterparts: u values where the v-ray y meets the boundaries.
int zq_x_bnd_rayv_eps(double y, zq_boundary* bnd, zq_cp_list** cross, zq_cp_list** touch, double eps, double target,
                      int* err);
int zq_x_bnd_rayv(double y, zq_boundary* bnd, zq_cp_list** cross, zq_cp_list** touch, int* err);

// The crossing of one spline with the u-ray strictly inside its u range:
// 1 with its parameter *t and value *v, 0 without one or on failure (*err
// 1 no span before, 2 no single root, 3 the span search oscillates).
int zq_x_bs_rayu_v(double x, zq_spline* bs, double* t, double* v, int* err);
int zq_x_bs_rayv_u(double y, zq_spline* bs, double* t, double* u, int* err);
// The spline of te ends on the ray: records how the loop goes on there.
// Same answer as the boundary routines.
int zq_x_bs_rayu_e(double x, zq_spline* bs, zq_tedge* te, zq_cp_list** cross, zq_cp_list** touch, double eps,
                   double target);
int zq_x_bs_rayv_e(double y, zq_spline* bs, zq_tedge* te, zq_cp_list** cross, zq_cp_list** touch, double eps,
                   double target);

// How the direction turns at a vertex where curve 1 arrives at t1 and curve
// 2 leaves at t2, seen along the normal nrm ((0, 0, 1) when NULL): 0 same
// tangent, 1 left, -1 right, 4 neither though not parallel, 2 an
// undecided cusp, 99 on failure (*err 1 .. 4). The unit tangents go to T1
// and T2 when given.
int zq_turn_at_V(const double* nrm, int flip1, double t1, zq_ob* crv1, int flip2, double t2, zq_ob* crv2, double* T1,
                 double* T2, int* err);
