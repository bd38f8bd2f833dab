// Questions about splines and curves: Bezier or not, form (open, closed,
// periodic), special conic type, end points, sameness, and a few small
// point-set questions. Form and type are cached in the spline record.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Special types of splines (ctype) below the power and Bezier forms.
enum {
    ZQ_LINE = 1,
    ZQ_PARABOLA = 2,
    ZQ_CIRCLE = 3,
    ZQ_ELLIPSE = 4,
    ZQ_HYPERBOLA = 5,
    ZQ_C2_CUBIC = 10,
};

// 1 when the spline is a single Bezier span, else 0.
int zq_q_Bez(const zq_spline* spline);
// Form of a one-parameter object: 0 open, 1 closed, 2 closed with periodic
// control data.
int zq_q_bsp(zq_ob* obj, double knot_tol, double dist_tol);
// Computes, stores and answers the spline's form.
int zq_set_form_bs(zq_spline* spline);
// The stored form, computed first when unknown (-2).
int zq_get_form_bs(zq_spline* spline);
void zq_set_form_bs_invalid(zq_spline* spline);
// Computes, stores in ctype and answers the special type.
int zq_set_type_bs(zq_spline* spline);

// Start (side 0) or end (side 1) point, dim doubles, into out; 0.
int zq_set_pt_soe_bs(zq_spline* spline, int side, double* out);
int zq_set_pt_soe_crv(zq_curve* curve, int side, double* out);
int zq_q_crv_soe(zq_curve* curve, int side, double* out);

// 1 the same curve in the same direction, -1 reversed, 0 different; also
// stored through answer when it is not NULL.
int zq_q_bs_same(const zq_spline* a, const zq_spline* b, double tol, int* answer);
// 1 when the four 3-D points are coplanar.
int zq_q_copln_4pt(const double* P, const double* Q, const double* R, const double* S);
// Unit normal of the plane through P, Q, R into N (3 doubles); 1 when the
// points are degenerate (N is then a unit vector perpendicular to them),
// else 0.
int zq_nrm_3pt(const double* P, const double* Q, const double* R, int dim, double* N);
// Links the three control-point nodes into the chain a, b, c holding Pa,
// Pb, Pc; answers a.
zq_cpoint* zq_set_cp2(zq_cpoint* a, zq_cpoint* b, zq_cpoint* c, double* Pa, double* Pb, double* Pc);
// Parameters in range[0] .. range[1] where the line from P meets the power
// span perpendicularly, into out (room for 3m - 1 roots, or 99 for a
// procedural span); their number.
int zq_prp_pow(const double* P, zq_spline* span, const double* range, double* out);
