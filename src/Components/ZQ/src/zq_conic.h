// Straight lines and circular arcs as splines, and the conic that a
// quadratic span describes.
#pragma once

#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_records.h"

// What one span of a spline is, valid while spline and span_node match the
// spline and its node.
struct zq_sp_pro {
    int kind;  // ZQ_LINE .. ZQ_HYPERBOLA, or 0 degenerate or not a conic
    int dim;
    zq_spline* spline;
    zq_cnd* span_node;
    double N[3];  // unit normal of the conic's plane
    double P0[4];
    double P1[4];
    double P2[4];
    double a[3];  // P0 - P1
    double b[3];  // P2 - P1
    double w0, w1, w2;
    double aa, ab, bb;
    double amb2;  // |a - b|^2
    double apb2;  // |a + b|^2
    double G;     // w0 w2 / (4 w1^2)
    double G4m1;  // 4G - 1
    double axb2;  // |a x b|^2
    double Gamb2_ab;
    double G4m1_axb2;
    double t0, t1;
    double det;  // (a.b)^2 - a.a b.b
};

// The segment P..Q (dim coordinates) as a one-span degree-1 spline on
// [0, |PQ|]; NULL when the points are within ZQ_tol_dist.
zq_spline* zq_bs_line_2pt(const double* P, const double* Q, int dim);
// The arc from P1 through P2 to P3 (dim 2 or 3). err: 1 another dimension,
// 2 no circle, else as zq_bs_carc_radius.
zq_spline* zq_bs_carc_3pt(const double* P1, const double* P2, const double* P3, int dim, int* err);
// Circle through three points (dim 2 or 3): centre C, radius *r and unit
// normal N, 3 doubles each.
// 0; 3 collinear; 1 or 2 a chord's bisector has no direction (C = P1);
// 4 the bisectors miss each other (C and r still written).
int zq_cir_CrN_3pt(const double* P1, const double* P2, const double* P3, int dim, double* C, double* r, double* N);
// The arc of the circle (C, r, N) from S to E on the side that N x (E - S)
// points to, as a rational quadratic spline of one to four pieces parametrised close
// to arc length. err: 0; 1 dim not 2 or 3 (NULL); 2 chord or radius to E
// without direction (NULL); 3 a corner vertex not found (spline answered).
zq_spline* zq_bs_carc_radius(const double* S, const double* E, const double* C, const double* N, double r, int dim,
                             int* err);
// The parameter length of a conic piece P0, P1 (middle weight w), P2.
double zq_fn_conic_dt(const double* P0, const double* P1, const double* P2, double w, int dim);
// X the midpoint of the closest points of two lines (point, unit
// direction); 1 when they meet within ZQ_tol_dist and are not parallel.
int zq_x_ray_ray(const double* P, const double* U, const double* Q, const double* V, double* X, int dim);
// Classifies the current span into pro; the kind, 0 for a NULL pro.
int zq_q_sp_pro(zq_spline* spline, zq_sp_pro* pro);
int zq_type_conic(zq_spline* spline);
// Centre, radius and unit normal of a circular current span; pro (may be
// NULL) is reused when it describes this span, else filled. 1, or 0.
int zq_pro_cir(zq_spline* spline, zq_sp_pro* pro, double* C, double* r, double* N);
