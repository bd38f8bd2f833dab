// vxKRCache::PageFile, the private scratch file that serialisable resources
// are paged out to, managed as a heap of byte ranges.
#pragma once

#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilError.h"
#include "Components/KRCache/vxKRCacheListNode.h"

#include <cstdio>
#include <memory>

namespace vxKRCache {

/// One range of the page file, free or in use. Made and deleted only by the
/// page file.
struct PageFileEntry : ListNode<PageFileEntry> {
    unsigned long size = 0;
    unsigned long offset = 0;
    // How many bytes the last write put in the range; reads stop there.
    unsigned long written = 0;
    bool inUse = false;
};

/// The file "vxKRCachePageFile.dat", alone in a folder of its own (mode 0700)
/// made under the cache's directory, so that no other process or cache shares
/// it. It exists while the page file does; it has no header and holds only
/// the bytes that resources wrote. The entries tile the file from offset 0;
/// adjacent free ranges are always merged, and the file never shrinks.
///
/// The folder is named "vxKRCache.<pid>.XXXXXX" after the process that made
/// it. Folders of processes that no longer exist, left by a run that ended
/// without destroying its page file, are removed when a page file is made in
/// the same directory: only this user's, their page file always, the folder
/// itself only when nothing else is in it.
///
/// When the folder or file cannot be made, isOpen() is false and the cache
/// must not page to it.
///
/// Layout: raw bytes, each in-use range holding the bytes one resource wrote
/// from the start of its range. No more than the range's size is ever
/// written, so a range never spills into its neighbour.
class PageFile {
public:
    static constexpr unsigned long kMinGrowth = 1048576;

    /// Makes a private folder in `directory` and the empty file in it.
    explicit PageFile(const vxString::IString& directory);
    /// Closes and deletes the file and its folder.
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    bool isOpen() const { return mFile != nullptr; }
    /// The file's path; empty when it could not be made.
    const vxString::IString& path() const { return mPath; }

    /// An in-use range of exactly `size` bytes: the smallest free range that
    /// fits, split when larger, or new room at the end of the file (growing
    /// it by at least kMinGrowth).
    PageFileEntry* allocateEntry(unsigned long size);
    /// Gives the range back, merging it with free neighbours.
    void freeEntry(PageFileEntry* entry);

    /// A byte stream on the entry, positioned at its start. Writes stop at
    /// the entry's size and reads at the bytes last written to it; either
    /// limit answers an error. One stream at a time: close it before anything
    /// else touches the page file.
    vxOS::IOStream& openStream(PageFileEntry* entry, bool reading);
    /// Ends the stream. Answers success only when every transfer through it
    /// succeeded and, after writing, the bytes reached the file; a read that
    /// only ran past the written bytes is not a failure of the file.
    vxUtil::Error closeStream();

    /// One range as the file is laid out, for inspection.
    struct Range {
        unsigned long offset;
        unsigned long size;
        bool inUse;
    };
    /// The ranges in file order.
    vx::vector<Range> ranges() const;
    int numFreeEntries() const { return mFree.size(); }

private:
    class Stream;

    // Free ranges by size, then by offset: the offset keeps the order total
    // and, unlike addresses, the same from one run to the next.
    struct EntryLess {
        bool operator()(const PageFileEntry* a, const PageFileEntry* b) const
        {
            return a->size != b->size ? a->size < b->size : a->offset < b->offset;
        }
    };

    void grow(unsigned long size);
    void split(PageFileEntry* entry, unsigned long size);
    // `into` takes over `other`, its neighbour in the file; `other` is deleted.
    void absorb(PageFileEntry* into, PageFileEntry* other);

    vxString::IString mFolder;
    vxString::IString mPath;
    std::FILE* mFile = nullptr;
    // In file order: the front is at offset 0.
    ListHead<PageFileEntry> mEntries;
    vx::set<PageFileEntry*, EntryLess> mFree;
    std::unique_ptr<Stream> mStream;
};

}  // namespace vxKRCache
