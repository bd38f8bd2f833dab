// ZQ_COMPACT_SURFACE and ZQ_COMPACT_SPLINE: kernel objects wrapping a
// compact copy so that the generic object calls work on it. They evaluate
// through the compact evaluators and answer box, dimension and domain from
// the copy; closest point, point-on tests, display and write go through a
// temporary kernel surface or spline built with toZQ and deleted before the
// method returns. Transformations and span queries change nothing.
//
// Binary body: int flag (1 with a copy, 0 empty); with 1, the copy as a
// complete ZQ_SURFACE (or ZQ_SPLINE) object stream.
#pragma once

#include "Components/ZQ/compact/zqCompactSpline.h"
#include "Components/ZQ/compact/zqCompactSurface.h"
#include "Components/ZQ/src/zq_records.h"

// Object record of ZQ_COMPACT_SURFACE; owns the copy and the box.
struct zq_compact_surface {
    int id;
    vxZQ::zqCompactSurface* copy;  // NULL in an empty object
    zq_mmbox* box;                 // of the copy's dim, made by the box method
};

// Object record of ZQ_COMPACT_SPLINE; owns the copy and the box.
struct zq_compact_spline {
    int id;
    vxZQ::zqCompactSpline* copy;
    zq_mmbox* box;
};
