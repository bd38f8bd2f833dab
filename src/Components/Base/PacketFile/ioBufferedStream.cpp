/*
 * Keeps the chain of buffers behind the input and output streams: install sets its lower end, push
 * and pop add and remove filters above it, and mapStatus translates the top buffer's status for
 * callers. A stream has to be opened before a filter is added, since without a chain push drops
 * the filter and leaves an error status.
 */
#include "Components/Base/PacketFile/ioBufferedStream.h"

#include "Components/Base/PacketFile/ioBufferChecksum.h"
#include "Components/Base/PacketFile/ioBufferCompress.h"

ioBufferedStream::ioBufferedStream(bool input) : input(input) {}

ioBufferedStream::~ioBufferedStream() = default;

void ioBufferedStream::close()
{
    if (!top)
        return;
    top->close();
    // Has to come before the reset, as it reads the status from top.
    mapStatus();
    top.reset();
}

void ioBufferedStream::compress(bool on)
{
    if (on) {
        push(std::make_unique<ioBufferCompress>(input));
        return;
    }
    pop();
    // Only the end of the compressed data is cleared, so reading can go on below the filter; other
    // statuses stay.
    if (status == streamEndOfCompressedData)
        status = streamOk;
}

void ioBufferedStream::checksum(bool on)
{
    if (on)
        push(std::make_unique<ioBufferChecksum>(input));
    else
        pop();
}

void ioBufferedStream::install(std::unique_ptr<ioBuffer> end)
{
    top = std::move(end);
    if (!top->good()) {
        mapStatus();
        top.reset();
    }
}

void ioBufferedStream::mapStatus()
{
    static const streamStatus fromBuffer[] = {
        streamOk,                   // bufferOk leaves the stream status alone
        streamOpenFailed,           // bufferOpenFailed
        streamEndOfInput,           // bufferEndOfInput
        streamNoSpace,              // bufferNoSpace
        streamChecksumMismatch,     // bufferChecksumMismatch
        streamEndOfCompressedData,  // bufferEndOfCompressedData
        streamIOError,              // bufferIOError
    };
    // The buffer status is the index, so the table must keep that enum's order. The numbers differ
    // between the two: 5, the end of compressed data, becomes 3.
    if (top && !top->good())
        status = fromBuffer[top->getStatus()];
}

bool ioBufferedStream::haveChain()
{
    if (top)
        return true;
    if (status == streamOk)
        status = streamIOError;
    return false;
}

void ioBufferedStream::push(std::unique_ptr<ioBuffer> filter)
{
    if (!haveChain())
        return;
    filter->chain(std::move(top));
    top = std::move(filter);
}

void ioBufferedStream::pop()
{
    if (!haveChain())
        return;
    std::unique_ptr<ioBuffer> below = top->unchain();
    top = std::move(below);
}
