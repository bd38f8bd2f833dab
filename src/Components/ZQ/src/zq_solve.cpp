/*
 * Orders indices by key and solves small equations: 2x2 linear systems, tangent plane steps,
 * quadratics and polynomials on an interval. The polynomial solver calls itself on the derivative,
 * whose roots cut the interval into monotone pieces, and passes a piece whose ends differ in sign
 * to the bracketing root finder. The linear solvers accept a full solution only while both
 * components stay below 1e10 in size.
 */
#include "Components/ZQ/src/zq_solve.h"

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_records.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

// Moves the entry at root down until neither child has a larger key. Both subtrees below root must
// already be heaps; entries from size on are left alone.
void sift_down(const double* keys, int* index, int root, int size)
{
    for (;;) {
        int child = 2 * root + 1;
        if (child >= size)
            return;
        if (child + 1 < size && keys[index[child + 1]] > keys[index[child]])
            ++child;
        if (!(keys[index[child]] > keys[index[root]]))
            return;
        int t = index[root];
        index[root] = index[child];
        index[child] = t;
        root = child;
    }
}

}  // namespace

void zq_heap_sort_dk(const double* keys, int* index, int n)
{
    if (n < 1)
        return;
    for (int i = 0; i < n; ++i)
        index[i] = i;
    // (n - 2) / 2 is the last position with a child, so working down from it finds the subtrees
    // below already in heap order.
    for (int i = (n - 2) / 2; i >= 0; --i)
        sift_down(keys, index, i, n);
    // The largest remaining key sits at index[0] and moves behind the shrinking heap: keys 3, 1, 2
    // take index from 0 1 2 through 2 1 0 to 1 2 0.
    for (int size = n; size >= 2; --size) {
        int t = index[0];
        index[0] = index[size - 1];
        index[size - 1] = t;
        sift_down(keys, index, 0, size - 1);
    }
}

int zq_slv_2x2(double* x, double a11, double a12, double b1, double a21, double a22, double b2)
{
    double det = a11 * a22 - a12 * a21;
    double q0 = b1 * a22 - a12 * b2;
    double q1 = a11 * b2 - b1 * a21;
    // The numerators are tested before dividing. A zero determinant makes the bound 0, which the
    // strict comparison refuses, so the division is not reached.
    double bound = 1e10 * std::fabs(det);
    if (std::fabs(q0) < bound && std::fabs(q1) < bound) {
        x[0] = q0 / det;
        x[1] = q1 / det;
        return 1;
    }
    x[0] = x[1] = 0.0;
    return 0;
}

int zq_tanpl_duv(const double* P, const double* Q, const double* Su, const double* Sv, double* duv)
{
    // Solves the normal equations of Su and Sv against D, a least squares fit, so a part of D
    // normal to the plane does not affect the step.
    double D[3];
    zq_V_AmB(P, Q, D, 3);
    double g11 = zq_v_dot(Su, Su, 3), g12 = zq_v_dot(Su, Sv, 3), g22 = zq_v_dot(Sv, Sv, 3);
    double r1 = zq_v_dot(D, Su, 3), r2 = zq_v_dot(D, Sv, 3);
    double det = g11 * g22 - g12 * g12;
    double q0 = r1 * g22 - g12 * r2, q1 = g11 * r2 - g12 * r1;
    double bound = 1e10 * std::fabs(det);
    if (std::fabs(q0) < bound && std::fabs(q1) < bound) {
        duv[0] = q0 / det;
        duv[1] = q1 / det;
        return 1;
    }
    duv[0] = duv[1] = 0.0;
    // g11 and g22 are squared lengths, so the tolerance applies to the square of a derivative's
    // length.
    if (!(g11 > ZQ_tol_mach10) && !(g22 > ZQ_tol_mach10))
        return 0;
    // Degenerate metric: step along the longer derivative only.
    if (g11 > g22)
        duv[0] = r1 / g11;
    else
        duv[1] = r2 / g22;
    return 1;
}

void zq_pVofV_pl(zq_srfdat* rec, int* err)
{
    const zq_snode* first = rec->surface->node0;
    double D[3];
    zq_V_AmB(rec->S, first->Pw, D, 3);
    const double *Su = rec->Su, *Sv = rec->Sv;
    double g12 = zq_v_dot(Su, Sv, 3);
    // The solution is an offset from node0, hence the knots added afterwards; Su and Sv must be
    // the partials at that corner. On failure the solver has set uv to (0, 0).
    if (zq_slv_2x2(rec->uv, zq_v_dot(Su, Su, 3), g12, zq_v_dot(D, Su, 3), g12, zq_v_dot(Sv, Sv, 3),
                   zq_v_dot(D, Sv, 3))) {
        rec->uv[0] += *first->u;
        rec->uv[1] += *first->v;
    } else {
        zq_error(6095, 1, 904, 2, err);
    }
}

int zq_quad_zero(double a, double b, double c, double* roots)
{
    double e = ZQ_tol_mach;
    // A leading coefficient that is negligible beside b and c leaves a linear equation, handled at
    // the end.
    if (std::fabs(a) >= e * (std::fabs(b) + std::fabs(c) + e)) {
        double d = b * b - 4.0 * a * c;
        if (d > 0.0) {
            // The stable pair: no cancellation between b and the root.
            double q = b > 0.0 ? b + std::sqrt(d) : b - std::sqrt(d);
            double r1 = -q / (2.0 * a);
            // The roots multiply to c / a, so the second follows from the first: x^2 - 3x + 2 has
            // q = -4, r1 = 2 and r2 = 1.
            double r2 = c / (r1 * a);
            roots[0] = r1 < r2 ? r1 : r2;
            roots[1] = r1 < r2 ? r2 : r1;
            return 2;
        }
        // A discriminant of zero, or negative by no more than rounding, counts as one double root.
        if (std::sqrt(std::fabs(d)) > std::fabs(a) * ZQ_tol_mach10)
            return 0;
        roots[0] = b / (-2.0 * a);
        return 1;
    }
    if (std::fabs(b) < e * (std::fabs(c) + e))
        return std::fabs(c) < e ? -1 : 0;
    roots[0] = -c / b;
    return 1;
}

namespace {

// Work arrays of a polynomial solve: local up to degree 20.
struct ply_work {
    enum { LOCAL = 22 };
    double local[3][LOCAL];
    double *u, *d, *crit;
    int size;
    // Room for deg + 1 coefficients and one spare. The same size test picks local or allocated
    // arrays here and decides in the destructor whether to free them.
    explicit ply_work(int deg) : size(deg + 2)
    {
        if (size <= LOCAL) {
            u = local[0], d = local[1], crit = local[2];
        } else {
            u = zq_al_dbl(size), d = zq_al_dbl(size), crit = zq_al_dbl(size);
        }
    }
    bool ok() const { return u && d && crit; }
    ~ply_work()
    {
        if (size > LOCAL) {
            zq_dal_dbl(&u, size);
            zq_dal_dbl(&d, size);
            zq_dal_dbl(&crit, size);
        }
    }
};

}  // namespace

int zq_ply_zero(const double* coef, int deg, double a, int a_in, double b, int b_in, double* roots)
{
    if (deg < 0)
        return 0;
    double L = 0.0;
    for (int i = 0; i <= deg; ++i)
        L += std::fabs(coef[i]);
    double tol = ZQ_tol_mach * (deg + 1) * (std::fabs(a) + std::fabs(b));
    if (L <= tol)
        return -1;

    ply_work w(deg);
    if (!w.ok())
        return 0;
    // Scaling the absolute coefficients to a sum of 1 lets one tolerance serve polynomials of
    // different magnitude.
    for (int i = 0; i <= deg; ++i)
        w.u[i] = coef[i] / L;
    int m = deg;
    while (m > 0 && std::fabs(w.u[m]) < tol)
        --m;
    if (m < 1)
        return 0;

    if (m == 1) {
        double g = -w.u[0] / w.u[1];
        // An included end is widened by tol and an excluded one narrowed; a root accepted just
        // outside an included end is then clamped onto it.
        bool above_a = a_in ? a < g + tol : a < g - tol;
        bool below_b = b_in ? g - tol < b : g + tol < b;
        if (!above_a || !below_b)
            return 0;
        if (a_in && g < a)
            g = a;
        if (b_in && g > b)
            g = b;
        roots[0] = g;
        return 1;
    }

    for (int k = 0; k < m; ++k)
        w.d[k] = (k + 1) * w.u[k + 1];
    // The ends are left out because the loop below tests a and b itself.
    int ncrit = zq_ply_zero(w.d, m - 1, a, 0, b, 0, w.crit);
    if (ncrit < 0)
        return 0;

    zq_poly poly = {w.u, m};
    int count = 0;
    double x_prev = a, p_prev = zq_eval_ply(a, &poly);
    bool prev_root = false;
    if (std::fabs(p_prev) <= tol && a_in) {
        roots[count++] = a;
        prev_root = true;
    }
    // Between neighbouring critical points the polynomial is monotone, so a piece holds at most
    // one root. The extra last round ends at b.
    for (int i = 0; i <= ncrit && count < m; ++i) {
        bool at_b = i == ncrit;
        double x = at_b ? b : w.crit[i];
        double p = zq_eval_ply(x, &poly);
        if (prev_root && !at_b) {
            // A root at the previous point: nothing can start between the two.
            prev_root = false;
        } else if (std::fabs(p) < tol) {
            // A zero at a critical point is a root without a sign change: x^2 - 2x + 1 on [0, 3]
            // touches zero at 1.
            prev_root = !at_b || b_in;
            if (prev_root)
                roots[count++] = x;
        } else {
            prev_root = false;
            if ((p_prev < 0.0 && p > 0.0) || (p_prev > 0.0 && p < 0.0)) {
                double r = zq_zeroin(x_prev, x, 0.0, zq_eval_ply, &poly);
                // Roots closer than tol are one root found from two sides; their mean replaces the
                // first.
                if (count > 0 && std::fabs(r - roots[count - 1]) < tol)
                    roots[count - 1] = 0.5 * (roots[count - 1] + r);
                else
                    roots[count++] = r;
            }
        }
        x_prev = x;
        p_prev = p;
    }
    return count;
}

// b is the best estimate, a the previous one, and c the far end of the bracket; d is the current
// step and e the one before it.
double zq_zeroin(double a, double b, double tol, double (*f)(double, void*), void* data)
{
    double eps = ZQ_tol_mach;
    double fa = f(a, data), fb = f(b, data);
    if (std::fabs(fa) < eps)
        return a;
    if (std::fabs(fb) < eps)
        return b;
    double c = a, fc = fa, d = b - a, e = d;
    // A valid bracket converges long before this; the cap guards bad callers.
    for (int iter = 0; iter < 10000; ++iter) {
        // The root must stay between b and c, so when their signs agree c returns to a.
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a, fc = fa, d = b - a, e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b, b = c, c = a;
            fa = fb, fb = fc, fc = fa;
        }
        double tol1 = 2.0 * eps * std::fabs(b) + 0.5 * tol;
        double xm = 0.5 * (c - b);
        if (std::fabs(xm) <= tol1 || fb == 0.0)
            return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            double s = fb / fa, p, q;
            // Two distinct points allow only a secant step; three allow inverse quadratic
            // interpolation.
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * xm * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0)
                q = -q;
            p = std::fabs(p);
            // Takes p / q only if it goes less than three quarters of the way to c and less than
            // half as far as e; otherwise the bracket is halved.
            if (2.0 * p < 3.0 * xm * q - std::fabs(tol1 * q) && p < std::fabs(0.5 * e * q)) {
                e = d;
                d = p / q;
            } else {
                d = xm, e = d;
            }
        } else {
            d = xm, e = d;
        }
        a = b, fa = fb;
        // A step of at least tol1 towards c keeps the search from stalling beside the root.
        b += std::fabs(d) > tol1 ? d : (xm > 0.0 ? tol1 : -tol1);
        fb = f(b, data);
    }
    return b;
}
