#include "Components/Zip/vxZipWriter.h"

#include "Components/Base/Utility/vxUtilProgress.h"

#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vxZip {

namespace {

constexpr int kAttempts = 8;
constexpr size_t kBlockSize = 1024;
constexpr std::uint64_t kProgressStep = 2048;

std::string directoryOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "" : path.substr(0, slash);
}

// A new file in the folder, made with O_EXCL under a random name so that it
// is never a file or link someone else put there. 0666 lets the umask give it
// the rights of any new file of the user's.
std::FILE* createTemporary(const std::string& directory, std::string& path)
{
    std::random_device random;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "/.zip%08x.tmp", static_cast<unsigned>(random()));
        path = directory + name;
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        if (std::FILE* file = ::fdopen(descriptor, "w+b"))
            return file;
        ::close(descriptor);
        ::unlink(path.c_str());
        break;
    }
    path.clear();
    return nullptr;
}

// minizip reaches the file through these: the open hands over the file made
// beforehand, the close makes it durable before it is renamed into place.
voidpf openGiven(voidpf file, const void*, int)
{
    return file;
}

int closeDurably(voidpf, voidpf stream)
{
    std::FILE* file = static_cast<std::FILE*>(stream);
    const bool written = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    return std::fclose(file) == 0 && written ? 0 : -1;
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
    std::string destination;
    std::string temporary;
    bool broken = false;

    bool copy(std::FILE* source, std::uint64_t size, vxUtil::Progress& progress);
    void discard();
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
    if (!temporary.empty())
        ::unlink(temporary.c_str());
    temporary.clear();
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
    mImpl->destination = path.asUTF8();
    std::FILE* file = createTemporary(directoryOf(mImpl->destination), mImpl->temporary);
    if (!file)
        return false;

    zlib_filefunc64_def io;
    fill_fopen64_filefunc(&io);
    io.zopen64_file = openGiven;
    io.zclose_file = closeDurably;
    io.opaque = file;
    mImpl->archive = zipOpen2_64(mImpl->temporary.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!mImpl->archive) {
        // minizip has closed the file by then.
        mImpl->discard();
        return false;
    }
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
    if (closed != ZIP_OK || mImpl->broken || ::rename(mImpl->temporary.c_str(), mImpl->destination.c_str()) != 0) {
        mImpl->discard();
        return false;
    }
    mImpl->temporary.clear();
    return true;
}

}  // namespace vxZip
