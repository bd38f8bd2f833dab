// Routines of kernel parts not built yet, called from the parts that are.
// Each stub reports failure the kernel's way (-1, NULL, or "no") and is
// replaced by the real routine when its part arrives.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Sub-structure data freed by their owning parts; -1 while they cannot be.
int zq_db_lbs(void** record);      // id 21
int zq_db_srv_pro(void** record);  // id 37
int zq_srf_db_prc(void** record);  // id 38

// Closest point on a spline: 1 with t written when found, status cleared
// first; until the searches arrive nothing is found.
int zq_cls_pt_bs(zq_spline* spline, const double* P, double* t, int* status);
// 1 with t written when P lies on the one-span spline within the distance
// tolerance, judged on its polynomial span forms; until they arrive 0.
int zq_pt_on_bs_Bez(zq_spline* bez, const double* P, double* t);

// Surfaces and trim edges.
zq_surface* zq_bld_srf_Bez(int dim, int stype, int mu, int mv, int ratu, int ratv, int formu, int formv);
int zq_db_srf(zq_surface** surface);
// 1 when (u, v) lies on a collapsed edge of a surface or face, writing one
// flag per edge; 0 otherwise.
int zq_q_ob_singular_pt(zq_ob* obj, const double* uv, int* flags);
// The 3-D edge curve of a trim edge, its own or its twin's; NULL for none.
zq_ob* zq_edge_of_te(zq_tedge* te);
