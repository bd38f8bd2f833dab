// Mesh faces: the flat triangles of a mesh, evaluated over barycentric
// parameters. The record is declared with the mesh (zq_o_mesh.h).
//
// Corners: A = start of edge 2, B = start of edge 0, C = end of edge 0;
// P(u, v) = (1 - u - v) A + u B + v C on the triangle u, v >= 0, u + v <= 1.
#pragma once

#include "Components/ZQ/src/zq_o_mesh.h"

// The (not normalised) normals at A, B and C: the cross product of the two
// edge tangents leaving each corner. Any output may be NULL. -1 for a NULL
// face or when an edge's tangent cannot be had.
int zq_get_meshface_normal(zq_meshface* face, double* normal_A, double* normal_B, double* normal_C);

// Where (u, v) lies against the parameter triangle u, v, 1 - u - v >= 0,
// within ZQ_tol_knot: 1 inside, 2 on its boundary, 3 outside within the
// tolerance, 0 outside.
int zq_triangle_active(double u, double v);
