// Pools of one-span Bezier splines, bi-Bezier patches and min-max boxes.
//
// Subdivision and closest-point work use many short-lived one-span pieces;
// a returned piece keeps its nodes and arrays, so a later request of the
// same degree and width (doubles per control point, at most 4) reuses them.
// Pools are used only while zq_lock is set, and touched only between
// zq_lock and zq_unlock; with zq_lock NULL pieces are built and freed
// directly. Each list holds at most 10 pieces (660 boxes).
#pragma once

#include "Components/ZQ/src/zq_records.h"

// A one-span spline of degree m (at least 1) on [0, 1] with node = node0,
// a fresh empty box when it came from the pool; the caller fills the
// control points. NULL on failure.
zq_spline* zq_Bez_get(int m, int rat, int ctype, int dim);
// Gives a one-span spline back; *var is cleared.
void zq_Bez_ret(zq_spline** var);
// A one-span patch of degrees mu, mv on [0, 1]^2; NULL on failure.
zq_surface* zq_get_bi_Bez(int mu, int mv, int ratu, int ratv, int dim);
void zq_ret_bi_Bez(zq_surface** var);
// Gives a box of dimension dim back; *var is cleared.
void zq_ret_box(zq_mmbox** var, int dim);

// Release routines recorded in the workspace log: free every pooled piece
// and mark the pool not started. Each answers 0.
int zq_ws_dal_Bez_store();
int zq_ws_dal_biBez_store();
int zq_ws_dal_box_store();
int zq_bi_Bez_free();
int zq_free_box_store();
