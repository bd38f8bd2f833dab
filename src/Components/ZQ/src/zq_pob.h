// Generic geometric, parametric, curve and surface calls.
//
// Geometric calls need a descendant of ZQ_GOB, parametric ones of ZQ_POB,
// curve calls of ZQ_POB1 and surface calls of ZQ_POB2; anything else, a
// NULL object or a missing argument gives -1 (NULL for object results).
// Curve sides: 1 the limit from above at a knot, -1 from below. Surface
// quadrants: 1 = (+u, +v), 2 = (-u, +v), 3 = (-u, -v), 4 = (+u, -v).
#pragma once

#include "Components/ZQ/src/zq_records.h"

zq_mmbox* zq_box(zq_ob* obj);
int zq_boxdel(zq_ob* obj);
int zq_box_get(zq_ob* obj, double* min, double* max);
int zq_box_set(zq_ob* obj, double* min, double* max);
int zq_dim(zq_ob* obj);
int zq_mirror(zq_ob* obj, double* point, double* normal);
int zq_scale(zq_ob* obj, double* centre, double factor);
// rows: dim + 1 rows of dim + 1 doubles, the last one projective.
int zq_transform(zq_ob* obj, double** rows);
int zq_translate(zq_ob* obj, double* vector);

int zq_close_point(zq_ob* obj, double* point, double* params);
// Curves: t0, t1. Surfaces: u0, v0, u1, v1.
int zq_domain(zq_ob* obj, double* out);
// The class's parameter count: 1 curves, 2 surfaces.
int zq_domain_dim(zq_ob* obj);
int zq_point_on(zq_ob* obj, double* point, double distance, double* params);

// Point and derivatives 1..n into values[0..n]; n is lowered to the last
// non-NULL output, and nothing to compute gives 0.
int zq_eval1_n(double t, zq_ob* obj, int side, int n, double** values);
int zq_eval1_0(double t, zq_ob* obj, double* point);
int zq_eval1_1(double t, zq_ob* obj, double* point, double* d1);
int zq_evalb1_0(double t, zq_ob* obj, double* point);
int zq_evalb1_1(double t, zq_ob* obj, double* point, double* d1);
int zq_span_count(zq_ob* obj);
int zq_span_vector(zq_ob* obj, double* breaks);
// A new object for the piece of the curve between t0 and t1.
zq_ob* zq_trim1(zq_ob* obj, double t0, double t1);

// Point and partial derivatives up to total order n, by total order:
// point, Su, Sv, Suu, Suv, Svv, ... Arguments go to the class unchanged.
int zq_eval2_n(double u, double v, zq_ob* obj, int quadrant, int n, double** values);
int zq_eval2_0(double u, double v, zq_ob* obj, double* point);
int zq_span2_count(zq_ob* obj, int* nu, int* nv);
int zq_span2_vector(zq_ob* obj, double* ubreaks, double* vbreaks);
// The iso-parameter curve at u = t (direction 1) or v = t (direction 2).
zq_ob* zq_onetwo(zq_ob* obj, double t, int direction);
// Draws a surface as the iso-curves at its interior span breaks.
int zq_display_pob2(zq_ob* obj);
int zq_display_density_get();
