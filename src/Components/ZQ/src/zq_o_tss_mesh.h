// ZQ_TSS_MESH: the tessellation mesh (zq_tss.h) as a kernel object.
//
// Binary body (references are ring positions, numbered from 0):
//   int     polygon count P, edge count E, vertex count V, level
//   per polygon: int level, edge count n, and for n > 0 its first edge
//   per edge:    int next in polygon, boundary flag, twin + 1 (0 none),
//                    start vertex, end vertex
//                double u, v, s, t of the start end, then of the end end
//   per vertex:  int first incident edge; double x, y, z
//   int     polygons, edges, vertices per block
// The objects of the edge ends are not stored. Only a mesh whose rings,
// loops, twins and vertices pass the check is written, and a body that
// does not build such a mesh fails to read.
#pragma once

#include "Components/ZQ/src/zq_tss.h"

// The check without the parameter test of the edge ends: 0 or the check
// message number of the first failed test.
int zq_tss_mesh_check_topology(zq_tss_mesh* mesh);
