// ZQ_TEDGE: one side of one edge of a trimmed face, a 3-D edge curve paired
// with its curve in the surface's parameter space (the pedge), one link of
// its boundary's ring. Twins share one 3-D edge, owned by exactly one of
// them; a trim edge with neither edge nor twin runs along a collapsed side.
//
// Binary body:
//   int     1 when an own 3-D edge follows, else 0
//   object  the 3-D edge
//   int     1 when a pedge follows, else 0
//   object  the pedge
//   int     revedge, gcon (-2 .. 2), mono (0 or 1)
//   double  e_tol, pe_tol (not negative)
// Links, owner and twin are not stored; a read trim edge is a ring of its own.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// The 3-D edge curve of a trim edge, its own or its twin's; NULL for none.
zq_ob* zq_edge_of_te(zq_tedge* te);
// The face whose boundary holds the trim edge; NULL when te or its owner is.
zq_face* zq_face_of_te(zq_tedge* te);
// The surface of that face; NULL when any link is missing.
zq_surface* zq_srf_of_te(zq_tedge* te);
// The collapsed surface side a singular trim edge runs along (1 v-min,
// 2 u-max, 3 v-max, 4 u-min), 0 when it is not singular. With match set, the
// pedge's running coordinate must equal its parameter. The pole goes to pole
// when given.
int zq_q_te_sing(zq_tedge* te, int match, double* pole);
// Samples the pedge's image against the 3-D edge: 0 within tolerance, 1 off
// tolerance, 2 directions disagree; negative when something cannot be
// evaluated.
int zq_check_te_tol_and_dir(zq_tedge* te);
// A new trim edge linked between prev and next (either may be NULL: it is
// then taken from the other; both NULL gives a ring of its own). A given
// twin is paired back.
zq_tedge* zq_bld_te(zq_tedge* next, zq_tedge* prev, zq_boundary* boundary, zq_ob* edge, double e_tol, int revedge,
                    int gcon, int mono, zq_ob* pedge, double pe_tol, zq_tedge* twin);
// Splits te at the 3-D edge parameter t; the new trim edge covers the part
// of the edge before t. On failure te is left as it was and NULL returned;
// *err set when an error was reported.
zq_tedge* zq_te_div_cof(double t, zq_tedge* te, int* err);
