// Surfaces from textbook data for the surface tests.
#pragma once

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_srf.h"

#include <vector>

// uknots, vknots: the stored knots of the columns and rows, equal
// neighbours sharing one value; points: the control points row by row from
// node0 (u fastest), each as stored.
inline zq_surface* make_srf(int dim, int mu, int mv, int ratu, int ratv, const std::vector<double>& uknots,
                            const std::vector<double>& vknots, const std::vector<double>& points)
{
    int nu = (int)uknots.size() - 2 * mu + 1;
    int nv = (int)vknots.size() - 2 * mv + 1;
    zq_surface* srf = zq_bld_srf(dim, 0, mu, mv, nu, nv, ratu, ratv, 0, 0);
    if (!srf)
        return NULL;
    zq_snode* corner = srf->node0;
    while (corner->uprev)
        corner = corner->uprev;
    while (corner->vprev)
        corner = corner->vprev;
    double* value = NULL;
    size_t i = 0;
    for (zq_snode* col = corner; col; col = col->unext, ++i) {
        if (!value || uknots[i] != uknots[i - 1]) {
            value = zq_al_dbl(1);
            *value = uknots[i];
        }
        for (zq_snode* n = col; n; n = n->vnext)
            n->u = value;
    }
    value = NULL;
    i = 0;
    for (zq_snode* row = corner; row; row = row->vnext, ++i) {
        if (!value || vknots[i] != vknots[i - 1]) {
            value = zq_al_dbl(1);
            *value = vknots[i];
        }
        for (zq_snode* n = row; n; n = n->unext)
            n->v = value;
    }
    int nc = zq_srf_ncoord(srf);
    i = 0;
    for (zq_snode* row = srf->node0; row; row = row->vnext)
        for (zq_snode* n = row; n; n = n->unext)
            for (int k = 0; k < nc; ++k)
                n->Pw[k] = points[i++];
    return srf;
}

// The same from the textbook's knot vectors u(0) .. u(nu + 2mu) and
// v(0) .. v(nv + 2mv), whose outermost knots the grid does not keep.
inline zq_surface* zq_test_srf(int dim, int mu, int mv, const std::vector<double>& U, const std::vector<double>& V,
                               const std::vector<double>& P, int ratu = 0, int ratv = 0)
{
    return make_srf(dim, mu, mv, ratu, ratv, std::vector<double>(U.begin() + 1, U.end() - 1),
                    std::vector<double>(V.begin() + 1, V.end() - 1), P);
}

// The knot values along the bottom row (u) or the left column (v).
inline std::vector<double> srf_knots(const zq_surface* srf, int dir)
{
    const zq_snode* n = srf->node0;
    while (dir == 0 ? n->uprev : n->vprev)
        n = dir == 0 ? n->uprev : n->vprev;
    std::vector<double> out;
    for (; n; n = dir == 0 ? n->unext : n->vnext)
        out.push_back(dir == 0 ? *n->u : *n->v);
    return out;
}

// The control points row by row from node0.
inline std::vector<double> srf_points(const zq_surface* srf)
{
    std::vector<double> out;
    for (const zq_snode* row = srf->node0; row; row = row->vnext)
        for (const zq_snode* n = row; n; n = n->unext)
            out.insert(out.end(), n->Pw, n->Pw + zq_srf_ncoord(srf));
    return out;
}
