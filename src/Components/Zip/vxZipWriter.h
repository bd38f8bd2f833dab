// vxZip::Writer, a zip archive writer.
#pragma once

#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilError.h"

#include <memory>

namespace vxUtil {
class Progress;
}

namespace vxZip {

/// Writes one archive at a time, file by file, each as one entry deflated at
/// the default level and stamped with the local time at which it was added.
///
/// The archive is saved as a project is (vxOS::FileReplacement): built in a
/// private temporary file in the destination's folder, which has no name
/// where the file system allows, and put in place only by a successful close.
/// A link at the destination is saved through to its target; a destination
/// that is not a regular file (a folder, a device, a FIFO) is refused.
/// Every failure, and destruction before closing, removes the temporary
/// file, and one a killed process left is removed by the next archive for
/// the same destination; so the destination names its previous file or a
/// complete archive, never part of one.
///
/// States: closed → open (openZipFile) → closed (closeZipFile). An entry that
/// fails once started leaves the archive broken: the close then discards it.
/// One thread at a time.
class Writer {
public:
    Writer();
    /// Discards an archive still open.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    /// Starts a new archive for `path`, discarding one still open. False when
    /// its file cannot be made or the destination is refused.
    bool openZipFile(const vxString::IString& path);
    /// Adds the file at `source` as the entry `name`, copied in blocks of
    /// 1,024 bytes; after each block at a multiple of 2,048 bytes (not 0) the
    /// progress is set to the share copied before it. Stops when the progress
    /// is cancelled. Deletes the source once added, when asked. False when no
    /// archive is open, the source cannot be read, a step of the entry fails
    /// or the copy was cancelled.
    bool addFile(const vxString::IString& name, const vxString::IString& source, vxUtil::Progress& progress,
                 bool deleteSource);
    /// Completes the archive and puts it in place. False, with the
    /// destination untouched, when none is open, an entry failed, or writing
    /// or renaming it fails.
    bool closeZipFile();

    /// Why the last openZipFile or closeZipFile that failed did: the file
    /// replacement's error (code 11 for a destination that is not a regular
    /// file, 7 for one the user may not write), or code 4 for an archive that
    /// could not be written. Success until then.
    const vxUtil::Error& failure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace vxZip
