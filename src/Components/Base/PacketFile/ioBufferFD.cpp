/*
 * Puts a POSIX file descriptor at the lower end of a buffer chain: open obtains it, read and write
 * move bytes with plain system calls, and failures end up in the buffer status. Interrupted reads
 * and writes are repeated, so they never surface as errors. Without a descriptor, read and write
 * fail with bufferIOError.
 */
#include "Components/Base/PacketFile/ioBufferFD.h"

#include "Components/Base/OS/vxOSOpenRegularFile.h"
#include "Components/Base/String/vxStringIString.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ioBufferFD::ioBufferFD(bool input) : ioBuffer(input, kCapacity) {}

void ioBufferFD::open(const vxString::IString& path)
{
    const char* name = path.asUTF8();
    int fd;
    if (input) {
        fd = vxOS::openRegularFile(name);
    } else {
        // truncate is read here, so truncateOnOpen has to be called first. Without O_TRUNC an
        // existing file keeps its bytes and writing starts over them at offset 0.
        const int flags = O_WRONLY | O_CREAT | (truncate ? O_TRUNC : 0);
        do {
            fd = ::open(name, flags | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        status = bufferOpenFailed;
        return;
    }
    descriptor = fd;
    ownsDescriptor = true;
}

bool ioBufferFD::seek(int64_t offset)
{
    off_t result = offset < 0 ? lseek(descriptor, 0, SEEK_END) : lseek(descriptor, offset, SEEK_SET);
    return result != (off_t)-1;
}

int64_t ioBufferFD::tell()
{
    return lseek(descriptor, 0, SEEK_CUR);
}

int64_t ioBufferFD::bytesLeft()
{
    struct stat info;
    if (!input || descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    const off_t at = lseek(descriptor, 0, SEEK_CUR);
    if (at == (off_t)-1)
        return -1;
    // A file of 1,000,000 bytes with 262,144 read and 100 of those consumed gives 737,856 +
    // 262,044 = 999,900. The maximum with 0 covers an offset past the end.
    return std::max<int64_t>(0, info.st_size - at) + (valid - position);
}

void ioBufferFD::close()
{
    if (descriptor >= 0 && ownsDescriptor) {
        // Linux releases the descriptor even when close reports EINTR, so a
        // retry could close a descriptor another thread has just been given.
        if (::close(descriptor) != 0 && errno != EINTR)
            status = bufferIOError;
    }
    descriptor = -1;
    ownsDescriptor = false;
}

int ioBufferFD::read(char* destination, int count)
{
    if (descriptor < 0) {
        status = bufferIOError;
        return -1;
    }
    // A short read is returned as it is; only EINTR and EAGAIN try again, at once and without
    // waiting.
    for (;;) {
        ssize_t got = ::read(descriptor, destination, count);
        if (got > 0)
            return (int)got;
        if (got == 0) {
            status = bufferEndOfInput;
            return 0;
        }
        if (errno != EINTR && errno != EAGAIN) {
            status = bufferIOError;
            return -1;
        }
    }
}

void ioBufferFD::write(const char* source, int count)
{
    if (descriptor < 0) {
        status = bufferIOError;
        return;
    }
    // The kernel may take only part of the data, so the loop goes on from where it stopped. A
    // status set earlier keeps anything from being written.
    while (count > 0 && status == bufferOk) {
        ssize_t put = ::write(descriptor, source, count);
        if (put > 0) {
            source += put;
            count -= (int)put;
        } else if (put < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else if (put < 0 && errno == ENOSPC) {
            status = bufferNoSpace;
        } else {
            // A write that takes nothing would otherwise loop for ever.
            status = bufferIOError;
        }
    }
}
