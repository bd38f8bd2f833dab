/*
 * Drives a cache Manager through small blobs whose sizes are chosen against its memory limit, and
 * checks which ones stay. A key gives an entry, and access makes the resource, marks it as most
 * recently used and evicts older ones while the total is over the limit. Evicted resources are
 * dropped and made again later, or written to the page file if marked serialisable. The shared
 * Calls counters tell these apart: created grows when a resource is made, cleared when one is
 * dropped, removed when an entry goes.
 */
#include "Components/KRCache/vxKRCacheManager.h"

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/KRCache/vxKRCacheDebug.h"
#include "Framework/Support/akSupportDebug.h"
#include "vxKRCacheTestKeys.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace krtest;
using vxKRCache::Manager;
using vxKRCache::Shim;

// The counters are declared before the cache and so outlive it. Destroying the cache still clears
// and removes entries, and these report to the counters.
class ManagerTest : public ::testing::Test {
protected:
    BlobKey blob(int id, unsigned long size = 100) { return BlobKey(cache, new BlobKeyData(id, size, &calls)); }
    UniqueBlobKey unique(int id, unsigned long size = 100)
    {
        return UniqueBlobKey(cache, new UniqueBlobKeyData(id, size, &calls));
    }

    Calls calls;
    Manager cache{vxOS::getTempDirectory().fullname()};
};

TEST_F(ManagerTest, EqualKeysShareOneEntryAndOneResourceMadeOnFirstAccess)
{
    BlobKey first = blob(1);
    BlobKey second = blob(1);
    EXPECT_EQ(first.shim(), second.shim());
    EXPECT_EQ(calls.created, 0);

    vx::Reference<Blob> resource = second.access();
    EXPECT_EQ(first.access(), resource);
    EXPECT_EQ(calls.created, 1);
    // A blob is filled with the letter 'a' plus its id, so the contents show which entry they
    // belong to.
    EXPECT_EQ(resource->bytes[0], 'b');
    EXPECT_EQ(cache.getMemoryUsed(), 100u);

    // createWithData only looks up: it finds entry 1 although the size given is 0, as the size is
    // no part of a key's identity, and gives a null key for an id the cache does not hold.
    EXPECT_EQ(BlobKey::createWithData(cache, new BlobKeyData(1, 0)).shim(), first.shim());
    EXPECT_FALSE(BlobKey::createWithData(cache, new BlobKeyData(2, 0)));
    EXPECT_NE(blob(2).shim(), first.shim());
}

TEST_F(ManagerTest, WithoutLimitNothingIsEvicted)
{
    std::vector<BlobKey> keys;
    for (int i = 0; i < 20; ++i) {
        keys.push_back(blob(i, 1000));
        keys.back().access();
    }
    EXPECT_EQ(cache.getMemoryUsed(), 20000u);
    EXPECT_EQ(calls.cleared, 0);
}

TEST_F(ManagerTest, LeastRecentlyAccessedIsEvictedFirst)
{
    cache.setMemoryLimit(250);
    BlobKey a = blob(0), b = blob(1), c = blob(2);
    a.access();
    b.access();
    // The second access moves a behind b. With c the total would be 300 against 250, so b goes and
    // 200 remain; when b comes back, a is the oldest.
    a.access();
    c.access();

    EXPECT_TRUE(a.shim()->isResident());
    EXPECT_FALSE(b.shim()->hasResource());
    EXPECT_TRUE(c.shim()->isResident());
    EXPECT_EQ(cache.getMemoryUsed(), 200u);

    b.access();
    EXPECT_EQ(calls.created, 4);
    EXPECT_FALSE(a.shim()->hasResource());
}

TEST_F(ManagerTest, LockedResourceStaysAndUnlockingMayEvictAtOnce)
{
    cache.setMemoryLimit(250);
    BlobKey a = blob(0), b = blob(1), c = blob(2);
    a.access();
    // A locked resource is passed over by eviction although it is the oldest, so c pushes out b
    // instead.
    a.lockResource();
    b.access();
    c.access();
    EXPECT_TRUE(a.shim()->isResident());
    EXPECT_FALSE(b.shim()->hasResource());
    EXPECT_EQ(cache.accountant().lockedBytes(), 100u);

    // Over the limit while locked: the locked bytes cannot go.
    cache.setMemoryLimit(150);
    EXPECT_TRUE(a.shim()->isResident());
    EXPECT_FALSE(c.shim()->hasResource());
    // The locked 100 bytes and the blob just asked for make 200 against 150, and neither can go,
    // so the cache stays over its limit until the lock is released.
    b.access();
    EXPECT_EQ(cache.getMemoryUsed(), 200u);

    // Unlocked, it is the most recently used, so b goes first.
    a.unlockResource();
    EXPECT_TRUE(a.shim()->isResident());
    EXPECT_FALSE(b.shim()->hasResource());
    EXPECT_EQ(cache.accountant().lockedBytes(), 0u);
}

TEST_F(ManagerTest, LockBeforeTheResourceExistsKeepsItOffTheList)
{
    cache.setMemoryLimit(150);
    BlobKey a = blob(0), b = blob(1, 40), c = blob(2, 40);
    // There is nothing to count yet; the lock takes effect once access makes the resource. Then
    // 100 + 40 + 40 = 180 exceeds 150, and b goes as the oldest that is not locked.
    a.lockResource();
    a.access();
    EXPECT_EQ(cache.accountant().lockedBytes(), 100u);
    b.access();
    c.access();
    EXPECT_TRUE(a.shim()->isResident());
    EXPECT_FALSE(b.shim()->hasResource());
    EXPECT_TRUE(c.shim()->isResident());
}

TEST_F(ManagerTest, ResourceLargerThanTheLimitIsStillHandedToItsCaller)
{
    cache.setMemoryLimit(100);
    BlobKey big = blob(0, 500);
    vx::Reference<Blob> resource = big.access();
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->bytes.size(), 500u);
    EXPECT_TRUE(big.shim()->isResident());

    // The next access ends the exception: big is now the oldest and is dropped, leaving 10 bytes.
    blob(1, 10).access();
    EXPECT_FALSE(big.shim()->hasResource());
}

TEST_F(ManagerTest, SerialisableResourcePagesOutAndBackIntoTheSameObject)
{
    cache.setMemoryLimit(150);
    BlobKey a = blob(0), b = blob(1);
    cache.setSerializable(a.shim());
    // The reference held here shows that paging out empties the object and paging in fills the
    // same one, so users may keep their pointer but must call access before they use the bytes.
    vx::Reference<Blob> resource = a.access();
    b.access();

    EXPECT_TRUE(a.shim()->isPagedOut());
    EXPECT_TRUE(resource->bytes.empty());
    EXPECT_EQ(cache.getMemoryUsed(), 100u);

    // Bringing a back makes 200 against 150, which costs b its resource.
    EXPECT_EQ(a.access(), resource);
    EXPECT_EQ(resource->bytes, std::vector<char>(100, 'a'));
    EXPECT_EQ(resource->pageIns, 1);
    EXPECT_EQ(calls.created, 2);
    // b was not serialisable: it is made again.
    b.access();
    EXPECT_EQ(calls.created, 3);
    EXPECT_TRUE(a.shim()->isPagedOut());
}

TEST_F(ManagerTest, PagedOutNeighboursKeepTheirBytes)
{
    cache.setMemoryLimit(100);
    std::vector<BlobKey> keys;
    std::vector<vx::Reference<Blob>> blobs;
    // Each new blob of 100 bytes pushes the one before it into the page file, so blobs 0 to 2 lie
    // there side by side and blob 3 is still in memory.
    for (int i = 0; i < 4; ++i) {
        keys.push_back(blob(i));
        cache.setSerializable(keys.back().shim());
        blobs.push_back(keys.back().access());
    }
    // Ask for more than was written: the read stops at this entry's bytes.
    blobs[1]->size = 150;
    keys[1].access();
    EXPECT_EQ(std::string(blobs[1]->bytes.data(), 100), std::string(100, 'b'));
    for (int i : {0, 2})
        EXPECT_EQ(keys[i].access()->bytes, std::vector<char>(100, static_cast<char>('a' + i)));
}

TEST_F(ManagerTest, FailedPageOutKeepsTheResourceInMemory)
{
    cache.setMemoryLimit(150);
    BlobKey a = blob(0), b = blob(1);
    cache.setSerializable(a.shim());
    vx::Reference<Blob> resource = a.access();
    // The overrun makes the blob write more than its entry in the page file holds, so the write
    // fails. The cache then goes over its limit rather than lose the contents.
    resource->overrun = 1;
    b.access();

    EXPECT_TRUE(a.shim()->isResident());
    EXPECT_EQ(resource->bytes, std::vector<char>(100, 'a'));
    EXPECT_EQ(cache.getMemoryUsed(), 200u);
    EXPECT_TRUE(b.shim()->isResident());

    // Still first in line: once it can page out, it goes before b.
    resource->overrun = 0;
    // 210 bytes against 150: paging out a leaves 110, so b can stay.
    blob(2, 10).access();
    EXPECT_TRUE(a.shim()->isPagedOut());
    EXPECT_TRUE(b.shim()->isResident());
}

TEST_F(ManagerTest, FailedPageInMakesTheResourceAgain)
{
    cache.setMemoryLimit(150);
    BlobKey a = blob(0), b = blob(1);
    cache.setSerializable(a.shim());
    // Holding the old object keeps its address taken, so the comparison with the fresh one cannot
    // be fooled by a reused address.
    vx::Reference<Blob> old = a.access();
    b.access();
    ASSERT_TRUE(a.shim()->isPagedOut());
    // Emptying the file behind the cache's back makes the next page-in come up short.
    ASSERT_EQ(truncate(cache.pageFile().path().asMultibyte(vxString::Locale), 0), 0);

    vx::Reference<Blob> fresh = a.access();
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->bytes, std::vector<char>(100, 'a'));
    EXPECT_EQ(calls.created, 3);
    EXPECT_TRUE(a.shim()->isResident());
}

TEST(ManagerWithoutPageFile, SerialisableResourcesStayInMemory)
{
    Manager cache(vxString::IString(L"/nonexistent/plasmor-test"));
    ASSERT_FALSE(cache.pageFile().isOpen());
    cache.setMemoryLimit(150);
    BlobKey a(cache, new BlobKeyData(0, 100)), b(cache, new BlobKeyData(1, 100)), c(cache, new BlobKeyData(2, 100));
    cache.setSerializable(a.shim());
    a.access();
    b.access();
    // Without a page file a cannot be written out and stays, although it is the oldest; b can be
    // made again, so it is the one to go.
    c.access();
    EXPECT_TRUE(a.shim()->isResident());
    EXPECT_FALSE(b.shim()->hasResource());
    EXPECT_EQ(a.access()->bytes, std::vector<char>(100, 'a'));
}

TEST_F(ManagerTest, CachedEntryOutlivesItsKeysUntilEvicted)
{
    // The temporary key is gone at the end of this statement. The entry stays, and the same data
    // finds it again without creating anything.
    blob(5).access();
    EXPECT_EQ(cache.numEntries(), 1);
    blob(5).access();
    EXPECT_EQ(calls.created, 1);

    cache.clear();
    EXPECT_EQ(cache.numEntries(), 0);
    EXPECT_EQ(calls.removed, 1);
    EXPECT_EQ(cache.getMemoryUsed(), 0u);
}

TEST_F(ManagerTest, UniqueEntryGoesWithItsLastKey)
{
    {
        // The inner scope ends the only key. Unlike a plain blob, a unique entry is not kept for a
        // later key, so its resource is cleared at once.
        UniqueBlobKey key = unique(1);
        key.access();
        EXPECT_EQ(cache.numEntries(), 1);
    }
    EXPECT_EQ(cache.numEntries(), 0);
    EXPECT_EQ(calls.removed, 1);
    EXPECT_EQ(calls.cleared, 1);
    EXPECT_EQ(cache.getMemoryUsed(), 0u);
}

TEST_F(ManagerTest, RemovingAnEntryRemovesWhatWasMadeFromIt)
{
    using TextureKey = vxKRCache::Key<DerivedKeyData<BlobKeyData>>;
    BlobKey image = blob(1);
    TextureKey texture(cache, new DerivedKeyData<BlobKeyData>(2, image, &calls));
    texture.access();
    EXPECT_EQ(image.shim()->dependents().size(), 1);

    // Removing the image also takes out the texture made from it. The texture's key is still
    // there, but its shim has no manager any more, so access throws.
    image.remove();
    EXPECT_FALSE(image);
    EXPECT_EQ(texture.shim()->manager(), nullptr);
    EXPECT_EQ(cache.numEntries(), 0);
    EXPECT_EQ(cache.getMemoryUsed(), 0u);
    EXPECT_THROW(texture.access(), vxUtil::Error);
}

TEST_F(ManagerTest, UniqueEntryHeldOnlyByItsDependentsGoesAtOnce)
{
    using TextureKey = vxKRCache::Key<DerivedKeyData<UniqueBlobKeyData>>;
    UniqueBlobKey image = unique(1);
    TextureKey texture(cache, new DerivedKeyData<UniqueBlobKeyData>(2, image, &calls));
    // The texture's hold on the image counts as weak, so it does not keep the image once the last
    // ordinary key is gone. Both entries then go, even though the texture key is still held.
    EXPECT_EQ(image.shim()->weakCount(), 1);

    image = UniqueBlobKey();
    EXPECT_EQ(cache.numEntries(), 0);
    EXPECT_EQ(calls.removed, 2);
}

TEST_F(ManagerTest, DestroyingTheCacheRemovesEveryEntryAndThePageFile)
{
    std::string path;
    // Declared outside the block so that it outlives the cache; the path is copied for the same
    // reason.
    BlobKey survivor;
    {
        Manager local(vxOS::getTempDirectory().fullname());
        path = local.pageFile().path().asMultibyte(vxString::Locale);
        local.setMemoryLimit(100);
        survivor = BlobKey(local, new BlobKeyData(1, 100, &calls));
        local.setSerializable(survivor.shim());
        survivor.access();
        BlobKey(local, new BlobKeyData(2, 100, &calls)).access();
        ASSERT_TRUE(survivor.shim()->isPagedOut());
    }
    EXPECT_EQ(calls.removed, 2);
    EXPECT_EQ(calls.cleared, 2);
    struct stat info;
    EXPECT_NE(stat(path.c_str(), &info), 0);
    EXPECT_THROW(survivor.access(), vxUtil::Error);
}

TEST_F(ManagerTest, PredeterminedSizeMakesRoomBeforeTheResourceExists)
{
    cache.setMemoryLimit(250);
    BlobKey a = blob(0), b = blob(1);
    a.access();
    b.access();
    BlobKey big(cache, new BlobKeyData(2, 100, &calls, true));
    // The size is known before the resource is made, so a can be evicted beforehand and the total
    // never has to reach 300.
    EXPECT_EQ(big.shim()->sizeInBytes(), 100u);
    big.access();
    EXPECT_FALSE(a.shim()->hasResource());
    EXPECT_EQ(cache.getMemoryUsed(), 200u);
}

TEST_F(ManagerTest, ExternalMemoryCountsAgainstTheLimit)
{
    cache.setMemoryLimit(300);
    BlobKey a = blob(0), b = blob(1);
    a.access();
    b.access();
    // External bytes are taken off the limit: 300 - 150 leaves 150, and of the 200 in use a has to
    // go.
    cache.allocatingExternalResource(150);
    EXPECT_EQ(cache.getMemoryLimit(), 150u);
    EXPECT_FALSE(a.shim()->hasResource());

    // More external memory than the whole budget still evicts everything.
    cache.allocatingExternalResource(1000);
    EXPECT_EQ(cache.getMemoryLimit(), 1u);
    EXPECT_EQ(cache.getMemoryUsed(), 0u);

    cache.deletedExternalResource(1150);
    EXPECT_EQ(cache.getMemoryLimit(), 300u);
    EXPECT_EQ(cache.accountant().externalBytes(), 0u);
}

TEST_F(ManagerTest, InteractionMeasuresEachEntryOnce)
{
    BlobKey a = blob(0), b = blob(1, 50);
    cache.startInteraction();
    a.access();
    // The second access adds nothing: 100 + 50 = 150. Clearing b lowers the current set to 100 but
    // not the maximum.
    a.access();
    b.access();
    EXPECT_EQ(cache.accountant().workingSet(), 150u);
    cache.clearResource(b.shim());
    EXPECT_EQ(cache.accountant().workingSet(), 100u);
    EXPECT_EQ(cache.accountant().maxWorkingSet(), 150u);
    cache.endInteraction();
    EXPECT_EQ(cache.accountant().maxWorkingSetOverall(), 150u);

    cache.startInteraction();
    // A new interaction counts from zero, and a counts again although it was in memory all along.
    a.access();
    EXPECT_EQ(cache.accountant().workingSet(), 100u);
    cache.endInteraction();
}

TEST_F(ManagerTest, ReportsGoToTheResourcesChannel)
{
    akSupport::Debug::getInstance().enable(akSupport::kDebugResources);
    ASSERT_TRUE(vxKRCache::debugChannel().enabled());
    cache.setMemoryLimit(600000);
    testing::internal::CaptureStdout();
    BlobKey big = blob(0, 600000);
    big.access();
    // This blob announces its size beforehand, so only the first one is reported. 600000 / 1048576
    // rounds to 0.57.
    BlobKey(cache, new BlobKeyData(1, 600000, &calls, true)).access();
    std::string out = testing::internal::GetCapturedStdout();
    akSupport::Debug::getInstance().disable(akSupport::kDebugResources);

    // First and last match being equal means a single report. Both would also be equal if nothing
    // was found, which the next check rules out.
    EXPECT_EQ(out.find("Unanticipated 0.57MB resource!\n"), out.rfind("Unanticipated"));
    EXPECT_NE(out.find("Unanticipated 0.57MB resource!\n"), std::string::npos);
}

TEST_F(ManagerTest, OnlyTheThreadThatMadeTheCacheMayUseIt)
{
    // The threadsafe style runs the test again in a fresh process instead of only forking, which
    // suits a statement that starts a thread. In builds with NDEBUG the statement just runs and no
    // death is expected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(std::thread([this] { blob(1).access(); }).join(), "used off the thread");
}

}  // namespace
