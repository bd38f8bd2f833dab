/*
 * Forwards file operations to the transport that the factory picks for a path, and adds checks of
 * the open state. Opening, copying, deleting and making a directory are refused with code 9 while
 * the file is open, and closing is refused with code 8 while it is not; reads and writes go
 * straight through. The static query and the two free functions at the end work from a path
 * without the caller making a File.
 */
#include "Components/Base/OS/vxOSFile.h"

#include "Components/Base/OS/vxOSFileFactory.h"
#include "Components/Base/OS/vxOSFilename.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace vxOS {

File::File(const vxString::IString& path) : mTransport(FileFactory::getFileFactory()->getFileTransport(path))
{
    // The local factory answers every path no other factory claims.
    assert(mTransport);
}

File::File(FileTransport* transport) : mTransport(transport)
{
    assert(mTransport);
}

File::~File()
{
    delete mTransport;
}

vxUtil::Error File::read(void* buffer, unsigned long count, unsigned long* got)
{
    return mTransport->read(buffer, count, got);
}

vxUtil::Error File::write(const void* data, unsigned long count, unsigned long* put)
{
    return mTransport->write(data, count, put);
}

vxUtil::Error File::open(int mode)
{
    if (mTransport->isOpen())
        return getError(9);
    return mTransport->open(mode);
}

vxUtil::Error File::close()
{
    if (!mTransport->isOpen())
        return getError(8);
    return mTransport->close();
}

vxUtil::Error File::copyTo(File& destination)
{
    if (mTransport->isOpen())
        return getError(9);
    // Only the source has been checked so far; the transport's copyTo checks the destination too.
    return mTransport->copyTo(*destination.mTransport);
}

vxUtil::Error File::deleteSelf(int flags)
{
    if (mTransport->isOpen())
        return getError(9);
    // A symbolic link is excluded so that deleting a link to a directory removes the link and not
    // the tree behind it.
    if ((flags & kDeleteEntryOnly) == 0 && mTransport->isDirectory() && !mTransport->isSymbolicLink())
        return mTransport->recursiveDeleteSelf();
    return mTransport->deleteSelf();
}

vxUtil::Error File::makeDirectory()
{
    if (mTransport->isOpen())
        return getError(9);
    return mTransport->makeDirectory();
}

vxUtil::Error File::query(FileStatus& status, bool withOwnerGroup) const
{
    status.reset();
    vxUtil::Error result = mTransport->query(status);
    if (result.code() == 0 && withOwnerGroup)
        result = mTransport->queryOwnerGroup(status);
    return result;
}

vxUtil::Error File::query(const vxString::IString& path, FileStatus& status)
{
    std::unique_ptr<FileTransport> transport(FileFactory::getFileFactory()->getFileTransport(path));
    if (!transport)
        return getError(1);
    status.reset();
    return transport->query(status);
}

vxUtil::Error File::getError(int code)
{
    // Codes outside 0 to 19 keep their number but get no text, so the table is not read past its
    // ends.
    if (code < 0 || code >= static_cast<int>(std::size(ErrMsgs)))
        return vxUtil::Error(code, nullptr);
    return vxUtil::Error(code, ErrMsgs[code]);
}

bool doesFileExist(const Filename& path)
{
    FileStatus status;
    // A successful query alone does not show that the path names something, so the flag is tested
    // too.
    return File::query(path.fullname(), status).code() == 0 && status.exists;
}

vxUtil::Error fileDelete(const Filename& path)
{
    if (unlink(path.fullname().asUTF8()) == 0)
        return vxUtil::Error();
    const char* reason = std::strerror(errno);
    // The system's text goes in as an argument, not as the format, so a '%' in it is harmless.
    return vxUtil::Error(1, "%s", reason && *reason ? reason : "unknown error");
}

}  // namespace vxOS
