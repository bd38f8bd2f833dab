/*
 * Adapts a connected socket to the lower end of a buffer chain, keeping the socket's latest error
 * in lastError and turning failures into bufferIOError. Unlike the file and stream ends, its read
 * sets no end-of-input status.
 */
#include "Components/Base/PacketFile/ioBufferTCP.h"

#include "Components/Base/PacketFile/vxTCPSocket.h"

ioBufferTCP::ioBufferTCP(bool input) : ioBuffer(input, kCapacity) {}

void ioBufferTCP::open(vxTCP::Socket* s)
{
    socket = s;
    // Failing here rather than at the first read lets install drop the end at once.
    if (!socket)
        status = bufferIOError;
}

void ioBufferTCP::close()
{
    socket = nullptr;
}

int ioBufferTCP::read(char* destination, int count)
{
    if (!socket) {
        status = bufferIOError;
        return 0;
    }
    unsigned long got = 0;
    lastError = socket->read(destination, (unsigned long)count, &got);
    if (got > (unsigned long)count)
        got = (unsigned long)count;
    // Bytes received along with an error are still returned, with the status unchanged.
    if (lastError.code() != 0 && got == 0)
        status = bufferIOError;
    return (int)got;
}

void ioBufferTCP::write(const char* source, int count)
{
    if (!socket) {
        status = bufferIOError;
        return;
    }
    lastError = socket->write(source, (unsigned long)count, nullptr);
    if (lastError.code() != 0)
        status = bufferIOError;
}
