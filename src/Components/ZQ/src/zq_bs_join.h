// Joining and splitting curves and splines: changes how a curve is cut into
// splines without changing its shape.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Sets the curve's bs to the spline whose [start, end] holds t: 1 when
// found, 0 otherwise (bs then on the first or last spline).
int zq_find_bs(double t, zq_curve* curve);
// A copy of src into dst (its former splines are not freed) or, with dst
// NULL, into a new curve. NULL for a NULL source.
zq_curve* zq_crv_copy(const zq_curve* src, zq_curve* dst);
// Appends a spline, or the chain it heads, to the end of the curve; each
// appended spline starts where its predecessor ends. Answers bs0.
zq_spline* zq_crv_app_bs(zq_curve* curve, zq_spline* spline);
// Shifts the splines' knots so that the first starts at t and each follows
// its predecessor.
void zq_crv_re_par(double t, zq_curve* curve);
// Joins *b onto the end of a: -2 when they cannot meet (missing, other
// dimension, ends apart, closed), -1 for another degree or rat; otherwise
// b is merged and deleted, answering a's form (0 open, 1 or 2 closed).
int zq_bs_tmerge(zq_spline* a, zq_spline** b);
// The merge itself; equal degree, dimension and rat are the caller's
// guarantee. *b is deleted.
void zq_bs_merge_no_form(zq_spline* a, zq_spline** b);
// Joins every pair of consecutive splines that zq_bs_tmerge accepts, then
// reparametrises the curve from t.
void zq_crv_bs_merge(double t, zq_curve* curve);
// One new spline equal to the whole curve (the first of the remaining
// pieces when a junction is refused); NULL without splines.
zq_spline* zq_bs_crv(const zq_curve* curve);
// Cuts the spline at t: the part before t comes back as a new spline linked
// in front, the spline keeps the part after. The spline itself when t is at
// or past its end, NULL when t is at or before its start.
zq_spline* zq_bs_div(zq_spline* spline, double t);
// Cuts the curve at t: a new curve holding the part before t; the curve
// keeps the rest. The curve itself when all of it lies before t, NULL when
// nothing does or t is outside the domain.
zq_curve* zq_crv_div(zq_curve* curve, double t);
