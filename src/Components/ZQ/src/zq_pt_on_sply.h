// Whether a point lies on a bi-Bezier patch: a descent through the patch's
// sub-patch tree, pruned by cakes, ending in a Newton run on a flat
// sub-patch.
#pragma once

#include "Components/ZQ/src/zq_records.h"
#include "Components/ZQ/src/zq_srf_basis.h"

// A hint that a patch edge is known to carry the point.
struct zq_sply_hint {
    int set;
    double t;
    void* block;
};

struct zq_sply_pt {
    zq_sply_hint uedge;
    zq_sply_hint vedge;
    int on;  // 1 when P is on the patch
    double uv[2];
    double S[3];
    // |S - P|, negative when S - P points against Su x Sv.
    double d;
};

// 1 when the 3-D point P lies within tol of the patch, else 0; res gets the
// foot and its edge hints cleared. *err is set when the tree could not be
// built or split (answer 0). edges: hints of the patch's four edges (u min,
// u max, v min, v max), or NULL for none. The search itself reads none: no
// caller knows anything of a patch's edges beforehand, so a hint given
// leaves the answer as it is without it.
int zq_pt_on_sply_ge(const double* P, zq_biply* forms, double tol, const zq_sply_hint* edges, zq_sply_pt* res,
                     int* err);
// zq_pt_on_sply_ge without edge hints.
int zq_pt_on_sply(const double* P, zq_biply* forms, double tol, zq_sply_pt* res, int* err);
// The search under node at depth: 1 found (uv, S, d written), 0 not found,
// -1 too deep.
int zq_q_pt_on_sply_rec(zq_biply* forms, zq_sp2_node* node, const double* P, int depth, double* uv, double* S,
                        double* d, int* err, double tol);
// Newton on half the squared distance over the power form from uv (updated):
// 1 settled on the normal line through the foot, 2 the same after the
// iteration limit, 0 a clamped or not fully solved last step, -1 off the
// normal line or no solvable step.
int zq_pt_on_sply_it(zq_biply* forms, const double* P, double* uv, double* S, double* d);
