// Routines of the spline class beside its methods.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// While kinks are allowed the spline check does not demand tangent
// continuity.
void zq__allow_kinks();
void zq__dont_allow_kinks();

// Receives points of four doubles (x, y, z, w homogeneous); 0 on success.
typedef int (*zq_display_fn)(int count, double* points);
extern zq_display_fn zq_display_callback;

// Hands points to the display callback: its answer, -1 without one.
int zq_display_bez(int count, double* points);
// Shows every non-empty span as a Bezier through the display callback.
int zq_display_bs(zq_spline* spline);
// The box of one rational Bezier span from degree + 1 homogeneous points
// (dim + 1 doubles each): 0, -1 when it cannot be bounded, -2 when
// subdivision nests too deeply.
int zq_get_box_bezier(int dim, int degree, const double* P, double* min, double* max);
