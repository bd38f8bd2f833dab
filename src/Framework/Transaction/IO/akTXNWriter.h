// akTXN::Writer, the growable buffer a snapshot's member bytes go into.
#pragma once

#include "Framework/Transaction/IO/akTXNHolds.h"

namespace akTXN {

/// Appends bytes in the machine's order and pointer width: snapshots never
/// leave the process.
class Writer {
public:
    static constexpr int kInitialCapacity = 1024;

    Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    void writeData(const void* bytes, int n);
    void writePtr(const void* pointer) { writeData(&pointer, sizeof pointer); }

    /// Hands out the buffer (freed with delete[]) and the bytes used; the
    /// writer holds no buffer afterwards.
    void stealBuffer(char*& data, int& length);

    int capacity() const { return static_cast<int>(mLimit - mBegin); }
    int length() const { return static_cast<int>(mEnd - mBegin); }

    /// The references taken for the snapshot being written (see Holds).
    Holds& holds() { return mHolds; }

private:
    char* mBegin;
    char* mEnd;
    char* mLimit;
    Holds mHolds;
};

}  // namespace akTXN
