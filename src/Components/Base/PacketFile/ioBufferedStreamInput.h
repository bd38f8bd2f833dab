// ioBufferedStreamInput, the buffered byte stream that packet files are read
// through.

#pragma once

#include "Components/Base/PacketFile/ioBufferedStream.h"

namespace vxOS {
class IOStream;
}

/// Reads bytes, integers, lines and blocks from the top of its chain.
class ioBufferedStreamInput : public ioBufferedStream {
public:
    ioBufferedStreamInput();

    /// A file that cannot be opened leaves status 1 and no chain; so does
    /// anything but a regular file (a FIFO, a device), which is not opened.
    void openFile(const vxString::IString& path) override;
    /// The stream is not owned.
    void openIOStream(vxOS::IOStream* stream);
    /// The socket is not owned; a null socket gives status 6.
    void openSocket(vxTCP::Socket* socket) override;

    /// The next byte, or 0 once the status is not 0.
    char readChar()
    {
        if (top && top->hasUnread())
            return top->takeByte();
        return refillAndReadChar();
    }

    /// Skips tabs, line feeds and spaces, then reads an optional '-' and up
    /// to 39 characters of digits; no digits give 0. The character after
    /// the number is consumed.
    int readInt();
    /// Reads up to size - 1 bytes, stopping after a line feed (which is
    /// kept), and ends the text with a NUL. With a non-zero status the text
    /// is empty.
    void readLine(char* line, int size);
    /// Returns the count delivered: fewer than `count` only with a non-zero
    /// status.
    int readData(char* destination, int count);
    /// The next `count` bytes without copying them, when the top buffer
    /// holds them all; else null, with nothing read. They stay valid until
    /// the stream is next read.
    const char* readInPlace(int count) { return top ? top->takeInPlace(count) : nullptr; }
    /// At most how many bytes the stream may still deliver, or -1 when it
    /// cannot tell (a compressed stream, a socket, a stream that does not
    /// know its end): what a reader may allocate for a count it was given
    /// before the bytes arrive.
    int64_t bytesLeft() { return top ? top->bytesLeft() : -1; }

private:
    char refillAndReadChar();
};
