/*
 * Ties a snapshot's lifetime to the running total of its set: construction takes over the records
 * and bytes and adds their size, destruction subtracts the same size. The set must therefore
 * outlive its snapshots.
 */
#include "Framework/Transaction/IO/akTXNSerialization.h"

#include <cassert>

namespace akTXN {

void SerializationSet::add(const Serialization& s)
{
    mSizeInBytes += s.getSizeInBytes();
}

void SerializationSet::remove(const Serialization& s)
{
    mSizeInBytes -= s.getSizeInBytes();
}

Serialization::Serialization(SerializationSet& set, vx::vector<Record>& records, char* data, int length)
    : mData(data), mLength(length), mSet(set)
{
    mRecords.swap(records);
    // Counts mRecords, since the swap has moved the entries there. With 40 bytes and 5 records the
    // size is 40 + 12 * 5 = 100, and add reads it next.
    mSizeInBytes = length + Record::kAccountedBytes * mRecords.size();
    mSet.add(*this);
}

Serialization::~Serialization()
{
    assert(!mLocked);
    mSet.remove(*this);
    delete[] mData;
}

void Serialization::lock()
{
    // Set before the hook runs and taken back if it throws, so a failed lock leaves the snapshot
    // unlocked.
    mLocked = true;
    try {
        onLocked();
    } catch (...) {
        mLocked = false;
        throw;
    }
}

void Serialization::unlock()
{
    mLocked = false;
    onUnlocked();
}

Serialization* SerializationFactory::onCreate(SerializationSet& set, vx::vector<Record>& records, char* data,
                                              int length)
{
    return new Serialization(set, records, data, length);
}

}  // namespace akTXN
