// Parameter-domain calls of surfaces over the unit triangle u, v >= 0,
// u + v <= 1: one span each way, reported as the unit square.
#pragma once

#include <initializer_list>

#include "Components/ZQ/src/zq_o_meshface.h"
#include "Components/ZQ/src/zq_records.h"

namespace zq_unit_triangle {

inline int domain(zq_ob*, double* out)
{
    out[0] = 0.0;
    out[1] = 0.0;
    out[2] = 1.0;
    out[3] = 1.0;
    return 0;
}

inline int active(zq_ob*, double u, double v)
{
    return zq_triangle_active(u, v);
}

inline int nspans(zq_ob*, int* nu, int* nv)
{
    if (nu)
        *nu = 1;
    if (nv)
        *nv = 1;
    return 0;
}

inline int vspans(zq_ob*, double* ubreaks, double* vbreaks)
{
    for (double* breaks : {ubreaks, vbreaks})
        if (breaks) {
            breaks[0] = 0.0;
            breaks[1] = 1.0;
        }
    return 0;
}

}  // namespace zq_unit_triangle
