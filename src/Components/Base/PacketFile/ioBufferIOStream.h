// ioBufferIOStream, the chain end over a vxOS::IOStream.

#pragma once

#include "Components/Base/PacketFile/ioBuffer.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace vxOS {
class IOStream;
}

/// Reads or writes a byte stream (a memory stream, for example), 4 KiB at a
/// time. The stream is not owned.
class ioBufferIOStream : public ioBuffer {
public:
    static constexpr int kCapacity = 4096;

    explicit ioBufferIOStream(bool input);

    void open(vxOS::IOStream* stream);
    int getType() override { return 5; }
    /// Forgets the stream.
    void close() override;
    /// An error with nothing read is the end of input.
    int read(char* destination, int count) override;
    void write(const char* source, int count) override;
    /// What the stream says it may still deliver, and what is held here.
    int64_t bytesLeft() override;

    /// The outcome of the stream's last read or write.
    const vxUtil::Error& getError() const { return lastError; }

private:
    vxOS::IOStream* stream = nullptr;
    vxUtil::Error lastError;
};
