// vxOS::FileTransport - the object that reaches one kind of path, and the
// factory interface that makes transports for paths.
#pragma once

#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace vxOS {

struct FileStatus;

/// Open modes, bit sets given to open() and openTemp(). The low two bits
/// equal to 1 mean text, anything else binary; 0x20 is read by no transport.
enum FileOpenMode {
    kOpenText = 1,
    kOpenRead = 4,
    kOpenWrite = 8,
    kOpenAppend = 0x10,  // read and update at the end
};

/// A file or directory on one kind of storage. Every operation whose result
/// is not named answers a vxUtil::Error with the codes of File::ErrMsgs.
/// The base class carries the algorithms that work between any two
/// transports: copying a file or a tree, moving, and deleting a tree.
class FileTransport : public IOStream {
public:
    virtual vxUtil::Error open(int mode) = 0;
    /// Creates and opens a new file beside the path (or in the temporary
    /// directory) and makes its name the path.
    virtual vxUtil::Error openTemp(int mode) = 0;
    virtual vxUtil::Error close() = 0;
    virtual vxUtil::Error makeDirectory() = 0;
    /// Creates a new directory beside the path and makes its name the path.
    virtual vxUtil::Error makeTempDirectory() = 0;
    /// Creates the directory and every missing parent.
    virtual vxUtil::Error makeDirectoryAll() = 0;
    /// Lists the directory's entries, "." and ".." included; with fullPaths
    /// each name is prefixed with the directory and a separator.
    virtual vxUtil::Error readDir(vx::vector<vxString::IString>& names, bool fullPaths) = 0;

    /// Copies a file, or a directory with everything in it, onto the
    /// destination; an existing destination directory receives the entries.
    /// A failure part-way leaves what was written.
    virtual vxUtil::Error copyTo(FileTransport& destination);
    /// Copies, then deletes this entry only once the copy has succeeded.
    virtual vxUtil::Error moveTo(FileTransport& destination);
    /// Removes this entry only: a file, a link, or an empty directory.
    virtual vxUtil::Error deleteSelf() = 0;

    virtual bool isDirectory() const = 0;
    /// True for a symbolic link, whatever it points at: deleting a tree
    /// removes the link, never what it points at.
    virtual bool isSymbolicLink() const { return false; }
    virtual bool isOpen() const = 0;
    virtual vxString::IString getFullName() const = 0;
    /// The path up to and including its last separator.
    virtual vxString::IString getNameTitle() const = 0;
    /// The path after its last separator.
    virtual vxString::IString getNameBase() const = 0;
    virtual wchar_t getSeparator() const = 0;
    /// Names the kind of transport; equal ids reach the same storage.
    virtual vxString::IString transportId() const = 0;
    /// Fills the status; a missing path is a success that leaves it reset.
    virtual vxUtil::Error query(FileStatus& status) const = 0;
    virtual vxUtil::Error queryOwnerGroup(FileStatus& status) = 0;

    /// Copies every entry of this directory into the destination directory,
    /// deleting each copied source entry when deleteSource is set.
    vxUtil::Error recreateDirStructure(FileTransport& destination, bool deleteSource);
    /// Deletes every entry of this directory, then the directory.
    vxUtil::Error recursiveDeleteSelf();

private:
    vxUtil::Error copyFileContent(FileTransport& destination);
    /// The full name with a separator at its end.
    vxString::IString directoryText() const;
};

/// Makes transports for the paths it handles.
class FileTransportFactory {
public:
    virtual ~FileTransportFactory() = default;
    /// A new transport the caller owns, or null when the path is not ours.
    virtual FileTransport* create(const vxString::IString& path) = 0;
};

}  // namespace vxOS
