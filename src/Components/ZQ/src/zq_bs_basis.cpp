/*
 * Converts spline pieces between the B-spline, Bezier and power bases and does polynomial
 * arithmetic on power coefficients, lowest power first. zq_bs_sp_to_Bez cuts out one span,
 * zq_bs_Bez_to_pow rewrites it in place as powers for the zq_pow routines and zq_bs_Pow_der, and
 * zq_bs_pow_to_Bez leads back. The sign of rat steers the work: positive means plain coordinates
 * beside a weight, negative means coordinates already multiplied by it, 0 means no weight.
 * Blending and differencing are linear only in the multiplied form, so positive splines are
 * converted before such steps.
 */
#include "Components/ZQ/src/zq_bs_basis.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_vec.h"

namespace {

// The control point k steps after node0, NULL past the end of the list.
double* coef(const zq_spline* spline, int k)
{
    // Each call walks from node0 again, so a lookup costs k steps.
    zq_cnd* node = spline->node0;
    for (int i = 0; i < k && node; ++i)
        node = node->next;
    return node ? node->Pw : NULL;
}

// node0 and the m nodes after it all hold control points.
bool has_coefs(const zq_spline* spline)
{
    for (int k = 0; k <= spline->m; ++k)
        if (!coef(spline, k))
            return false;
    return true;
}

void make_plain(zq_cnd* from, int dim)
{
    for (zq_cnd* node = from; node && node->Pw; node = node->next) {
        double w = node->Pw[dim];
        // A zero weight cannot be divided out, so such a point keeps its coordinates. Otherwise
        // (6, 4) with weight 2 becomes (3, 2), and the weight stays 2.
        if (w != 0.0 && w != 1.0)
            for (int i = 0; i < dim; ++i)
                node->Pw[i] /= w;
    }
}

// One knot x inserted into the span [U[m - 1], U[m]] of the local knots
// U[0 .. 2m - 1] and its m + 1 control points Q; at_end keeps the points
// left of x (the knot drops off the right), otherwise those right of it.
void insert_knot(double x, double* U, double** Q, int m, int c, bool at_end)
{
    if (at_end) {
        // Going down, Q[i - 1] still holds its old value when Q[i] is blended from it; going up
        // would mix in points already replaced.
        for (int i = m; i >= 1; --i) {
            double d = U[i + m - 1] - U[i - 1];
            // For m = 2, U = 0 1 2 3 and x = 2, a is 1/2 for Q[2] and 1 for Q[1], and the knots
            // become 0 1 2 2. An interval of zero width gives a = 0 instead of a division by zero.
            double a = d > 0.0 ? (x - U[i - 1]) / d : 0.0;
            for (int k = 0; k < c; ++k)
                Q[i][k] = a * Q[i][k] + (1.0 - a) * Q[i - 1][k];
        }
        for (int i = 2 * m - 1; i > m; --i)
            U[i] = U[i - 1];
        U[m] = x;
    } else {
        // The mirror case runs upward because Q[i - 1] is overwritten while Q[i] must still be
        // old. Continuing with U = 0 1 2 2 and x = 1, Q[0] becomes the mean of Q[0] and Q[1], and
        // the knots end as 1 1 2 2.
        for (int i = 1; i <= m; ++i) {
            double d = U[i + m - 1] - U[i - 1];
            double a = d > 0.0 ? (x - U[i - 1]) / d : 0.0;
            for (int k = 0; k < c; ++k)
                Q[i - 1][k] = a * Q[i][k] + (1.0 - a) * Q[i - 1][k];
        }
        for (int i = 0; i < m - 1; ++i)
            U[i] = U[i + 1];
        U[m - 1] = x;
    }
}

// Bernstein coefficients of the span from its local knots and points.
bool extract(const zq_spline* spline, zq_spline* out)
{
    int m = spline->m;
    int c = zq_bs_ncoord(spline);
    zq_cnd* first = spline->node;
    // Backing up m - 1 nodes places the ends of the span at U[m - 1] and U[m], where insert_knot
    // expects them.
    for (int i = 1; i < m && first; ++i)
        first = first->prev;
    double* U = zq_al_dbl(2 * m);
    double** Q = (double**)zq_al_mem((m + 1) * (int)sizeof(double*));
    bool ok = U && Q;
    zq_cnd* node = first;
    for (int i = 0; ok && i < 2 * m; ++i) {
        ok = node && node->t;
        if (!ok)
            break;
        U[i] = *node->t;
        node = node->next;
    }
    zq_cnd* src = spline->node;
    zq_cnd* dst = out->node0;
    for (int i = 0; ok && i <= m; ++i, src = src->next, dst = dst->next) {
        ok = src && src->Pw && dst && dst->Pw;
        if (!ok)
            break;
        // Q points straight at the control points of out, so the insertions leave the result in
        // place and only the pointer table is freed afterwards.
        Q[i] = dst->Pw;
        // Plain rational points are multiplied by their weights first, since blending them
        // directly would give a different curve.
        if (spline->rat > 0)
            zq_V_Pw_to_hom(src->Pw, Q[i], spline->dim);
        else
            zq_V_copy(src->Pw, Q[i], c);
    }
    if (ok) {
        // Raising both ends to multiplicity m turns the local points into Bezier points. The ends
        // are saved first because the insertions shift U.
        double ta = U[m - 1];
        double tb = U[m];
        // Each insertion shifts one knot out, so m of them always suffice.
        for (int i = 0; i < m && U[2 * m - 1] != tb; ++i)
            insert_knot(tb, U, Q, m, c, true);
        for (int i = 0; i < m && U[0] != ta; ++i)
            insert_knot(ta, U, Q, m, c, false);
    }
    zq_dal_dbl(&U, 2 * m);
    zq_dal(&Q, (m + 1) * (int)sizeof(double*));
    return ok;
}

}  // namespace

zq_spline* zq_bs_sp_to_Bez(zq_spline* spline, zq_spline* out)
{
    if (!spline || spline->m < 1 || !spline->node || spline->n < 1 || !spline->node->next || !spline->node->t ||
        !spline->node->next->t)
        return NULL;
    double ta = *spline->node->t;
    double tb = *spline->node->next->t;
    // An empty span between shared knots has no Bezier form, and this also keeps the insertion
    // interval positive.
    if (!(ta < tb))
        return NULL;
    bool rational = spline->rat != 0;
    zq_spline* bez = out;
    // A supplied piece must match in degree, dimension and presence of a weight, or its arrays
    // would not fit; only the sign of rat may differ.
    if (bez && (bez->m != spline->m || bez->dim != spline->dim || (bez->rat != 0) != rational))
        return NULL;
    if (!bez && !(bez = zq_Bez_get(spline->m, rational ? -1 : 0, spline->ctype, spline->dim)))
        return NULL;
    if (!bez->node0 || !bez->noden || !bez->node0->t || !bez->noden->t || !extract(spline, bez)) {
        // Only a piece taken from the pool here goes back; one supplied by the caller remains the
        // caller's even on failure.
        if (!out)
            zq_Bez_ret(&bez);
        return NULL;
    }
    *bez->node0->t = ta;
    *bez->noden->t = tb;
    bez->node = bez->node0;
    // The extracted points are in multiplied form when the source was plain, so taking over its
    // sign requires the division that follows.
    bez->rat = spline->rat;
    if (spline->rat > 0)
        make_plain(bez->node0, bez->dim);
    // The control points have just been replaced, so a box kept from earlier ones no longer
    // applies.
    zq_boxdel((zq_ob*)bez);
    return bez;
}

zq_spline* zq_bs_to_real(zq_spline* spline)
{
    // Only the multiplied form is touched, so calling this on a plain or non-rational spline
    // changes nothing.
    if (spline && spline->rat < 0 && spline->node0) {
        make_plain(spline->node0, spline->dim);
        spline->rat = 1;
    }
    return spline;
}

void zq_bs_to_hom(zq_spline* spline)
{
    if (!spline || spline->rat <= 0)
        return;
    spline->rat = -1;
    for (zq_cnd* node = spline->node0; node; node = node->next)
        zq_V_Pw_to_hom(node->Pw, node->Pw, spline->dim);
}

zq_spline* zq_bs_Bez_to_pow(zq_spline* spline)
{
    // The degree indexes the binomial table, so it has to stay below the number of rows.
    if (!spline || spline->m < 1 || spline->m >= ZQ_BINOM_ROWS || !has_coefs(spline))
        return NULL;
    int m = spline->m;
    spline->ctype = spline->ctype == ZQ_BEZIER01 ? ZQ_POWER01 : ZQ_POWER;
    zq_bs_to_hom(spline);
    int c = zq_bs_ncoord(spline);
    // Round i turns the entries above i into differences of order i + 1, then scales entry i by
    // its binomial. Values 1, 3, 4 go to 1, 2, 1, then to 1, 4, -1, which is 1 + 4u - u^2. Scaling
    // must follow the differencing, because entry i is still read by entry i + 1.
    for (int i = 0; i < m; ++i) {
        for (int k = m; k > i; --k)
            zq_V_AmB(coef(spline, k), coef(spline, k - 1), coef(spline, k), c);
        if (i >= 1)
            zq_V_aA(ZQ_binom[m][i], coef(spline, i), coef(spline, i), c);
    }
    zq_boxdel((zq_ob*)spline);
    return spline;
}

zq_spline* zq_bs_pow_to_Bez(zq_spline* spline)
{
    if (!spline || spline->m < 1 || spline->m >= ZQ_BINOM_ROWS || !has_coefs(spline))
        return NULL;
    int m = spline->m;
    spline->ctype = spline->ctype == ZQ_POWER01 ? ZQ_BEZIER01 : ZQ_BEZIER;
    int c = zq_bs_ncoord(spline);
    // Working from the top down keeps the lower entries in power form until they have been used.
    // For 1, 4, -1: entry 2 is -1 + 1 + 4 = 4, entry 1 is 4/2 + 1 = 3, and entry 0 stays 1.
    for (int i = m; i >= 0; --i) {
        double* P = coef(spline, i);
        zq_V_aA(1.0 / ZQ_binom[m][i], P, P, c);
        for (int j = 0; j < i; ++j)
            zq_V_peq(ZQ_binom[i][j] / ZQ_binom[m][j], coef(spline, j), P, c);
    }
    // Weights can be divided out only now: in power form the last double is a coefficient of the
    // weight polynomial, not the weight of a point.
    zq_bs_to_real(spline);
    zq_boxdel((zq_ob*)spline);
    zq_set_form_bs_invalid(spline);
    zq_set_type_bs(spline);
    return spline;
}

void zq_pow_PmQ(const double* P, int p, const double* Q, int q, double* R, int* r)
{
    int low = p < q ? p : q;
    int high = p > q ? p : q;
    // Beyond the shorter polynomial its coefficients count as 0: (1 + 2t) - (3 + t + 5t^2) gives
    // -2, 1, -5. Leading terms that cancel do not lower the reported degree.
    for (int k = 0; k <= high; ++k)
        R[k] = k <= low ? P[k] - Q[k] : (q > p ? -Q[k] : P[k]);
    *r = high;
}

void zq_pow_PQ(const double* P, int p, const double* Q, int q, double* R, int* r)
{
    if (p < 0 || q < 0) {
        *r = -1;
        return;
    }
    *r = p + q;
    // The products are added up, so R starts at zero; it must therefore not overlap P or Q. For (1
    // + 2t)(3 + t) the result is 3, 7, 2.
    zq_V_zero(R, p + q + 1);
    for (int i = 0; i <= p; ++i)
        for (int j = 0; j <= q; ++j)
            R[i + j] += P[i] * Q[j];
}

void zq_pow_PdotP(const zq_spline* P, const zq_spline* Q, double* R, int* r, int ncoord)
{
    if (!P || !Q || !has_coefs(P) || !has_coefs(Q)) {
        *r = -1;
        return;
    }
    *r = P->m + Q->m;
    // R needs room for P->m + Q->m + 1 doubles. The caller's ncoord decides how much of each
    // coefficient enters the product; passing dim leaves the weight out.
    zq_V_zero(R, *r + 1);
    zq_cnd* a = P->node0;
    for (int i = 0; i <= P->m; ++i, a = a->next) {
        zq_cnd* b = Q->node0;
        for (int j = 0; j <= Q->m; ++j, b = b->next)
            R[i + j] += zq_v_dot(a->Pw, b->Pw, ncoord);
    }
}

void zq_pow_wts(const zq_spline* P, double* W, int* w)
{
    if (!P || !has_coefs(P)) {
        *w = -1;
    } else if (P->rat == 0) {
        // Without weights the denominator is the constant 1 of degree 0, so callers can multiply
        // by it as by any other weight polynomial.
        W[0] = 1.0;
        *w = 0;
    } else {
        zq_cnd* node = P->node0;
        for (int k = 0; k <= P->m; ++k, node = node->next)
            W[k] = node->Pw[P->dim];
        *w = P->m;
    }
}

zq_spline* zq_bs_Pow_der(const zq_spline* P, zq_spline* out)
{
    if (!P || P->m < 1 || !has_coefs(P) || !P->node0->t || !P->noden || !P->noden->t)
        return NULL;
    int m = P->m;
    // Splines have degree 1 at least: a line's constant derivative is kept
    // as a degree-1 polynomial whose top coefficient is 0.
    int dm = m > 1 ? m - 1 : 1;
    zq_spline* der = out;
    if (der && (der->m != dm || der->dim != P->dim || (der->rat != 0) != (P->rat != 0)))
        return NULL;
    if (!der && !(der = zq_Bez_get(dm, P->rat, 0, P->dim)))
        return NULL;
    if (!has_coefs(der) || !der->node0->t || !der->noden || !der->noden->t) {
        if (!out)
            zq_Bez_ret(&der);
        return NULL;
    }
    int c = zq_bs_ncoord(P);
    zq_cnd* src = P->node0->next;
    zq_cnd* dst = der->node0;
    // Coefficient k + 1 times k + 1 becomes coefficient k: 1 + 4t - t^2 gives 4, -2. A weight is
    // differentiated like any other coordinate, so for a rational piece this is not yet the
    // derivative of the quotient.
    for (int k = 0; k < m; ++k, src = src->next, dst = dst->next)
        zq_V_aA(k + 1.0, src->Pw, dst->Pw, c);
    // After the single step of a line, dst stands on the second point, the top coefficient that
    // has to be 0.
    if (m == 1)
        zq_V_zero(dst->Pw, c);
    *der->node0->t = *P->node0->t;
    if (m > 1)
        *der->noden->t = *P->noden->t;
    zq_boxdel((zq_ob*)der);
    return der;
}
