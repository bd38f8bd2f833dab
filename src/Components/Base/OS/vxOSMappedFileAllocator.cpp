#include "Components/Base/OS/vxOSMappedFileAllocator.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace vxOS {

namespace {

class MappedFileStorage : public MoveableStorage {
public:
    MappedFileStorage(int fd, unsigned long size) : mFd(fd), mSize(size) {}
    ~MappedFileStorage() override
    {
        release();
        close(mFd);
    }

    char* makeResident() override
    {
        if (!mAddress) {
            void* address = mmap(nullptr, mSize, PROT_READ | PROT_WRITE, MAP_SHARED, mFd, 0);
            if (address != MAP_FAILED)
                mAddress = static_cast<char*>(address);
        }
        return mAddress;
    }

    void release() override
    {
        if (mAddress) {
            munmap(mAddress, mSize);
            mAddress = nullptr;
        }
    }

    char* address() const override { return mAddress; }

private:
    int mFd;
    unsigned long mSize;
    char* mAddress = nullptr;
};

// A file nobody else can open, gone once its descriptor is closed.
int openUnlinkedTemporary()
{
    const char* dir = getenv("TMPDIR");
    if (!dir || !*dir)
        dir = "/tmp";
    int fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // Not every file system offers unnamed files.
    std::string name = std::string(dir) + "/vxMoveableXXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        unlink(name.c_str());
    return fd;
}

}  // namespace

MoveableSegment* MappedFileAllocatorImpl::makeSegment(unsigned long size)
{
    int fd = openUnlinkedTemporary();
    if (fd < 0)
        return nullptr;
    // Reserving the space now keeps a full disk from surfacing later as a
    // fault on a mapped page.
    if (posix_fallocate(fd, 0, off_t(size)) != 0) {
        close(fd);
        return nullptr;
    }
    return new MoveableSegment(size, new MappedFileStorage(fd, size));
}

}  // namespace vxOS
