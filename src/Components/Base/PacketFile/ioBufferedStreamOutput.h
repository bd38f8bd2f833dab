// ioBufferedStreamOutput, the buffered byte stream that packet files are
// written through.

#pragma once

#include "Components/Base/PacketFile/ioBufferedStream.h"

namespace vxOS {
class IOStream;
}

/// Writes bytes, texts, blocks and formatted text to the top of its chain.
class ioBufferedStreamOutput : public ioBufferedStream {
public:
    ioBufferedStreamOutput();

    /// Creates the file or empties an existing one. A file that cannot be
    /// opened leaves status 1 and no chain.
    void openFile(const vxString::IString& path) override;
    /// The stream is not owned.
    void openIOStream(vxOS::IOStream* stream);
    /// The socket is not owned; a null socket gives status 6.
    void openSocket(vxTCP::Socket* socket) override;

    void writeChar(char c)
    {
        if (top && !top->isFull() && top->good()) {
            top->putByte(c);
            return;
        }
        flushAndWriteChar(c);
    }
    /// The text's bytes without its NUL.
    void writeString(const char* text);
    void writeData(const char* source, int count);
    /// Formats into 1,024 bytes: output beyond 1,023 characters is cut.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    /// Passes every held byte down to the sink.
    void flush();
    /// Flushes, then closes every level (a compression filter writes its end)
    /// and destroys the chain.
    void close() override;

private:
    void flushAndWriteChar(char c);
};
