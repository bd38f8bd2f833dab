// Evaluation of one span of a spline: the point and any number of
// derivatives of the current span's polynomial (node .. node->next) at t,
// for polynomial, rational and homogeneous splines, power-basis spans and
// procedural splines.
//
// The entries neither search for the span nor shift periodic parameters:
// outside the span they extrapolate its polynomial. Choosing the span and
// the side at a knot is the spline's eval method's business.
//
// Outputs are dim Cartesian coordinates (rational results divided through
// by the weight), either through an array of nd + 1 pointers (NULL entries
// skipped) or a ZQ_CPOINT chain of at least nd + 1 nodes. nd below 0 counts
// as 0.
//
// Status: 0 success; -1 the span is empty, a rational weight is exactly 0
// at t (the homogeneous values are then output), or the span's nodes are
// missing; -3 a procedural spline's evaluate callback failed; -4 no spline.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// The work area the span kernel computes in. rows: md + 1 pointers to
// dd + 1 doubles each (one homogeneous point or derivative per row);
// pointers: md + 1 output pointers; knots: 2 md doubles, the span's local
// knot K[j] (j = 1 - m .. m) at knots[md - 1 + j].
struct zq_span_work {
    double** rows;
    double** pointers;
    double* knots;
    int md;  // at least max(degree, nd, 6)
    int dd;  // at least max(dim, 4)
};

int zq_eval_span_n(double t, int nd, zq_spline* spline, double** values);
int zq_eval_span_0(double t, zq_spline* spline, double* point);
// Into the coordinates of the chain from first.
int zq_eval_span(double t, int nd, zq_spline* spline, zq_cpoint* first);
// A rational spline's control arrays, weight included, evaluated as a
// polynomial spline of dim + 1 coordinates: on a homogeneous spline, the
// homogeneous point and derivatives with the weight function last. The
// chain's nodes must hold dim + 1 coordinates. rat and dim are changed for
// the call and restored.
int zq_eval_hspan(double t, int nd, zq_spline* spline, zq_cpoint* first);
// A one-span spline whose control points are power-basis coefficients
// (homogeneous when rational) in s = (t - t0)/(t1 - t0), or s = t for
// POWER01. -1 for no spline, no nodes or an empty span.
int zq_eval_pow(double t, int nd, zq_spline* spline, zq_cpoint* first);
// The span kernel; work must be sized for the spline and nd.
int zq_eval_span_n_core(int nd, zq_spline* spline, double** values, zq_span_work* work, double t);

// Generic curve evaluation shorthands.
int zq_eval_crv_0(double t, zq_ob* obj, double* point);
int zq_eval_bs_0(double t, zq_ob* obj, double* point);
int zq_eval_bs_1(double t, zq_ob* obj, double* point, double* d1);
// Point and unit tangent from above.
int zq_eval_bs_0_t(double t, zq_ob* obj, double* point, double* tangent);
