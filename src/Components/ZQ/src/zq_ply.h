// One span of a curve held in several bases at once, each derived on first
// request: non-homogeneous Bezier (boxes, evaluation), homogeneous Bezier
// (subdivision, caps) and power basis (evaluation with derivatives), with a
// parameter-interval tree whose caps bound the span's pieces; and the test
// whether a point lies on such a span.
#pragma once

#include "Components/ZQ/src/zq_pit.h"
#include "Components/ZQ/src/zq_records.h"

struct zq_ply {
    int dim;
    zq_spline* bez;  // rat 0 or 1, or NULL
    zq_spline* hom;  // rat 0 or -1, or NULL; may be bez itself when polynomial
    zq_spline* pow;  // power-basis coefficients, or NULL
    zq_ss_tr* tree;  // cached root, or NULL
    // 1: a built tree stays cached with this hold count; 0: a cached tree
    // is handed out once and forgotten.
    int keep;
};

// A record without forms or tree, keep 1; the caller stores at least one
// form. NULL when memory runs out.
zq_ply* zq_bld_ply(int dim);
// Returns the forms to the Bezier pool (a shared form once), lets go of the
// cached tree and frees the record; the variable is cleared.
void zq_db_ply(zq_ply** ply);
// The non-homogeneous Bezier and the power form, derived when missing;
// NULL for a NULL record or when no form can be derived.
zq_spline* zq_Bez_ply(zq_ply* ply);
zq_spline* zq_pow_ply(zq_ply* ply);
// The tree, built when missing; NULL with *err non-zero when its caps
// cannot be built.
zq_ss_tr* zq_tree_ply(zq_ply* ply, int* err);

// 1 with *t written when P lies within ZQ_tol_dist of the span, else 0.
// *err is 0, 1 when the tree could not be built, 2 when a split failed; t is
// then not written.
int zq_pt_on_ply(zq_ply* ply, const double* P, double* t, int* err);

// 1 with *t written when P lies within ZQ_tol_dist of the one-span spline
// (plain or homogeneous), else 0. The spline is left as it was.
int zq_pt_on_bs_Bez(zq_spline* bez, const double* P, double* t);
