// vxZip::Writer, a zip archive writer.
#pragma once

#include "Components/Base/String/vxStringIString.h"

#include <memory>

namespace vxUtil {
class Progress;
}

namespace vxZip {

/// Writes one archive at a time, file by file, each as one entry deflated at
/// the default level and stamped with the local time at which it was added.
///
/// The archive is built in a new file in the destination's folder, created
/// exclusively, and renamed over the destination only by a successful close.
/// Every failure, and destruction before closing, removes that file, so the
/// destination names its previous file or a complete archive, never part of
/// one.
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
    /// its file cannot be made.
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

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace vxZip
