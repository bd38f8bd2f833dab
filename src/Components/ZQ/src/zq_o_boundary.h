// ZQ_BOUNDARY: one closed loop of trim edges in a face's parameter space,
// counter-clockwise for the outer loop and clockwise for a hole, so that the
// face lies to the left. It owns its trim-edge ring and its 2-D box.
//
// Binary body:
//   int     number of trim edges (above 0)
//   object  each trim edge, in ring order from the entry
//   int     btype (0 outer, 1 inner)
//   box     the parameter-space box (dimension 0 when absent)
#pragma once

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_records.h"

// Signed-area contribution of one pedge: the control polygon for n == 0,
// else about n samples spread over its spans. Summed over a closed loop it
// is the loop's area, positive counter-clockwise. 0 or -1.
int zq_get_te_delta_area(zq_curve* pedge, double* area, int n);

zq_registry zq__register_BOUNDARY_ID(zq_registry reg);
