// Property-list blobs: a whole tree stored on its own as a small binary
// packet file, written to and read from any byte stream.
#pragma once

#include "Framework/PList/akPLSTItem.h"

namespace vxOS {
class IOStream;
}

namespace akPLST {

/// Writes the tree (null allowed) as a blob; true when the context and the
/// stream reported no error.
bool write(vxOS::IOStream& stream, ConstItemRef item);

/// Reads a blob in any packet-file encoding and sets item to its tree: null
/// for a null tree, and null or what was read before a failure otherwise.
/// True when the whole file read without error.
bool read(vxOS::IOStream& stream, ItemRef& item);

}  // namespace akPLST
