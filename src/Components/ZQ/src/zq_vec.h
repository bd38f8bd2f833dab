// Vector and scalar utilities. Points and vectors are arrays of n doubles;
// a rational point holds n coordinates then its weight. Outputs may alias
// inputs wherever the operation is element by element.
#pragma once

// Vector results.
void zq_V_AmB(const double* A, const double* B, double* C, int n);             // C = A - B
void zq_V_ApB(const double* A, const double* B, double* C, int n);             // C = A + B
void zq_V_AmbB(const double* A, double b, const double* B, double* C, int n);  // C = A - bB
void zq_V_ApbB(const double* A, double b, const double* B, double* C, int n);  // C = A + bB
void zq_V_aA(double a, const double* A, double* B, int n);                     // B = aA
void zq_V_aAmB(double a, const double* A, const double* B, double* C, int n);  // C = aA - B
void zq_V_aApB(double a, const double* A, const double* B, double* C, int n);  // C = aA + B
void zq_V_aApbB(double a, const double* A, double b, const double* B, double* C, int n);
void zq_V_ApbBpcC(const double* A, double b, const double* B, double c, const double* C, double* D, int n);
void zq_V_aApbBpcC(double a, const double* A, double b, const double* B, double c, const double* C, double* D, int n);
void zq_V_peq(double a, const double* A, double* B, int n);         // B += aA
void zq_V_meq(double a, const double* A, double* B, int n);         // B -= aA
void zq_V_mid(const double* A, const double* B, double* C, int n);  // C = (A + B) / 2
void zq_V_neg(const double* A, double* B, int n);                   // B = -A
void zq_V_copy(const double* A, double* B, int n);
void zq_V_zero(double* A, int n);
void zq_V_AxB(const double* A, const double* B, double* C);  // 3 coordinates
void zq_V_Pw_to_real(const double* P, double* Q, int n);     // coordinates / weight
void zq_V_Pw_to_hom(const double* P, double* Q, int n);      // coordinates * weight

// Unit vector in place; 0 (and a zero vector) when A . A < ZQ_tol_mach2.
int zq_V_norm(double* A, int n);
// B = A / |A|, 1; B = A and 0 when |A| < eps or |A| < ZQ_tol_mach.
int zq_V_unit_eps(const double* A, double* B, int n, double eps);
// C = A x B; bit 1: A negligible, bit 2: B negligible; else 4 parallel, 0.
int zq_V_AxB_ok(const double* A, const double* B, double* C);
// Right-handed orthonormal frame with E1 along V.
void zq_V_basis_3d(const double* V, double* E1, double* E2, double* E3);

// Scalars.
double zq_v_dot(const double* A, const double* B, int n);
double zq_v_difdot(const double* A, const double* B, const double* C, int n);  // (A - B) . C
double zq_v_len(const double* A, int n);
double zq_v_len1(const double* A, int n);
double zq_v_len2(const double* A, int n);
double zq_v_dist(const double* A, const double* B, int n);
double zq_v_dist1(const double* A, const double* B, int n);
double zq_v_dist2(const double* A, const double* B, int n);
double zq_v_trip(const double* A, const double* B, const double* C);  // A . (B x C)
double zq_v_wedge(const double* A, const double* B);
double zq_v_gwedge(const double* A, const double* B, const double* C, int n);
double zq_v_xnorm(const double* A, const double* B);  // |A x B|
// Distance from Q to P projected onto the plane through Q with unit normal N.
double zq_V_proj_clspt_srf(const double* P, const double* Q, const double* N);
// Squared distance from P to the parallelogram O + sU + tV, 0 <= s <= a,
// 0 <= t <= b (U, V unit, N the unit normal); writes (s, t) to st.
double zq_d2_prl_pt(const double* O, const double* U, const double* V, const double* N, double a, double b,
                    const double* P, double* st);

// Tests: 1 yes, 0 no.
int zq_q_dist(const double* A, const double* B, double tol, int n);
int zq_q_dist1(const double* A, const double* B, double tol, int n);
int zq_q_dist2(const double* A, const double* B, double tol2, int n);
int zq_q_len(const double* A, double tol, int n);
int zq_q_len2(const double* A, double tol2, int n);
int zq_q_V_equal(const double* A, const double* B, int n);
// 3 A negligible, 2 B negligible, 1 same sense, -1 opposite, 0 neither.
int zq_q_V_parallel(const double* A, const double* B, int n);

// Scalar and parameter routines.
int zq_sign_tol(double x, double tol);
double zq_fn_rlimit(double x, double lo, double hi);
int zq_fn_rtrim(double* x, double lo, double hi);
// Shifts t into [a, b] by whole periods.
void zq_period_shift(double a, double b, double* t);
// The kernel's marker of an unset parameter.
constexpr double ZQ_UNSET_PARAM = 1e15;
// t = tb + (1 - t)a, 0; 1 and no change for NULL or the unset marker.
int zq_01_to_ab(double a, double b, double* t);
// The polynomial (a zq_poly) at x by Horner's rule.
double zq_eval_ply(double x, void* poly);

// Both transforms read every coordinate before writing any: out may be the
// input. -1 and out unchanged when memory for count products runs out.
// out[i] = row i . v for i < count; 0.
int zq_M_apply(double** M, const double* v, double* out, int n, int count);
// Projective: out[i] = (row i . P + row i[n]) / (row count . P + row count[n]);
// -1 with the numerators in out when the denominator is 0.
int zq_H_apply(double** M, const double* P, double* out, int n, int count);
// Replaces the centre C of the plane arc A..B by the arc's midpoint; -1
// when A + B - 2C vanishes.
int zq_2d_arc_center_to_midpoint(const double* A, const double* B, double* C);
