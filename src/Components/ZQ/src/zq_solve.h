// Index heap sort and the kernel's small solvers.
#pragma once

struct zq_srfdat;

// index = 0 .. n-1 ordered so that keys ascend; keys are not moved. Not stable.
void zq_heap_sort_dk(const double* keys, int* index, int n);
// a11 x0 + a12 x1 = b1, a21 x0 + a22 x1 = b2: 1, or 0 with x = (0, 0) when
// the system is ill-conditioned.
int zq_slv_2x2(double* x, double a11, double a12, double b1, double a21, double a22, double b2);
// The (du, dv) step moving the surface point Q towards P in its tangent
// plane spanned by Su, Sv (3-D). 0 with duv = (0, 0) when both are negligible.
int zq_tanpl_duv(const double* P, const double* Q, const double* Su, const double* Sv, double* duv);
// (u, v) of the point S on the planar surface of rec, into rec->uv; reports
// 6095 through zq_error when Su and Sv span no plane.
void zq_pVofV_pl(zq_srfdat* rec, int* err);
// Real roots of a x^2 + b x + c, ascending: the count, or -1 when all
// coefficients vanish.
int zq_quad_zero(double a, double b, double c, double* roots);
// Real roots in [a, b] (ends included when a_in, b_in) of the polynomial
// with deg + 1 coefficients, constant first; ascending, at most deg of them.
// -1 when the polynomial vanishes.
int zq_ply_zero(const double* coef, int deg, double a, int a_in, double b, int b_in, double* roots);
// A root of f between a and b, where f(a) and f(b) differ in sign (Brent).
double zq_zeroin(double a, double b, double tol, double (*f)(double x, void* data), void* data);
