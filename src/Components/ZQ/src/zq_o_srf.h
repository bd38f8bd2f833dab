// ZQ_SURFACE: the class of the surface record (zq_surface); its object
// methods, and its geometric and two-parameter methods.
//
// Binary body: dim formu formv stype mu mv nu nv ratu ratv poleu polev
// (ints); the u knots as (multiplicity int, value double) pairs along the
// bottom row, the v knots likewise up the left column; the control points
// row by row from the bottom, each dim doubles (+ weight when rational);
// the box as zq_box_write writes it.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Draws the surface's iso-curves and its four boundary curves; -1 when the
// domain or a boundary fails, else the iso-curves' result.
int zq_display_srf(zq_surface* surface);

// The geometric and two-parameter methods of the class, in slot order.
// Transforming methods answer -1 for a surface without a full grid and
// clear its sub-structures; mirror and transform discard the box, scale
// and translate carry it along.
zq_mmbox* zq__srf_box(zq_ob* obj);
int zq__srf_boxdel(zq_ob* obj);
int zq__srf_boxget(zq_ob* obj, double* min, double* max);
int zq__srf_boxset(zq_ob* obj, double* min, double* max);
int zq__srf_dim(zq_ob* obj);
int zq__srf_mirror(zq_ob* obj, double* point, double* normal);
int zq__srf_scale(zq_ob* obj, double* centre, double factor);
int zq__srf_transform(zq_ob* obj, double** rows);
int zq__srf_translate(zq_ob* obj, double* vector);
int zq__srf_closept(zq_ob* obj, double* point, double* uv);
int zq__srf_domain(zq_ob* obj, double* d);
int zq__srf_pointon(zq_ob* obj, double* point, double tol, double* uv);
// Per direction 1 inside, 2 inside near an end, 3 outside near an end,
// 4 farther outside; the answer is the larger of the two.
int zq__srf_active(zq_ob* obj, double u, double v);
// Point and partial derivatives by total order (S; Su, Sv; Suu, Suv, Svv;
// ...); 1 on a span line of a degree-1 direction, 0 otherwise, -1 for a
// surface without its corner knots.
int zq__srf_eval(double u, double v, zq_ob* obj, int quadrant, int n, double** out);
int zq__srf_nspans(zq_ob* obj, int* nu, int* nv);
int zq__srf_vspans(zq_ob* obj, double* ubreaks, double* vbreaks);
zq_ob* zq__srf_onetwo(zq_ob* obj, double t, int direction);
