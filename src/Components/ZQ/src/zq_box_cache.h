// The box an object keeps of its points, built on demand: the class box
// methods of objects that cache one share these.
#pragma once

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_vec.h"

// Marks the cached box stale (min above max) so the next box call rebuilds it.
inline int zq_box_cache_del(zq_mmbox* box, int dim)
{
    if (box && dim > 0) {
        box->min[0] = 1.0;
        box->max[0] = -1.0;
    }
    return 0;
}

// Copies the corners of b, which the object's box method just produced, to
// whichever of min and max is given; -1 when there is no box.
inline int zq_box_cache_get(const zq_mmbox* b, int dim, double* min, double* max)
{
    if (!b)
        return -1;
    if (min)
        zq_V_copy(b->min, min, dim);
    if (max)
        zq_V_copy(b->max, max, dim);
    return 0;
}

// Stores whichever of min and max is given in the cached box, making it
// first when there is none.
inline int zq_box_cache_set(zq_mmbox** box, int dim, const double* min, const double* max)
{
    if (dim <= 0)
        return -1;
    if (!*box && !(*box = zq_bld_mmbox(dim)))
        return -1;
    if (min)
        zq_V_copy(min, (*box)->min, dim);
    if (max)
        zq_V_copy(max, (*box)->max, dim);
    return 0;
}
