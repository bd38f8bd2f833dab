// vxOS::LocalFileTransport - files of the machine's own file system.
#pragma once

#include "Components/Base/OS/vxOSFileTransport.h"

#include <cstdio>

namespace vxOS {

/// Answers every path: "file:" texts lose the scheme ("file:///a/b" and
/// "file:a" give "/a/b" and "/a"), any other text is the path as it stands.
class LocalFileTransportFactory : public FileTransportFactory {
public:
    FileTransport* create(const vxString::IString& text) override;
};

/// A path of the local file system, reached through the C library. Paths go
/// to the system as UTF-8.
class LocalFileTransport : public FileTransport {
public:
    explicit LocalFileTransport(const vxString::IString& path);
    ~LocalFileTransport() override;

    LocalFileTransport(const LocalFileTransport&) = delete;
    LocalFileTransport& operator=(const LocalFileTransport&) = delete;

    /// Code 3 when the end of the file was reached, also with bytes delivered.
    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override;
    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override;

    /// Closes an open file first. Code 18 for a missing file.
    vxUtil::Error open(int mode) override;
    /// The new file is named after the path's name, beside it.
    vxUtil::Error openTemp(int mode) override;
    /// Reports a failure to write out buffered data.
    vxUtil::Error close() override;
    /// Code 2 when the path exists.
    vxUtil::Error makeDirectory() override;
    /// A new private directory (0700) beside the path, named by six random
    /// characters; its name becomes the path. The path is kept on failure.
    vxUtil::Error makeTempDirectory() override;
    vxUtil::Error makeDirectoryAll() override;
    /// Entries in the system's order. A directory that cannot be read is an error.
    vxUtil::Error readDir(vx::vector<vxString::IString>& names, bool fullPaths) override;

    /// Refuses (code 7) to copy an entry onto itself under any spelling, or a
    /// directory into its own tree.
    vxUtil::Error copyTo(FileTransport& destination) override;
    /// Renames when it can, else copies and deletes.
    vxUtil::Error moveTo(FileTransport& destination) override;
    /// Code 13 for a directory that is not empty.
    vxUtil::Error deleteSelf() override;

    /// Once a directory, always one for this transport.
    bool isDirectory() const override;
    bool isSymbolicLink() const override;
    bool isOpen() const override { return mFile != nullptr; }
    vxString::IString getFullName() const override { return mPath; }
    vxString::IString getNameTitle() const override;
    vxString::IString getNameBase() const override;
    wchar_t getSeparator() const override { return L'/'; }
    vxString::IString transportId() const override;
    vxUtil::Error query(FileStatus& status) const override;
    /// The names of the owning user and group; "Unknown" and code -1 when the
    /// system has none.
    vxUtil::Error queryOwnerGroup(FileStatus& status) override;

    /// n random lower-case letters from 'a' to 'y'.
    static vxString::IString getRandomName(int n);
    /// Where temporary entries beside the path go: its directory, or the
    /// temporary directory when it has none.
    static vxString::IString temporaryLocation(const vxString::IString& path);
    /// The text's name and suffix, or "QRTMP<pid>", then "XXXXXX".
    static vxString::IString nameSeed(const vxString::IString& text);

private:
    /// The path as stat should see it: one trailing '/' removed, "/" kept.
    vxString::IString statPath() const;

    vxString::IString mPath;
    FILE* mFile = nullptr;
    mutable bool mDirectoryKnown = false;
    mutable bool mIsDirectory = false;
};

}  // namespace vxOS
