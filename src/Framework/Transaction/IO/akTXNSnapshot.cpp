/*
 * Takes, restores and clears snapshots. Taking and clearing run the object's onTransact with a
 * different visitor each; taking yields a flat list of records plus the member bytes in the same
 * order. Restoring does not call onTransact: it walks the stored records with one cursor and the
 * bytes with another, and the two stay in step only if levels nest as they were described.
 */
#include "Framework/Transaction/IO/akTXNSnapshot.h"

#include "Framework/Transaction/IO/akTXNRestorer.h"
#include "Framework/Transaction/IO/akTXNSerialization.h"
#include "Framework/Transaction/akTXNMgrData.h"
#include "Framework/Transaction/akTXNObject.h"

#include <cstring>

namespace akTXN {

namespace {

class SnapshotTaker : public Serializer {
public:
    void doStart(Object* object, RestoreFunction restore) override
    {
        Record r;
        r.kind = Record::Start;
        r.pointer = object;
        r.restore = restore;
        mRecords.push_back(r);
    }
    void doMember(void* member, const UntypedMethods* methods) override
    {
        Record r;
        r.kind = Record::Member;
        r.pointer = member;
        r.methods = methods;
        mRecords.push_back(r);
        // Writing right after recording keeps the bytes in record order, which the restorer relies
        // on to find each value without stored offsets.
        methods->write(mWriter, member);
    }
    void doEnd(Object* object) override
    {
        Record r;
        r.kind = Record::End;
        r.pointer = object;
        mRecords.push_back(r);
    }

    vx::vector<Record> mRecords;
    Writer mWriter;
};

class Clearer : public Serializer {
public:
    void doStart(Object*, RestoreFunction) override {}
    void doMember(void* member, const UntypedMethods* methods) override { methods->clear(mClear, member); }
    void doEnd(Object*) override {}

private:
    Clear mClear;
};

class SnapshotRestorer : public Restorer {
public:
    explicit SnapshotRestorer(const Serialization& s)
        : mRecords(s.getRecords()), mCount(mRecords.size()), mReader(s.getMemberData(), s.getMemberDataLength())
    {
    }

    void restore()
    {
        if (mCount == 0)
            return;
        // Record 0 is the outermost start, so the walk begins just after it.
        mCursor = 1;
        callLevel(mRecords[0]);
    }

    // For Start A, Start B, member b, End B, member a, End A, the call for A enters B at record 1;
    // B reads b and stops at its end record, which A steps over before reading a. A restore
    // function that skipped this call, or made it twice, would leave the cursor out of place for
    // the enclosing level.
    void onRestore(void* part) override
    {
        (void)part;
        while (mCursor < mCount && mRecords[mCursor].kind == Record::Start) {
            const Record& start = mRecords[mCursor++];
            callLevel(start);
            ++mCursor;  // past the nested level's end record
        }
        while (mCursor < mCount && mRecords[mCursor].kind == Record::Member) {
            const Record& member = mRecords[mCursor++];
            member.methods->read(mReader, member.pointer);
        }
    }

private:
    void callLevel(const Record& start)
    {
        if (start.restore)
            start.restore(start.pointer, *this);
        else
            onRestore(start.pointer);
    }

    // Refers to the snapshot's own records, so the restorer may be used only while the snapshot is
    // locked. Declared before mCount, whose initialiser reads it.
    const vx::vector<Record>& mRecords;
    int mCursor = 0;
    int mCount;
    Reader mReader;
};

}  // namespace

Serialization* SerializeObject::operator()(Object* object)
{
    SnapshotTaker taker;
    object->onTransact(taker);
    // Read before the buffer is taken, since the writer's capacity is 0 afterwards.
    const int capacity = taker.mWriter.capacity();
    char* data = nullptr;
    int length = 0;
    taker.mWriter.stealBuffer(data, length);
    // Most objects write a few bytes into the writer's 1 KB start: keep them
    // in a buffer of their own size, or kept snapshots would hold a hundred
    // times the memory they account for.
    if (length <= capacity / 2) {
        // With the initial 1024 bytes, 512 or fewer are copied. A buffer that has grown by
        // doubling is more than half full and is kept as it is. A length of 0 leaves a null
        // pointer.
        char* fitted = length ? new char[length] : nullptr;
        if (length)
            std::memcpy(fitted, data, length);
        delete[] data;
        data = fitted;
    }
    Serialization* snapshot;
    try {
        snapshot = mData.serializationFty().create(mData.ss(), taker.mRecords, data, length);
    } catch (...) {
        // The snapshot takes ownership of the bytes only once it exists, so until then they are
        // freed here.
        delete[] data;
        throw;
    }
    snapshot->adoptHolds(taker.mWriter.holds());
    return snapshot;
}

void RestoreObject::operator()(Object* object, Serialization* snapshot)
{
    (void)mData;
    snapshot->lock();
    // Values go to the addresses in the records, not through object, so the members must still be
    // where they were when the snapshot was taken.
    SnapshotRestorer(*snapshot).restore();
    snapshot->unlock();
    // Called last, when the members have their restored values and the snapshot is unlocked again.
    object->onTxnRestored();
}

void ClearObject::operator()(Object* object)
{
    Clearer clearer;
    object->onTransact(clearer);
    if (ObjectChecksum* checksum = mData.checksum())
        checksum->onObjectModified(object);
}

}  // namespace akTXN
