/*
 * Hands out byte ranges of one temporary file and streams data in and out of them. Construction
 * first clears the folders of ended processes, then creates a folder and file of its own, which
 * destruction deletes again. Entries sit in file order in mEntries, which owns them, while mFree
 * indexes the free ones by size. A caller allocates an entry, writes through a stream, closes it
 * to learn whether the bytes arrived, reads them back the same way and then frees the entry.
 * Streams share mFile and its position, so they must not overlap.
 */
#include "Components/KRCache/vxKRCachePageFile.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/KRCache/vxKRCacheDebug.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vxKRCache {

namespace {

const wchar_t kFileName[] = L"vxKRCachePageFile.dat";
const char kFolderPrefix[] = "vxKRCache.";

// The codes of vxOS::File's standard texts.
constexpr int kEndOfFile = 3;
constexpr int kIOProblem = 4;

// The process id in the name of a page-file folder, "vxKRCache.<pid>.XXXXXX";
// 0 for any other name.
pid_t ownerOf(const char* name)
{
    const size_t prefix = sizeof kFolderPrefix - 1;
    if (std::strncmp(name, kFolderPrefix, prefix) != 0)
        return 0;
    const char* digits = name + prefix;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    // strtol also takes leading blanks and a sign, so the first character is checked to be a
    // digit. "vxKRCache.4321.a1B2c3" gives 4321, while "vxKRCache.-5.a1B2c3" and
    // "vxKRCache.4321.abc" give 0.
    if (!std::isdigit(static_cast<unsigned char>(*digits)) || errno != 0 || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max() || *end != '.' || std::strlen(end + 1) != 6)
        return 0;
    return static_cast<pid_t>(pid);
}

// Removes the folders that runs which ended without destroying their page
// file left in `parent`.
void removeFoldersOfEndedRuns(const std::string& parent)
{
    DIR* dir = ::opendir(parent.c_str());
    if (!dir)
        return;
    const int parentFd = ::dirfd(dir);
    const std::string fileName = vxString::IString(kFileName).asMultibyte(vxString::Locale);
    while (const dirent* entry = ::readdir(dir)) {
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // it is gone: EPERM means it runs under another user. This process finds itself alive, so
        // folders of its other page files stay.
        const pid_t owner = ownerOf(entry->d_name);
        // A process that lives, under any user, keeps its folder.
        if (owner == 0 || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        // O_NOFOLLOW refuses a symbolic link, so the ownership check and the file removal below
        // act on a real folder in `parent`, through its descriptor.
        const int folder = ::openat(parentFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        struct stat info;
        // Only this user's folders; the page file goes, the folder only
        // when nothing else is in it.
        if (::fstat(folder, &info) == 0 && info.st_uid == ::geteuid()) {
            ::unlinkat(folder, fileName.c_str(), 0);
            if (::unlinkat(parentFd, entry->d_name, AT_REMOVEDIR) == 0)
                debugChannel().print("Removed the page-file folder %s/%s of ended process %d\n", parent.c_str(),
                                     entry->d_name, static_cast<int>(owner));
        }
        ::close(folder);
    }
    ::closedir(dir);
}

}  // namespace

/// Moves bytes between a resource and its entry's range, sequentially from
/// the range's start, and remembers the first failure of the file.
class PageFile::Stream : public vxOS::IOStream {
public:
    Stream(std::FILE* file, PageFileEntry* entry, bool reading) : mFile(file), mEntry(entry), mReading(reading)
    {
        // A read may go as far as the last write got. A new write first forgets the old count, so
        // if it fails at once nothing stale can be read.
        if (reading)
            mLimit = entry->written;
        else
            entry->written = 0;
        // A missing file is recorded as a failure, which keeps every later transfer and the flush
        // away from the null mFile. The seek also serves as the repositioning C requires when one
        // stdio stream changes between writing and reading.
        if (!file)
            fail(vxUtil::Error(kIOProblem, "the page file is not open"));
        else if (fseeko(file, static_cast<off_t>(entry->offset), SEEK_SET) != 0)
            fail(vxUtil::Error(kIOProblem, "cannot seek in the page file: %s", std::strerror(errno)));
    }

    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override
    {
        unsigned long moved = 0;
        vxUtil::Error result =
            transfer(count, mLimit, moved, [&](unsigned long n) { return std::fread(buffer, 1, n, mFile); });
        if (got)
            *got = moved;
        return result;
    }

    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override
    {
        unsigned long moved = 0;
        vxUtil::Error result =
            transfer(count, mEntry->size, moved, [&](unsigned long n) { return std::fwrite(data, 1, n, mFile); });
        // Updated after a failed transfer too, so the count covers just the bytes that fwrite
        // accepted.
        mEntry->written = mDone;
        if (put)
            *put = moved;
        return result;
    }

    vxUtil::Error close()
    {
        // fwrite may only have filled the stdio buffer, so an error such as a full disk can first
        // show up in this flush.
        if (!mFailure.code() && !mReading && std::fflush(mFile) != 0)
            fail(vxUtil::Error(kIOProblem, "cannot write the page file: %s", std::strerror(errno)));
        return mFailure;
    }

private:
    // Moves up to `count` bytes, never past `limit` bytes from the range's
    // start. Running into the limit is an error: past the range a write
    // would overwrite a neighbour, and past the written bytes a read would
    // deliver someone else's data.
    template <class Move>
    vxUtil::Error transfer(unsigned long count, unsigned long limit, unsigned long& moved, Move move)
    {
        // After a failure nothing more is moved, so a resource that ignores the errors of single
        // calls cannot write on after a gap.
        if (mFailure.code())
            return mFailure;
        // What is left of the range caps the request. With 100 bytes paged out and 90 already
        // read, a request for 25 moves 10 and then answers kEndOfFile.
        const unsigned long allowed = std::min(count, limit - mDone);
        moved = allowed ? move(allowed) : 0;
        mDone += moved;
        if (moved < allowed) {
            const char* reason = std::ferror(mFile) ? std::strerror(errno) : "unexpected end of file";
            fail(vxUtil::Error(kIOProblem,
                               mReading ? "cannot read the page file: %s" : "cannot write the page file: %s", reason));
            return mFailure;
        }
        if (allowed < count) {
            // Not passed to fail(), so a resource may read until the end and closeStream() still
            // answers success. Writing too much is recorded, because the paged-out copy would be
            // incomplete.
            if (mReading)
                return vxUtil::Error(kEndOfFile, "read past the %lu bytes paged out", mLimit);
            fail(vxUtil::Error(kIOProblem, "a resource wrote more than its %lu bytes", limit));
            return mFailure;
        }
        return vxUtil::Error();
    }

    void fail(vxUtil::Error error)
    {
        if (!mFailure.code())
            mFailure = std::move(error);
    }

    std::FILE* mFile;
    PageFileEntry* mEntry;
    bool mReading;
    unsigned long mLimit = 0;
    unsigned long mDone = 0;
    vxUtil::Error mFailure;
};

PageFile::PageFile(const vxString::IString& directory)
{
    const std::string parent = directory.asMultibyte(vxString::Locale);
    removeFoldersOfEndedRuns(parent);
    // The owner's process id in the name tells a later run whether the
    // folder is still in use.
    std::string folder = parent + "/" + kFolderPrefix + std::to_string(::getpid()) + ".XXXXXX";
    // mkdtemp replaces the six X's in `folder` itself, so the real name is known only after the
    // call.
    if (!mkdtemp(folder.data())) {
        debugChannel().print("Cannot make the page file's folder %s: %s\n", folder.c_str(), std::strerror(errno));
        return;
    }
    mFolder.assign(folder.c_str(), vxString::Locale);
    mPath = vxOS::Filename::join(mFolder, vxString::IString(kFileName));

    const char* path = mPath.asMultibyte(vxString::Locale);
    // O_EXCL makes the open fail rather than reuse an existing file of that name.
    const int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        mFile = fdopen(fd, "wb+");
    if (!mFile) {
        debugChannel().print("Cannot make the page file %s: %s\n", path, std::strerror(errno));
        // When fdopen fails it has not taken over the descriptor, so it is closed here. mFile
        // stays null, and the destructor then leaves the disk alone.
        if (fd >= 0) {
            ::close(fd);
            std::remove(path);
        }
        ::rmdir(folder.c_str());
        mPath = vxString::IString();
    }
}

PageFile::~PageFile()
{
    mStream.reset();
    if (mFile) {
        std::fclose(mFile);
        std::remove(mPath.asMultibyte(vxString::Locale));
        ::rmdir(mFolder.asMultibyte(vxString::Locale));
    }
    // Deletes in-use entries as well, so pointers from allocateEntry() end with the page file.
    while (PageFileEntry* entry = mEntries.front()) {
        entry->unlink();
        delete entry;
    }
}

PageFileEntry* PageFile::allocateEntry(unsigned long size)
{
    PageFileEntry probe;
    probe.size = size;
    // The probe's offset of 0 sorts it before free ranges of equal size, so the one nearest the
    // file's start wins. For 100 bytes with free sizes 80, 200 and 300, the 200 is taken and split
    // into 100 in use and 100 free.
    auto fit = mFree.lower_bound(&probe);
    PageFileEntry* entry;
    if (fit != mFree.end()) {
        entry = *fit;
    } else {
        grow(size);
        entry = mEntries.back();
    }
    // mFree is ordered by size, so an entry must leave it before split() changes that size.
    mFree.erase(entry);
    if (entry->size > size)
        split(entry, size);
    entry->inUse = true;
    entry->written = 0;
    return entry;
}

// The passed pointer may be deleted here, when the range before it is free and absorbs it. Freeing
// 100..150 between free ranges 0..100 and 150..400 leaves one range, 0..400. Looking one step each
// way is enough, since free ranges never adjoin.
void PageFile::freeEntry(PageFileEntry* entry)
{
    assert(entry && entry->inUse);
    entry->inUse = false;
    PageFileEntry* before = mEntries.isEnd(entry->prev()) ? nullptr : entry->prev()->object();
    if (before && !before->inUse) {
        mFree.erase(before);
        absorb(before, entry);
        entry = before;
    }
    PageFileEntry* after = mEntries.isEnd(entry->next()) ? nullptr : entry->next()->object();
    if (after && !after->inUse) {
        mFree.erase(after);
        absorb(entry, after);
    }
    mFree.insert(entry);
}

vxOS::IOStream& PageFile::openStream(PageFileEntry* entry, bool reading)
{
    assert(!mStream && entry && entry->inUse);
    mStream = std::make_unique<Stream>(mFile, entry, reading);
    return *mStream;
}

vxUtil::Error PageFile::closeStream()
{
    assert(mStream);
    vxUtil::Error result = mStream->close();
    mStream.reset();
    return result;
}

vx::vector<PageFile::Range> PageFile::ranges() const
{
    vx::vector<Range> result;
    for (const ListNode<PageFileEntry>* node = mEntries.next(); !mEntries.isEnd(node); node = node->next()) {
        const auto* entry = static_cast<const PageFileEntry*>(node);
        result.push_back(Range{entry->offset, entry->size, entry->inUse});
    }
    return result;
}

// Only the bookkeeping grows; the file itself gets longer when bytes are written. Afterwards the
// last entry is free and holds at least `size` bytes, which allocateEntry() relies on. On an empty
// file a request for 4096 makes a range of 1048576, of which 1044480 stay free after the split.
void PageFile::grow(unsigned long size)
{
    const unsigned long growth = std::max(size, kMinGrowth);
    PageFileEntry* last = mEntries.back();
    // Extending a free last range keeps free ranges from adjoining. It is taken out and put back
    // because its size is its sort key.
    if (last && !last->inUse) {
        mFree.erase(last);
        last->size += growth;
        mFree.insert(last);
        return;
    }
    auto* entry = new PageFileEntry;
    entry->offset = last ? last->offset + last->size : 0;
    entry->size = growth;
    mEntries.pushBack(*entry);
    mFree.insert(entry);
}

// The front part keeps the entry and its offset. `entry` must already be out of mFree.
void PageFile::split(PageFileEntry* entry, unsigned long size)
{
    auto* rest = new PageFileEntry;
    rest->offset = entry->offset + size;
    rest->size = entry->size - size;
    entry->size = size;
    rest->linkAfter(*entry);
    mFree.insert(rest);
}

// `other` must directly follow `into`, since only the size is adjusted, and neither may still be
// in mFree.
void PageFile::absorb(PageFileEntry* into, PageFileEntry* other)
{
    into->size += other->size;
    other->unlink();
    delete other;
}

}  // namespace vxKRCache
