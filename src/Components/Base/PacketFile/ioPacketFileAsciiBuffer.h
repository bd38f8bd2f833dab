// ioPacketFileAsciiBuffer, one packet of the ASCII encoding in memory.

#pragma once

#include "Components/Base/PacketFile/ioPacketFileBuffer.h"

#include <cstdint>
#include <memory>

/// ASCII packet text (write method 0, read method 3):
///
///   "{ " <type id> " " <flags> " " <payload> "}\n"
///
/// The payload is values, chunks and sub-packets in the order written. Each
/// value's text is followed by one space; with flags 1 the reference id of
/// the object the packet defines is the first value.
///
///   chunk       "\n  [ " <content> "] "
///   sub-packet  "\n  < " <content> "> "
///   bool        1 or 0
///   char        %d, the signed value; unsigned char, short and int %d;
///               unsigned short and unsigned int %u; 64-bit %lld and %llu
///   float       %.7g; double %.16g
///   C string    '"' <characters> '"'; each of  " < > [ \ ] { }  is written
///               as a backslash and the character, every other byte as is
///   array       its elements one by one, each with its space; no count (a
///               char array as unsigned values, 0 to 255)
///
/// Chunks and sub-packets carry no lengths: a reader finds their ends by
/// scanning for the closing bracket, which the escapes keep out of strings.
///
/// On reading, the text between the braces is collected (a backslash and the
/// character after it together), followed by a NUL. Every scan and value read
/// stays within that text; the position stays at its end once there, where
/// the reading context refuses further values.
class ioPacketFileAsciiBuffer : public ioPacketFileBuffer {
public:
    static constexpr int kInitialCapacity = 50000;
    /// The longest packet text; a longer one is refused, on writing with
    /// status 1 and on reading (an unterminated packet) with status 4.
    static constexpr std::int64_t kMaxText = std::int64_t(1) << 30;

    ioPacketFileAsciiBuffer();
    ~ioPacketFileAsciiBuffer() override;

    void writePacketStart(ioWriteContext* context, int hasReference, ioPacketType* type) override;
    void writePacketEnd(ioWriteContext* context, ioBufferedStreamOutput& out) override;
    void writeChunkStart(ioWriteContext* context) override;
    void writeChunkEnd(ioWriteContext* context) override;
    void writeSubPacketStart(ioWriteContext* context) override;
    void writeSubPacketEnd(ioWriteContext* context) override;
    int readPacketStart(ioReadContext* context, ioBufferedStreamInput& in) override;
    void readPacketEnd(ioReadContext* context) override;
    void readChunkStart(ioReadContext* context) override;
    bool isValidChunk() override;
    void readChunkEnd(ioReadContext* context) override;
    void readSubPacketStart(ioReadContext* context) override;
    void readSubPacketEnd(ioReadContext* context) override;

    // Writing.
    void append(const char* text, int count);
    void append(char c);
    void outputInt(int value);
    void outputUInt(unsigned int value);

    // Reading.
    /// Whether the whole text has been read.
    bool atEnd() const { return mPosition >= mCount; }
    /// The text at the position; NUL-terminated at the packet's end.
    const char* current() const { return mText.get() + mPosition; }
    /// Moves just past the next space, or to the end when none is left.
    void skipPastSpace();
    /// The next character, or the one after it for a backslash; 0 at the end.
    char takeRawByte();
    /// The next quoted string, unescaped in place, or null (moving to the
    /// end) when the text holds no complete one. It lives in this buffer
    /// until the next packet is read into it.
    const char* takeCString();

private:
    bool reserve(std::int64_t size);
    void moveTo(std::int64_t position);
    bool startsWith(const char* text, int length) const;

    std::unique_ptr<char[]> mText;
    int mCapacity = kInitialCapacity;
    // Writing: the text's length. Reading: the collected characters, without
    // the NUL that follows them.
    int mCount = 0;
    int mPosition = 0;  // reading: the next character to parse
    bool mChunkValid = false;
    bool mTooLarge = false;
};
