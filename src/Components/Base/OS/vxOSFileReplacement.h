// vxOS::FileReplacement - a new version of a file, put in place whole or not
// at all.
#pragma once

#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/OS/vxOSTemporaryNames.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilError.h"

#include <memory>
#include <optional>
#include <string>

namespace vxOS {

/// Writes a new version of a file into a temporary file in the file's folder
/// and renames it over the file only when complete, so that the path names
/// the old file or the new one, whole, whenever the process or the machine
/// stops.
///
/// The file replaced is the one the path names through any symbolic links,
/// also when it does not exist yet: a dangling link is saved through and
/// kept. A loop of links, anything but a regular file (a directory, a device,
/// a FIFO) and a file the user may not write are refused.
///
/// The temporary file is private (0600) while it is written. Where the file
/// system allows, it has no name until commit, so a process that dies leaves
/// nothing. Elsewhere it is one of the target's TemporaryNames, keyed by the
/// target's file name; such files that no one holds any more are removed
/// when the same target is next replaced.
///
/// The new file takes the old one's permission bits without the set-user-id,
/// set-group-id and sticky bits; a new file gets 0666 less the umask.
class FileReplacement : public IOStream {
public:
    /// Named forces the named temporary file where an unnamed one would do.
    enum class Temporary { PreferUnnamed, Named };

    explicit FileReplacement(const vxString::IString& path, Temporary kind = Temporary::PreferUnnamed);
    /// Discards the temporary file unless committed.
    ~FileReplacement() override;

    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    /// Finds and checks the target, removes stale temporary files of it and
    /// creates the temporary file. Code 11 for a target that is not a regular
    /// file, 7 for one the user may not write, 4 for a loop of links and any
    /// failure of the system.
    vxUtil::Error open();
    /// The temporary file has no name.
    bool isUnnamed() const { return mUnnamed; }
    /// The file that commit replaces (after open).
    const std::string& target() const { return mTarget; }
    /// The temporary file's descriptor (after open), for a writer that must
    /// seek, as an archive's does; failure() sees nothing written through it,
    /// and it does not see the bytes write() holds: use one or the other.
    int descriptor() const { return mDescriptor; }

    /// Not supported: code 1.
    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override;
    /// Appends to the temporary file. Code 8 when it is not open. The bytes
    /// reach the system in blocks of kBlock, so that small writes cost few
    /// system calls; a block's failure is answered by the write that passes
    /// it down, or by commit for the last one.
    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override;
    /// The first write to the system that failed, or success.
    const vxUtil::Error& failure() const { return mFailure; }

    /// Writes what is held, gives the file its final mode, makes it durable
    /// and renames it over the target. Refused after a failed write.
    vxUtil::Error commit();

    static constexpr unsigned long kBlock = 256 * 1024;

private:
    vxUtil::Error createTemporary();
    void discard();
    /// Writes all `count` bytes; a failure becomes failure().
    vxUtil::Error pass(const char* bytes, unsigned long count);

    std::string mPath;
    Temporary mKind;
    std::string mTarget;
    std::optional<TemporaryNames> mNames;
    // Empty while the temporary file has no name.
    std::string mTemporaryPath;
    unsigned mFinalMode = 0;
    int mDescriptor = -1;
    bool mUnnamed = false;
    vxUtil::Error mFailure;
    // The bytes written since the last block went down.
    std::unique_ptr<char[]> mBuffer;
    unsigned long mHeld = 0;
};

}  // namespace vxOS
