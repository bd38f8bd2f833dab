// vxOSFile.h - files and directories named by path.
#pragma once

namespace vxOS {

/// A file or directory named by a path.
class File {
public:
    /// The standard texts of the library's error codes, indexed by code
    /// (0, success, has the empty text).
    static const char* const ErrMsgs[20];
};

} // namespace vxOS
