// ioBufferFD, the chain end over a POSIX file descriptor.

#pragma once

#include "Components/Base/PacketFile/ioBuffer.h"

namespace vxString {
class IString;
}

/// Reads or writes a file through its descriptor, 256 KiB at a time.
/// Destroying the buffer does not close the descriptor; `close` does, when
/// `open` opened it.
class ioBufferFD : public ioBuffer {
public:
    static constexpr int kCapacity = 262144;

    explicit ioBufferFD(bool input);

    /// Whether opening for writing empties an existing file (default true).
    void truncateOnOpen(bool on) { truncate = on; }
    /// The path is UTF-8 text; failure sets status 1.
    void open(const vxString::IString& path);

    /// A negative offset moves to the end of the file. Bytes held in the
    /// buffer are not touched.
    bool seek(int64_t offset) override;
    int64_t tell() override;
    /// What the file holds past the descriptor's offset, and what is held
    /// here; -1 for anything but a regular file read.
    int64_t bytesLeft() override;
    int getType() override { return 0; }
    void close() override;
    int read(char* destination, int count) override;
    void write(const char* source, int count) override;

private:
    int descriptor = -1;
    bool ownsDescriptor = false;
    bool truncate = true;
};
