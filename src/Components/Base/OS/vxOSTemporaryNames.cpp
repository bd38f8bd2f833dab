/*
 * Names, creates and cleans up lock-protected temporary files. Creation opens a fresh name
 * exclusively and then takes an flock on it; the clean-up lists the folder, picks the names with
 * the same key's prefix and tries that same lock without waiting. A refused lock means the file is
 * still in use. Because a file exists briefly before it is locked, both sides check again after
 * locking that the name and the file still belong together.
 */
#include "Components/Base/OS/vxOSTemporaryNames.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxOS {

namespace {

constexpr int kAttempts = 8;
constexpr size_t kRandomDigits = 8;
const char kSuffix[] = ".tmp";

// ".", 16 hex digits of the key's FNV-1a hash, ".".
std::string namePrefix(const std::string& key)
{
    // The bytes are taken as unsigned, so a key with non-ASCII characters hashes alike whether
    // plain char is signed or not.
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char c : key)
        hash = (hash ^ c) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, ".%016llx.", hash);
    return text;
}

bool isTemporaryName(const std::string& name, const std::string& prefix)
{
    // sizeof counts the terminating zero: 5 - 1 = 4 characters.
    const size_t suffix = sizeof kSuffix - 1;
    if (name.size() != prefix.size() + kRandomDigits + suffix || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kSuffix) != 0)
        return false;
    for (size_t i = prefix.size(); i < prefix.size() + kRandomDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

}  // namespace

TemporaryNames::TemporaryNames(const std::string& directory, const std::string& key)
    : mDirectory(directory), mPrefix(directory + "/" + namePrefix(key))
{
}

std::string TemporaryNames::next() const
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(std::random_device()()));
    return mPrefix + digits + kSuffix;
}

void TemporaryNames::removeStale() const
{
    DIR* dir = ::opendir(mDirectory.c_str());
    if (!dir)
        return;
    // Drops the folder and the slash after it, since readdir gives bare names.
    const std::string prefix = mPrefix.substr(mDirectory.size() + 1);
    const int folder = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name, prefix))
            continue;
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of that name from
        // holding up the clean-up.
        const int descriptor = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat held;
        struct stat named;
        // The name must still be the file locked, not one made since.
        if (::fstat(descriptor, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlinkat(folder, entry->d_name, 0);
        ::close(descriptor);
    }
    ::closedir(dir);
}

int TemporaryNames::create(int flags, std::string& path) const
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        path = next();
        // O_EXCL makes the open fail on a name already taken, a link included, so no existing file
        // is ever reused; only that failure leads to another name.
        const int descriptor = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A cleaner may have taken the file for stale between its creation
        // and the lock; then it is gone and another is made.
        struct stat info;
        if (::flock(descriptor, LOCK_EX) == 0 && ::fstat(descriptor, &info) == 0 && info.st_nlink == 0) {
            ::close(descriptor);
            continue;
        }
        return descriptor;
    }
    // Reached when all eight attempts met a taken name or lost their file to a cleaner; the latter
    // leaves no fitting errno of its own.
    errno = EEXIST;
    return -1;
}

}  // namespace vxOS
