/*
 * Moves bytes over a connected stream socket and turns the results of the system calls into
 * vxUtil::Error values. Both transfers clear the caller's byte count first, refuse a negative
 * descriptor, and repeat a call that a signal interrupted. read returns after the first successful
 * receive, while write goes on until all bytes are sent.
 */
#include "Components/Base/PacketFile/vxTCPSocket.h"

#include "Components/Base/OS/vxOSFile.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace vxTCP {

namespace {

constexpr int kEndOfFile = 3;
constexpr int kIOProblem = 4;
constexpr int kNotOpen = 8;

// Reads errno, so it has to be called before another library call can change it.
vxUtil::Error systemError()
{
    return vxUtil::Error(kIOProblem, "%s", std::strerror(errno));
}

}  // namespace

Socket::Socket(int descriptor) : descriptor(descriptor) {}

Socket::~Socket()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

vxUtil::Error Socket::read(void* buffer, unsigned long count, unsigned long* got)
{
    if (got)
        *got = 0;
    if (descriptor < 0)
        return vxUtil::Error(kNotOpen, vxOS::File::ErrMsgs[kNotOpen]);
    for (;;) {
        ssize_t n = ::recv(descriptor, buffer, count, 0);
        if (n > 0) {
            if (got)
                *got = (unsigned long)n;
            return vxUtil::Error();
        }
        // A receive of 0 bytes means that the peer has closed its side.
        if (n == 0)
            return vxUtil::Error(kEndOfFile, vxOS::File::ErrMsgs[kEndOfFile]);
        if (errno != EINTR)
            return systemError();
    }
}

vxUtil::Error Socket::write(const void* data, unsigned long count, unsigned long* put)
{
    if (put)
        *put = 0;
    if (descriptor < 0)
        return vxUtil::Error(kNotOpen, vxOS::File::ErrMsgs[kNotOpen]);
    const char* bytes = static_cast<const char*>(data);
    unsigned long sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL: a peer that went away is an error, not a SIGPIPE.
        ssize_t n = ::send(descriptor, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError();
        }
        sent += (unsigned long)n;
        // Updated after each partial send, so after an error the caller still knows how many bytes
        // went out.
        if (put)
            *put = sent;
    }
    return vxUtil::Error();
}

}  // namespace vxTCP
