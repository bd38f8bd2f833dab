// ZQ_CP_LIST, a chain of control points of one dimension, and
// ZQ_CPL_LIST, a chain of such lists (a grid of points row by row).
//
// ZQ_CP_LIST binary body:
//   int     n (not negative)
//   int     dim (at least 1)
//   double  n times dim coordinates, in chain order
//   box     binary box form of dimension dim
//
// ZQ_CPL_LIST binary body:
//   for each member: int 1, then the member as a complete object stream
//   int     0
//   box     binary box form of dimension 3
#pragma once

#include "Components/ZQ/src/zq_records.h"

// A point linked in front of next and behind prev (either may be NULL),
// every coordinate 999.0 (no coordinate array for dim 0).
zq_cpoint* zq_bld_cpt(zq_cpoint* next, zq_cpoint* prev, int dim);
// A list linked in front of next and behind prev holding n points of dim
// coordinates, each 999.0; n below 1 gives an empty list. NULL on failure.
zq_cp_list* zq_bld_cpl(zq_cp_list* next, zq_cp_list* prev, int n, int dim);
int zq_db_cpl(zq_cp_list** list);
// Frees the whole chain that holds *point (a ring is opened first).
void zq_db_cpts(zq_cpoint** point, int dim);
// Appends a list at the end of the chain of lists; 0, or -1.
int zq_cpll_app(zq_cpl_list* lists, zq_cp_list* list);
