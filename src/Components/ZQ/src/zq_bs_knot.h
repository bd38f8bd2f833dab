// Knot insertion (refining a spline without changing its shape) and end
// clamping.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Inserts u until its multiplicity reaches mult, periodically for a
// spline with periodic data. The number of nodes inserted (0 for NULL).
int zq_bs_add_knot(double u, int mult, zq_spline* spline, double eps);
// Plain insertion; u within eps of a domain end or of a knot counts as
// that end or knot. The number of nodes inserted.
int zq_bs_add_kn_eps(double u, int mult, zq_spline* spline, double eps);
// Insertion into a spline with periodic data, keeping the data periodic.
int zq_bsp_add_kn_eps(double u, int mult, zq_spline* spline, double eps);
// Clamps the start (side -1), both ends (0) or the end (1). 0 done, 1 bad
// arguments, 2 the start or 3 the end cannot be clamped.
int zq_bs_mek(zq_spline* spline, int side);
