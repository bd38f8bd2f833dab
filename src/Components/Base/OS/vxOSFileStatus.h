// vxOS::FileStatus - what a file transport's query found about a path.
#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace vxOS {

/// A plain record, filled by a query and read directly by callers. A path
/// that is neither a regular file nor a directory does not exist here.
struct FileStatus {
    FileStatus() = default;

    /// Every flag false, times and size 0, names empty.
    void reset() { *this = FileStatus(); }

    void setExists(bool value) { exists = value; }
    void setIsReadable(bool value) { isReadable = value; }
    void setIsWritable(bool value) { isWritable = value; }
    void setIsDirectory(bool value) { isDirectory = value; }
    void setIsFile(bool value) { isFile = value; }
    void setIsRemote(bool value) { isRemote = value; }
    void setSize(long long value) { size = value; }
    void setCreationDate(long seconds) { creationDate = seconds; }
    void setLastModification(long seconds) { lastModification = seconds; }
    void setOwner(const vxString::CString& name) { owner = name; }
    void setGroup(const vxString::CString& name) { group = name; }

    bool exists = false;
    bool isReadable = false;
    bool isWritable = false;
    bool isDirectory = false;
    bool isFile = false;
    bool isRemote = false;
    long long size = 0;
    long creationDate = 0;      // seconds since 1970
    long lastModification = 0;  // seconds since 1970
    vxString::CString owner;
    vxString::CString group;
};

}  // namespace vxOS
