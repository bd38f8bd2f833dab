/*
 * Rewrites knots in place and, for the fractional-linear change, multiplies the weights by
 * matching factors so the curve keeps its shape. Giving a spline chosen end weights combines such
 * a change, which sets the ratio of the two weights, with a common scaling, which sets their size.
 * Knot values are shared between nodes through pointers, so each must be changed once per pass.
 */
#include "Components/ZQ/src/zq_bs_reparam.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_bs_edit.h"
#include "Components/ZQ/src/zq_bs_knot.h"
#include "Components/ZQ/src/zq_init.h"

#include <cmath>

namespace {

// Applies map to every distinct knot value once, walking from the first node.
template <class Map>
void map_knots(zq_spline* bs, Map map)
{
    // Repeated knots point to the same double; without this check a double knot would be mapped
    // twice.
    double* last = NULL;
    for (zq_cnd* node = zq_cnd_bs_left(bs); node; node = node->next)
        if (node->t && node->t != last) {
            last = node->t;
            *last = map(*last);
        }
}

bool has_domain(const zq_spline* bs)
{
    return bs && bs->node0 && bs->noden && bs->node0->t && bs->noden->t;
}

}  // namespace

zq_spline* zq_bs_chv_ln(zq_spline* spline, double a, double b)
{
    if (!has_domain(spline))
        return spline;
    double t0 = *spline->node0->t, tn = *spline->noden->t;
    double scale = tn != t0 ? (b - a) / (tn - t0) : 0.0;
    // The lambda uses copies of the old ends because the walk overwrites them. Mapping 0 to 4 onto
    // 10 to 20 sends knot 1 to 12.5; the ends are then stored exactly, free of rounding.
    map_knots(spline, [&](double u) { return a + (u - t0) * scale; });
    *spline->node0->t = a;
    *spline->noden->t = b;
    return spline;
}

int zq_bs_chv_fln(zq_spline* spline, double s)
{
    if (!has_domain(spline))
        return 0;
    int m = spline->m, dim = spline->dim;
    double t0 = *spline->node0->t, tn = *spline->noden->t, L = tn - t0;
    double div = L < ZQ_tol_mach ? 1.0 : L;
    map_knots(spline, [&](double u) { return (u - t0) / div; });
    *spline->node0->t = 0.0;
    *spline->noden->t = 1.0;
    int old_rat = spline->rat;
    zq_bs_make_rat(spline);
    // With plain coordinates the weight can be multiplied alone and the control point stays where
    // it is.
    zq_bs_to_real(spline);
    // For s = 2 the knot 0.5 moves to 1/3. With s > 0 the divisor lies between s and 1 inside the
    // domain, so it cannot vanish; 0 and 1 stay fixed.
    map_knots(spline, [&](double u) { return u > 0.0 && u < 1.0 ? u / ((1.0 - s) * u + s) : u; });

    // The weight factors: the Bezier 1, s, .. s^m refined at the spline's
    // interior knots.
    int adjusted = 0;
    zq_spline* f = zq_Bez_get(m, 0, 0, 1);
    if (f && spline->rat != 0) {
        double power = 1.0;
        zq_cnd* node = f->node0;
        for (int i = 0; i <= m && node && node->Pw; ++i, node = node->next, power *= s)
            node->Pw[0] = power;
        // Inserting each interior knot with its multiplicity gives the factor spline one
        // coefficient per control point of the spline.
        for (zq_cnd* run = spline->node0->next; run && run != spline->noden;) {
            int mult = 0;
            zq_cnd* next = run;
            for (; next && next != spline->noden && next->t == run->t; next = next->next)
                ++mult;
            zq_bs_add_kn_eps(*run->t, mult, f, 0.0);
            run = next;
        }
        // Unequal span counts mean the factors do not line up with the control points, so the
        // weights are left alone.
        if (f->n == spline->n) {
            zq_cnd* w = f->node0;
            for (node = spline->node0; node && w; node = node->next, w = w->next)
                if (node->Pw && w->Pw)
                    node->Pw[dim] *= w->Pw[0];
            adjusted = 1;
        }
    }
    if (f) {
        zq_ret_box(&f->box, 1);
        zq_db_bs(&f);
    }
    if (old_rat == -1)
        zq_bs_to_hom(spline);
    map_knots(spline, [&](double u) { return tn * u + t0 * (1.0 - u); });
    *spline->node0->t = t0;
    *spline->noden->t = tn;
    return adjusted;
}

int zq_bs_wtab(zq_spline* spline, double wa, double wb)
{
    if (!has_domain(spline) || !spline->node0->Pw || !zq_Pw_bsk(spline))
        return 0;
    int dim = spline->dim;
    double a = spline->rat ? spline->node0->Pw[dim] : 1.0;
    double b = spline->rat ? zq_Pw_bsk(spline)[dim] : 1.0;
    if (wa == 1.0 && wb == 1.0 && a == 1.0 && b == 1.0)
        return 1;
    double ratio = (wb / b) / (wa / a);
    if (!(ratio > 0.0) || !std::isfinite(ratio) || !(wa / a > 0.0) || !std::isfinite(wa / a))
        return 0;
    // The change multiplies the last weight by s^m and leaves the first alone. Going from 1, 1 to
    // 1, 4 at degree 2 needs s = 2, with factors 1, 2, 4.
    double s = exp(log(wb / (b * (wa / a))) / spline->m);
    if (!zq_bs_chv_fln(spline, s))
        return 0;
    double scale = wa / a;
    // A common factor must reach coordinates and weight in homogeneous form, but only the weight
    // in plain form.
    int width = spline->rat == -1 ? dim + 1 : 1;
    for (zq_cnd* node = spline->node0; node; node = node->next)
        if (node->Pw)
            for (int i = dim + 1 - width; i <= dim; ++i)
                node->Pw[i] *= scale;
    spline->node0->Pw[dim] = wa;
    zq_Pw_bsk(spline)[dim] = wb;
    return 1;
}
