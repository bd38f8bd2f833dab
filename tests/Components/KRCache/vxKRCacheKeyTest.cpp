/*
 * Checks how typed keys compare, convert and find their cache. A key points to a shim, the cache's
 * shared entry for its data, so two keys for equal data in one cache are the same key.
 */
#include "Components/KRCache/vxKRCacheKey.h"

#include "Components/Base/OS/vxOSTemp.h"
#include "vxKRCacheTestKeys.h"

#include <gtest/gtest.h>

namespace {

using namespace krtest;
using vxKRCache::Manager;

TEST(KeyTest, KeysCompareAndCastByTheirData)
{
    Manager cache(vxOS::getTempDirectory().fullname());
    BlobKey none;
    BlobKey one(cache, new BlobKeyData(1, 1));
    BlobKey two(cache, new BlobKeyData(2, 1));
    // A null key equals another null key and sorts before any key with data.
    EXPECT_EQ(none.compare(BlobKey()), 0);
    EXPECT_LT(none.compare(one), 0);
    EXPECT_LT(one.compare(two), 0);
    EXPECT_GT(two.compare(one), 0);
    EXPECT_EQ(one.compare(BlobKey(cache, new BlobKeyData(1, 1))), 0);
    EXPECT_EQ(one->id, 1);

    UniqueBlobKey unique(cache, new UniqueBlobKeyData(1, 1));
    BlobKey base = unique;
    EXPECT_EQ(base.shim(), unique.shim());
    // Converting to the base key type and back keeps the same shim; a cast to a class the data
    // does not have gives a null key.
    EXPECT_EQ(base.dynamicCast<UniqueBlobKey>().shim(), unique.shim());
    EXPECT_FALSE(one.dynamicCast<UniqueBlobKey>());
    EXPECT_NE(base.compare(one), 0);

    // Equal data of another class is another key, also once each key knows
    // its class.
    const vx::Reference<vxKRCache::KeyData> blob = new BlobKeyData(1, 1), same = new BlobKeyData(1, 1),
                                            other = new UniqueBlobKeyData(1, 1);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(blob->equals(same.get()));
        EXPECT_FALSE(blob->equals(other.get()));
        EXPECT_FALSE(other->equals(blob.get()));
    }
}

TEST(KeyTest, CreateUsesTheInstalledCache)
{
    // Static, so that the lambda can read it without a capture and it still exists if the function
    // is called after this test.
    static Manager* installed = nullptr;
    vxKRCache::setCacheManagerFunc([] { return installed; });
    EXPECT_THROW(BlobKey::create(1, 1ul), vxUtil::Error);
    EXPECT_THROW(BlobKey().access(), vxUtil::Error);

    Manager cache(vxOS::getTempDirectory().fullname());
    installed = &cache;
    BlobKey key = BlobKey::create(3, 10ul);
    EXPECT_EQ(key.shim()->manager(), &cache);
    EXPECT_EQ(key.access()->size, 10u);
    // The installed function stays in place after the test, so it must stop returning the local
    // cache before that is destroyed.
    installed = nullptr;
}

}  // namespace
