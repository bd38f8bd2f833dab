// Min-max boxes (zq_mmbox). Every routine takes the dimension.
//
// Binary form:
//   int     dim, or 0 for an absent box
//   double  dim min coordinates, then dim max coordinates (dim > 0 only)
#pragma once

#include "Components/ZQ/src/zq_records.h"

#include <cstdio>

// A new empty box (min 1, max -1); NULL for dim < 1 or no memory.
zq_mmbox* zq_bld_mmbox(int dim);
void zq_db_mmbox(zq_mmbox** box, int dim);
void zq_box_copy(const zq_mmbox* src, zq_mmbox* dst, int dim);
// C = A u B; a NULL one is left out; nothing when C or both are NULL.
void zq_box_box_join(const zq_mmbox* A, const zq_mmbox* B, zq_mmbox* C, int dim);
// C = A grown over P; A NULL: the degenerate box at P; P NULL: a copy of A.
void zq_box_V_join(const zq_mmbox* A, const double* P, zq_mmbox* C, int dim);
// Squared distance from P to the box (0 inside).
double zq_box_Vld2(const zq_mmbox* box, const double* P, int dim);
int zq_box_pt_eps2(const zq_mmbox* box, const double* P, double eps2, int dim);
int zq_tr_box_trn(zq_mmbox* box, const double* V, int dim);
// Grows the box by the given amount each way in every coordinate.
void zq_box_widen(zq_mmbox* box, double by, int dim);
// True when the box passes a limit that is switched on: below low[j] where
// lowf[j] is set, above high[j] where highf[j] is set (either flag array may
// be NULL).
bool zq_box_beyond(const zq_mmbox* box, const int* lowf, const int* highf, const double* low, const double* high,
                   int dim);
// Each corner becomes s corner + (1 - s) C.
int zq_tr_box_scl(zq_mmbox* box, const double* C, double s, int dim);
// 0 fine (or NULL), 1 dim < 0, 2/3 arrays with dim 0, 4/5 a missing array,
// 6 some max below its min (so an empty box checks as 6).
int zq_box_check(const zq_mmbox* box, int dim);
int zq_box_size(const zq_mmbox* box, int dim);
int zq_q_box_valid(const zq_mmbox* box);
int zq_box_print(const zq_mmbox* box, int dim);
int zq_box_write(const zq_mmbox* box, int dim, FILE* file);
// NULL for a short read or a dimension of 0 or less.
zq_mmbox* zq_box_read(FILE* file);
// Reads the binary form for a record of dimension dim: 0 with *box the box
// or NULL when absent; -1 for a short read, a negative dimension or a box
// of another dimension (its arrays would not fit the record).
int zq_box_read_dim(FILE* file, int dim, zq_mmbox** box);
