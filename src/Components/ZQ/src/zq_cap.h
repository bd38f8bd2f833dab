// The cap: a capsule around a piece of a curve, an axis segment with a
// radius, and how far the piece bends away from its axis.
#pragma once

#include "Components/ZQ/src/zq_records.h"

struct zq_cap {
    double start[3];  // the piece's dimension, at most 3, is used
    double axis[3];   // unit
    double length;
    double radius;
    // 0 straight; else the largest squared sine between the piece's
    // direction and the axis (3.0 for a piece that turns back).
    double bend;
};

// A new cap, contents not set; NULL when memory runs out.
zq_cap* zq_bld_cap();
void zq_db_cap(zq_cap** cap);
// Copies src into dst (a new cap when dst is NULL) over dim coordinates;
// answers dst, NULL when no cap could be made.
zq_cap* zq_cap_copy(const zq_cap* src, zq_cap* dst, int dim);

// 1 when P lies within radius + tol of the cap's axis segment, else 0.
int zq_q_pt_on_cap(const zq_cap* cap, const double* P, double tol, int dim);

// Caps of n pieces of a one-span spline, piece k over [params[k],
// params[k+1]] (relative in [0, 1] for BEZIER01). *err is 0, or 1 when a
// procedural piece failed, 2 for a weight near zero, 3 for a piece beyond
// the work table (degree above ZQ_CAP_MAX_DEG or more than 4 doubles per
// point); caps made before a failure stay filled.
enum { ZQ_CAP_MAX_DEG = 63 };
void zq_Bez_caps(zq_spline* spline, int n, const double* params, zq_cap* caps, int* err);
