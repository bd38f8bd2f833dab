// vxOS::File - files and directories named by path.
#pragma once

#include "Components/Base/OS/vxOSFileStatus.h"
#include "Components/Base/OS/vxOSFileTransport.h"
#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace vxOS {

class Filename;

/// A file or directory named by a path. Every operation goes to the
/// transport that the file factory chose for the path; each call reports its
/// own result, and a File keeps no error state.
class File : public IOStream {
public:
    /// The deleteSelf flag that removes this entry only, never a tree.
    static constexpr int kDeleteEntryOnly = 0x40;

    explicit File(const vxString::IString& path);
    /// Takes ownership of the transport.
    explicit File(FileTransport* transport);
    ~File() override;

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override;
    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override;

    /// Code 9 when open already (the file stays open).
    vxUtil::Error open(int mode);
    /// Code 8 when not open.
    vxUtil::Error close();
    /// Code 9 when either file is open.
    vxUtil::Error copyTo(File& destination);
    /// A directory goes with everything in it unless flags has
    /// kDeleteEntryOnly; no other bit is read. Code 9 when open.
    vxUtil::Error deleteSelf(int flags);
    vxUtil::Error makeDirectory();

    /// Resets status and queries; with withOwnerGroup, a successful query is
    /// followed by the owner and group query, whose result is answered.
    vxUtil::Error query(FileStatus& status, bool withOwnerGroup) const;
    /// Resets status and queries the path.
    static vxUtil::Error query(const vxString::IString& path, FileStatus& status);

    FileTransport& transport() const { return *mTransport; }

    /// The error with the code and its standard text.
    static vxUtil::Error getError(int code);

    /// The standard texts of the library's error codes, indexed by code
    /// (0, success, has the empty text).
    static const char* const ErrMsgs[20];

private:
    FileTransport* mTransport;  // owned
};

/// True when the path names a regular file or a directory.
bool doesFileExist(const Filename& path);

/// Removes a file. A failure has code 1 and the system's text for the reason.
vxUtil::Error fileDelete(const Filename& path);

}  // namespace vxOS
