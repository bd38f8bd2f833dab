/*
 * Writes bytes through a chain of buffers that ends in a file, an IOStream or a socket. Each open
 * call closes the old chain, resets the status and installs a new end. Bytes gather in the top
 * level until a full buffer or a flush passes them down, so a failing sink may show in the status
 * only later.
 */
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"

#include "Components/Base/PacketFile/ioBufferFD.h"
#include "Components/Base/PacketFile/ioBufferIOStream.h"
#include "Components/Base/PacketFile/ioBufferTCP.h"
#include "Components/Base/Root/qv_nprintf.h"

#include <cstdarg>
#include <cstring>

ioBufferedStreamOutput::ioBufferedStreamOutput() : ioBufferedStream(false) {}

void ioBufferedStreamOutput::openFile(const vxString::IString& path)
{
    // Closing flushes the old chain to its own sink and may set the status, which the next line
    // then overwrites. A caller who needs that outcome must call close and read the status before
    // reopening.
    close();
    status = streamOk;
    auto end = std::make_unique<ioBufferFD>(false);
    end->truncateOnOpen(true);
    end->open(path);
    install(std::move(end));
}

void ioBufferedStreamOutput::openIOStream(vxOS::IOStream* stream)
{
    close();
    status = streamOk;
    auto end = std::make_unique<ioBufferIOStream>(false);
    end->open(stream);
    install(std::move(end));
}

void ioBufferedStreamOutput::openSocket(vxTCP::Socket* socket)
{
    close();
    status = streamOk;
    auto end = std::make_unique<ioBufferTCP>(false);
    end->open(socket);
    install(std::move(end));
}

// The slow path of writeChar, taken when there is no chain, the buffer is full or the level has
// failed. The byte is stored only if the flush made room; otherwise it is dropped.
void ioBufferedStreamOutput::flushAndWriteChar(char c)
{
    if (!haveChain())
        return;
    if (top->isFull()) {
        top->flushBuffer();
        mapStatus();
    }
    // A failed level keeps its bytes, so a full buffer stays full.
    if (top->good() && !top->isFull())
        top->putByte(c);
}

void ioBufferedStreamOutput::writeString(const char* text)
{
    writeData(text, (int)std::strlen(text));
}

void ioBufferedStreamOutput::writeData(const char* source, int count)
{
    if (!haveChain())
        return;
    top->writeData(source, count);
    mapStatus();
}

void ioBufferedStreamOutput::printf(const char* format, ...)
{
    char text[1024];
    // Gives strlen below a terminated text even if formatting fails before it stores anything.
    text[0] = '\0';
    va_list args;
    va_start(args, format);
    int length = QV_vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // -1 also comes back for a text cut to fit; the buffer then holds the
    // first 1,023 characters.
    if (length < 0)
        length = (int)std::strlen(text);
    writeData(text, length);
}

void ioBufferedStreamOutput::flush()
{
    if (!haveChain())
        return;
    top->flush();
    mapStatus();
}

void ioBufferedStreamOutput::close()
{
    if (!top)
        return;
    top->flush();
    // The status is taken after both steps, because closing can write more bytes and fail by
    // itself.
    mapStatus();
    top->close();
    mapStatus();
    top.reset();
}
