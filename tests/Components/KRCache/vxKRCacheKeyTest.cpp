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
    EXPECT_EQ(none.compare(BlobKey()), 0);
    EXPECT_LT(none.compare(one), 0);
    EXPECT_LT(one.compare(two), 0);
    EXPECT_GT(two.compare(one), 0);
    EXPECT_EQ(one.compare(BlobKey(cache, new BlobKeyData(1, 1))), 0);
    EXPECT_EQ(one->id, 1);

    UniqueBlobKey unique(cache, new UniqueBlobKeyData(1, 1));
    BlobKey base = unique;
    EXPECT_EQ(base.shim(), unique.shim());
    EXPECT_EQ(base.dynamicCast<UniqueBlobKey>().shim(), unique.shim());
    EXPECT_FALSE(one.dynamicCast<UniqueBlobKey>());
    EXPECT_NE(base.compare(one), 0);
}

TEST(KeyTest, CreateUsesTheInstalledCache)
{
    static Manager* installed = nullptr;
    vxKRCache::setCacheManagerFunc([] { return installed; });
    EXPECT_THROW(BlobKey::create(1, 1ul), vxUtil::Error);
    EXPECT_THROW(BlobKey().access(), vxUtil::Error);

    Manager cache(vxOS::getTempDirectory().fullname());
    installed = &cache;
    BlobKey key = BlobKey::create(3, 10ul);
    EXPECT_EQ(key.shim()->manager(), &cache);
    EXPECT_EQ(key.access()->size, 10u);
    installed = nullptr;
}

}  // namespace
