#include "Framework/PacketFile/akPFWriteFile.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Framework/PacketFile/akPFProjectIO.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace akPF {

namespace {

// The output stream's end over the temporary file's descriptor, so the file
// is written through the descriptor that created it and never reopened by
// name.
class DescriptorStream : public vxOS::IOStream {
public:
    explicit DescriptorStream(int descriptor) : mDescriptor(descriptor) {}

    vxUtil::Error read(void*, unsigned long, unsigned long* got) override
    {
        if (got)
            *got = 0;
        return vxUtil::Error(1, "Stream is not open for read");
    }

    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override
    {
        const char* bytes = static_cast<const char*>(data);
        unsigned long done = 0;
        while (done < count) {
            const ssize_t n = ::write(mDescriptor, bytes + done, count - done);
            if (n > 0)
                done += static_cast<unsigned long>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
        if (put)
            *put = done;
        return done == count ? vxUtil::Error() : vxUtil::Error(4, "An I/O problem has occurred");
    }

private:
    int mDescriptor;
};

// The temporary file, removed again unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& directory, const std::string& name)
    {
        // A fresh random identifier in the name: nobody can guess it ahead,
        // and O_EXCL refuses anything already there, a link included.
        for (int attempt = 0; attempt < 8 && mDescriptor < 0; ++attempt) {
            vxOS::Uuid id;
            id.generate();
            mPath = directory + "/." + name + "." + id.asString().asChar() + ".tmp";
            do {
                mDescriptor = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            } while (mDescriptor < 0 && errno == EINTR);
            if (mDescriptor < 0 && errno != EEXIST)
                break;
        }
    }

    ~TemporaryFile()
    {
        if (mDescriptor >= 0)
            ::close(mDescriptor);
        if (!mPath.empty() && !mRenamed)
            ::unlink(mPath.c_str());
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return mDescriptor; }

    /// Makes the bytes durable, closes the file and renames it to `target`.
    bool commit(const std::string& target)
    {
        const bool synced = ::fsync(mDescriptor) == 0;
        // Linux releases the descriptor even when close fails.
        const bool closed = ::close(mDescriptor) == 0;
        mDescriptor = -1;
        if (!synced || !closed || ::rename(mPath.c_str(), target.c_str()) != 0)
            return false;
        mRenamed = true;
        return true;
    }

private:
    std::string mPath;
    int mDescriptor = -1;
    bool mRenamed = false;
};

// The file to replace: the path itself, or what a symbolic link there names.
std::string resolveTarget(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string directoryOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable. Best effort: once the rename is done the
// new project is the file, whatever the folder's flush answers.
void syncDirectory(const std::string& directory)
{
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

bool writeFile(const vxOS::Filename& path, const Header& header, Writer& writer, bool withTypeTags)
{
    const std::string target = resolveTarget(path.fullname().asUTF8());
    // A file the user may not write stays as it is, as when it was opened
    // for writing in place.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        return false;
    const std::string directory = directoryOf(target);
    TemporaryFile temporary(directory, target.substr(target.rfind('/') + 1));
    if (temporary.descriptor() < 0)
        return false;

    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(temporary.descriptor(), old.st_mode & 07777) != 0)
        return false;

    DescriptorStream stream(temporary.descriptor());
    ioBufferedStreamOutput out;
    out.openIOStream(&stream);
    const bool written = write(out, header, writer, withTypeTags);
    // Closing finishes the compressed data, so its status counts as well.
    out.close();
    if (!written || out.getStatus() != ioBufferedStream::streamOk || !temporary.commit(target))
        return false;
    syncDirectory(directory);
    return true;
}

}  // namespace akPF
