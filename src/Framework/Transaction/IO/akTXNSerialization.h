// akTXN::Serialization, one stored snapshot; the set that totals their sizes;
// the factory that makes them.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Transaction/IO/akTXNHolds.h"
#include "Framework/Transaction/IO/akTXNRecord.h"

#include <cstdint>

namespace akTXN {

class Serialization;

/// The total size of the snapshots registered with it, kept current as they
/// come and go.
class SerializationSet {
public:
    void add(const Serialization& s);
    void remove(const Serialization& s);
    std::int32_t getSizeInBytes() const { return mSizeInBytes; }

private:
    std::int32_t mSizeInBytes = 0;
};

/// The records and member bytes of one object. Its size (bytes + 12 per
/// record) is fixed at construction. Records and data may be read only while
/// the snapshot is locked: a subclass may keep them elsewhere between locks.
class Serialization {
public:
    /// Takes the records (by swapping) and the data (freed with delete[]) and
    /// registers in `set`.
    Serialization(SerializationSet& set, vx::vector<Record>& records, char* data, int length);
    Serialization(const Serialization&) = delete;
    Serialization& operator=(const Serialization&) = delete;
    virtual ~Serialization();

    void lock();
    void unlock();
    bool isLocked() const { return mLocked; }

    const vx::vector<Record>& getRecords() const { return mRecords; }
    const char* getMemberData() const { return mData; }
    int getMemberDataLength() const { return mLength; }
    std::int32_t getSizeInBytes() const { return mSizeInBytes; }

    /// Keeps the references taken while the members were written until the
    /// snapshot is deleted.
    void adoptHolds(Holds& holds) { mHolds.swap(holds); }

protected:
    virtual void onLocked() const {}
    virtual void onUnlocked() const {}

    /// For a subclass that keeps the records and data elsewhere between
    /// locks: it may empty them and put them back, the data pointer becoming
    /// null meanwhile. The length and the size never change.
    vx::vector<Record>& records() { return mRecords; }
    char*& memberData() { return mData; }

private:
    vx::vector<Record> mRecords;
    char* mData;
    int mLength;
    SerializationSet& mSet;
    std::int32_t mSizeInBytes;
    bool mLocked = false;
    Holds mHolds;
};

/// Makes snapshots; the default keeps them in memory. A manager may be given
/// another, for instance one that lets a cache page them out.
class SerializationFactory : public vx::ReferenceCount {
public:
    Serialization* create(SerializationSet& set, vx::vector<Record>& records, char* data, int length)
    {
        return onCreate(set, records, data, length);
    }

protected:
    virtual Serialization* onCreate(SerializationSet& set, vx::vector<Record>& records, char* data, int length);
};

}  // namespace akTXN
