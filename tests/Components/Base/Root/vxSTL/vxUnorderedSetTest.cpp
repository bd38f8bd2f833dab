/*
 * Checks the set, which stores keys alone in the same kind of table as the map, and the default
 * vx::hash it relies on. Reference-counted keys show through their counts whether insertion,
 * copying and destruction stay balanced.
 */
#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"

#include "Components/Base/Root/vxReference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

TEST(vxUnorderedSet, InsertFindErase)
{
    vx::unordered_set<int> set;
    EXPECT_TRUE(set.insert(5).second);
    EXPECT_FALSE(set.insert(5).second);
    EXPECT_TRUE(set.insert(-7).second);
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(*set.find(-7), -7);
    EXPECT_EQ(set.count(6), 0);

    EXPECT_EQ(set.erase(5), 1);
    EXPECT_EQ(set.erase(5), 0);
    set.erase(set.find(-7));
    EXPECT_TRUE(set.empty());
    // Both keys are gone, but the 7 buckets from the first insertion remain.
    EXPECT_EQ(set.bucket_count(), 7);

    const auto& table = vx::unordered_set<int>::sTypeUtil;
    EXPECT_EQ(table.hasValue, 0);
    // With no value stored, the value offset collapses onto the key offset.
    EXPECT_EQ(table.valueOffset, table.keyOffset);
}

TEST(vxUnorderedSet, CopyHoldsTheSameKeys)
{
    vx::unordered_set<int> set;
    for (int i = 0; i < 300; ++i)
        set.insert(i * i);
    const vx::unordered_set<int> copy(set);
    std::set<int> a(set.begin(), set.end()), b(copy.begin(), copy.end());
    EXPECT_EQ(a.size(), 300u);
    EXPECT_EQ(a, b);
}

struct Counted : vx::ReferenceCount {};

TEST(vxUnorderedSet, ReferencesHashByAddressAndAreReleased)
{
    vx::Reference<Counted> object(new Counted);
    {
        vx::unordered_set<vx::Reference<Counted>> set;
        set.insert(object);
        set.insert(object);
        // One count belongs to object and one to the set; the refused second insertion must not
        // hold another.
        EXPECT_EQ(object->refCount(), 2);
        EXPECT_EQ(set.count(object), 1);
        vx::unordered_set<vx::Reference<Counted>> copy(set);
        EXPECT_EQ(object->refCount(), 3);
    }
    // Leaving the block destroyed both sets, and each gave back its count.
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(vx::hash<vx::Reference<Counted>>()(object), vx::hash<Counted*>()(object.get()));
}

TEST(vxHash, IntegersAndPointersHashToThemselves)
{
    EXPECT_EQ(vx::hash<int>()(12345), 12345u);
    EXPECT_EQ(vx::hash<int>()(-1), 0xffffffffu);
    EXPECT_EQ(vx::hash<uint16_t>()(40000), 40000u);
    EXPECT_EQ(vx::hash<uint64_t>()(77), 77u);
    // A wide value keeps its high half.
    EXPECT_NE(vx::hash<uint64_t>()(0x100000000ull), vx::hash<uint64_t>()(0));

    int x = 0;
    const auto address = reinterpret_cast<std::uintptr_t>(&x);
    // The upper half of the address is folded into the lower by XOR; where the upper half is zero
    // the result is the address itself.
    EXPECT_EQ(vx::hash<int*>()(&x), uint32_t(address) ^ uint32_t(uint64_t(address) >> 32));

    vx::unordered_set<const int*> pointers;
    pointers.insert(&x);
    EXPECT_EQ(pointers.count(&x), 1);
}

}  // namespace
