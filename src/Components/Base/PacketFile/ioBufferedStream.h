// ioBufferedStream, the common part of the buffered input and output streams.

#pragma once

#include "Components/Base/PacketFile/ioBuffer.h"

#include <memory>

namespace vxString {
class IString;
}
namespace vxTCP {
class Socket;
}

/// Owns a chain of buffers and works on its top one. The stream status is
/// recomputed from the top buffer's status after every operation; statuses
/// are sticky until the next open.
class ioBufferedStream {
public:
    enum streamStatus {
        streamOk = 0,
        streamOpenFailed = 1,
        streamEndOfInput = 2,
        streamEndOfCompressedData = 3,
        streamNoSpace = 4,
        streamChecksumMismatch = 5,
        streamIOError = 6,  // also bad data
    };

    explicit ioBufferedStream(bool input);
    /// Destroys the chain without closing it.
    virtual ~ioBufferedStream();

    ioBufferedStream(const ioBufferedStream&) = delete;
    ioBufferedStream& operator=(const ioBufferedStream&) = delete;

    virtual void openFile(const vxString::IString& path) = 0;
    /// Closes every level from the top down and destroys the chain; the
    /// stream may be opened again. Without a chain it does nothing.
    virtual void close();
    virtual void openSocket(vxTCP::Socket* socket) = 0;

    streamStatus getStatus() const { return status; }

    /// On: pushes an LZW filter above the top buffer. Off: pops the top
    /// buffer (which finishes a writing filter) and clears the end of the
    /// compressed data.
    void compress(bool on);
    /// On: pushes a checksum framing filter above the top buffer. Off: pops
    /// the top buffer.
    void checksum(bool on);

    /// The top buffer, or null without a chain.
    ioBuffer* getTop() const { return top.get(); }

protected:
    /// Makes `end` the chain after it has been opened; a failed end is
    /// dropped and its status kept.
    void install(std::unique_ptr<ioBuffer> end);
    /// Recomputes the stream status from the top buffer's status.
    void mapStatus();
    /// A stream used without a chain reports an input/output error, so that
    /// callers' loops end.
    bool haveChain();
    void push(std::unique_ptr<ioBuffer> filter);
    void pop();

    streamStatus status = streamOk;
    bool input;
    std::unique_ptr<ioBuffer> top;
};
