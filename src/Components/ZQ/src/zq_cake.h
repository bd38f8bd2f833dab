// The cake: a slab around a bi-Bezier patch, a parallelogram in a local
// frame thickened along its normal, with a flatness measure.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Every control point X of the patch is origin + s e1 + t e2 + h e3 with
// 0 <= s <= ext1, 0 <= t <= ext2 and |h| <= thick.
struct zq_cake {
    double origin[3];
    double e1[3];  // unit, along u
    double e2[3];  // unit, along v
    double e3[3];  // unit normal of the frame
    double ext1;
    double ext2;
    double thick;  // half thickness
    // In [0, 1]: 0 flat, 1 for a net that folds back or a degenerate cake.
    double bend;
};

zq_cake* zq_bld_cake();
void zq_db_cake(zq_cake** cake);

// 1 when P lies within thick + tol of the cake's parallelogram, else 0.
int zq_q_pt_on_cake(const zq_cake* cake, const double* P, double tol);

// Fills the cake of a one-span 3-D patch; 0, -1 for a patch it cannot
// bound (not 3-D, or its degree beyond the evaluation tables), or the
// answer of the procedure for a procedural patch.
int zq_cake_Bez(zq_surface* patch, zq_cake* cake);
