// Whether a point lies on a surface: analytic shapes confirmed by their
// property records are answered in closed form, anything else by the
// closest point refined by Newton's iteration.
#pragma once

#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_records.h"
#include "Components/ZQ/src/zq_srf_ana.h"

// 1 with (u, v) written when P lies within tol of the surface, else 0; a
// planar quadrilateral answers the code of zq_pnt_on_plq. status: the
// property lookup's, the search's, or the iteration's result.
int zq_pt_on_srf(zq_surface* surface, const double* P, double* u, double* v, double tol, int* status);
// Closed-form tests of confirmed shapes: 1 or 0 (a parameter may be
// written before a failure).
int zq_pnt_on_pln(zq_surface* surface, const double* P, double* u, double* v, double tol, int* status);
int zq_pnt_on_sph(zq_surface* surface, const double* P, double* u, double* v, double tol, int* status);
int zq_pnt_on_cyl(zq_surface* surface, const double* P, double* u, double* v, double tol, int* status);
int zq_pnt_on_cne(zq_surface* surface, const double* P, double* u, double* v, double tol, int* status);
int zq_pnt_on_tor(zq_surface* surface, const double* P, double* u, double* v, double tol, int* status);
// record belongs to the surface, or is computed into it with
// zq_set_pro_srv (its views then freed by the caller, zq_db_srv_views).
int zq_pnt_on_srv(zq_surface* surface, const double* P, double* u, double* v, zq_srv_pro* record, double tol,
                  int* status);
// Planar quadrilateral: 0, 1, or the kind of a collapsed corner P equals
// (2 P00 = P10, 3 P10 = P11, 4 P11 = P01, 5 P01 = P00). A point off the
// quad's plane is solved for at its projection; P itself is left alone.
int zq_pnt_on_plq(zq_surface* surface, const double* P, double* u, double* v, double tol);
// 1 with t written when X lies within tol of one of the count conic spans
// (the conic's point at t is measured against tol).
int zq_pt_on_bs_con(const zq_sp_pro* spans, int count, const double* X, double* t, double tol);
// Position of X near the end `near` of the conic near, mid, far (leg =
// near - mid) with weights wn, wm, wf: 0 (lambda, w, c written), 1 X at
// the near end, 2 X over the middle point, 3 degenerate.
int zq_pt_on_Bez_chd(int dim, const double* X, const double* near, const double* mid, const double* far,
                     const double* leg, double* lambda, double* w, double* c, double wn, double wm, double wf);
