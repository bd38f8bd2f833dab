// ZQ_PART: a ring of shells, the outer one first, one link of its assembly's
// part ring; it owns its shells and keeps no box of its own.
// ZQ_ASSEMBLY: a ring of parts with a 3-D box; it owns both and belongs to
// nothing.
//
// Binary bodies:
//   part      int n, then n shell objects from the outer shell
//   assembly  int n (not negative), n part objects from the first, then the
//             3-D box (dimension 0 when absent)
#pragma once

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_records.h"

// Sets the assembly's box to the union of its parts' outer-shell boxes;
// nothing for NULL or an assembly without parts or outer shells.
void zq_set_box_assy(zq_assembly* assy);

zq_registry zq__register_PART_ID(zq_registry reg);
zq_registry zq__register_ASSEMBLY_ID(zq_registry reg);
