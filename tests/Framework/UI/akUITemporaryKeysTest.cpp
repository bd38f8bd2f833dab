/*
 * Exercises a table that files cache keys under given or generated names and thereby keeps the
 * cached objects alive. Lifetime is observed indirectly, through the removal count that the test
 * cache's entries report when their last key goes.
 */
#include "Framework/UI/akUITemporaryKeys.h"
#include "Components/KRCache/vxKRCacheTestKeys.h"
#include "Framework/Resources/akRESTestCache.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using AnyKey = akUI::TemporaryKeys::AnyKey;

/// Unique entries live only while keys hold them, so a released key shows
/// as a removed entry.
class TemporaryKeysTest : public testing::Test {
protected:
    AnyKey image(int id) { return vxKRCache::Key<krtest::UniqueBlobKeyData>::create(id, 16, &calls); }

    // Members are destroyed in reverse order, so the filed keys are released while the counter and
    // the cache still exist.
    restest::TestCache cache;
    krtest::Calls calls;
    akUI::TemporaryKeys keys;
};

TEST_F(TemporaryKeysTest, EachFilingOfAKeyGetsANewUuidName)
{
    AnyKey key = image(1);
    vxString::CString first = keys.addKey(key);
    vxString::CString second = keys.addKey(key);

    EXPECT_NE(first, second);
    // Four groups of eight hex digits, not the usual 8-4-4-4-12 layout.
    const std::regex uuidText("[0-9a-f]{8}-[0-9a-f]{8}-[0-9a-f]{8}-[0-9a-f]{8}");
    EXPECT_TRUE(std::regex_match(first.asChar(), uuidText)) << first.asChar();
    EXPECT_EQ(keys.findKey(first).shim(), key.shim());
    EXPECT_EQ(keys.findKey(second).shim(), key.shim());
}

TEST_F(TemporaryKeysTest, AFiledKeyKeepsItsObjectAliveUntilReplacedOrCleared)
{
    keys.addKey("photo", image(1));
    keys.addKey("export", image(2));
    keys.addKey("render", image(3));
    EXPECT_EQ(calls.removed, 0);

    keys.addKey("photo", image(4));  // the earlier key is released
    EXPECT_EQ(calls.removed, 1);
    EXPECT_EQ(keys.findKey("photo").compare(image(4)), 0);

    keys.clearKey("export");
    keys.clearKey("never filed");
    EXPECT_EQ(calls.removed, 2);
    EXPECT_FALSE(keys.findKey("export"));

    keys.clearAllKeys();
    // Two were removed before; clearing releases images 4 and 3, still filed as "photo" and
    // "render", which makes four.
    EXPECT_EQ(calls.removed, 4);
    for (const char* name : {"photo", "export", "render"})
        EXPECT_FALSE(keys.findKey(name)) << name;
}

}  // namespace
