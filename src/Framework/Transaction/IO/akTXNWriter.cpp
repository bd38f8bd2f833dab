/*
 * Collects bytes in a buffer that doubles when full, until stealBuffer passes it to the caller.
 */
#include "Framework/Transaction/IO/akTXNWriter.h"

#include <cstring>

namespace akTXN {

Writer::Writer() : mBegin(new char[kInitialCapacity]), mEnd(mBegin), mLimit(mBegin + kInitialCapacity) {}

Writer::~Writer()
{
    delete[] mBegin;
}

void Writer::writeData(const void* bytes, int n)
{
    if (n <= 0)
        return;
    if (mLimit - mEnd < n) {
        const long used = mEnd - mBegin;
        long capacity = mLimit - mBegin;
        // After stealBuffer the capacity is 0, and doubling 0 would never end.
        if (capacity == 0)
            capacity = kInitialCapacity;
        // With 1000 of 1024 bytes used, writing 3000 more doubles twice, to 4096.
        while (capacity - used < n)
            capacity *= 2;
        char* grown = new char[capacity];
        if (used)
            std::memcpy(grown, mBegin, used);
        delete[] mBegin;
        mBegin = grown;
        mEnd = grown + used;
        mLimit = grown + capacity;
    }
    std::memcpy(mEnd, bytes, n);
    mEnd += n;
}

void Writer::stealBuffer(char*& data, int& length)
{
    data = mBegin;
    length = static_cast<int>(mEnd - mBegin);
    mBegin = mEnd = mLimit = nullptr;
}

}  // namespace akTXN
