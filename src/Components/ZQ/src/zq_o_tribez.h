// Triangular Bezier patches of any degree (up to 255), dimension (up to 15)
// and rationality, over barycentric parameters (w, u, v), w = 1 - u - v:
//   P(u, v) = sum over i + j + l = n of n!/(i! j! l!) w^i u^j v^l b(i, j, l).
// Control points are stored in rows k = j + l = 0 .. n, within a row by
// l = 0 .. k: b(i, j, l) is point k(k + 1)/2 + l. Point 0 is the (0, 0)
// corner, the last row runs from the (1, 0) corner to the (0, 1) corner.
// A rational patch stores homogeneous points (coordinates times the weight,
// then the weight).
#pragma once

#include "Components/ZQ/src/zq_records.h"

struct zq_tribez {
    int id;            // ZQ_TRIBEZIER_ID
    double* P;         // owned; NULL in a new record
    double box[2][3];  // lower, upper; empty while box[0][0] > box[1][0]
    unsigned degree : 8;
    unsigned dim : 4;
    unsigned rat : 1;   // 1 homogeneous rational, 0 polynomial
    unsigned type : 8;  // a tag carried along
};

// Doubles in the control net of a patch of this degree with m doubles a
// point.
int zq_tribez_net_size(int degree, int m);

// Evaluates a net of m doubles a point at the barycentric weights (w, u, v):
// the point and its partial derivatives with respect to u and v (w taken as
// 1 - u - v), m doubles each; every output must be given. Derivatives above
// the degree are zero. -1 when a work array cannot be had, else 0.
int evaluate_triangle_2(int degree, const double* P, int m, double* point, double* du, double* dv, double* duu,
                        double* duv, double* dvv, double w, double u, double v);

// The iso-line of the patch at parameter t as a Bezier spline on [0, 1 - t]:
// direction 1 the line u = t (s -> P(t, s)), 2 the line v = t
// (s -> P(s, t)), 0 the line w = t (s -> P(1 - t - s, s)). NULL for a NULL
// or empty patch, one of degree 0, a direction above 2 or t outside
// [-ZQ_tol_knot, 1 - ZQ_tol_knot]. reuse, when given, holds a spline to fill
// instead of taking a new one (it must match degree, dimension and
// rationality), and receives a new one.
zq_spline* zq_bs_tri(zq_tribez* patch, double t, int direction, zq_spline** reuse);

// From the homogeneous value W of a rational two-parameter function (m
// coordinates, then the weight) and its homogeneous partial derivatives,
// the Euclidean point and partial derivatives (m doubles each). Outputs may
// be NULL; inputs may be NULL where no requested output needs them.
// 2 all requested outputs computed at a point of nonzero weight; 1 at a
// point of zero weight (point and first derivatives only); 0 a requested
// first derivative lacked its input; -1 no usable denominator; -2 a point
// at infinity.
int zq_conv_2par_rat_der(int m, const double* W, const double* Wu, const double* Wv, const double* Wuu,
                         const double* Wuv, const double* Wvv, double* P, double* Pu, double* Pv, double* Puu,
                         double* Puv, double* Pvv);
