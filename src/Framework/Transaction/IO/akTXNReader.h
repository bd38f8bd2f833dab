// akTXN::Reader, the cursor over a snapshot's member bytes.
#pragma once

#include <cstring>

namespace akTXN {

/// Reads back exactly what the matching writes produced. It checks no bound:
/// the bytes come from this process's own writer.
class Reader {
public:
    Reader(const char* data, int length) : mBegin(data), mCursor(data), mEnd(data + length) {}

    void readData(void* destination, int n)
    {
        if (n <= 0)
            return;
        std::memcpy(destination, mCursor, n);
        mCursor += n;
    }
    void* readPtr()
    {
        void* pointer;
        readData(&pointer, sizeof pointer);
        return pointer;
    }

    int offset() const { return static_cast<int>(mCursor - mBegin); }
    bool atEnd() const { return mCursor == mEnd; }

private:
    const char* mBegin;
    const char* mCursor;
    const char* mEnd;
};

}  // namespace akTXN
