// vxOS::openRegularFile, opening a file for reading only when it is a
// regular one.
#pragma once

namespace vxOS {

/// Opens the file at `path` (UTF-8) for reading, close-on-exec, and answers
/// its descriptor; -1 with errno set when it cannot be opened or is anything
/// but a regular file (EINVAL). A FIFO would hold the reader until someone
/// writes to it, and opening a device may act on it: neither is opened at
/// all. The kind is checked before the open and again on the descriptor,
/// opened without waiting, should the name change between.
int openRegularFile(const char* path);

}  // namespace vxOS
