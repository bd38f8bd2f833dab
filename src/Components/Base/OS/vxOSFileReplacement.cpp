#include "Components/Base/OS/vxOSFileReplacement.h"

#include "Components/Base/OS/vxOSFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxOS {

namespace {

// The kernel's own limit on the links followed in one path.
constexpr int kMaxLinks = 40;
constexpr int kAttempts = 8;

vxUtil::Error systemError(const char* what, const std::string& path, int error)
{
    return vxUtil::Error(4, "%s %s: %s", what, path.c_str(), std::strerror(error));
}

std::string directoryOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// The file the path names through its symbolic links, whether it exists or
// not: a dangling link names the file it would reach.
vxUtil::Error resolveTarget(std::string path, std::string& target)
{
    for (int links = 0;; ++links) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return systemError("Cannot save", path, errno);
            break;
        }
        if (!S_ISLNK(info.st_mode))
            break;
        if (links == kMaxLinks)
            return vxUtil::Error(4, "Cannot save %s: its symbolic links form a loop", path.c_str());
        char text[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
        if (length < 0)
            return systemError("Cannot save", path, errno);
        if (length == sizeof text)
            return systemError("Cannot save", path, ENAMETOOLONG);
        const std::string next(text, static_cast<size_t>(length));
        const std::string::size_type slash = path.rfind('/');
        path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
    target = path;
    return vxUtil::Error();
}

// The process's file-creation mask. umask() can only be read by setting it,
// which races with other threads creating files, so the kernel's report
// comes first.
mode_t currentUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Whether the unnamed file can be given a name later: that goes through
// /proc, which a sandbox may lack.
bool canBeNamed(int descriptor)
{
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    return ::access(link.c_str(), F_OK) == 0;
}

void syncDirectory(const std::string& directory)
{
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

FileReplacement::FileReplacement(const vxString::IString& path, Temporary kind) : mPath(path.asUTF8()), mKind(kind) {}

FileReplacement::~FileReplacement()
{
    discard();
}

void FileReplacement::discard()
{
    mHeld = 0;
    if (!mTemporaryPath.empty())
        ::unlink(mTemporaryPath.c_str());
    mTemporaryPath.clear();
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
}

vxUtil::Error FileReplacement::open()
{
    discard();
    mFailure = vxUtil::Error();
    vxUtil::Error resolved = resolveTarget(mPath, mTarget);
    if (resolved.code() != 0)
        return resolved;

    struct stat old;
    if (::stat(mTarget.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return vxUtil::Error(11, "Cannot save over %s: it is not a regular file", mTarget.c_str());
        if (::access(mTarget.c_str(), W_OK) != 0)
            return vxUtil::Error(7, "Cannot save over %s: no permission to write it", mTarget.c_str());
        // A new file's set-id bits would grant rights nobody gave it.
        mFinalMode = old.st_mode & 0777;
    } else if (errno == ENOENT) {
        mFinalMode = 0666 & ~currentUmask();
    } else {
        return systemError("Cannot save", mTarget, errno);
    }

    mNames.emplace(directoryOf(mTarget), nameOf(mTarget));
    mNames->removeStale();
    return createTemporary();
}

vxUtil::Error FileReplacement::createTemporary()
{
    mUnnamed = false;
    const std::string& directory = mNames->directory();
    if (mKind == Temporary::PreferUnnamed) {
        mDescriptor = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (mDescriptor >= 0 && canBeNamed(mDescriptor)) {
            // Locked before it has a name: no cleaner can take it for stale.
            ::flock(mDescriptor, LOCK_EX);
            mUnnamed = true;
            return vxUtil::Error();
        }
        // Only a file system without unnamed files falls back to a name.
        if (mDescriptor < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return systemError("Cannot make a temporary file in", directory, errno);
        if (mDescriptor >= 0)
            ::close(mDescriptor);
        mDescriptor = -1;
    }

    mDescriptor = mNames->create(O_WRONLY | O_CLOEXEC, mTemporaryPath);
    if (mDescriptor < 0) {
        const int error = errno;
        mTemporaryPath.clear();
        return systemError("Cannot make a temporary file in", directory, error);
    }
    return vxUtil::Error();
}

vxUtil::Error FileReplacement::read(void*, unsigned long, unsigned long* got)
{
    if (got)
        *got = 0;
    return File::getError(1);
}

vxUtil::Error FileReplacement::write(const void* data, unsigned long count, unsigned long* put)
{
    if (put)
        *put = 0;
    if (mDescriptor < 0)
        return File::getError(8);
    if (mFailure.code() != 0)
        return mFailure;
    const char* bytes = static_cast<const char*>(data);
    if (mHeld + count > kBlock) {
        vxUtil::Error passed = pass(mBuffer.get(), mHeld);
        mHeld = 0;
        if (passed.code() != 0)
            return passed;
    }
    // What would fill a block on its own goes down at once.
    if (count >= kBlock) {
        vxUtil::Error passed = pass(bytes, count);
        if (passed.code() == 0 && put)
            *put = count;
        return passed;
    }
    if (!mBuffer)
        mBuffer = std::make_unique<char[]>(kBlock);
    std::memcpy(mBuffer.get() + mHeld, bytes, count);
    mHeld += count;
    if (put)
        *put = count;
    return vxUtil::Error();
}

vxUtil::Error FileReplacement::pass(const char* bytes, unsigned long count)
{
    unsigned long done = 0;
    int error = 0;
    while (done < count && error == 0) {
        const ssize_t n = ::write(mDescriptor, bytes + done, count - done);
        if (n > 0)
            done += static_cast<unsigned long>(n);
        else if (n == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0)
        return vxUtil::Error();
    mFailure = systemError("Cannot write", mTarget, error);
    return mFailure;
}

vxUtil::Error FileReplacement::commit()
{
    if (mDescriptor < 0)
        return File::getError(8);
    if (mFailure.code() == 0 && mHeld > 0)
        pass(mBuffer.get(), mHeld);
    mHeld = 0;
    if (mFailure.code() != 0) {
        discard();
        return mFailure;
    }
    // The final mode only now: until here no one else could read the file.
    // Durable before it is named, so a crash never leaves a name on bytes
    // that are not on disk. The file stays open, and locked, until renamed.
    if (::fchmod(mDescriptor, mFinalMode) != 0 || ::fsync(mDescriptor) != 0) {
        const int error = errno;
        discard();
        return systemError("Cannot write", mTarget, error);
    }
    if (mUnnamed) {
        const std::string link = "/proc/self/fd/" + std::to_string(mDescriptor);
        int error = EEXIST;
        for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
            const std::string path = mNames->next();
            if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                mTemporaryPath = path;
                error = 0;
            } else {
                error = errno;
            }
        }
        if (error != 0) {
            discard();
            return systemError("Cannot save", mTarget, error);
        }
    }
    if (::rename(mTemporaryPath.c_str(), mTarget.c_str()) != 0) {
        const int error = errno;
        discard();
        return systemError("Cannot save", mTarget, error);
    }
    mTemporaryPath.clear();
    discard();
    // Makes the rename durable. Best effort: the new file is in place,
    // whatever the folder's flush answers.
    syncDirectory(mNames->directory());
    return vxUtil::Error();
}

}  // namespace vxOS
