/*
 * Small dense vector arithmetic on plain double arrays, with the dimension passed in and results
 * written to arrays the caller supplies. Elementwise sums and dot products form the base on which
 * lengths, cross products, unit vectors, an orthonormal frame and point-to-plane distances are
 * built. Tests for equal, parallel or negligible vectors compare against the shared ZQ_tol values,
 * mostly relative to the operands' size. The rest limits, wraps and rescales parameters, evaluates
 * polynomials and applies matrices given as row pointers. Nothing is kept between calls.
 */
#include "Components/ZQ/src/zq_vec.h"

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_records.h"

#include <cmath>

// In this and the elementwise functions below, each entry is read before the same entry is
// written, so the output may be one of the inputs. An output that overlaps an input at a shifted
// position would read values already overwritten.
void zq_V_AmB(const double* A, const double* B, double* C, int n)
{
    for (int i = 0; i < n; ++i)
        C[i] = A[i] - B[i];
}
void zq_V_ApB(const double* A, const double* B, double* C, int n)
{
    for (int i = 0; i < n; ++i)
        C[i] = A[i] + B[i];
}
void zq_V_AmbB(const double* A, double b, const double* B, double* C, int n)
{
    for (int i = 0; i < n; ++i)
        C[i] = A[i] - b * B[i];
}
void zq_V_ApbB(const double* A, double b, const double* B, double* C, int n)
{
    for (int i = 0; i < n; ++i)
        C[i] = A[i] + b * B[i];
}
void zq_V_aA(double a, const double* A, double* B, int n)
{
    for (int i = 0; i < n; ++i)
        B[i] = a * A[i];
}
void zq_V_aAmB(double a, const double* A, const double* B, double* C, int n)
{
    for (int i = 0; i < n; ++i)
        C[i] = a * A[i] - B[i];
}
void zq_V_aApB(double a, const double* A, const double* B, double* C, int n)
{
    for (int i = 0; i < n; ++i)
        C[i] = a * A[i] + B[i];
}
void zq_V_aApbB(double a, const double* A, double b, const double* B, double* C, int n)
{
    for (int i = 0; i < n; ++i)
        C[i] = a * A[i] + b * B[i];
}
void zq_V_ApbBpcC(const double* A, double b, const double* B, double c, const double* C, double* D, int n)
{
    for (int i = 0; i < n; ++i)
        D[i] = A[i] + b * B[i] + c * C[i];
}
void zq_V_aApbBpcC(double a, const double* A, double b, const double* B, double c, const double* C, double* D, int n)
{
    for (int i = 0; i < n; ++i)
        D[i] = a * A[i] + b * B[i] + c * C[i];
}
void zq_V_peq(double a, const double* A, double* B, int n)
{
    for (int i = 0; i < n; ++i)
        B[i] += a * A[i];
}
void zq_V_meq(double a, const double* A, double* B, int n)
{
    for (int i = 0; i < n; ++i)
        B[i] -= a * A[i];
}
void zq_V_mid(const double* A, const double* B, double* C, int n)
{
    for (int i = 0; i < n; ++i)
        C[i] = (A[i] + B[i]) * 0.5;
}
void zq_V_neg(const double* A, double* B, int n)
{
    for (int i = 0; i < n; ++i)
        B[i] = -A[i];
}
void zq_V_copy(const double* A, double* B, int n)
{
    for (int i = 0; i < n; ++i)
        B[i] = A[i];
}
void zq_V_zero(double* A, int n)
{
    for (int i = 0; i < n; ++i)
        A[i] = 0.0;
}

void zq_V_AxB(const double* A, const double* B, double* C)
{
    // The components wait in locals so that C may be A or B.
    double x = A[1] * B[2] - A[2] * B[1];
    double y = A[2] * B[0] - A[0] * B[2];
    double z = A[0] * B[1] - A[1] * B[0];
    C[0] = x;
    C[1] = y;
    C[2] = z;
}

void zq_V_Pw_to_real(const double* P, double* Q, int n)
{
    // P and Q hold n + 1 entries with the weight last, and the weight must be nonzero. For n = 3,
    // (2, 4, 6, 2) becomes (1, 2, 3, 2).
    double w = P[n];
    for (int i = 0; i < n; ++i)
        Q[i] = P[i] / w;
    Q[n] = w;
}

void zq_V_Pw_to_hom(const double* P, double* Q, int n)
{
    // The inverse of zq_V_Pw_to_real: (1, 2, 3, 2) becomes (2, 4, 6, 2).
    double w = P[n];
    for (int i = 0; i < n; ++i)
        Q[i] = w * P[i];
    Q[n] = w;
}

int zq_V_norm(double* A, int n)
{
    double s = n == 3 ? A[0] * A[0] + A[1] * A[1] + A[2] * A[2] : zq_v_len2(A, n);
    // The test is on the squared length. A vector too short to have a direction is zeroed and 0
    // returned, whereas zq_V_unit_eps passes it through unscaled.
    if (s < ZQ_tol_mach2) {
        zq_V_zero(A, n);
        return 0;
    }
    double inv = 1.0 / std::sqrt(s);
    for (int i = 0; i < n; ++i)
        A[i] *= inv;
    return 1;
}

int zq_V_unit_eps(const double* A, double* B, int n, double eps)
{
    double len = zq_v_len(A, n);
    // ZQ_tol_mach still guards the division when the caller gives an eps of 0. With a small eps,
    // (3, 4) has length 5 and gives (0.6, 0.8).
    if (len < eps || len < ZQ_tol_mach) {
        zq_V_copy(A, B, n);
        return 0;
    }
    zq_V_aA(1.0 / len, A, B, n);
    return 1;
}

int zq_V_AxB_ok(const double* A, const double* B, double* C)
{
    // C is written before the lengths of A and B are taken, so here it must be a separate array,
    // unlike in zq_V_AxB.
    zq_V_AxB(A, B, C);
    double la = zq_v_len(A, 3);
    double lb = zq_v_len(B, 3);
    // Bit 1 means A is negligible beside B, bit 2 the reverse; two zero vectors set both and give
    // 3.
    int status = 0;
    if (la <= lb * ZQ_tol_mach10)
        status |= 1;
    if (lb <= la * ZQ_tol_mach10)
        status |= 2;
    if (status)
        return status;
    // |A x B| is |A| |B| times the sine of the angle between them, so 4 reports nearly parallel or
    // opposite vectors whatever their lengths.
    return zq_v_len(C, 3) <= la * lb * ZQ_tol_machsqrt ? 4 : 0;
}

void zq_V_basis_3d(const double* V, double* E1, double* E2, double* E3)
{
    zq_V_copy(V, E1, 3);
    // For a vector too short to normalise only E1 is set, to zero; E2 and E3 keep what they held.
    if (zq_v_len2(V, 3) < ZQ_tol_mach2) {
        zq_V_zero(E1, 3);
        return;
    }
    zq_V_norm(E1, 3);
    // k becomes the index of the largest component of the unit vector E1. That component is at
    // least 1/sqrt(3) in size, so r below cannot come near zero.
    int k = std::fabs(E1[0]) < std::fabs(E1[1]) ? 1 : 0;
    if (std::fabs(E1[2]) > std::fabs(E1[k]))
        k = 2;
    int j = (k + 1) % 3;
    double r = std::sqrt(E1[k] * E1[k] + E1[j] * E1[j]);
    // E2 is E1's (k, j) part turned by a quarter, with 0 in the remaining slot 3 - k - j. For V =
    // (0, 0, 2), k is 2 and j is 0, giving E2 = (1, 0, 0) and E3 = (0, 1, 0).
    E2[k] = -E1[j] / r;
    E2[j] = E1[k] / r;
    E2[3 - k - j] = 0.0;
    zq_V_AxB(E1, E2, E3);
}

double zq_v_dot(const double* A, const double* B, int n)
{
    switch (n) {
    case 2:
        return A[0] * B[0] + A[1] * B[1];
    case 3:
        return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
    case 4:
        return A[0] * B[0] + A[1] * B[1] + A[2] * B[2] + A[3] * B[3];
    }
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += A[i] * B[i];
    return s;
}

// (A - B) . C without a temporary for the difference.
double zq_v_difdot(const double* A, const double* B, const double* C, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += (A[i] - B[i]) * C[i];
    return s;
}

double zq_v_len2(const double* A, int n)
{
    return zq_v_dot(A, A, n);
}
double zq_v_len(const double* A, int n)
{
    return std::sqrt(zq_v_len2(A, n));
}

double zq_v_len1(const double* A, int n)
{
    switch (n) {
    case 2:
        return std::fabs(A[0]) + std::fabs(A[1]);
    case 3:
        return std::fabs(A[0]) + std::fabs(A[1]) + std::fabs(A[2]);
    case 4:
        return std::fabs(A[0]) + std::fabs(A[1]) + std::fabs(A[2]) + std::fabs(A[3]);
    }
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += std::fabs(A[i]);
    return s;
}

double zq_v_dist2(const double* A, const double* B, int n)
{
    double d0, d1, d2, d3;
    switch (n) {
    case 2:
        d0 = A[0] - B[0], d1 = A[1] - B[1];
        return d0 * d0 + d1 * d1;
    case 3:
        d0 = A[0] - B[0], d1 = A[1] - B[1], d2 = A[2] - B[2];
        return d0 * d0 + d1 * d1 + d2 * d2;
    case 4:
        d0 = A[0] - B[0], d1 = A[1] - B[1], d2 = A[2] - B[2], d3 = A[3] - B[3];
        return d0 * d0 + d1 * d1 + d2 * d2 + d3 * d3;
    }
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += (A[i] - B[i]) * (A[i] - B[i]);
    return s;
}

double zq_v_dist(const double* A, const double* B, int n)
{
    return std::sqrt(zq_v_dist2(A, B, n));
}

double zq_v_dist1(const double* A, const double* B, int n)
{
    switch (n) {
    case 2:
        return std::fabs(A[0] - B[0]) + std::fabs(A[1] - B[1]);
    case 3:
        return std::fabs(A[0] - B[0]) + std::fabs(A[1] - B[1]) + std::fabs(A[2] - B[2]);
    case 4:
        return std::fabs(A[0] - B[0]) + std::fabs(A[1] - B[1]) + std::fabs(A[2] - B[2]) + std::fabs(A[3] - B[3]);
    }
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += std::fabs(A[i] - B[i]);
    return s;
}

// A . (B x C), the signed volume spanned by the three; positive when they are right-handed in this
// order.
double zq_v_trip(const double* A, const double* B, const double* C)
{
    double X[3];
    zq_V_AxB(B, C, X);
    return zq_v_dot(A, X, 3);
}

double zq_v_wedge(const double* A, const double* B)
{
    return A[0] * B[1] - A[1] * B[0];
}

double zq_v_gwedge(const double* A, const double* B, const double* C, int n)
{
    // In 2-D, A is not read. The result equals the triple product with A = (0, 0, 1) and B and C
    // lying in the xy plane.
    return n == 2 ? zq_v_wedge(B, C) : zq_v_trip(A, B, C);
}

double zq_v_xnorm(const double* A, const double* B)
{
    double X[3];
    zq_V_AxB(A, B, X);
    return zq_v_len(X, 3);
}

// Drops P onto the plane through Q with normal N, which must be of unit length, and returns how
// far the foot lies from Q. For P = (3, 4, 5), Q the origin and N = (0, 0, 1) the foot is (3, 4,
// 0) and the result 5.
double zq_V_proj_clspt_srf(const double* P, const double* Q, const double* N)
{
    double D[3], Pp[3];
    zq_V_AmB(P, Q, D, 3);
    zq_V_AmbB(P, zq_v_dot(D, N, 3), N, Pp, 3);
    return zq_v_dist(Pp, Q, 3);
}

// Squared distance from P to the parallelogram O + s U + t V with s in 0 .. a and t in 0 .. b; st
// receives the nearest point's s and t. U, V and N must be unit vectors with N normal to the other
// two, and U and V must not be parallel, since vu divides.
double zq_d2_prl_pt(const double* O, const double* U, const double* V, const double* N, double a, double b,
                    const double* P, double* st)
{
    double D[3], UxN[3], VxN[3];
    zq_V_AmB(P, O, D, 3);
    zq_V_AxB(U, N, UxN);
    zq_V_AxB(V, N, VxN);
    double vu = zq_v_dot(V, UxN, 3);
    // U x N is perpendicular to both U and N, so the dot product leaves only the t V part of D; V
    // x N singles out s in the same way. The sign flips because U . (V x N) is -vu.
    double t = zq_v_dot(D, UxN, 3) / vu;
    double s = zq_v_dot(D, VxN, 3) / -vu;
    double c = zq_v_dot(U, V, 3);
    double height = zq_v_dot(D, N, 3);
    if (s >= 0.0 && s <= a && t >= 0.0 && t <= b) {
        st[0] = s;
        st[1] = t;
        return height * height;
    }
    // Distances in the skew (s, t) coordinates of the plane.
    auto d2 = [&](double s1, double t1) {
        double ds = s1 - s, dt = t1 - t;
        // U and V are unit vectors with cosine c between them, so the cross term turns steps in s
        // and t into a true squared length.
        return ds * ds + dt * dt + 2.0 * c * ds * dt;
    };
    double s1 = s, t1 = t;
    if (s < 0.0) {
        s1 = 0.0;
        // On the line s = 0 the foot of the perpendicular is not at t but shifted by c * s, since
        // U and V may be skew. The shift vanishes when they are perpendicular.
        t1 = t + c * s;
    } else if (s > a) {
        s1 = a;
        t1 = t + c * (s - a);
    }
    double clamped = zq_fn_rlimit(t1, 0.0, b);
    bool t_clamped = clamped != t1;
    t1 = clamped;
    double best = d2(s1, t1);
    // When t had to be clamped, the point found is only a corner or a point on a t edge, and a
    // nearer one may lie elsewhere on that t edge. The same steps are repeated with s and t
    // exchanged and the nearer result is kept.
    if (t_clamped) {
        double s2 = s, t2 = t;
        if (t < 0.0) {
            t2 = 0.0;
            s2 = s + c * t;
        } else if (t > b) {
            t2 = b;
            s2 = s + c * (t - b);
        }
        s2 = zq_fn_rlimit(s2, 0.0, a);
        double other = d2(s2, t2);
        if (other < best) {
            best = other;
            s1 = s2;
            t1 = t2;
        }
    }
    st[0] = s1;
    st[1] = t1;
    // The in-plane part and the height are perpendicular, so their squares add. For a 2 by 1
    // rectangle on the x and y axes and P = (3, 0.5, 2), s is limited from 3 to 2 and the result
    // is 1 + 4 = 5.
    return best + height * height;
}

int zq_q_dist(const double* A, const double* B, double tol, int n)
{
    return zq_q_dist2(A, B, tol * tol, n);
}

int zq_q_dist1(const double* A, const double* B, double tol, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += std::fabs(A[i] - B[i]);
        // Terms are never negative, so once the partial sum passes tol the answer is settled. A
        // distance of exactly tol counts as within.
        if (s > tol)
            return 0;
    }
    return 1;
}

int zq_q_dist2(const double* A, const double* B, double tol2, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += (A[i] - B[i]) * (A[i] - B[i]);
        if (s > tol2)
            return 0;
    }
    return 1;
}

int zq_q_len(const double* A, double tol, int n)
{
    return zq_q_len2(A, tol * tol, n);
}

int zq_q_len2(const double* A, double tol2, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += A[i] * A[i];
        if (s > tol2)
            return 0;
    }
    return 1;
}

int zq_q_V_equal(const double* A, const double* B, int n)
{
    double diff = 0.0, size = 0.0;
    for (int i = 0; i < n; ++i) {
        diff += (A[i] - B[i]) * (A[i] - B[i]);
        size += A[i] * A[i] + B[i] * B[i];
    }
    // The squared gap is judged against |A|^2 + |B|^2, but never against less than n * n, which is
    // 9 in 3-D. Without this floor, points near the origin would have to agree almost exactly.
    double floor = (double)n * n;
    return diff <= ZQ_tol_mach * (size > floor ? size : floor) ? 1 : 0;
}

// Returns 1 for the same direction, -1 for opposite, 0 for neither, 3 when A is negligible beside
// B and 2 for the reverse. Two zero vectors give 3, as that test comes first.
int zq_q_V_parallel(const double* A, const double* B, int n)
{
    double la = zq_v_len(A, n), lb = zq_v_len(B, n);
    if (la <= lb * ZQ_tol_mach)
        return 3;
    if (lb <= la * ZQ_tol_mach)
        return 2;
    double c = zq_v_dot(A, B, n) / (la * lb);
    // For a small angle x the cosine is about 1 - x^2 / 2, so this accepts angles whose square is
    // up to about ZQ_tol_ortho2.
    if (c >= 1.0 - ZQ_tol_ortho2 / 2.0)
        return 1;
    if (c <= ZQ_tol_ortho2 / 2.0 - 1.0)
        return -1;
    return 0;
}

int zq_sign_tol(double x, double tol)
{
    return x > tol ? 1 : x < -tol ? -1 : 0;
}

double zq_fn_rlimit(double x, double lo, double hi)
{
    return x < lo ? lo : (x < hi ? x : hi);
}

int zq_fn_rtrim(double* x, double lo, double hi)
{
    // Landing exactly on a limit also counts as trimmed, so 0 means strictly inside.
    if (*x <= lo) {
        *x = lo;
        return -1;
    }
    if (*x >= hi) {
        *x = hi;
        return 1;
    }
    return 0;
}

// Brings *t into a .. b by whole periods; b must be greater than a. A value already in the range,
// either end included, is left alone.
void zq_period_shift(double a, double b, double* t)
{
    if (*t >= a && *t <= b)
        return;
    double period = b - a;
    bool from_above = *t >= b;
    // fmod keeps the sign of its first argument, so values below a need one more period. On 0 ..
    // 1, 2.25 becomes 0.25 and -0.25 becomes 0.75.
    double r = std::fmod(*t - a, period);
    if (r < 0.0)
        r += period;
    *t = a + r;
    // A value a whole number of periods above b belongs at the end, not the start: on 0 .. 1, 3
    // becomes 1 while -1 becomes 0.
    if (from_above && *t - a <= ZQ_tol_mach * period)
        *t = b;
}

// Maps a fraction to the range a .. b: 0.25 on 2 .. 6 becomes 3. A NULL or unset parameter is left
// alone and reported by 1.
int zq_01_to_ab(double a, double b, double* t)
{
    if (!t || *t == ZQ_UNSET_PARAM)
        return 1;
    *t = *t * b + (1.0 - *t) * a;
    return 0;
}

double zq_eval_ply(double x, void* poly)
{
    const zq_poly* p = (const zq_poly*)poly;
    // Horner's scheme from the highest coefficient down, with coef[i] belonging to x^i.
    // Coefficients 1, 2, 3 at x = 2 run through 3, 8 and 17.
    double y = p->coef[p->deg];
    for (int i = p->deg - 1; i >= 0; --i)
        y = y * x + p->coef[i];
    return y;
}

namespace {

// out[i] = (row i . P, plus row i's entry n when translated) / den, i < count.
// Every row is taken before out is written, so out may be P itself; -1 when
// memory for the products runs out.
int apply_rows(double** M, const double* P, double* out, int n, int count, bool translated, double den)
{
    double local[16];
    double* num = count <= 16 ? local : zq_al_dbl(count);
    if (!num)
        return -1;
    for (int i = 0; i < count; ++i)
        num[i] = zq_v_dot(M[i], P, n) + (translated ? M[i][n] : 0.0);
    for (int i = 0; i < count; ++i)
        out[i] = num[i] / den;
    // Only a buffer from zq_al_dbl is given back; up to 16 rows use the stack array.
    if (num != local)
        zq_dal_dbl(&num, count);
    return 0;
}

}  // namespace

// Applies the linear part only, with no translation column and no divisor, as suits directions.
int zq_M_apply(double** M, const double* v, double* out, int n, int count)
{
    return apply_rows(M, v, out, n, count, false, 1.0);
}

int zq_H_apply(double** M, const double* P, double* out, int n, int count)
{
    // Row M[count] gives the homogeneous divisor, so M needs count + 1 rows of n + 1 entries. It
    // is computed before out is written because out may be P.
    double den = zq_v_dot(M[count], P, n) + M[count][n];
    // With a zero divisor, out still receives the undivided products although -1 is returned.
    if (apply_rows(M, P, out, n, count, true, den == 0.0 ? 1.0 : den) != 0)
        return -1;
    return den == 0.0 ? -1 : 0;
}

int zq_2d_arc_center_to_midpoint(const double* A, const double* B, double* C)
{
    // m is (A - C) + (B - C), which bisects the angle at the centre C; scaled to the radius |A -
    // C| it reaches the middle of the shorter arc. A = (1, 0), B = (0, 1) and C at the origin move
    // C to about (0.707, 0.707). When A and B are diametrically opposite, m is zero and C stays as
    // it was.
    double m[2] = {A[0] + B[0] - 2.0 * C[0], A[1] + B[1] - 2.0 * C[1]};
    double m2 = zq_v_len2(m, 2);
    if (m2 == 0.0)
        return -1;
    double f = std::sqrt(zq_v_dist2(A, C, 2) / m2);
    C[0] += m[0] * f;
    C[1] += m[1] * f;
    return 0;
}
