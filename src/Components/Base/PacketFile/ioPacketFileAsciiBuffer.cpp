/*
 * Builds or parses the text of one packet in a single growable buffer. When writing, the pieces
 * are appended in memory and reach the stream together in writePacketEnd. When reading,
 * readPacketStart collects the text between the braces, and the later calls move mPosition through
 * it. The ends of chunks and sub-packets are found by counting brackets, so a reader can skip
 * content it did not take.
 */
#include "Components/Base/PacketFile/ioPacketFileAsciiBuffer.h"

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

ioPacketFileAsciiBuffer::ioPacketFileAsciiBuffer() : mText(new char[kInitialCapacity])
{
    // The new array is not zeroed; the NUL makes current() an empty string before the first
    // packet.
    mText[0] = 0;
}

ioPacketFileAsciiBuffer::~ioPacketFileAsciiBuffer() = default;

bool ioPacketFileAsciiBuffer::reserve(std::int64_t size)
{
    if (size <= mCapacity)
        return true;
    if (size > kMaxText)
        return false;
    // Doubles until the size fits: 120,000 takes 50,000 to 100,000 to 200,000. The limit check
    // above guarantees that the capped loop ends.
    std::int64_t capacity = mCapacity;
    while (capacity < size)
        capacity = std::min(2 * capacity, kMaxText);
    std::unique_ptr<char[]> text(new char[capacity]);
    std::memcpy(text.get(), mText.get(), mCount);
    mText = std::move(text);
    mCapacity = int(capacity);
    return true;
}

void ioPacketFileAsciiBuffer::moveTo(std::int64_t position)
{
    // Scans step two characters at a time and can pass the end by one or more, so the position is
    // cut back to mCount.
    mPosition = int(std::min<std::int64_t>(position, mCount));
}

bool ioPacketFileAsciiBuffer::startsWith(const char* text, int length) const
{
    return mCount - mPosition >= length && std::memcmp(mText.get() + mPosition, text, length) == 0;
}

// Writing -------------------------------------------------------------------

void ioPacketFileAsciiBuffer::append(const char* text, int count)
{
    // Once one piece has been refused, later ones are dropped too, even if they would fit.
    if (mTooLarge || count <= 0)
        return;
    if (!reserve(std::int64_t(mCount) + count)) {
        mTooLarge = true;
        return;
    }
    std::memcpy(mText.get() + mCount, text, count);
    mCount += count;
}

void ioPacketFileAsciiBuffer::append(char c)
{
    // A single character may still land here after mTooLarge is set; writePacketEnd discards the
    // whole text in that case.
    if (mCount < mCapacity)
        mText[mCount++] = c;
    else
        append(&c, 1);
}

void ioPacketFileAsciiBuffer::outputInt(int value)
{
    char digits[16];
    // to_chars writes no NUL, so the length comes from the returned end. The longest value,
    // -2147483648, needs 11 of the 16 bytes.
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    append(digits, int(end - digits));
}

void ioPacketFileAsciiBuffer::outputUInt(unsigned int value)
{
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    append(digits, int(end - digits));
}

void ioPacketFileAsciiBuffer::writePacketStart(ioWriteContext*, int hasReference, ioPacketType* type)
{
    // The buffer is reused by later packets on its stack level, so the old text goes but the
    // capacity stays. Type id 7 with a reference starts the text as "{ 7 1 ".
    mCount = 0;
    mTooLarge = false;
    append("{ ", 2);
    outputInt(type ? type->getId() : -1);
    append(' ');
    outputInt(hasReference);
    append(' ');
}

void ioPacketFileAsciiBuffer::writeChunkStart(ioWriteContext*)
{
    // The spacing is part of the format: readChunkStart compares exactly these five bytes.
    append("\n  [ ", 5);
}
void ioPacketFileAsciiBuffer::writeChunkEnd(ioWriteContext*)
{
    append("] ", 2);
}
void ioPacketFileAsciiBuffer::writeSubPacketStart(ioWriteContext*)
{
    append("\n  < ", 5);
}
void ioPacketFileAsciiBuffer::writeSubPacketEnd(ioWriteContext*)
{
    append("> ", 2);
}

void ioPacketFileAsciiBuffer::writePacketEnd(ioWriteContext* context, ioBufferedStreamOutput& out)
{
    // Comes before the size check because the closing brace can itself exceed the limit.
    append("}\n", 2);
    if (mTooLarge) {
        context->setError(ioContextError);
        return;
    }
    // A packet marked by invalidPacket is dropped here without an error.
    if (isValidPacket())
        out.writeData(mText.get(), mCount);
}

// Reading -------------------------------------------------------------------

void ioPacketFileAsciiBuffer::skipPastSpace()
{
    if (atEnd())
        return;
    const void* space = std::memchr(current(), ' ', mCount - mPosition);
    moveTo(space ? static_cast<const char*>(space) - mText.get() + 1 : mCount);
}

char ioPacketFileAsciiBuffer::takeRawByte()
{
    if (atEnd())
        return 0;
    char c = mText[mPosition++];
    // An escaped bracket thus takes two characters and gives one. A backslash that ends the text
    // is returned as itself.
    if (c == '\\' && mPosition < mCount)
        c = mText[mPosition++];
    return c;
}

const char* ioPacketFileAsciiBuffer::takeCString()
{
    const void* quote = atEnd() ? nullptr : std::memchr(current(), '"', mCount - mPosition);
    if (quote) {
        char* start = mText.get() + (static_cast<const char*>(quote) - mText.get()) + 1;
        // Unescaping only shortens the text, so the write pointer never overtakes the read index.
        // The characters a\\]b become a]b, and the NUL lands at or before the closing quote.
        char* to = start;
        for (int from = int(start - mText.get()); from < mCount; ++from) {
            char c = mText[from];
            if (c == '"') {
                *to = 0;
                moveTo(from + 1);
                // Skips the space that follows each value, so the next read starts on its own
                // text.
                if (!atEnd() && mText[mPosition] == ' ')
                    ++mPosition;
                return start;
            }
            if (c == '\\') {
                if (++from == mCount)
                    break;
                c = mText[from];
            }
            *to++ = c;
        }
    }
    moveTo(mCount);
    return nullptr;
}

// A result of 0 can mean flags 0 or a failed read; the status of the stream or the context tells
// which.
int ioPacketFileAsciiBuffer::readPacketStart(ioReadContext* context, ioBufferedStreamInput& in)
{
    mCount = 0;
    mPosition = 0;
    mText[0] = 0;
    mChunkValid = false;
    setType(nullptr);

    // The stream's readChar gives 0 once it fails; a 0 byte in the text is
    // told apart by the stream's status.
    std::int64_t consumed = 0;
    auto next = [&in, &consumed](char& c) {
        c = in.readChar();
        ++consumed;
        return c != 0 || in.getStatus() == ioBufferedStream::streamOk;
    };
    auto store = [this](char c) {
        // Grows one byte early, to keep room for the NUL stored after the last character.
        if (mCount + 1 >= mCapacity && !reserve(std::int64_t(mCapacity) + 1))
            return false;
        mText[mCount++] = c;
        return true;
    };

    char c = 0;
    // Skips whatever lies between packets, such as the line feed after the previous closing brace.
    do {
        if (!next(c))
            return 0;
    } while (c != '{');
    for (;;) {
        if (!next(c))
            return 0;
        if (c == '}')
            break;
        bool stored = store(c);
        // The next character is stored without being compared, so an escaped '}' does not end the
        // packet. The backslash is kept because the later scans need it.
        if (stored && c == '\\') {
            if (!next(c))
                return 0;
            stored = store(c);
        }
        if (!stored) {
            context->setError(ioContextBadInput);
            return 0;
        }
    }
    mText[mCount] = 0;
    // The count includes the skipped bytes and both braces; a packet that fails earlier is not
    // counted.
    context->countInputBytes(consumed);

    while (!atEnd() && (mText[mPosition] == '\n' || mText[mPosition] == ' '))
        ++mPosition;
    // As atoi reads them; the numbers' low 32 bits, as the C library gives.
    const int id = int(std::strtoll(current(), nullptr, 10));
    // From "{ 7 1 12 }" the collected text is " 7 1 12 ": the id is 7, the flags are 1, and the
    // position ends on "12 ".
    skipPastSpace();
    const int flags = int(std::strtoll(current(), nullptr, 10));
    skipPastSpace();
    setType(context->lookupType(id));
    return flags;
}

void ioPacketFileAsciiBuffer::readPacketEnd(ioReadContext*)
{
    // The stream is already past the closing brace, so unread payload needs no further input to
    // skip.
    mPosition = mCount;
}

void ioPacketFileAsciiBuffer::readChunkStart(ioReadContext*)
{
    mChunkValid = false;
    if (atEnd()) {
        mPosition = mCount;
        return;
    }
    // Only the opener as the writer spaces it: with other line ends or
    // spacing there is no chunk.
    if (startsWith("\n  [ ", 5)) {
        mPosition += 5;
        // An empty chunk is entered but not valid; the position is then on its ']', where
        // readChunkEnd finds it.
        mChunkValid = !atEnd() && mText[mPosition] != ']';
    }
}

bool ioPacketFileAsciiBuffer::isValidChunk()
{
    return mChunkValid;
}

void ioPacketFileAsciiBuffer::readChunkEnd(ioReadContext*)
{
    mChunkValid = false;
    std::int64_t at = mPosition;
    int subPackets = 0;
    // Nested chunks sit inside sub-packets, so a ']' counts as this chunk's end only when no
    // sub-packet is open. In "5 < [ 2 ] > ] 9 " the first ']' is skipped, the '>' brings the count
    // back to 0, and the second ']' ends the scan on the 9.
    while (at < mCount) {
        const char c = mText[at];
        if (c == '\\' || (c == ']' && subPackets > 0)) {
            at += 2;
        } else if (c == '<') {
            ++subPackets;
            ++at;
        } else if (c == '>') {
            if (subPackets == 0)
                break;  // the enclosing sub-packet ends here
            --subPackets;
            ++at;
        } else if (c == ']') {
            at += 2;
            break;
        } else {
            ++at;
        }
    }
    moveTo(at);
}

void ioPacketFileAsciiBuffer::readSubPacketStart(ioReadContext*)
{
    // Steps over the five-byte opener without comparing it, so the position must be right at the
    // opener.
    moveTo(std::int64_t(mPosition) + 5);
}

void ioPacketFileAsciiBuffer::readSubPacketEnd(ioReadContext*)
{
    std::int64_t at = mPosition;
    int nested = 0;
    int chunks = 0;
    while (at < mCount) {
        const char c = mText[at];
        if (c == '\\') {
            at += 2;
            continue;
        }
        // A '>' ends this sub-packet only when no nested sub-packet and no chunk opened during the
        // scan is still open.
        if (c == '>') {
            if (nested > 0)
                --nested;
            else if (chunks == 0)
                break;
        } else if (c == '<') {
            ++nested;
        } else if (c == '[') {
            // A ']' without a counted '[' belongs to a chunk entered before the scan began, so it
            // is ignored.
            ++chunks;
        } else if (c == ']' && chunks > 0) {
            --chunks;
        }
        ++at;
    }
    // Passes the '>' and its space; if none was found, moveTo stops at the end.
    moveTo(at + 2);
}
