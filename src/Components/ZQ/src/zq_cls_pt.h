// Closest points on curves, splines, power spans, surfaces and bi-Bezier
// patches. The searches visit pieces by the distance from P to their boxes
// and stop once a box lies beyond the best squared distance found so far.
// A best below -1 (callers pass -2) means nothing found yet.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Candidate parameters of a power span: their count into *cand, or -1 for
// the default candidates (the perpendicular feet and both ends).
typedef int (*zq_cls_cand_fn)(zq_spline* span, int value, double** cand);
// Nearest point of a bi-Bezier patch: (u, v) relative to the patch and the
// squared distance; non-zero when it produced a point.
typedef int (*zq_cls_patch_fn)(zq_surface* patch, int value, const double* P, double* uv01, double* d2);

// The kernel's candidate hook: always the defaults.
int zq_min_dist_f(zq_spline* span, int value, double** cand);

// 1 with t (absolute, on the winning spline) when found; the current spline
// or span is left at the winner. status is cleared first.
int zq_cls_pt_crv(zq_curve* curve, const double* P, double* t, int* status);
int zq_cls_pt_bs(zq_spline* spline, const double* P, double* t, int* status);

// Ordered searches; 1 when they lowered *best.
int zq_cls_crv(zq_curve* curve, zq_cls_cand_fn hook, int value, const double* P, double* best, double* t, int* status);
int zq_cls_bs(zq_spline* spline, zq_cls_cand_fn hook, int value, const double* P, double* best, double* t, int* status);
// The spline's current span only.
int zq_cls_sp(zq_spline* spline, zq_cls_cand_fn hook, int value, const double* P, double* best, double* t, int* status);
// One power span (POWER01): relative s; 1 when it lowered *best.
int zq_cls_pow(zq_spline* span, zq_cls_cand_fn hook, int value, const double* P, double* best, double* s);
// One power span with the default candidates and a best of its own; 1 when
// any candidate was evaluated.
int zq_cls_pt_pow(zq_spline* span, const double* P, double* s);

// Ordered search over the span patches; absolute (u, v); 1 when found, the
// current span then left at the winner.
int zq_cls_srf(zq_surface* surface, zq_cls_patch_fn patch_fn, int value, const double* P, double* uv, double* best,
               int* status);
// One bi-Bezier patch: (u, v) in 0..1 and the squared distance; always 1.
int zq_cls_pt_Bezs(zq_surface* patch, int value, const double* P, double* uv01, double* d2);
// Power patch: best of nu u-lines and nv v-lines; 1 when a point was found.
int zq_dm_pows_pt_grd(zq_surface* patch, const double* P, int nu, int nv, double* uv01, double* d2);
// Power patch: alternating iso-curve iteration from uv01 for at most count
// passes; 1 when it converged.
int zq_dm_pows_pt_it(zq_surface* patch, const double* P, double tol, int count, double* uv01, double* d2);

// Global search plus Newton refinement; 1 found, 0 not. status is cleared
// first.
int zq_cls_pt_srf(zq_surface* surface, const double* P, double* uv, int* status);
// Newton refinement from (u, v) within the domain: u, v always written, Q
// the projected point; 1 when the iteration converged.
int zq_cls_pt_srf_uv(zq_surface* surface, const double* P, double* u, double* v, double* Q, double tol);
