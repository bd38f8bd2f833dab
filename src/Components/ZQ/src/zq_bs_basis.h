// One span of a spline in a fixed basis: the current span as a one-span
// Bezier curve, one-span curves between the Bezier and the power basis,
// rational data between plain and homogeneous storage, and the few
// operations on power-basis polynomials that the foot searches need.
//
// A power form's control point k is the coefficient of s^k, s the relative
// parameter over the span; its coefficients are always homogeneous.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// The current span's Bernstein coefficients over [ta, tb], into out (same
// degree and dimension, its ctype kept) or a pooled piece (zq_Bez_get). The
// output is stored the way the spline is. NULL for no spline, no current
// span, an empty span, a missing node or an output that does not fit.
zq_spline* zq_bs_sp_to_Bez(zq_spline* spline, zq_spline* out);
// Homogeneous data made plain (weights 0 and 1 leave a point as it is);
// answers the spline.
zq_spline* zq_bs_to_real(zq_spline* spline);
// Plain rational data made homogeneous.
void zq_bs_to_hom(zq_spline* spline);
// In place; NULL for NULL or a degree beyond the binomial table.
zq_spline* zq_bs_Bez_to_pow(zq_spline* spline);
zq_spline* zq_bs_pow_to_Bez(zq_spline* spline);

// Power polynomials: coefficient k at index k, degree -1 for none. The
// output must hold the result's degree + 1 coefficients.
void zq_pow_PmQ(const double* P, int p, const double* Q, int q, double* R, int* r);
void zq_pow_PQ(const double* P, int p, const double* Q, int q, double* R, int* r);
// Dot product of the first ncoord coordinates of two power splines.
void zq_pow_PdotP(const zq_spline* P, const zq_spline* Q, double* R, int* r, int ncoord);
// The weight polynomial of a power spline (1 when polynomial).
void zq_pow_wts(const zq_spline* P, double* W, int* w);
// Derivative in s of a power spline as a power spline of one degree less
// (a line's as degree 1 with a zero top coefficient), into out or a pooled
// piece; NULL for NULL, degree 0 or an out that does not fit.
zq_spline* zq_bs_Pow_der(const zq_spline* P, zq_spline* out);
