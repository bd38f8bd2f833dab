// Copying a spline and changing its representation without changing its
// shape: copies into a ring or a pooled Bezier, moving one record's content
// into another, moving the clamped ends along the end pieces, making a
// spline rational and raising its degree.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// A copy linked into the ring of next and prev (as zq_bld_bs) with shared
// knots as in src, the control points and the box; no sub-structures.
// src's form is computed first when unknown. NULL for NULL or no memory.
zq_spline* zq_bs_copy(zq_spline* src, zq_spline* next, zq_spline* prev);
// Copies a one-span spline into out, or into a pooled Bezier when out is
// NULL; a procedural source passes its procedure on. The copy, or NULL.
zq_spline* zq_Bez_copy(zq_spline* src, zq_spline* out);
// Moves the whole content of *src into dst, which keeps its ring place;
// dst's former nodes, box and sub-structures are freed, *src is deleted
// and cleared. Answers NULL.
zq_spline* zq_bs_transfer(zq_spline* dst, zq_spline** src);
// Clamps the start at t0 and the end at t1; the result of the end.
int zq_bs_end_trim(double t0, double t1, zq_spline* spline);
// Re-expresses the first span so the spline starts, clamped, at t (below
// the first interior knot). 1 done, 0 refused.
int zq_bs_xtd_left(zq_spline* spline, double t);
// The same at the end, for t above the last interior knot.
int zq_bs_xtd_right(zq_spline* spline, double t);
// A polynomial spline becomes rational with weights 1; its sub-structures
// are cleared. Rational and NULL splines are left alone. 0, or -1 without
// memory (the spline unchanged).
int zq_bs_make_rat(zq_spline* spline);
// A new spline of one degree more tracing the same curve; the input is
// unchanged. NULL for NULL, no memory, or a degree or point width beyond
// the work tables (degree 32, 24 doubles a point).
zq_spline* zq_bs_deg_up(zq_spline* spline);
