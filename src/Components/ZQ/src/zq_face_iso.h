// Iso-parameter curves of a trimmed face: the surface's iso-curve cut to
// the stretches inside the face's boundaries, one spline per stretch.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// The curve at u = t across the boundaries of the ring at bnd, its splines
// in ascending v order; NULL when t is outside the surface's u range, fewer
// than two crossings exist or every stretch is shorter than the knot
// tolerance, and also when the crossings could not be found (*err set).
zq_curve* zq_crv_uface(double t, zq_surface* srf, zq_boundary* bnd, int* err);
// The same along v = t, with u values.
zq_curve* zq_crv_vface(double t, zq_surface* srf, zq_boundary* bnd, int* err);
