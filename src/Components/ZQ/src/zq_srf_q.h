// Surface copies, bi-Bezier patch splits and shape queries.
//
// Edges are numbered 0 the v-min edge, 1 the u-max edge, 2 the v-max edge,
// 3 the u-min edge. A pole flag marks an edge collapsed when it is 3, or 1
// for a minimum edge (0, 3), or 2 for a maximum edge (1, 2).
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Copies src into dst (same degrees and spans) or, with dst NULL, into a
// new surface; the procedure passes on, other sub-structures do not. NULL
// for a NULL src or no memory.
zq_surface* zq_srf_copy(zq_surface* src, zq_surface* dst);
// Splits a bi-Bezier patch at u = t (v = t): out, a patch of the same
// degrees, gets the part before, the patch keeps the part after. A
// BEZIER01 patch takes t relative to its domain.
void zq_Bezs_spl_u(zq_surface* patch, double t, zq_surface* out);
void zq_Bezs_spl_v(zq_surface* patch, double t, zq_surface* out);

// 1 when the surface is one clamped bi-Bezier patch (never a power form).
int zq_q_biBez(const zq_surface* surface);
// 1 when every control point lies within tol of the tangent plane at the
// domain's middle, whose point and unit normal go to P and N; 0 otherwise,
// for procedural surfaces and when the normal fails.
int zq_q_srf_plnr(zq_surface* surface, double tol, double* P, double* N);
// 1 when the first patch's opposite sides have equal squared lengths within
// the distance tolerance.
int zq_q_pln_prll(const zq_surface* surface);
// 1 when the edge is collapsed to a point: the pole flags decide when set,
// else the clamped edge's control points are compared.
int zq_q_srf_sing(zq_surface* surface, int edge);
// 1 when an edge not marked collapsed has consecutive control points within
// eps (or a homogeneous weight near 0).
int zq_q_srf_sing_eps(zq_surface* surface, int edge, double eps);
// zq_q_srf_sing_eps with eps scaled to the surface's box.
int zq_q_srf_sing_e(zq_surface* surface, int edge);
// 1 when (u, v) lies on a collapsed edge, flags[0 .. 3] set per edge; 0
// without writing when both pole flags are 0.
int zq_q_srf_singular_pt(const zq_surface* surface, const double* uv, int* flags);
// The same for a face's surface or a surface; 0 for other objects.
int zq_q_ob_singular_pt(zq_ob* obj, const double* uv, int* flags);
