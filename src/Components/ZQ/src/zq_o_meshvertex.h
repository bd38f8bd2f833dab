// Mesh vertices, and the sizing rule of the mesh's pointer arrays.
#pragma once

#include "Components/ZQ/src/zq_o_mesh.h"

// n raised to the next multiple of block (0 for 0).
int zq_dynamic_array_length(int n, int block);

// Copies the three coordinates; -1 when either pointer is NULL.
int zq_get_meshvertex_coord(zq_meshvertex* vertex, double* out);

// A long-form vertex on a one-parameter object at t, its coordinates
// evaluated there; on a trim edge the second parameter is the pedge
// parameter. NULL when the evaluation fails.
zq_meshvertex* zq_bld_meshvertex_one(zq_ob* object, double t);
