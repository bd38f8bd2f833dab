// ioBuffer, one level of the buffer chain under a buffered stream.

#pragma once

#include <cstdint>
#include <memory>

/// A fixed-size byte buffer serving one direction. Reading: it hands out its
/// bytes and refills itself from below with `read`. Writing: it collects bytes
/// and passes them down with `write` when full, at a flush and at close. The
/// level below is the next buffer of the chain (filters) or a byte source or
/// sink (ends). Once the status is non-zero the buffer transfers nothing more.
class ioBuffer {
public:
    enum bufferStatus {
        bufferOk = 0,
        bufferOpenFailed = 1,
        bufferEndOfInput = 2,
        bufferNoSpace = 3,
        bufferChecksumMismatch = 4,
        bufferEndOfCompressedData = 5,
        bufferIOError = 6,  // also bad data
    };

    ioBuffer(bool input, int capacity);
    /// Destroys the buffers below; closes nothing.
    virtual ~ioBuffer();

    ioBuffer(const ioBuffer&) = delete;
    ioBuffer& operator=(const ioBuffer&) = delete;

    virtual bool seek(int64_t offset);
    virtual int64_t tell();
    /// Runs when the buffer is taken off the chain, while the level below is
    /// still attached.
    virtual void unchainHook();
    virtual int getType() = 0;
    /// Closes the levels below; an end closes its source or sink.
    virtual void close();
    /// Fetches up to `count` bytes from below; returns the count fetched.
    /// Nothing is fetched only together with a non-zero status.
    virtual int read(char* destination, int count) = 0;
    /// Reading: fetches the bytes that refill this buffer and points `bytes`
    /// at them. The base reads into its own block; a level may point into
    /// the buffer below instead, whose bytes stay put until this one is
    /// next filled or read.
    virtual int fill(const char*& bytes);
    /// Passes `count` bytes down.
    virtual void write(const char* source, int count) = 0;
    /// Reading: at most how many bytes this level may still hand out, or -1
    /// when it cannot tell. The base answers for a level that hands out no
    /// more than it gets: the bytes it holds and what the level below may
    /// still give; an end without a level below cannot tell.
    virtual int64_t bytesLeft();

    bufferStatus getStatus() const { return status; }
    bool good() const { return status == bufferOk; }
    void setStatus(bufferStatus s) { status = s; }

    /// Returns the count delivered: fewer than `count` only when the status
    /// became non-zero.
    int readData(char* destination, int count);
    void writeData(const char* source, int count);

    void fillBuffer();
    void flushBuffer();
    /// Flushes this buffer and every buffer below it, and takes up their
    /// status.
    void flush();

    /// Takes up the next buffer's error status; its end statuses (end of
    /// input, end of compressed data) only with `withEnds`.
    void promoteNextBufferStatus(bool withEnds);

    void chain(std::unique_ptr<ioBuffer> below);
    /// Runs unchainHook, then detaches the buffer below and hands it back.
    std::unique_ptr<ioBuffer> unchain();

    /// The next `count` bytes where they lie, moved past, when this buffer
    /// holds them all and its status is 0; else null, moving nowhere. They
    /// stay as they are until the buffer is next filled.
    const char* takeInPlace(int count)
    {
        const char* bytes = peekInPlace(count);
        if (bytes)
            position += count;
        return bytes;
    }
    /// As takeInPlace, without moving past them.
    const char* peekInPlace(int count) const
    {
        if (status != bufferOk || count < 0 || count > valid - position)
            return nullptr;
        return held + position;
    }

    // One-byte paths for the streams' readChar and writeChar.
    bool hasUnread() const { return position < valid; }
    char takeByte() { return held[position++]; }
    bool isFull() const { return position == capacity; }
    void putByte(char c) { data[position++] = c; }

protected:
    std::unique_ptr<char[]> data;
    const char* held;  // reading: where the bytes to hand out lie
    int capacity;
    int position = 0;  // reading: next byte to hand out; writing: bytes held
    int valid = 0;     // reading: bytes at `held` holding input; writing: 0
    bufferStatus status = bufferOk;
    bool input;
    std::unique_ptr<ioBuffer> next;
};
