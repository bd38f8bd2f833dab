#include "Components/Zip/vxZipWriter.h"

#include "Components/Base/OS/vxOSFileReplacement.h"
#include "Components/Base/Utility/vxUtilProgress.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vxZip {

namespace {

constexpr size_t kBlockSize = 1024;
constexpr std::uint64_t kProgressStep = 2048;

// minizip reaches the archive's file through these: the open hands over the
// stream made beforehand, and the close only flushes it, as the file
// replacement makes it durable when it puts it in place.
voidpf openGiven(voidpf stream, const void*, int)
{
    return stream;
}

int closeFlushed(voidpf, voidpf stream)
{
    std::FILE* file = static_cast<std::FILE*>(stream);
    const bool flushed = std::fflush(file) == 0;
    return std::fclose(file) == 0 && flushed ? 0 : -1;
}

// localtime_r: the export runs on its own thread, and localtime's buffer is
// shared with every other caller in the process.
tm_zip localTimeNow()
{
    // The first day DOS dates can hold, should the clock be unreadable.
    tm_zip date{};
    date.tm_mday = 1;
    date.tm_year = 1980;
    const std::time_t now = std::time(nullptr);
    std::tm local;
    if (::localtime_r(&now, &local)) {
        date.tm_sec = static_cast<uInt>(local.tm_sec);
        date.tm_min = static_cast<uInt>(local.tm_min);
        date.tm_hour = static_cast<uInt>(local.tm_hour);
        date.tm_mday = static_cast<uInt>(local.tm_mday);
        date.tm_mon = static_cast<uInt>(local.tm_mon);
        date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    }
    return date;
}

}  // namespace

struct Writer::Impl {
    zipFile archive = nullptr;
    std::unique_ptr<vxOS::FileReplacement> file;
    bool broken = false;
    vxUtil::Error failure;

    bool copy(std::FILE* source, std::uint64_t size, vxUtil::Progress& progress);
    void discard();
    bool fail(vxUtil::Error error);
    bool failWriting() { return fail(vxUtil::Error(4, "Cannot write the archive %s", file->target().c_str())); }
};

bool Writer::Impl::copy(std::FILE* source, std::uint64_t size, vxUtil::Progress& progress)
{
    char buffer[kBlockSize];
    for (std::uint64_t before = 0;; before += kBlockSize) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, source);
        if (got > 0 && zipWriteInFileInZip(archive, buffer, static_cast<unsigned>(got)) != ZIP_OK)
            return false;
        if (progress.cancelled())
            return false;
        if (got < sizeof buffer)
            return !std::ferror(source);
        if (before != 0 && before % kProgressStep == 0)
            progress.set(static_cast<double>(before) / static_cast<double>(size));
    }
}

void Writer::Impl::discard()
{
    if (archive)
        zipClose(archive, nullptr);
    archive = nullptr;
    file.reset();
}

bool Writer::Impl::fail(vxUtil::Error error)
{
    failure = std::move(error);
    discard();
    return false;
}

Writer::Writer() : mImpl(new Impl) {}

Writer::~Writer()
{
    mImpl->discard();
}

bool Writer::openZipFile(const vxString::IString& path)
{
    mImpl->discard();
    mImpl->broken = false;
    mImpl->failure = vxUtil::Error();
    mImpl->file = std::make_unique<vxOS::FileReplacement>(path);
    vxUtil::Error opened = mImpl->file->open();
    if (opened.code() != 0)
        return mImpl->fail(std::move(opened));
    // minizip seeks back to complete each entry's header, so it writes
    // through a stream of its own on the temporary file.
    const int descriptor = ::dup(mImpl->file->descriptor());
    std::FILE* stream = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (!stream) {
        if (descriptor >= 0)
            ::close(descriptor);
        return mImpl->failWriting();
    }

    zlib_filefunc64_def io;
    fill_fopen64_filefunc(&io);
    io.zopen64_file = openGiven;
    io.zclose_file = closeFlushed;
    io.opaque = stream;
    mImpl->archive = zipOpen2_64(mImpl->file->target().c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    // minizip has closed the stream by then.
    if (!mImpl->archive)
        return mImpl->failWriting();
    return true;
}

bool Writer::addFile(const vxString::IString& name, const vxString::IString& source, vxUtil::Progress& progress,
                     bool deleteSource)
{
    if (!mImpl->archive)
        return false;
    const std::string sourcePath = source.asUTF8();
    std::FILE* input = std::fopen(sourcePath.c_str(), "rbe");
    if (!input)
        return false;
    // Checked before the entry starts, so that a source that cannot be read
    // leaves the archive whole.
    struct stat info;
    if (::fstat(::fileno(input), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(input);
        return false;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);

    zip_fileinfo entry{};
    entry.tmz_date = localTimeNow();
    bool added = zipOpenNewFileInZip64(mImpl->archive, name.asUTF8(), &entry, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION, size >= 0xffffffffu) == ZIP_OK;
    if (added) {
        added = mImpl->copy(input, size, progress);
        added = zipCloseFileInZip(mImpl->archive) == ZIP_OK && added;
    }
    std::fclose(input);
    if (!added) {
        mImpl->broken = true;
        return false;
    }
    if (deleteSource)
        ::unlink(sourcePath.c_str());
    return true;
}

bool Writer::closeZipFile()
{
    if (!mImpl->archive)
        return false;
    const int closed = zipClose(mImpl->archive, nullptr);
    mImpl->archive = nullptr;
    if (closed != ZIP_OK || mImpl->broken)
        return mImpl->failWriting();
    vxUtil::Error committed = mImpl->file->commit();
    if (committed.code() != 0)
        return mImpl->fail(std::move(committed));
    mImpl->file.reset();
    return true;
}

const vxUtil::Error& Writer::failure() const
{
    return mImpl->failure;
}

}  // namespace vxZip
