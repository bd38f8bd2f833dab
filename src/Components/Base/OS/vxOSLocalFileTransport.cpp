/*
 * Carries out the transport operations on the local file system through the C library and POSIX
 * calls, turning errno into the numbered errors of File. The path in mPath drives every operation,
 * and mFile is the stream that open() or openTemp() sets and read(), write() and close() use.
 * openTemp() and makeTempDirectory() replace mPath with the name they created, and must then drop
 * the remembered answer of isDirectory(). Copying and moving do the local checks or a plain rename
 * here and leave the rest to the base class.
 */
#include "Components/Base/OS/vxOSLocalFileTransport.h"

#include "Components/Base/OS/vxOSFile.h"
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSTemp.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vxOS {

namespace {

using vxString::IString;

IString fromUTF8(const char* text)
{
    return IString(text, vxString::UTF8);
}

std::string utf8(const IString& text)
{
    return text.asUTF8();
}

// The C library's mode text for the open-mode bits.
const char* modeText(int mode)
{
    // The index adds 1 for reading, 2 for writing and 4 for text, so kOpenRead with kOpenText
    // picks entry 5, "r". Append is tested first and overrides both the read and the write bit.
    static const char* const texts[] = {"b", "rb", "wb", "rwb", "", "r", "w", "rw"};
    if (mode & kOpenAppend)
        return (mode & 3) == kOpenText ? "a+" : "a+b";
    const int index = ((mode & kOpenRead) ? 1 : 0) | ((mode & kOpenWrite) ? 2 : 0);
    return texts[index + ((mode & 3) == kOpenText ? 4 : 0)];
}

// Takes errno as an argument because cleanup calls between the failure and the report, as in
// openTemp(), may change it.
vxUtil::Error openError(int error)
{
    if (error == ENOENT)
        return File::getError(18);
    if (error == EEXIST)
        return File::getError(2);
    return File::getError(4);
}

vxUtil::Error systemError(int code, int error)
{
    const char* reason = std::strerror(error);
    // The reason goes in through "%s" so that a percent sign in it is not read as a format.
    return vxUtil::Error(code, "%s", reason && *reason ? reason : "unknown error");
}

// The real path of an existing entry, or empty.
std::string realPath(const std::string& path)
{
    char* resolved = realpath(path.empty() ? "." : path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// The real path of a path that may not exist yet: its nearest existing
// ancestor resolved, with the missing components after it. Empty when the
// path cannot be resolved at all.
std::string resolvedPath(std::string path)
{
    // Peels components off the end until the rest exists. With only "/a" present, "/a/b/c" moves
    // "c" and then "b" into rest, resolves "/a" and gives "/a/b/c". A relative path can shrink to
    // the empty text, which realPath() takes as the current directory. Errors other than ENOENT
    // end the search, since a shorter path would hide them.
    std::string rest;
    for (;;) {
        std::string resolved = realPath(path);
        if (!resolved.empty()) {
            if (!rest.empty())
                resolved += (resolved.back() == '/' ? "" : "/") + rest;
            return resolved;
        }
        if (errno != ENOENT || path.empty())
            return std::string();
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const size_t slash = path.rfind('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        rest = rest.empty() ? last : last + "/" + rest;
        // The separator stays on the shortened path, so "/x" shrinks to "/" and not to the empty
        // text, which would mean the current directory.
        path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
}

bool isInside(const std::string& path, const std::string& root)
{
    // The added separator keeps "/ab" from counting as inside "/a". The root needs its own test
    // because "//" starts no resolved path here.
    return root == "/" || path == root || path.starts_with(root + "/");
}

// Copying onto the source itself truncates it before it is read, and copying
// a directory into its own tree never ends: both are refused, under any
// spelling of the paths (extra separators, ".", links, hard links).
vxUtil::Error refuseCopyOntoItself(const std::string& source, const std::string& destination)
{
    struct stat from;
    if (stat(source.c_str(), &from) != 0)
        return vxUtil::Error();  // the copy itself reports a missing source
    struct stat to;
    // Device and inode together identify an entry, so this match also finds links and hard links
    // that a comparison of names would miss.
    if (stat(destination.c_str(), &to) == 0 && from.st_dev == to.st_dev && from.st_ino == to.st_ino)
        return vxUtil::Error(7, "Cannot copy %s onto itself", source.c_str());
    if (S_ISDIR(from.st_mode)) {
        // The destination may not exist yet, so it is resolved through its nearest existing
        // ancestor, while the source is known to exist.
        const std::string root = realPath(source);
        const std::string target = resolvedPath(destination);
        if (!root.empty() && !target.empty() && isInside(target, root))
            return vxUtil::Error(7, "Cannot copy %s into itself", source.c_str());
    }
    return vxUtil::Error();
}

}  // namespace

FileTransport* LocalFileTransportFactory::create(const IString& text)
{
    const IString::size_type colon = text.find(L':');
    if (colon == IString::npos || text.substr(0, colon) != IString(L"file"))
        return new LocalFileTransport(text);
    // The slashes after the scheme are skipped, however many there are, and a single one is put
    // back, so the result is an absolute path.
    IString::size_type start = colon + 1;
    while (start < text.length() && text[start] == L'/')
        ++start;
    IString path(L'/');
    path.append(text.substr(start));
    return new LocalFileTransport(path);
}

LocalFileTransport::LocalFileTransport(const IString& path) : mPath(path) {}

LocalFileTransport::~LocalFileTransport()
{
    // The result of fclose is dropped here; a caller who needs to know that buffered data reached
    // the file calls close() first.
    if (mFile)
        std::fclose(mFile);
}

vxUtil::Error LocalFileTransport::read(void* buffer, unsigned long count, unsigned long* got)
{
    if (!mFile)
        return File::getError(4);
    const size_t n = std::fread(buffer, 1, count, mFile);
    // Set before the checks below, so a short last read reports its bytes together with the
    // end-of-file code.
    if (got)
        *got = n;
    if (std::feof(mFile))
        return File::getError(3);
    // A failed read is neither the end nor a success: a reader looping until
    // the end would never stop.
    if (std::ferror(mFile)) {
        std::clearerr(mFile);
        return File::getError(4);
    }
    return vxUtil::Error();
}

vxUtil::Error LocalFileTransport::write(const void* data, unsigned long count, unsigned long* put)
{
    if (!mFile)
        return File::getError(4);
    // Success means that the C library took the bytes, which may still sit in its buffer; a later
    // failure to write them out shows in close().
    const size_t n = std::fwrite(data, 1, count, mFile);
    if (put)
        *put = n;
    return n < count ? File::getError(4) : vxUtil::Error();
}

vxUtil::Error LocalFileTransport::open(int mode)
{
    // Without this the earlier stream would be lost when mFile is overwritten.
    close();
    mFile = std::fopen(utf8(mPath).c_str(), modeText(mode));
    return mFile ? vxUtil::Error() : openError(errno);
}

vxUtil::Error LocalFileTransport::openTemp(int mode)
{
    const char* text = modeText(mode);
    close();
    // For a path right under the root the location is already "/", so a separator is added only
    // where it is needed.
    IString location = temporaryLocation(mPath);
    if (location.isEmpty() || location[location.length() - 1] != L'/')
        location.append(L'/');

    IString pattern = location + nameSeed(mPath);
    int error = 0;
    // mkstemp replaces the six X's in name and creates the file in one step, so no other process
    // can take the name in between. Only EEXIST is worth another attempt, made with a seed of five
    // random letters; other errors would come back for each name.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string name = utf8(pattern);
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            // From here the stream owns the descriptor, and closing the stream closes both. mPath
            // changes only after this has worked, so a failure leaves the old path in place.
            mFile = fdopen(fd, text);
            if (mFile) {
                mPath = fromUTF8(name.c_str());
                mDirectoryKnown = false;
                return vxUtil::Error();
            }
            // Leave neither a descriptor nor an empty file behind.
            error = errno;
            ::close(fd);
            unlink(name.c_str());
            break;
        }
        error = errno;
        if (error != EEXIST)
            break;
        pattern = location + nameSeed(getRandomName(5));
    }
    return openError(error);
}

vxUtil::Error LocalFileTransport::close()
{
    if (!mFile)
        return vxUtil::Error();
    // Buffered data is written out here: a full disk shows only now.
    const int result = std::fclose(mFile);
    // Cleared even when fclose failed, because the stream may not be used again after the call
    // either way.
    mFile = nullptr;
    return result == 0 ? vxUtil::Error() : File::getError(4);
}

vxUtil::Error LocalFileTransport::makeDirectory()
{
    if (mkdir(utf8(mPath).c_str(), 0777) == 0)
        return vxUtil::Error();
    // Code 2 has to stay distinct, as makeDirectoryAll() uses it to recognise a directory that
    // appeared in the meantime.
    return File::getError(errno == EEXIST ? 2 : 4);
}

vxUtil::Error LocalFileTransport::makeTempDirectory()
{
    IString base = temporaryLocation(mPath);
    if (base.isEmpty() || base[base.length() - 1] != L'/')
        base.append(L'/');
    // Private, under a name no one can guess and claim first.
    std::string name = utf8(base + IString(L"XXXXXX"));
    if (!mkdtemp(name.data()))
        return File::getError(errno == EEXIST ? 2 : 4);
    mPath = fromUTF8(name.c_str());
    mDirectoryKnown = false;
    return vxUtil::Error();
}

vxUtil::Error LocalFileTransport::makeDirectoryAll()
{
    if (isDirectory())
        return vxUtil::Error();
    // The parent is cut before the last separator that is not trailing.
    IString trimmed = mPath;
    while (trimmed.length() > 1 && trimmed[trimmed.length() - 1] == L'/')
        trimmed.remove(trimmed.length() - 1, 1);
    const IString::size_type slash = trimmed.rfind(L'/');
    // For "/a/b/" the trimmed text is "/a/b" and the parent "/a" is made first. The recursion
    // stops at a directory that exists, at a name right under the root, or at a name without a
    // separator.
    if (slash != IString::npos && slash != 0) {
        vxUtil::Error parent = LocalFileTransport(trimmed.substr(0, slash)).makeDirectoryAll();
        if (parent.code() != 0)
            return parent;
    }
    // The check after this call asks a new transport, because this one may already remember that
    // the path was not a directory.
    vxUtil::Error made = makeDirectory();
    // Made by someone else meanwhile: the directory is there, as asked.
    if (made.code() == 2 && LocalFileTransport(mPath).isDirectory())
        return vxUtil::Error();
    return made;
}

vxUtil::Error LocalFileTransport::readDir(vx::vector<IString>& names, bool fullPaths)
{
    names.clear();
    IString directory = mPath;
    if (!directory.isEmpty() && directory[directory.length() - 1] != L'/')
        directory.append(L'/');

    DIR* dir = opendir(utf8(mPath).c_str());
    if (!dir) {
        // A directory that cannot be listed must not look empty: a tree
        // delete or copy would go on as if there were nothing in it.
        if (errno == ENOENT)
            return File::getError(18);
        if (errno == ENOTDIR)
            return File::getError(10);
        return systemError(4, errno);
    }
    vxUtil::Error result;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it has to be zero before each call. After an error the names read so far stay in the
        // list.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            if (errno != 0)
                result = systemError(4, errno);
            break;
        }
        const IString name = fromUTF8(entry->d_name);
        names.push_back(fullPaths ? directory + name : name);
    }
    closedir(dir);
    return result;
}

vxUtil::Error LocalFileTransport::copyTo(FileTransport& destination)
{
    // The check needs two unopened paths on the same storage; for another kind of transport the
    // full name would mean nothing to stat.
    if (!isOpen() && !destination.isOpen() && destination.transportId() == transportId()) {
        vxUtil::Error refused = refuseCopyOntoItself(utf8(mPath), utf8(destination.getFullName()));
        if (refused.code() != 0)
            return refused;
    }
    return FileTransport::copyTo(destination);
}

vxUtil::Error LocalFileTransport::moveTo(FileTransport& destination)
{
    FileStatus mine;
    FileStatus theirs;
    vxUtil::Error queried = query(mine);
    // The result is not looked at: when the query fails on a missing or unreachable destination,
    // the rename or the copy below meets the same obstacle.
    destination.query(theirs);
    if (queried.code() != 0)
        return queried;
    if (!mine.exists)
        return File::getError(18);
    // The queries follow links but rename does not: a file renamed onto a link to a directory
    // would replace the link. When the kinds differ, the rename is therefore skipped and the base
    // class decides.
    const bool kindsClash = theirs.exists && mine.isDirectory != theirs.isDirectory;
    if (destination.transportId() == transportId() && !kindsClash &&
        std::rename(utf8(mPath).c_str(), utf8(destination.getFullName()).c_str()) == 0)
        return vxUtil::Error();
    // Across file systems, for one: copy, then delete.
    return FileTransport::moveTo(destination);
}

vxUtil::Error LocalFileTransport::deleteSelf()
{
    const std::string path = utf8(mPath);
    // Links are tested first, because isDirectory() follows them and rmdir fails on a link to a
    // directory. The path from statPath() is used since a trailing separator would make the system
    // follow the link.
    if (isSymbolicLink())
        return unlink(utf8(statPath()).c_str()) == 0 ? vxUtil::Error() : File::getError(4);
    if (isDirectory()) {
        if (rmdir(path.c_str()) == 0)
            return vxUtil::Error();
        return File::getError(errno == EEXIST || errno == ENOTEMPTY ? 13 : 4);
    }
    return unlink(path.c_str()) == 0 ? vxUtil::Error() : File::getError(4);
}

IString LocalFileTransport::statPath() const
{
    IString path = mPath;
    if (path.length() > 1 && path[path.length() - 1] == L'/')
        path.remove(path.length() - 1, 1);
    return path;
}

bool LocalFileTransport::isDirectory() const
{
    // Only a successful stat is remembered. A path that does not exist yet is asked about again,
    // so the answer turns true once the directory has been made.
    if (!mDirectoryKnown) {
        struct stat info;
        if (stat(utf8(statPath()).c_str(), &info) != 0)
            return false;
        mDirectoryKnown = true;
        mIsDirectory = S_ISDIR(info.st_mode);
    }
    return mIsDirectory;
}

bool LocalFileTransport::isSymbolicLink() const
{
    struct stat info;
    // Uses lstat, which looks at the link itself, and asks the system on each call, unlike
    // isDirectory().
    return lstat(utf8(statPath()).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

IString LocalFileTransport::getNameTitle() const
{
    const IString::size_type slash = mPath.rfind(L'/');
    return slash == IString::npos ? IString() : mPath.substr(0, slash + 1);
}

IString LocalFileTransport::getNameBase() const
{
    const IString::size_type slash = mPath.rfind(L'/');
    return slash == IString::npos ? IString() : mPath.substr(slash + 1);
}

IString LocalFileTransport::transportId() const
{
    // copyTo() and moveTo() compare this text; equal ids mean that the other transport's full name
    // can go straight to the local system calls.
    return IString(L"LocalFileTransport");
}

vxUtil::Error LocalFileTransport::query(FileStatus& status) const
{
    const std::string path = utf8(mPath);
    struct stat info;
    // A missing entry is a success with the status untouched, so callers have to look at exists
    // and not only at the error code. stat follows links, so a link whose target is gone counts as
    // missing too.
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? vxUtil::Error() : systemError(4, errno);
    status.setIsDirectory(S_ISDIR(info.st_mode));
    status.setIsFile(S_ISREG(info.st_mode));
    // Only directories and regular files count as existing; a device or a pipe is reported as not
    // existing, and its access rights are not asked for.
    status.setExists(status.isDirectory || status.isFile);
    status.setSize(info.st_size);
    status.setLastModification(info.st_mtime);
    status.setCreationDate(info.st_ctime);  // the status-change time: there is no creation time
    status.setIsRemote(false);
    if (status.exists) {
        // access checks the rights of the real user, not of the effective one.
        status.setIsReadable(access(path.c_str(), R_OK) == 0);
        status.setIsWritable(access(path.c_str(), W_OK) == 0);
    }
    return vxUtil::Error();
}

vxUtil::Error LocalFileTransport::queryOwnerGroup(FileStatus& status)
{
    const std::string path = utf8(mPath);
    // Set first, so that whatever cannot be found keeps this name. If the user is known and the
    // group is not, the owner is filled in, the group stays "Unknown" and the answer is code -1.
    status.setOwner("Unknown");
    status.setGroup("Unknown");
    struct stat info;
    bool found = stat(path.c_str(), &info) == 0;
    if (found) {
        std::vector<char> buffer(16384);
        passwd user;
        passwd* userFound = nullptr;
        // The lookup returns 0 with a null result when the id has no entry, so both are tested.
        // The name lies in buffer, which the group lookup below reuses, so the owner is set before
        // that.
        if (getpwuid_r(info.st_uid, &user, buffer.data(), buffer.size(), &userFound) == 0 && userFound)
            status.setOwner(userFound->pw_name);
        else
            found = false;
        group grp;
        group* groupFound = nullptr;
        if (getgrgid_r(info.st_gid, &grp, buffer.data(), buffer.size(), &groupFound) == 0 && groupFound)
            status.setGroup(groupFound->gr_name);
        else
            found = false;
    }
    return found ? vxUtil::Error() : vxUtil::Error(-1, "Failed to query Owner/Group of %s", path.c_str());
}

IString LocalFileTransport::getRandomName(int n)
{
    // Unpredictable, unlike a generator seeded with the time.
    std::random_device device;
    std::uniform_int_distribution<int> letter(0, 24);
    IString name;
    for (int i = 0; i < n; ++i)
        name.append(static_cast<wchar_t>(L'a' + letter(device)));
    return name;
}

IString LocalFileTransport::temporaryLocation(const IString& path)
{
    // Filename drops trailing separators first, so "/x/y/" gives "/x", the directory that holds
    // "y", and a bare name gives the temporary directory.
    const IString directory = Filename(path).dirname();
    return directory.isEmpty() ? getTempDirectory().fullname() : directory;
}

IString LocalFileTransport::nameSeed(const IString& text)
{
    const Filename name(text);
    IString seed = name.basename() + name.baseSuffix();
    // The root and an empty text have no basename, and "." would make a poor file name, so the
    // process id stands in for it.
    if (seed.isEmpty() || seed == IString(L".")) {
        seed = IString();
        seed.format("QRTMP%d", static_cast<int>(getpid()));
    }
    // mkstemp requires the six X's at the very end of the name, so nothing may be appended after
    // them.
    seed.append(IString(L"XXXXXX"));
    return seed;
}

}  // namespace vxOS
