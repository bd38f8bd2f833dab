/*
 * Moves bytes between a caller and the next level of a chain through one block of fixed capacity.
 * Readers drain the block and refill it through fill(), which by default calls the level's own
 * read(); writers fill it and empty it through write(). The status steers both loops: once it is
 * non-zero they stop, and errors from below are copied upwards by promoteNextBufferStatus.
 */
#include "Components/Base/PacketFile/ioBuffer.h"

#include <cstring>

ioBuffer::ioBuffer(bool input, int capacity)
    : data(new char[capacity]), held(data.get()), capacity(capacity), input(input)
{
}

ioBuffer::~ioBuffer() = default;

bool ioBuffer::seek(int64_t)
{
    return false;
}

int64_t ioBuffer::tell()
{
    return 0;
}

void ioBuffer::unchainHook() {}

int64_t ioBuffer::bytesLeft()
{
    // An unknown amount below makes the whole answer unknown, whatever is held here.
    const int64_t below = next ? next->bytesLeft() : -1;
    return below < 0 ? -1 : below + (valid - position);
}

void ioBuffer::close()
{
    if (next) {
        next->close();
        // The levels below are finished now, so only their errors matter, not that they reached an
        // end.
        promoteNextBufferStatus(false);
    }
}

int ioBuffer::readData(char* destination, int count)
{
    int delivered = 0;
    while (delivered < count && status == bufferOk) {
        int unread = valid - position;
        int wanted = count - delivered;
        if (unread >= wanted) {
            std::memcpy(destination + delivered, held + position, wanted);
            position += wanted;
            return count;
        }
        std::memcpy(destination + delivered, held + position, unread);
        delivered += unread;
        // The held bytes are used up; marking the block empty keeps them from being handed out
        // again after a direct read.
        position = 0;
        valid = 0;
        // What would fill the whole buffer goes straight to the caller's
        // area, a copy fewer; the level below delivers the same bytes.
        if (count - delivered >= capacity) {
            const int got = read(destination + delivered, count - delivered);
            if (got > 0)
                delivered += got;
            else if (status == bufferOk)
                status = bufferEndOfInput;
            continue;
        }
        fillBuffer();
    }
    return delivered;
}

// With a capacity of 10 and 7 bytes held, writing 5 puts 3 in the block, passes all 10 down and
// starts the emptied block with the other 2. A block filled exactly stays until the next write or
// flush.
void ioBuffer::writeData(const char* source, int count)
{
    while (count > 0 && status == bufferOk) {
        if (input) {
            return;
        }
        int room = capacity - position;
        if (count <= room) {
            std::memcpy(data.get() + position, source, count);
            position += count;
            return;
        }
        std::memcpy(data.get() + position, source, room);
        source += room;
        count -= room;
        position = capacity;
        write(data.get(), position);
        position = 0;
        valid = 0;
    }
}

int ioBuffer::fill(const char*& bytes)
{
    bytes = data.get();
    return read(data.get(), capacity);
}

void ioBuffer::fillBuffer()
{
    if (status != bufferOk)
        return;
    // fill() may point `held` at bytes outside this buffer's own block. If it also sets an error
    // status, readData stops before handing out the new bytes.
    int got = fill(held);
    position = 0;
    valid = got > 0 ? got : 0;
    // A level that delivers nothing without saying why has nothing more to
    // give; without this a caller waiting for bytes would spin for ever.
    if (valid == 0 && status == bufferOk)
        status = bufferEndOfInput;
}

void ioBuffer::flushBuffer()
{
    // Flushing an input buffer discards its unread bytes, so the next read fetches anew.
    if (input) {
        position = 0;
        valid = 0;
        return;
    }
    if (status != bufferOk || position < 1)
        return;
    write(data.get(), position);
    position = 0;
    valid = 0;
}

void ioBuffer::flush()
{
    // This level goes first, so that what it passes down is included when the lower levels flush.
    flushBuffer();
    if (next) {
        next->flush();
        promoteNextBufferStatus(true);
    }
}

void ioBuffer::promoteNextBufferStatus(bool withEnds)
{
    if (!next)
        return;
    switch (next->status) {
    case bufferOk:
        break;
    case bufferEndOfInput:
    case bufferEndOfCompressedData:
        if (withEnds)
            status = next->status;
        break;
    default:
        status = next->status;
        break;
    }
}

void ioBuffer::chain(std::unique_ptr<ioBuffer> below)
{
    next = std::move(below);
}

std::unique_ptr<ioBuffer> ioBuffer::unchain()
{
    unchainHook();
    return std::move(next);
}
