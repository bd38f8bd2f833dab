/*
 * Adapts a vxOS::IOStream to the lower end of a buffer chain, turning the errors it returns into
 * buffer status and keeping the latest in lastError. open accepts null; the missing stream is then
 * reported by the first read or write.
 */
#include "Components/Base/PacketFile/ioBufferIOStream.h"

#include "Components/Base/OS/vxOSIOStream.h"

ioBufferIOStream::ioBufferIOStream(bool input) : ioBuffer(input, kCapacity) {}

void ioBufferIOStream::open(vxOS::IOStream* s)
{
    stream = s;
}

void ioBufferIOStream::close()
{
    stream = nullptr;
}

int ioBufferIOStream::read(char* destination, int count)
{
    if (!stream) {
        status = bufferIOError;
        return 0;
    }
    unsigned long got = 0;
    lastError = stream->read(destination, (unsigned long)count, &got);
    // A stream claiming more than was asked for must not make us read past
    // the caller's area.
    if (got > (unsigned long)count)
        got = (unsigned long)count;
    // Bytes that arrive together with an error are still delivered and the status stays as it was;
    // only an error without bytes ends the input.
    if (lastError.code() != 0 && got == 0)
        status = bufferEndOfInput;
    return (int)got;
}

void ioBufferIOStream::write(const char* source, int count)
{
    if (!stream) {
        status = bufferIOError;
        return;
    }
    lastError = stream->write(source, (unsigned long)count, nullptr);
    if (lastError.code() != 0)
        status = bufferIOError;
}

int64_t ioBufferIOStream::bytesLeft()
{
    const long long below = input && stream ? stream->bytesLeft() : -1;
    return below < 0 ? -1 : below + (valid - position);
}
