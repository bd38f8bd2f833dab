// ZQ_CURVE: a ring of splines joined end to start into one parametric curve.
//
// Binary body:
//   int     dim (at least 1)
//   int     form (-2 .. 2)
//   int     nbs (at least 1)
//   object  nbs ZQ_SPLINE objects in ring order from bs0
//   box     min-max box of dimension dim
#pragma once

#include "Components/ZQ/src/zq_records.h"

// A new empty curve: no splines, form -2 (unknown), no box.
zq_curve* zq_bld_crv(int dim);
// Deletes the curve with its splines and clears the pointer.
int zq_db_crv(zq_curve** curve);
// Counts the ring from bs0, stores the count in nbs and returns it.
int zq_set_nbs(zq_curve* curve);
// -1 not continuous, 0 open, 1 closed, 2 periodic; computed and stored when
// unknown (-2). A stored 2 is left alone.
int zq_set_form_crv(zq_curve* curve);
int zq_get_form_crv(zq_curve* curve);
void zq_set_form_crv_invalid(zq_curve* curve);
