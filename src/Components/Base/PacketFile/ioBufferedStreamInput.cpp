/*
 * Opens a file, byte stream or socket for reading and takes characters, numbers, lines and blocks
 * from the top of the chain. Each open closes the old chain first, opens the new end and only then
 * installs it, because install judges the end by its status. Returned values alone do not show
 * failure; callers look at the stream status.
 */
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"

#include "Components/Base/PacketFile/ioBufferFD.h"
#include "Components/Base/PacketFile/ioBufferIOStream.h"
#include "Components/Base/PacketFile/ioBufferTCP.h"

#include <cstdlib>

ioBufferedStreamInput::ioBufferedStreamInput() : ioBufferedStream(true) {}

void ioBufferedStreamInput::openFile(const vxString::IString& path)
{
    close();
    // Reset after close, which can leave the old chain's status behind.
    status = streamOk;
    auto end = std::make_unique<ioBufferFD>(true);
    end->open(path);
    install(std::move(end));
}

void ioBufferedStreamInput::openIOStream(vxOS::IOStream* stream)
{
    close();
    status = streamOk;
    auto end = std::make_unique<ioBufferIOStream>(true);
    end->open(stream);
    install(std::move(end));
}

void ioBufferedStreamInput::openSocket(vxTCP::Socket* socket)
{
    close();
    status = streamOk;
    auto end = std::make_unique<ioBufferTCP>(true);
    end->open(socket);
    install(std::move(end));
}

// Returns 0 on failure, which a 0 byte in the data also gives; the status tells them apart.
char ioBufferedStreamInput::refillAndReadChar()
{
    if (!haveChain())
        return 0;
    top->fillBuffer();
    mapStatus();
    if (!top->good() || !top->hasUnread())
        return 0;
    return top->takeByte();
}

int ioBufferedStreamInput::readInt()
{
    // Room for a sign and 38 digits, and the NUL.
    constexpr int kMaxChars = 39;
    char text[kMaxChars + 1];
    int length = 0;

    char c = readChar();
    while (c == '\t' || c == '\n' || c == ' ')
        c = readChar();
    if (c == '-') {
        text[length++] = c;
        c = readChar();
    }
    // The character that ends the number is consumed too: after -42x the x is gone. Stopping at 39
    // characters leaves further digits unread.
    while (c >= '0' && c <= '9' && status == streamOk) {
        text[length++] = c;
        if (length == kMaxChars)
            break;
        c = readChar();
    }
    text[length] = '\0';
    // As atoi, but defined for out-of-range text: strtol saturates and the
    // conversion to int wraps.
    return (int)std::strtol(text, nullptr, 10);
}

void ioBufferedStreamInput::readLine(char* line, int size)
{
    if (size < 1)
        return;
    int length = 0;
    // One place is kept for the NUL, and the newline is stored. With size 5, abcdef and a newline
    // come out as abcd, then ef with the newline.
    while (status == streamOk && length < size - 1) {
        char c = readChar();
        if (status != streamOk)
            break;
        line[length++] = c;
        if (c == '\n')
            break;
    }
    line[length] = '\0';
}

int ioBufferedStreamInput::readData(char* destination, int count)
{
    if (!haveChain())
        return 0;
    int delivered = top->readData(destination, count);
    mapStatus();
    return delivered;
}
