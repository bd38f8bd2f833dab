// ZQ_FACE: a trimmed surface, a surface and its ring of boundaries in the
// surface's parameter space, the outer boundary first and the holes after
// it; one link of its shell's face ring. It owns its surface, its boundary
// ring, its sub-structures and its box, in its surface's dimension. As a
// two-parameter object it evaluates as its surface; its domain is the outer
// boundary's box.
//
// Binary body:
//   int     1 when a surface follows, else 0
//   object  the surface
//   {int 1, object boundary}...  int 0     the boundary ring from the outer
//   int     N: 0, or the number of trim edges when a twin pair lies inside
//   int     N 1-based twin positions (0 for none or outside the face)
//   int     flipnorm, ftype
//   box     the box as a 3-D record (zq_face_box_3d; dimension 0 when
//           absent)
// Twins in other faces are paired again by the shell.
#pragma once

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_records.h"

zq_registry zq__register_FACE_ID(zq_registry reg);

// The dimension of the face's box: its surface's, 0 without one.
int zq_face_box_dim(const zq_face* face);
// The face's box, which it has, as 3-D corners, as the stream and the shell's
// box take it: a plane face's at z = 0, a face of more dimensions' first three
// coordinates.
void zq_face_box_3d(const zq_face* face, double* min, double* max);
