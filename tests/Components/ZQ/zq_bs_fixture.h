// Splines from textbook data for the spline editing tests.
#pragma once

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_hooks.h"

#include <vector>

// knots: the stored knots u(1) .. u(n + 2m - 1), equal neighbours sharing
// one value; points: the n + m control points as stored.
inline zq_spline* make_bs(int dim, int m, int rat, int form, const std::vector<double>& knots,
                          const std::vector<double>& points)
{
    int n = (int)knots.size() - 2 * m + 1;
    zq_spline* bs = zq_bld_bs(dim, NULL, NULL, 0, m, n, rat, form);
    if (!bs)
        return NULL;
    size_t i = 0;
    double* value = NULL;
    for (zq_cnd* c = zq_cnd_bs_left(bs); c; c = c->next, ++i) {
        if (!value || knots[i] != knots[i - 1]) {
            value = zq_al_dbl(1);
            *value = knots[i];
        }
        c->t = value;
    }
    int nc = zq_bs_ncoord(bs);
    i = 0;
    for (zq_cnd* c = bs->node0; c; c = c->next)
        for (int k = 0; k < nc; ++k)
            c->Pw[k] = points[i++];
    return bs;
}

inline std::vector<double> bs_knots(const zq_spline* bs)
{
    std::vector<double> out;
    for (zq_cnd* c = zq_cnd_bs_left(bs); c; c = c->next)
        out.push_back(*c->t);
    return out;
}

inline std::vector<double> bs_points(const zq_spline* bs)
{
    std::vector<double> out;
    for (zq_cnd* c = bs->node0; c; c = c->next)
        out.insert(out.end(), c->Pw, c->Pw + zq_bs_ncoord(bs));
    return out;
}

// Number of knot values (distinct pointers) along the node list.
inline int bs_shared_values(const zq_spline* bs)
{
    int count = 0;
    for (zq_cnd* c = zq_cnd_bs_left(bs); c; c = c->next)
        count += !c->prev || c->prev->t != c->t;
    return count;
}

// The point at t of the span that holds t: 0, or the span evaluator's error.
inline int bs_point(zq_spline* bs, double t, double* P)
{
    zq_find_cnode(t, bs);
    return zq_eval_span_0(t, bs, P);
}
