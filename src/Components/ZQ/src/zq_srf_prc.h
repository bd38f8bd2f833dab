// Procedural surfaces.
//
// A procedural surface is an ordinary zq_surface that carries a procedure
// record (zq_prc) as sub-structure 38: its geometry comes from the record's
// evaluate callback, while its knots and node grid keep the domain and the
// spans and its control points hold surface points. Where the record has no
// callback for a task, the routines here fall back to methods built on
// evaluation alone: sampled boxes and cakes, pole detection by sampling the
// edges, and iso-parameter curves that are procedural splines evaluating the
// surface.
#pragma once

#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_records.h"

struct zq_cake;

// Surface slots; the delete slot is ZQ_PRC_DELETE as on splines.
enum { ZQ_PRC_SRF_ISO = 0, ZQ_PRC_SRF_EVAL = 1, ZQ_PRC_SRF_COPY = 2, ZQ_PRC_SRF_BOX = 4, ZQ_PRC_SRF_CAKE = 5 };

// direction 0: the curve runs in v at constant u; 1: in u at constant v.
typedef zq_spline* (*zq_prc_srf_iso_fn)(zq_surface* surface, zq_spline* spline, int direction, double param);
// Fills the derivative table (v order outer, u order inner, NULL entries
// skipped) up to orders du, dv; 0 on success.
typedef int (*zq_prc_srf_eval_fn)(double u, double v, int du, int dv, zq_surface* surface, double** table);
typedef int (*zq_prc_srf_copy_fn)(zq_surface* src, zq_surface* dst, int flag);
// mode 1 the current span, 0 all spans.
typedef int (*zq_prc_srf_box_fn)(zq_surface* surface, int mode, zq_mmbox* box);
// 0 on success, 2 on failure.
typedef int (*zq_prc_srf_cake_fn)(zq_surface* surface, zq_cake* cake);
// Receives the address of the variable holding the record; called only for
// a record that is not a copy.
typedef int (*zq_prc_srf_delete_fn)(void** record);

// Writes n doubles of a sample at (u, v); the sample functions below say
// what they answer.
typedef int (*zq_srf_sample_fn)(zq_surface* surface, double u, double v, void* arg, double* out);

// Parameter record of a procedural iso-parameter curve, in the spline
// record's extra word. The curve refers to the surface without owning it.
struct zq_srf_iso_par {
    int direction;
    double param;
    zq_surface* surface;
};

// 1 when the surface carries a procedure record, else 0.
int zq_q_srf_prc(const zq_surface* surface);
// The evaluate callback's result; 0 when there is no record.
int zq_eval_srf_prc(double u, double v, int du, int dv, zq_surface* surface, double** table);

// The iso-parameter curve at param as a procedural spline evaluating the
// surface: into spline when given (its sub-structures dropped), else a new
// one; NULL on failure.
zq_spline* zq_srf_prc_bs(zq_surface* surface, zq_spline* spline, int direction, double param);
// Evaluate callback of such curves: 0, or 2 without a record or parameter
// record.
int zq_srf_prc_bs_ev(double t, int nd, zq_spline* spline, double** values);
// Delete callback of such curves: frees the parameter record; 0.
int zq_srf_prc_bs_db(zq_prc* record);

// Box of the current span (mode 1) or all spans (mode 0): the box
// callback's result when set, else zq_srf_box_gen's; 1 when not procedural.
int zq_srf_box_prc(zq_surface* surface, int mode, zq_mmbox* box);
// Sampled box of the current span or all spans; 0, -1 when it cannot.
int zq_srf_box_gen(zq_surface* surface, int mode, zq_mmbox* box);
// Sampled box of n-dimensional samples over [ua, ub] x [va, vb], f NULL
// sampling the surface point (n = dim), refined until it grows by at most
// tol. With limit set, a box minimum j below low[j] where lowf[j] (or a
// maximum above high[j] where highf[j]) stops at once with 1; else 0.
int zq_srf_sub_boxf(zq_surface* surface, double ua, double va, double ub, double vb, int n, zq_srf_sample_fn f,
                    void* arg, double tol, zq_mmbox* box, int limit, const int* lowf, const int* highf,
                    const double* low, const double* high);
// Samples one line of the rectangle with k segments: edges 0 .. 3 (v = va,
// u = ub, v = vb, u = ua), 4 the middle line in u, 5 the middle line in v;
// ends 0 the start only, 1 the end only, 2 both, 3 neither. The box must
// hold a sample already. 0, or 1 when a limit was crossed.
int zq_srf_box_ini_e(zq_surface* surface, int edge, double ua, double va, double ub, double vb, int k, int ends, int n,
                     zq_srf_sample_fn f, void* arg, zq_mmbox* box, int limit, const int* lowf, const int* highf,
                     const double* low, const double* high);
// Samples the grid points of a k x k division that have an odd index (all
// when k is 2); *growth the largest change of the box. 0, or 1 when a limit
// was crossed.
int zq_srf_box_pwr_2(zq_surface* surface, double ua, double va, double ub, double vb, int k, int n, zq_srf_sample_fn f,
                     void* arg, zq_mmbox* box, double* growth, int limit, const int* lowf, const int* highf,
                     const double* low, const double* high);

// Gives dst a copy of src's procedure, clearing dst's sub-structures: 1 when
// src is not procedural, the copy callback's result when set, else 0 (-1
// for no memory).
int zq_srf_copy_prc(zq_surface* src, zq_surface* dst, int flag);
// Frees *record and its table and clears it; 0.
int zq_srf_db_prc(void** record);
// Cake of a procedural patch: 0, 2 when the patch is degenerate at its
// middle (the cake then partly written), 1 when not procedural.
int zq_cake_prc_Bez(zq_surface* surface, zq_cake* cake);
// Splits a procedural bi-Bezier patch at a u (direction 0) or v (1) value:
// out the part before, surface the part after, both procedural with their
// control points resampled. 1 when not procedural, else 0 (-1 for no
// memory).
int zq_Bezs_prc_spl(zq_surface* surface, int direction, double param, zq_surface* out);
// Sets poleu and polev by sampling the edges; 0.
int zq_set_pole_prc(zq_surface* surface);

// Sample functions.
// The point in the oblique frame of arg (zq_srf_frame); 1.
int zq_eval_srf_cake(zq_surface* surface, double u, double v, void* arg, double* out);
// (N.a, max(0, 1 - (N.a)^2)) with N the unit normal and arg pointing to the
// unit vector a; (0, 1) without a good normal; 1.
int zq_eval_srf_ang(zq_surface* surface, double u, double v, void* arg, double* out);
// |S(u, v) - R| with arg pointing to R, 1 inside the domain; 0 outside.
int zq_eval_srf_dist(zq_surface* surface, double u, double v, void* arg, double* out);

// The oblique frame of zq_eval_srf_cake: a vector d has the coordinates
// (d.b, d.a, d.e3) along e1, e2, e3.
struct zq_srf_frame {
    double P[3];
    double b[3];
    double a[3];
    double e3[3];
};
