#include "Framework/Resources/akRESTxnSerializationFactory.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/KRCache/vxKRCacheKey.h"

#include <cstdint>
#include <functional>
#include <type_traits>

namespace akRES {

namespace {

// The page file holds a snapshot as
//
//   int32            record count, in the machine's byte order
//   count records    each as it lies in memory (sizeof(akTXN::Record) bytes)
//   length bytes     the member data
//
// The file is private to the run, so the pointers in the records stay valid.
static_assert(std::is_trivially_copyable_v<akTXN::Record>, "records page out as bytes");

using RecordCount = std::int32_t;

// Where a snapshot's records and data live and whether they are there. The
// snapshot owns them; its cache resource moves them to the page file and back.
struct Paging {
    enum State { Resident, PagedOut, Lost };

    vx::vector<akTXN::Record>* records;
    char** data;
    int length;
    RecordCount recordCount;
    unsigned long pagedSize;
    State state = Resident;
};

bool readAllBytes(vxOS::IOStream& stream, void* buffer, unsigned long count)
{
    if (count == 0)
        return true;
    unsigned long got = 0;
    return stream.read(buffer, count, &got).code() == 0 && got == count;
}

class SerializationResource : public vxKRCache::Resource {
public:
    explicit SerializationResource(Paging& paging) : mPaging(paging) {}

    unsigned long onGetSize() const override { return mPaging.pagedSize; }

    // Write failures are the page file's to report: the cache then keeps the
    // snapshot in memory and never calls onPagedOut.
    void onSerialize(vxOS::IOStream& stream) override
    {
        if (mPaging.state != Paging::Resident)
            return;
        const RecordCount count = mPaging.records->size();
        stream.write(&count, sizeof count, nullptr);
        stream.write(mPaging.records->data(), count * sizeof(akTXN::Record), nullptr);
        stream.write(*mPaging.data, mPaging.length, nullptr);
    }

    void onPagedOut() override
    {
        if (mPaging.state != Paging::Resident)
            return;
        // The vector keeps its storage for the records' return.
        mPaging.records->clear();
        delete[] * mPaging.data;
        *mPaging.data = nullptr;
        mPaging.state = Paging::PagedOut;
    }

    void onDeserialize(vxOS::IOStream& stream) override
    {
        if (mPaging.state == Paging::PagedOut)
            mPaging.state = readBack(stream) ? Paging::Resident : Paging::Lost;
    }

private:
    bool readBack(vxOS::IOStream& stream)
    {
        RecordCount count = 0;
        if (!readAllBytes(stream, &count, sizeof count) || count != mPaging.recordCount)
            return false;
        vx::vector<akTXN::Record>& records = *mPaging.records;
        records.resize(count, akTXN::Record());
        char* data = mPaging.length > 0 ? new char[mPaging.length] : nullptr;
        if (!readAllBytes(stream, records.data(), count * sizeof(akTXN::Record)) || !readAllBytes(stream, data, mPaging.length)) {
            records.clear();
            delete[] data;
            return false;
        }
        *mPaging.data = data;
        return true;
    }

    Paging& mPaging;
};

// Names one snapshot: equal only to itself, whatever its content.
class SerializationKeyData : public vxKRCache::KeyData {
public:
    static constexpr vxKRCache::Shim::KeyType kKeyType = vxKRCache::Shim::Unique;
    using ResourceType = SerializationResource;

    SerializationKeyData(const void* snapshot, Paging& paging) : mSnapshot(snapshot), mPaging(paging) {}

    bool hasPredeterminedSize() const override { return true; }
    unsigned long getPredeterminedSize() const override { return mPaging.pagedSize; }

    int onCompare(const KeyData* other) const override
    {
        const void* theirs = static_cast<const SerializationKeyData*>(other)->mSnapshot;
        const std::less<const void*> less;
        return less(mSnapshot, theirs) ? -1 : less(theirs, mSnapshot);
    }

    std::uint32_t onHash() const override
    {
        const auto address = reinterpret_cast<std::uintptr_t>(mSnapshot);
        vx::Hasher hasher;
        hasher.add(getTypeHash());
        hasher.add(static_cast<std::uint32_t>(address));
        hasher.add(static_cast<std::uint32_t>(static_cast<std::uint64_t>(address) >> 32));
        return hasher.getHash();
    }

    vx::Reference<vxKRCache::Resource> onCreateResource() const override
    {
        // Made again while paged out: the cache could not read the snapshot
        // back, and its records and data are gone for good.
        if (mPaging.state == Paging::PagedOut)
            mPaging.state = Paging::Lost;
        return new SerializationResource(mPaging);
    }

private:
    const void* mSnapshot;
    Paging& mPaging;
};

using SnapshotKey = vxKRCache::Key<SerializationKeyData>;

class PagingSerialization : public akTXN::Serialization {
public:
    PagingSerialization(vxKRCache::Manager& cache, akTXN::SerializationSet& set, vx::vector<akTXN::Record>& records,
                        char* data, int length)
        : Serialization(set, records, data, length)
    {
        mPaging.records = &this->records();
        mPaging.data = &memberData();
        mPaging.length = length;
        mPaging.recordCount = this->records().size();
        mPaging.pagedSize = sizeof(RecordCount) + mPaging.recordCount * sizeof(akTXN::Record) + length;
        try {
            mKey = SnapshotKey(cache, new SerializationKeyData(this, mPaging));
            cache.setSerializable(mKey.shim());
            mKey.access();
        } catch (...) {
            // Whoever asked for the snapshot still frees the data on failure.
            memberData() = nullptr;
            throw;
        }
    }

protected:
    void onLocked() const override
    {
        mKey.lockResource();
        mKey.access();
        if (mPaging.state == Paging::Resident)
            return;
        mKey.unlockResource();
        throw vxUtil::Error(1, "an undo snapshot is lost: the resource cache could not read it back from its page "
                               "file");
    }

    void onUnlocked() const override { mKey.unlockResource(); }

private:
    Paging mPaging;
    // Declared last, so it goes first: releasing the key removes the cache
    // entry and its page-file range, without reading it back, while the
    // records and data still exist.
    SnapshotKey mKey;
};

}  // namespace

akTXN::Serialization* TxnSerializationFactory::onCreate(akTXN::SerializationSet& set,
                                                        vx::vector<akTXN::Record>& records, char* data, int length)
{
    vxKRCache::Manager& cache = vxKRCache::requireKeyResourceManager();
    return new PagingSerialization(cache, set, records, data, length);
}

}  // namespace akRES
