// Whether a point lies on a spline, and the Bernstein-form root finder the
// general span test relies on.
#pragma once

#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_records.h"

// 1 with *t written when P is within tol of the spline, else 0. status is
// cleared; the spline's current span is the same on return as on entry.
int zq_pt_on_bs(zq_spline* spline, const double* P, double* t, double tol, int* status);
// A degree-1 span: 1 or 0; *t is always written.
int zq_pt_on_line(zq_spline* span, const double* P, double* t, double tol);
// A degree-2 span through its conic properties; pro (may be NULL) is reused
// when it describes this span. status: 1 for a missing span or one not of
// degree 2, else 0.
int zq_pt_on_conic(zq_spline* span, zq_sp_pro* pro, const double* P, double* t, double tol, int* status);
// Any one-span Bezier spline; note the squared tolerance.
int zq_pt_on_Bez(zq_spline* bez, const double* P, double* t, double tol2);

// Zeros on [a, b] of the polynomial with Bernstein coefficients coef[0..n],
// ascending, into zeros (room for n + 2); take_a (take_b) adds a (b) when
// the polynomial vanishes there. Their number, or -1 for a negative degree
// or no scratch memory.
int zq_Bez_zero(const double* coef, int n, double a, int take_a, double b, int take_b, double* zeros);

// What zq_Bez_zero_fn evaluates; work has room for n + 1 doubles.
struct zq_Bez_fn_data {
    const double* coef;
    int n;
    double a;
    double b;
    double* work;
};
// The polynomial of data (a zq_Bez_fn_data) at x.
double zq_Bez_zero_fn(double x, void* data);
