/*
 * Checks that transaction snapshots made by akRES::TxnSerializationFactory live as entries of the
 * resource cache, which can move them to its page file and back. The fixture installs a cache and
 * builds snapshots from made-up records and bytes. Tests page them out with cache.clear() or a low
 * memory limit, bring them back with lock(), and compare the bytes from before and after. While
 * paged out, a snapshot shows no records and null data, so contents must be copied first. Other
 * tests make the page file fail, leave out the cache, or run undo and redo through akTXN::Manager.
 */
#include "Framework/Resources/akRESTxnSerializationFactory.h"

#include "Framework/Transaction/IO/akTXNIOTypes.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/Transaction/akTXNObject.h"
#include "akRESTestCache.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Snapshot = std::unique_ptr<akTXN::Serialization>;

// What a snapshot holds, as bytes.
struct Content {
    std::vector<char> records;
    std::vector<char> data;

    // Copies both parts, so the content can still be compared after the snapshot's own memory is
    // paged out. Null member data counts as zero bytes, whatever its stated length.
    explicit Content(const akTXN::Serialization& s)
        : records(reinterpret_cast<const char*>(s.getRecords().data()),
                  reinterpret_cast<const char*>(s.getRecords().data() + s.getRecords().size())),
          data(s.getMemberData(), s.getMemberData() + (s.getMemberData() ? s.getMemberDataLength() : 0))
    {
    }
    bool operator==(const Content&) const = default;
};

// Refuses to let files grow past `bytes`, as a full disk would, while it lives.
class FileSizeLimit {
public:
    // The limit applies to the whole process, so the object should live only around the call that
    // is meant to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mSaved);
        // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit
        // merely returns an error, so this has to come before the limit is set, and the destructor
        // undoes the two in reverse.
        mHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mSaved;
        // Only the soft limit is lowered. The hard limit stays, which lets an unprivileged process
        // raise the soft one again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mSaved);
        std::signal(SIGXFSZ, mHandler);
    }

private:
    rlimit mSaved;
    void (*mHandler)(int);
};

class SnapshotPaging : public ::testing::Test {
protected:
    // `count` member records and `length` bytes counting up from `first`.
    Snapshot snapshot(int count, int length, char first = 0)
    {
        // The records get the addresses 0x1000, 0x1008, 0x1010 and so on, so that a lost or
        // swapped record changes the bytes. No object lies there, so they must not be followed.
        vx::vector<akTXN::Record> records;
        for (int i = 0; i < count; ++i) {
            akTXN::Record r;
            r.kind = akTXN::Record::Member;
            r.pointer = reinterpret_cast<void*>(std::uintptr_t{0x1000} + 8 * i);
            records.push_back(r);
        }
        // The array is not freed here, because a created snapshot takes it over. A length of 0
        // passes null, which covers snapshots without data.
        char* data = length > 0 ? new char[length] : nullptr;
        // The sum is an int cast back to char, so long runs wrap. 'x' is 120, and i = 99 gives
        // 219, which is stored as -37 where char is signed.
        for (int i = 0; i < length; ++i)
            data[i] = static_cast<char>(first + i);
        return Snapshot(factory->create(set, records, data, length));
    }

    // The size in the page file and in the cache's accounts: a 4-byte count, the records at their
    // size in memory, then the data. An empty snapshot still takes 4 bytes.
    static unsigned long pagedSize(int count, int length) { return 4 + count * sizeof(akTXN::Record) + length; }

    std::string pageFilePath() const { return cache.pageFile().path().asMultibyte(vxString::Locale); }

    // The page-file range in use; there must be exactly one.
    vxKRCache::PageFile::Range usedRange() const
    {
        // Value-initialized, so that if no range is in use the caller gets a size of 0 along with
        // the failed check.
        vxKRCache::PageFile::Range found{};
        int used = 0;
        for (const vxKRCache::PageFile::Range& range : cache.pageFile().ranges())
            if (range.inUse) {
                found = range;
                ++used;
            }
        EXPECT_EQ(used, 1);
        return found;
    }

    std::vector<char> pageFileBytes(unsigned long offset, unsigned long count) const
    {
        // A separate stream sees what has reached the file, not what the cache holds in memory.
        // After a short read the check fails and the rest of the vector stays zero.
        std::ifstream file(pageFilePath(), std::ios::binary);
        file.seekg(offset);
        std::vector<char> bytes(count);
        file.read(bytes.data(), count);
        EXPECT_EQ(static_cast<unsigned long>(file.gcount()), count);
        return bytes;
    }

    // Declared first and so destroyed last: the set and the factory go while the cache is still
    // installed. Snapshots are locals of the tests and go earlier still.
    restest::TestCache installed;
    vxKRCache::Manager& cache = installed.cache;
    akTXN::SerializationSet set;
    vx::Reference<akRES::TxnSerializationFactory> factory{new akRES::TxnSerializationFactory};
};

TEST_F(SnapshotPaging, IsAResidentCacheEntryOfItsPagedSize)
{
    Snapshot s = snapshot(3, 100);
    EXPECT_EQ(cache.numEntries(), 1);
    EXPECT_EQ(cache.getMemoryUsed(), pagedSize(3, 100));
    // The set counts the records at their nominal 12 bytes, paged or not.
    EXPECT_EQ(s->getSizeInBytes(), 136);
    // 3 * 12 + 100 = 136. This differs from pagedSize(), which uses the real record size and adds
    // the count.
    EXPECT_EQ(set.getSizeInBytes(), 136);

    s.reset();
    EXPECT_EQ(cache.numEntries(), 0);
    EXPECT_EQ(cache.getMemoryUsed(), 0u);
}

TEST_F(SnapshotPaging, PageFileHoldsTheCountTheRecordsAndTheData)
{
    Snapshot s = snapshot(3, 100, 'a');
    const Content before(*s);
    // Clearing does not drop the snapshot. It writes an unlocked one to the page file and frees
    // its memory, while the entry remains.
    cache.clear();

    EXPECT_EQ(cache.getMemoryUsed(), 0u);
    EXPECT_EQ(s->getMemberData(), nullptr);
    EXPECT_TRUE(s->getRecords().empty());
    EXPECT_EQ(set.getSizeInBytes(), 136);

    const vxKRCache::PageFile::Range range = usedRange();
    // Fatal on a mismatch, because the iterator arithmetic below needs the 4 bytes in front and
    // the 100 at the end.
    ASSERT_EQ(range.size, pagedSize(3, 100));
    const std::vector<char> bytes = pageFileBytes(range.offset, range.size);
    std::int32_t count;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<char>(bytes.begin() + 4, bytes.end() - 100), before.records);
    EXPECT_EQ(std::vector<char>(bytes.end() - 100, bytes.end()), before.data);
}

TEST_F(SnapshotPaging, LockingReadsBackWhatWasPagedOut)
{
    // Covers each part being empty, and both at once, when just the 4-byte count is paged.
    const struct {
        int count, length;
    } cases[] = {{3, 100}, {0, 0}, {0, 16}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " records, " + std::to_string(c.length) + " bytes");
        Snapshot s = snapshot(c.count, c.length, 'x');
        const Content before(*s);
        cache.clear();
        EXPECT_EQ(cache.getMemoryUsed(), 0u);

        s->lock();
        EXPECT_TRUE(s->isLocked());
        EXPECT_EQ(Content(*s), before);
        EXPECT_EQ(cache.getMemoryUsed(), pagedSize(c.count, c.length));
        // Locked, it stays.
        cache.clear();
        EXPECT_EQ(Content(*s), before);
        s->unlock();
        cache.clear();
        EXPECT_EQ(cache.getMemoryUsed(), 0u);
    }
}

TEST_F(SnapshotPaging, LeastRecentlyUsedSnapshotPagesOutUnderTheLimit)
{
    // Room for one snapshot and 10 bytes more, so making the second pushes out the first, which
    // was used longer ago.
    cache.setMemoryLimit(pagedSize(3, 100) + 10);
    Snapshot first = snapshot(3, 100, 'a');
    Snapshot second = snapshot(3, 100, 'a');
    EXPECT_EQ(cache.numEntries(), 2);
    EXPECT_EQ(first->getMemberData(), nullptr);
    ASSERT_NE(second->getMemberData(), nullptr);

    // The first snapshot is already paged out here. Both were filled from 'a' with the same
    // records, so the second's bytes serve as the expected content of the first.
    const Content content(*second);
    // Reading the first back needs the room that the second holds, so the second is paged out in
    // turn.
    first->lock();
    EXPECT_EQ(Content(*first), content);
    EXPECT_EQ(second->getMemberData(), nullptr);
    first->unlock();
}

TEST_F(SnapshotPaging, DestroyingAPagedOutSnapshotFreesItsRange)
{
    // This one has to survive, because usedRange() expects exactly one range in use.
    Snapshot kept = snapshot(1, 10);
    Snapshot dropped = snapshot(3, 100);
    cache.clear();
    dropped.reset();

    EXPECT_EQ(cache.numEntries(), 1);
    EXPECT_EQ(usedRange().size, pagedSize(1, 10));
    EXPECT_EQ(cache.getMemoryUsed(), 0u);
}

TEST_F(SnapshotPaging, FailedPageOutKeepsTheRecordsAndTheData)
{
    Snapshot s = snapshot(3, 100, 'a');
    const char* data = s->getMemberData();
    const Content before(*s);
    {
        // At a limit of 0 bytes no write to the page file can succeed. The block ends before the
        // checks, so the limit is lifted again by then.
        FileSizeLimit full(0);
        cache.clear();
    }
    // The same pointer, not just equal bytes: the data was never released during the failed
    // attempt.
    EXPECT_EQ(s->getMemberData(), data);
    EXPECT_EQ(Content(*s), before);
    EXPECT_EQ(cache.getMemoryUsed(), pagedSize(3, 100));

    // With room again it pages out and back as usual.
    cache.clear();
    EXPECT_EQ(s->getMemberData(), nullptr);
    s->lock();
    EXPECT_EQ(Content(*s), before);
    s->unlock();
}

TEST_F(SnapshotPaging, FailedPageInIsReportedAndLeavesTheSnapshotUnlocked)
{
    const struct {
        const char* name;
        void (*spoil)(const std::string& path, unsigned long offset);
    } cases[] = {
        {"truncated page file",
         [](const std::string& path, unsigned long) { ASSERT_EQ(truncate(path.c_str(), 0), 0); }},
        {"record count beyond the records",
         [](const std::string& path, unsigned long offset) {
             // Opening for both input and output keeps the file's contents, whereas output alone
             // would truncate it.
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             // Overwrites the count at the start of the range with 2147483647, far more records
             // than the range can hold.
             const std::int32_t count = 0x7fffffff;
             file.seekp(offset);
             file.write(reinterpret_cast<const char*>(&count), 4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Snapshot s = snapshot(3, 100);
        cache.clear();
        // The range can be looked up only after clear(), since a resident snapshot has none in the
        // page file.
        c.spoil(pageFilePath(), usedRange().offset);

        // The second attempt shows that the first left no lock or half-read state behind that
        // would let a later lock() succeed.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                s->lock();
                ADD_FAILURE() << "a lost snapshot was locked";
                s->unlock();
            } catch (const vxUtil::Error& error) {
                EXPECT_NE(std::string(error.message()).find("undo snapshot is lost"), std::string::npos);
            }
            EXPECT_FALSE(s->isLocked());
            EXPECT_EQ(cache.accountant().lockedBytes(), 0u);
            EXPECT_TRUE(s->getRecords().empty());
            EXPECT_EQ(s->getMemberData(), nullptr);
        }
        // Lost, it still pages out and goes like any other.
        cache.clear();
        s.reset();
        EXPECT_EQ(cache.numEntries(), 0);
    }
}

TEST(SnapshotPagingWithoutCache, MakingASnapshotFailsClearly)
{
    akTXN::SerializationSet set;
    vx::Reference<akRES::TxnSerializationFactory> factory(new akRES::TxnSerializationFactory);
    vx::vector<akTXN::Record> records(2);
    char* data = new char[8];
    EXPECT_THROW(factory->create(set, records, data, 8), vxUtil::Error);
    EXPECT_EQ(set.getSizeInBytes(), 0);
    // create() threw, so the array still belongs to the caller. The set's size of 0 shows that
    // nothing was counted for the failed snapshot.
    delete[] data;
}

// A transacted list of numbers.
class Numbers : public akTXN::Object {
public:
    using Object::Object;
    void onTransact(akTXN::Serializer& s) override
    {
        s.doStart(this, nullptr);
        Object::onTransact(s);
        s.member(values);
        s.doEnd(this);
    }
    void set(std::initializer_list<int> list)
    {
        transact();
        values.clear();
        for (int v : list)
            values.push_back(v);
    }
    std::vector<int> asStd() const { return std::vector<int>(values.begin(), values.end()); }

    vx::vector<int> values;
};

TEST_F(SnapshotPaging, UndoAndRedoRestoreFromPagedOutSnapshots)
{
    akTXN::Manager manager;
    manager.setSerializationFactory(factory);
    manager.startTransaction();
    auto* numbers = new Numbers(&manager);
    numbers->set({1, 2, 3});
    vx::Reference<akTXN::State> first = manager.commitTransaction();
    manager.startTransaction();
    numbers->set({9});
    vx::Reference<akTXN::State> second = manager.commitTransaction();
    EXPECT_GT(cache.numEntries(), 0);

    // With all snapshots paged out, the undo has to read its values from the page file. The second
    // clear() below puts the redo in the same position.
    cache.clear();
    EXPECT_EQ(cache.getMemoryUsed(), 0u);
    manager.rollToState(first.get());
    EXPECT_EQ(numbers->asStd(), (std::vector<int>{1, 2, 3}));
    cache.clear();
    manager.rollToState(second.get());
    EXPECT_EQ(numbers->asStd(), (std::vector<int>{9}));

    // The states and the manager's history go before the object they describe. Once they are gone,
    // no snapshot may be left in the cache.
    first.reset();
    second.reset();
    manager.clear();
    delete numbers;
    EXPECT_EQ(cache.numEntries(), 0);
}

}  // namespace
