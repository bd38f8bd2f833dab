// Evaluation of tensor-product surfaces: the point and partial derivatives
// of the current span's polynomial at (u, v), unit normals with a fallback
// at collapsed edges, planar and power-basis shortcuts, and the maps
// between a surface's domain and the unit square.
//
// Orders: du and dv are the highest orders wanted in u and v, M = max(du,
// dv); the partials S(i, j) with j <= dv, i <= min(du, M - j) are produced.
// A derivative table is an array of pointers to dim doubles packed with j
// outer and i inner (S, Su, Sv for orders 1, 1; S, Su, Suu, Sv, Suv, Svv for
// 2, 2); NULL entries are skipped. A point grid is a grid of zq_snode whose
// node j steps along vnext and i along unext from the first receives
// S(i, j) in its Pw.
//
// The kernel's point slots hold 4 doubles: surfaces of more than 4
// coordinates (dim, plus the weight when rational), negative orders and
// orders beyond ZQ_SRF_MAX_ORDER are refused with -1.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Highest order in either direction the evaluators serve (the generic
// table's full triangle of this order has 561 entries).
enum { ZQ_SRF_MAX_ORDER = 32 };

// The work area of the patch kernel, sized for N = max(mu, mv, du, dv):
// 2(N + 1) u and v knots each, N + 1 rows of N + 1 slots of 4 doubles and
// (N + 1)(N + 2)/2 output pointers.
struct zq_patch_work {
    double* uknots;
    double* vknots;
    double** rows;
    double** table;
    int n;
};

// Periodic shift, span search and evaluation into a point grid: 1 when
// (u, v) lies in the domain, 0 outside or for a NULL surface, -1 for
// orders or coordinates the kernel does not serve.
int zq_eval_srf(double u, double v, int du, int dv, zq_surface* surface, zq_snode* grid);
// Evaluation on the current span: 0, or -1 (no surface, no span, orders or
// coordinates not served, a procedure's failure).
int zq_eval_spsp(double u, double v, int du, int dv, zq_surface* surface, zq_snode* grid);
int zq_eval_bisp(double u, double v, int du, int dv, zq_surface* surface, double** table);
// The patch kernel; work must be sized for the surface and orders.
int zq_eval_bisp_core(double u, double v, int du, int dv, zq_surface* surface, double** table, zq_patch_work* work);
// Point only, with the bilinear shortcut for planar patches; inside flag,
// -1 as zq_eval_srf.
int zq_eval_srf_0(double u, double v, zq_surface* surface, double* point);
// Point and first partials; inside flag, -1 as zq_eval_srf.
int zq_eval_srf_1(double u, double v, zq_surface* surface, double* point, double* Su, double* Sv);
// Point (NULL allowed) and unit normal of a 3-D surface: the status of
// zq_normal_srf, -1 for a NULL surface, another dim or a NULL normal.
int zq_eval_srf_0_n(double u, double v, zq_surface* surface, double* point, double* normal);
int zq_eval_srf_norm_mid(zq_surface* surface, double* point, double* normal);
// Unit normal from first partials: 0 good, 1 doubtful (a vector negligible
// or the two parallel), -1 zero. At a collapsed edge the limit direction
// from Suv (given, or computed on the current span when NULL) is used.
int zq_normal_srf(double u, double v, zq_surface* surface, const double* Su, const double* Sv, const double* Suv,
                  double* normal);
// 1 for a plain planar patch (PLANE or PLNQUAD, bilinear, one span, not
// rational, not procedural).
int zq_q_pln(zq_surface* surface);
// Bilinear evaluation; 1 when (u, v) lies in the patch within ZQ_tol_knot.
int zq_eval_pln(double u, double v, zq_surface* surface, double* point);
// One-span patch whose control points are power coefficients; 0 or -1.
int zq_eval_bipow(double u, double v, int du, int dv, zq_surface* surface, zq_snode* grid);
void zq_uv01_to_uv(const double* uv01, zq_surface* surface, double* uv);
// 1 when a direction has zero extent (its relative value is then 0.5).
int zq_uv_to_uv01(double* uv01, zq_surface* surface, const double* uv);
