/*
 * Exercises the chained hash table, mostly through the typed map and at the end through the
 * untyped HashTableImpl that takes keys and values by address. The tests follow elements through
 * insertion, growth over a fixed series of bucket counts, erasure into a node pool, copying and
 * swapping. Many of them compare element addresses or visiting order, because node reuse and
 * iterator behaviour do not show in sizes alone. Special hashers force all keys into one chain
 * where the chain walk itself is under test.
 */
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"

#include "Components/Base/Root/vxHashFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using IntMap = vx::unordered_map<int, int>;

struct StringHash {
    uint32_t operator()(const std::string& s) const { return vx::hashfunction(s.c_str()); }
};
using StringMap = vx::unordered_map<std::string, std::string, StringHash>;

// Every key in one chain, to exercise chain walks.
struct OneBucketHash {
    uint32_t operator()(int) const { return 5; }
};

// Walks the map with its iterators and records each key in a std::set, whose insert fails if a key
// comes up twice. Callers can therefore compare the result with an expected set and also trust
// that nothing was repeated.
std::set<int> keysOf(const IntMap& map)
{
    std::set<int> keys;
    for (const auto& element : map)
        EXPECT_TRUE(keys.insert(element.first).second) << "visited twice: " << element.first;
    return keys;
}

TEST(vxUnorderedMap, EmptyTableHasNoBuckets)
{
    IntMap map;
    EXPECT_EQ(map.bucket_count(), 0);
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.find(3) == map.end());
    EXPECT_EQ(map.count(3), 0);
    EXPECT_EQ(map.erase(3), 0);
    EXPECT_TRUE(map.begin() == map.end());
    map.clear();
    EXPECT_EQ(map.bucket_count(), 0);
}

TEST(vxUnorderedMap, GrowsThroughThePrimesAtLoadFactorOne)
{
    IntMap map;
    for (int i = 0; i < 7; ++i)
        map.insert({i, i});
    // Seven elements in seven buckets is a load of exactly 1, which is still allowed; the eighth
    // element triggers the growth.
    EXPECT_EQ(map.bucket_count(), 7);
    map.insert({7, 7});
    EXPECT_EQ(map.bucket_count(), 13);

    std::vector<int> counts = {7, 13};
    for (int i = 8; i < 1000; ++i) {
        // Multiples of 7919 from i = 8 on never equal the keys 0 to 7 already present, so each
        // insertion adds an element. The total reaches 1000, which no longer fits 769 buckets and
        // ends at 1543.
        map.insert({i * 7919, i});
        if (map.bucket_count() != counts.back())
            counts.push_back(map.bucket_count());
        ASSERT_LE(map.size(), map.bucket_count());
    }
    EXPECT_EQ(counts, (std::vector<int>{7, 13, 29, 53, 97, 193, 389, 769, 1543}));
}

TEST(vxUnorderedMap, InsertOfPresentKeyKeepsTheExistingElement)
{
    IntMap map;
    map.insert({1, 10});
    const auto again = map.insert({1, 20});
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, 10);
    EXPECT_EQ(map.size(), 1);

    const auto fresh = map.insert({2, 30});
    EXPECT_TRUE(fresh.second);
    EXPECT_EQ(fresh.first->first, 2);
}

TEST(vxUnorderedMap, SubscriptInsertsZeroOnlyWhenMissing)
{
    IntMap map;
    // Reading through the subscript already inserts the key, so the size is 1 before anything is
    // assigned.
    EXPECT_EQ(map[4], 0);
    EXPECT_EQ(map.size(), 1);
    map[4] = 9;
    EXPECT_EQ(map[4], 9);
    EXPECT_EQ(map.size(), 1);

    vx::unordered_map<int, int*> pointers;
    EXPECT_EQ(pointers[1], nullptr);
    StringMap strings;
    EXPECT_EQ(strings["absent"], "");
}

TEST(vxUnorderedMap, EraseKeepsBucketsAndRefillReusesNodes)
{
    IntMap map;
    // Element addresses identify the nodes, so the refill can be checked for reuse.
    std::set<const void*> addresses;
    for (int i = 0; i < 100; ++i)
        addresses.insert(&*map.insert({i, i}).first);
    // With a load factor of 1, 100 elements pass 97 buckets and land on 193; neither erase nor
    // clear may change that.
    const int buckets = map.bucket_count();

    for (int i = 0; i < 100; i += 2)
        EXPECT_EQ(map.erase(i), 1);
    EXPECT_EQ(map.erase(0), 0);
    EXPECT_EQ(map.size(), 50);
    // Half the nodes were freed by erase and clear returns the other 50, so all 100 recorded
    // addresses are available to the 100 insertions below.
    map.clear();
    EXPECT_EQ(map.size(), 0);
    EXPECT_EQ(map.bucket_count(), buckets);

    // Freed nodes come back from the pool: no new memory.
    for (int i = 200; i < 300; ++i)
        EXPECT_EQ(addresses.count(&*map.insert({i, i}).first), 1u);
    EXPECT_EQ(map.bucket_count(), buckets);
}

TEST(vxUnorderedMap, IterationVisitsEveryElementOnce)
{
    IntMap map;
    std::set<int> expected;
    for (int i = 0; i < 500; ++i) {
        map[i * 31] = i;
        expected.insert(i * 31);
    }
    EXPECT_EQ(keysOf(map), expected);

    // Erasing through the returned iterator walks on without skipping.
    for (auto it = map.begin(); it != map.end();)
        it = (it->first % 2 == 0) ? map.erase(it) : std::next(it);
    for (int key : keysOf(map))
        EXPECT_NE(key % 2, 0);
    // i * 31 is even exactly when i is, so 250 of the 500 elements were erased.
    EXPECT_EQ(map.size(), 250);
}

// An iterator carries its bucket; after the table grows it must find its
// place in the new order rather than walk on from a stale bucket.
TEST(vxUnorderedMap, IteratorHeldAcrossGrowthWalksOnInTheNewOrder)
{
    IntMap map;
    // Six elements stay within the first 7 buckets, so the growth happens only after the iterator
    // has been taken.
    for (int i = 0; i < 6; ++i)
        map[i * 11] = i;
    auto held = map.begin();
    ++held;
    ++held;
    // The key is copied now, while the order is still the old one; it later locates the held
    // element in the new order.
    const int key = held->first;
    for (int i = 100; i < 200; ++i)
        map[i] = i;

    std::vector<int> order;
    for (const auto& element : map)
        order.push_back(element.first);
    // The expected walk is the tail of the new order from the held key onward, whatever that order
    // turns out to be.
    const std::vector<int> expected(std::find(order.begin(), order.end(), key), order.end());

    // The held iterator and a freshly found one must walk the same tail; a stale bucket in the
    // held one would skip or repeat elements.
    for (auto start : {held, map.find(key)}) {
        std::vector<int> walked;
        for (auto it = start; it != map.end(); ++it)
            walked.push_back(it->first);
        EXPECT_EQ(walked, expected);
    }
}

TEST(vxUnorderedMap, ChainsOfEqualHashes)
{
    vx::unordered_map<int, int, OneBucketHash> map;
    for (int i = 0; i < 20; ++i)
        map[i] = i * 2;
    EXPECT_EQ(map.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(map.find(i)->second, i * 2);

    // Removes a key from the middle of the insertion order, then the first and the last inserted,
    // so that unlinking is tried inside the chain and at its ends. The other 17 must stay
    // reachable.
    EXPECT_EQ(map.erase(10), 1);
    map.erase(map.find(0));
    map.erase(map.find(19));
    EXPECT_EQ(map.size(), 17);
    EXPECT_TRUE(map.find(10) == map.end());
    for (int i = 1; i < 19; ++i) {
        if (i != 10) {
            EXPECT_EQ(map.find(i)->second, i * 2);
        }
    }
}

TEST(vxUnorderedMap, EraseByAKeyStoredInTheMap)
{
    // Equal hashes make the erasure compare the key after the first match.
    struct SameHash {
        uint32_t operator()(const std::string&) const { return 1; }
    };
    vx::unordered_map<std::string, int, SameHash> map;
    // Keys of one length, on the heap, so that comparing reads their bytes.
    map["first key, long enough to live on the heap!"] = 1;
    map["second key, long enough to live on the heap"] = 2;
    map["third key, long enough to live on the heap!"] = 3;
    const auto it = map.find("second key, long enough to live on the heap");
    // The argument is a reference into the element being erased. Later chain members are still
    // compared with it after the match, so that node must not be destroyed before the walk is
    // over.
    EXPECT_EQ(map.erase(it->first), 1);
    EXPECT_EQ(map.size(), 2);
}

TEST(vxUnorderedMap, CopyAndAssignment)
{
    IntMap source;
    // A factor other than the default shows that assignment carries the setting along with the
    // elements.
    source.max_load_factor(0.5f);
    for (int i = 0; i < 20; ++i)
        source[i * 3] = i;

    IntMap copy;
    copy = source;
    EXPECT_EQ(copy.size(), 20);
    EXPECT_EQ(copy.max_load_factor(), 0.5f);
    EXPECT_EQ(keysOf(copy), keysOf(source));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(copy.find(i * 3)->second, i);

    const IntMap& self = copy;
    // Self-assignment must not clear the target before reading the source, since both are the same
    // table.
    copy = self;
    EXPECT_EQ(copy.size(), 20);

    // Assignment replaces what was there.
    IntMap small;
    small[1000] = 1;
    small = source;
    EXPECT_EQ(small.count(1000), 0);
    EXPECT_EQ(small.size(), 20);

    StringMap strings;
    strings["one"] = std::string(100, 'x');
    StringMap stringsCopy(strings);
    // Appending to the copy must leave the source alone, which holds only if each string was
    // copy-constructed rather than copied bytewise.
    stringsCopy["one"] += "y";
    EXPECT_EQ(strings["one"], std::string(100, 'x'));
}

TEST(vxUnorderedMap, SwapMovesNodesWithTheirPool)
{
    StringMap a, b;
    a["x"] = "1";
    a["y"] = "2";
    b["z"] = "3";
    // The address is taken before the swap and must be the same after it: the nodes change owner
    // and the strings stay where they are.
    const std::string* x = &a.find("x")->second;
    a.swap(b);
    EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(b.size(), 2);
    EXPECT_EQ(&b.find("x")->second, x);
    // Erasing and inserting after the swap makes each table free and take nodes, which works only
    // if the pool went with the nodes it owns.
    EXPECT_EQ(b.erase("x"), 1);
    b["w"] = "4";
    EXPECT_EQ(a["z"], "3");

    IntMap empty, full;
    full[1] = 1;
    empty.swap(full);
    EXPECT_EQ(empty.size(), 1);
    // The map that received the never-used side has no buckets, and a lookup in it must cope with
    // that.
    EXPECT_EQ(full.bucket_count(), 0);
    EXPECT_TRUE(full.find(1) == full.end());
}

TEST(vxUnorderedMap, MaxLoadFactorSetsBucketsAndRejectsNonPositive)
{
    IntMap map;
    // Zero and negative factors are ignored, leaving the default of 1.
    map.max_load_factor(0.0f);
    map.max_load_factor(-1.0f);
    EXPECT_EQ(map.max_load_factor(), 1.0f);
    map.max_load_factor(0.25f);
    for (int i = 0; i < 10; ++i)
        map[i] = i;
    // Ten elements at a load of 0.25 need at least 10 / 0.25 = 40 buckets.
    EXPECT_GE(map.bucket_count(), 40);
    // The argument counts elements, not buckets: 2000 at a load of 0.25 require 8000 buckets.
    map.rehash(2000);
    EXPECT_GE(map.bucket_count(), 8000);
    EXPECT_EQ(map.size(), 10);
    EXPECT_EQ(keysOf(map).size(), 10u);
}

TEST(vxUnorderedMap, NodeLayoutKeepsHashThenLinkThenElement)
{
    using Node = vx::HashTableImpl::HashNodeImpl;
    const auto& table = IntMap::sTypeUtil;
    EXPECT_EQ(offsetof(Node, hash), 0u);
    EXPECT_GE(offsetof(Node, next), sizeof(uint32_t));
    EXPECT_EQ(table.elementOffset, int(sizeof(Node)));
    EXPECT_EQ(table.keyOffset, table.elementOffset);
    // The node ends right after the pair, with no extra bytes between the sum of the parts and the
    // node size.
    EXPECT_EQ(table.nodeSize, table.elementOffset + int(sizeof(vx::pair<const int, int>)));
    EXPECT_EQ(table.hasValue, 1);

    // The table's value offset matches where the pair keeps its second.
    vx::unordered_map<char, double> mixed;
    const auto it = mixed.insert({'k', 2.5}).first;
    const auto& mixedTable = vx::unordered_map<char, double>::sTypeUtil;
    EXPECT_EQ(reinterpret_cast<const char*>(&it->second) - reinterpret_cast<const char*>(&it->first),
              mixedTable.valueOffset - mixedTable.keyOffset);
    // A node size that is a multiple of double's alignment keeps the doubles aligned when nodes
    // lie back to back.
    EXPECT_EQ(mixedTable.nodeSize % alignof(double), 0);
}

TEST(vxHashTableImpl, NonUniqueInsertionKeepsEqualKeysTogether)
{
    // Here the caller passes the hash and the addresses of key and value itself; the IntMap record
    // tells the table how to copy and compare them.
    vx::HashTableImpl table(&IntMap::sTypeUtil);
    // Buckets must exist before the noresize insertions, as a new table has none.
    table.rehash(4);
    const int key = 3, other = 10, one = 1, two = 2;
    table.insert_non_unique_noresize(3, &key, &one);
    table.insert_non_unique_noresize(10, &other, &one);
    table.insert_non_unique_noresize(3, &key, &two);
    EXPECT_EQ(table.size(), 3);

    // The second copy of the key follows the first in its chain.
    auto* first = table.findNode(3, &key);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*static_cast<int*>(table.valueOf(first)), 1);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(*static_cast<int*>(table.valueOf(first->next)), 2);

    // Every copy of the key goes in one call, which returns 2 and leaves only the element with key
    // 10.
    EXPECT_EQ(table.eraseKey(3, &key), 2);
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.findNode(3, &key), nullptr);
    // A null node is accepted and erases nothing, so the size stays 1.
    table.eraseNode(nullptr);
    EXPECT_EQ(table.size(), 1);
}

}  // namespace
