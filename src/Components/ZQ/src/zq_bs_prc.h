// Procedure records and procedural splines.
//
// A procedural spline is an ordinary zq_spline that carries a procedure
// record as sub-structure 23 (38 on a surface): its geometry comes from the
// record's callbacks, while its knots keep the domain and the spans and its
// control points hold curve points sampled at the knots. Where the record
// has no callback for a task, the routines here fall back to methods that
// need only the evaluate callback: sampled boxes and numeric zero searches.
#pragma once

#include "Components/ZQ/src/zq_records.h"

struct zq_cap;

// A callback slot; each slot is called through its own type below.
typedef void (*zq_prc_fn)();
enum { ZQ_PRC_SLOTS = 7 };

// Spline slots.
enum { ZQ_PRC_BS_EVAL = 0, ZQ_PRC_BS_COPY = 1, ZQ_PRC_BS_BOX = 2, ZQ_PRC_BS_CAP = 3, ZQ_PRC_BS_PRP = 4 };
// Delete, on splines and surfaces alike.
enum { ZQ_PRC_DELETE = 6 };

struct zq_prc {
    void* owner;  // the spline or surface carrying the record
    void* data1;  // the procedure's own: copied, never interpreted here
    void* data2;
    void* data3;
    zq_prc* first;  // the record this one was first made as; itself if no copy
    void* extra;
    zq_prc_fn* callbacks;  // ZQ_PRC_SLOTS entries, owned by the record
};

// Must fill the point and nd derivatives (dim doubles each), skipping NULL
// outputs; 0 on success.
typedef int (*zq_prc_bs_eval_fn)(double t, int nd, zq_spline* spline, double** values);
typedef int (*zq_prc_bs_copy_fn)(zq_spline* src, zq_spline* dst, int flag);
// mode 1 the current span, 0 all spans.
typedef int (*zq_prc_bs_box_fn)(zq_spline* spline, int mode, zq_mmbox* box);
typedef int (*zq_prc_bs_cap_fn)(zq_spline* spline, double t0, double t1, zq_cap* cap);
typedef int (*zq_prc_bs_prp_fn)(const double* P, zq_spline* spline, double t0, double t1, double* out, int max);
// Called only for a record that is not a copy; its result is ignored.
typedef int (*zq_prc_bs_delete_fn)(zq_prc* record);

// Writes n doubles of a sample at t; 0.
typedef int (*zq_bs_sample_fn)(zq_spline* spline, double t, void* arg, double* out);
typedef double (*zq_bs_scalar_fn)(zq_spline* spline, double t, void* arg);

// 1 when the spline carries a procedure record, else 0.
int zq_q_bs_prc(const zq_spline* spline);
// The evaluate callback's result; 2 when the spline has no record.
int zq_eval_bs_prc(double t, int nd, zq_spline* spline, double** values);
// A new record with evaluate and delete in their slots, NULL elsewhere;
// first NULL means the record itself. NULL for no memory.
zq_prc* zq_prc_bs_bld(void* owner, void* data1, void* data2, void* data3, zq_prc* first, void* extra,
                      zq_prc_bs_eval_fn evaluate, zq_prc_bs_delete_fn del);
// Gives dst a copy of src's procedure: 1 when src is not procedural, the
// copy callback's result when it has one, else 0 (-1 for no memory).
int zq_bs_copy_prc(zq_spline* src, zq_spline* dst, int flag);
// Frees *record and its table and clears it; 0.
int zq_bs_db_prc(void** record);

// Box of the current span (mode 1) or all spans (mode 0): 0, or 1 when not
// procedural or the span is empty or outside the domain (box untouched).
int zq_bs_box_prc(zq_spline* spline, int mode, zq_mmbox* box);
// Cap of the piece [t0, t1] clipped to the domain: 0, or 1 when not
// procedural.
int zq_Bez_caps_prc(zq_spline* spline, double t0, double t1, zq_cap* cap);
// Parameters in [t0, t1] where P's perpendicular meets the curve, at most
// max of them; their number.
int zq_prp_prc(const double* P, zq_spline* spline, double t0, double t1, double* out, int max);
// Every control point from node0 on becomes the curve point at its knot; 0.
int zq_bs_prc_lin(zq_spline* spline);

// Sampled box of n-dimensional samples over [t0, t1], f NULL sampling the
// curve point (n = dim). Sampling refines by halving until the box grows by
// at most tol. With limit set, a box minimum j below low[j] where lowf[j]
// (or a maximum above high[j] where highf[j]) stops at once with 1 and the
// box as reached; else 0.
int zq_bs_node_box_f(zq_spline* spline, double t0, double t1, int n, zq_bs_sample_fn f, void* arg, double tol,
                     zq_mmbox* box, int limit, const int* lowf, const int* highf, const double* low,
                     const double* high);
// One pass of that: k = 1 samples both ends and starts the box, k > 1 the
// odd points of the k-division; *growth the largest change of the box.
int zq_bs_box_pwr_2(zq_spline* spline, double t0, double t1, int k, int n, zq_bs_sample_fn f, void* arg, zq_mmbox* box,
                    double* growth, int limit, const int* lowf, const int* highf, const double* low,
                    const double* high);
// Zeros of f on [t0, t1] (f NULL: the first coordinate of C(t)), at most
// one per subinterval, ascending, at most max; their number.
int zq_bs_prc_zero(zq_spline* spline, zq_bs_scalar_fn f, void* arg, double t0, double t1, int max, double* out);

// The search context that zq_prc_bs_1d_f evaluates.
struct zq_prc_search {
    zq_spline* spline;
    zq_bs_scalar_fn f;  // NULL: the first coordinate of C(t)
    void* arg;
};
double zq_prc_bs_1d_f(double t, void* search);

// Sample and scalar functions of the fallbacks.
// (C(t) - P) . C'(t), point the const double* P.
double zq_bs_P_to_tan(zq_spline* spline, double t, void* point);
// 1 - (T(t) . axis)^2, at least 0; arg points to the unit axis.
int zq_bs_eval_sin2(zq_spline* spline, double t, void* arg, double* out);
// Squared distance of C(t) from the segment; arg points to the two end
// points, dim doubles each, one after the other.
int zq_bs_dist2_seg(zq_spline* spline, double t, void* arg, double* out);
