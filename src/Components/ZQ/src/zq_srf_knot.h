// Knot structure of surfaces: multiplicities, clamping, span counts,
// splines sharing a surface's knots in one direction, and knot removal.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Multiplicity of the node's u knot (dir 0) or v knot (other dir); 0 for
// a NULL node or knot.
int zq_mlt_kn_srf(const zq_snode* node, int dir);
// Multiplicity of the end knot at an edge (0 v-min, 1 u-max, 2 v-max,
// 3 u-min); 0 for NULL or another edge.
int zq_srf_mek_mult(const zq_surface* surface, int edge);
// 1 when clamped at both ends in u (v); 0 otherwise or for NULL.
int zq_q_srf_mek_u(const zq_surface* surface);
int zq_q_srf_mek_v(const zq_surface* surface);
// Number of non-empty u (v) spans; 0 for NULL.
int zq_n_spu_in_srf(const zq_surface* surface);
int zq_n_spv_in_srf(const zq_surface* surface);
// A spline of dimension dim (0: the surface's) with the surface's degree,
// spans, rational flag, form and knots (copied, shared alike) in u (v);
// control points unset. NULL for dim < 0 or no memory.
zq_spline* zq_bld_bs_srf_u(const zq_surface* surface, int dim);
zq_spline* zq_bld_bs_srf_v(const zq_surface* surface, int dim);

// Removes one copy of the knot at the current node, in u (dir 0) or v, or
// with check only measures the largest 1-norm error of doing so. err 0, or
// 1 (result 0, nothing changed) for a NULL surface, a selector other than
// -1, or a knot without the neighbours a removal needs.
double zq_srf_rem_kn(zq_surface* surface, int dir, int selector, int check, int* err);
// One line of a removal: P[-1 .. m] control points (non-homogeneous),
// T[-m .. m] knots with T[0] the removed one; writes m - 1 points to
// Q[0 .. m - 2] and with check one more to spare.
void zq_rem_kn(double* const* P, double* const* T, double* const* Q, double* spare, int m, int dim, int rat, int check);
