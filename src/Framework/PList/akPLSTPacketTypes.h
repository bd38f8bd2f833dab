// The packet types of property-list items.
//
// Every item is a packet of its own that defines the item as the packet's
// referenced object (flags 1, the item's reference id first). A reference
// is the item's id as an unsigned int, 0 for a null item. Contents after the
// id, in the file's encoding:
//
//   "qolm.ak.plst.Bool"        bool
//   "qolm.ak.plst.Double"      double
//   "qolm.ak.plst.String"      C string (the text up to its first zero byte)
//   "qolm.ak.plst.Array"       int count, then count references in index order
//   "qolm.ak.plst.Dictionary"  int count, then count pairs (C string key,
//                              reference) in key order
//
// A packet started inside another is written when it ends, so every child
// precedes its parent in the file and a reference never points forward.
#pragma once

#include "Framework/PList/akPLSTItem.h"

namespace akPLST {

/// Indexed by Type; also the order in which the types are registered.
inline constexpr const char* kPacketTypeNames[] = {
    "qolm.ak.plst.Bool", "qolm.ak.plst.Double", "qolm.ak.plst.String", "qolm.ak.plst.Array", "qolm.ak.plst.Dictionary",
};

}  // namespace akPLST
