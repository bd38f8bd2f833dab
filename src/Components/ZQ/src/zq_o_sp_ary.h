// ZQ_SP_ARRAY: nu x nv points of dim coordinates on a grid of nodes linked
// both ways in both directions, like a surface's control points but without
// knots.
//
// Binary body:
//   int     dim, nu, nv (each at least 1)
//   double  the points row by row from the bottom row up, each row left to
//           right, dim coordinates each
//   box     binary box form of dimension dim
#pragma once

#include "Components/ZQ/src/zq_records.h"

struct zq_spt {
    zq_spt* unext;  // along the row
    zq_spt* uprev;
    zq_spt* vnext;  // along the column
    zq_spt* vprev;
    double* P;  // dim coordinates
};

struct zq_sp_ary {
    int id;  // ZQ_SP_ARRAY_ID
    int dim;
    int nu;       // points per row
    int nv;       // rows
    zq_spt* sp1;  // bottom-left
    zq_spt* spn;  // top-right
    zq_mmbox* box;
};

// nv rows of nu nodes, coordinates 0, linked both ways; the bottom-left
// node, NULL when nu or nv is below 1 or memory runs out.
zq_spt* zq_bld_spt_n(int nu, int nv, int dim);
// An array of nu x nv zero points; NULL on failure.
zq_sp_ary* zq_bld_sp_ary(int nu, int nv, int dim);
// Frees every node reachable from *first; the variable is cleared.
void zq_db_spt_blk(zq_spt** first, int dim);
