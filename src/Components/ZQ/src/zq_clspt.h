// Robust closest points: a local iteration from the caller's start value,
// with the global searches as the fall-back, kept on the start's side of a
// seam; and the transfer of a 3-D edge parameter to a trim edge's
// parameter-space curve.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Statuses of zq_clspt_crv.
enum {
    ZQ_CLSPT_FOUND = 0,
    ZQ_CLSPT_NO_OBJECT = -1,     // nothing, or a trim edge without a 3-D curve
    ZQ_CLSPT_BS_LOCAL = -2,      // spline: iteration requested, nothing found
    ZQ_CLSPT_CRV_LOCAL = -3,     // curve or trim edge: likewise
    ZQ_CLSPT_OTHER_LOCAL = -4,   // another kind: likewise
    ZQ_CLSPT_BS_GLOBAL = -5,     // spline: no iteration requested, nothing found
    ZQ_CLSPT_OTHER_GLOBAL = -6,  // anything else: likewise
};

// Closest point on a spline, curve or trim edge; *t is the start on entry
// and the answer on exit; maxit 0 searches globally only, else at least 5
// local iterations are allowed.
int zq_clspt_crv(zq_ob* obj, const double* P, int maxit, double* t);

struct zq_clspt_ctx;
typedef int (*zq_clspt_fn)(zq_clspt_ctx* ctx, const double* P, double* uv);
struct zq_clspt_ctx {
    zq_clspt_fn iterate;
    zq_clspt_fn project;
    zq_surface* surface;
};

// Closest point on the context's surface from the start *uv (answer out):
// -1 failure, 0 found, 1 on the collapsed u-min edge, 2 v-max, 3 u-max,
// 4 v-min.
int zq_clspt_srf_guts(zq_clspt_ctx* ctx, const double* P, int maxit, double* uv);
int zq_clspt_srf_iterate(zq_clspt_ctx* ctx, const double* P, double* uv);
int zq_clspt_srf_project(zq_clspt_ctx* ctx, const double* P, double* uv);

// The parameters on the trim edge's and its twin's parameter-space curves
// matching the 3-D edge parameter t (either address may be NULL): 0, or -1.
int zq_pedge_t_at_edge_t(zq_tedge* te, double t, double* pt, double* twin_pt);
// One edge's pass: the parameter on te's parameter-space curve on surface
// matching the 3-D point X of edge parameter t; 0, or -1.
int zq_pedge_t_at_pt(zq_tedge* te, zq_surface* surface, const double* X, double t, double* pt);
