// Mesh edges.
#pragma once

#include "Components/ZQ/src/zq_o_mesh.h"

// The display tangents: the stored ones where set, else a third of the
// chord (V1 - V0 at the start, V0 - V1 at the end). Either output may be
// NULL. -1 for a NULL edge or, when a default is needed, a missing vertex.
int zq_get_meshedge_tangent(zq_meshedge* edge, double* start, double* end);

// Takes every occurrence of edge out of the vertex's edge array, keeping
// the array at its block capacity.
void zq_meshvertex_remove_edge(zq_meshvertex* vertex, zq_meshedge* edge);
