// ZQ_FACE: a trimmed surface, a surface and its ring of boundaries in the
// surface's parameter space, the outer boundary first and the holes after
// it; one link of its shell's face ring. It owns its surface, its boundary
// ring, its sub-structures and its 3-D box. As a two-parameter object it
// evaluates as its surface; its domain is the outer boundary's box.
//
// Binary body:
//   int     1 when a surface follows, else 0
//   object  the surface
//   {int 1, object boundary}...  int 0     the boundary ring from the outer
//   int     N: 0, or the number of trim edges when a twin pair lies inside
//   int     N 1-based twin positions (0 for none or outside the face)
//   int     flipnorm, ftype
//   box     the 3-D box (dimension 0 when absent)
// Twins in other faces are paired again by the shell.
#pragma once

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_records.h"

zq_registry zq__register_FACE_ID(zq_registry reg);
