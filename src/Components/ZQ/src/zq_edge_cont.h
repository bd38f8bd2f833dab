// Continuity of the two faces meeting at a twin pair of trim edges.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// The trim edge's gcon, computed for both twins when it is -1: 1 when the
// faces' normals are parallel along the edge, 0 at a crease, -1 when it
// cannot be computed. *err is set to 0 before computing.
int zq_gcon_of_te(zq_tedge* te, int* err);
// Moves (u, v) so that the surface point matches P; 1 when it converged.
int zq_pV_from_V_gcon(const double* P, double* uv, zq_surface* surface);
