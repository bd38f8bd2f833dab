// ZQ_SHELL: a connected ring of faces stitched along twin trim edges, one
// link of its part's shell ring. Closed (outer 1 or -1) when every trim edge
// owning a 3-D edge has a twin, open (outer 0) otherwise. It owns its face
// ring and its 3-D box. The shell is where twins across faces are stored.
//
// Binary body:
//   {int 1, object face}...  int 0     the face ring from the entry (one at least)
//   int     N: the number of trim edges of the shell (above 0)
//   int     N 1-based twin positions, faces, boundaries and trim edges in
//           ring order (0 for none)
//   int     outer (-1 .. 1)
//   box     the 3-D box (dimension 0 when absent)
#pragma once

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_records.h"

zq_registry zq__register_SHELL_ID(zq_registry reg);
