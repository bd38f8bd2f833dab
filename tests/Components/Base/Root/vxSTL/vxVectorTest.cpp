/*
 * Tests the vector's growth policy, its handling of element lifetimes and calls whose arguments
 * lie inside the vector being changed. Counted elements make lifetimes visible: sLive must match
 * the number of elements held and return to zero. The untyped VectorImpl is driven directly in one
 * test, since appending a whole vector is done at that level. Exact capacities are asserted, so a
 * change of growth policy shows up here.
 */
#include "Components/Base/Root/vxSTL/vxVector.h"

#include "vxTestElements.h"

#include <gtest/gtest.h>

using vxTest::Counted;

namespace {

// Copies the payloads into a std::vector so that contents can be compared with a literal list in
// one assertion.
std::vector<int> vectorValues(const vx::vector<Counted>& v)
{
    std::vector<int> out;
    for (const Counted& c : v)
        out.push_back(c.get());
    return out;
}

TEST(Vector, CapacityGrowsByEightBelow32ThenDoubles)
{
    vx::vector<int> v;
    EXPECT_EQ(v.data(), nullptr);
    std::vector<int> seen;
    for (int i = 0; i < 33; ++i) {
        v.push_back(i);
        if (seen.empty() || seen.back() != v.capacity())
            seen.push_back(v.capacity());
    }
    // The 33rd push finds 32 slots full and doubles them to 64, where the earlier steps added 8.
    EXPECT_EQ(seen, (std::vector<int>{8, 16, 24, 32, 64}));

    vx::vector<int> r;
    r.reserve(50);
    for (int i = 0; i < 51; ++i)
        r.push_back(i);
    // reserve(50) allocates exactly 50, and since that is not below 32, the 51st push doubles it
    // to 100.
    EXPECT_EQ(r.capacity(), 100);
    EXPECT_EQ(r[50], 50);
}

TEST(Vector, AppendingAVectorSizesStorageExactly)
{
    vx::VectorImpl target(&vx::vector<int>::sTypeUtil), more(&vx::vector<int>::sTypeUtil);
    target.reserve(64);
    // Values 1 and 2 go to target and 3 to 5 to more.
    for (int i = 1; i <= 5; ++i)
        (i <= 2 ? target : more).append(&i);
    target.append(more);
    // The combined size of 2 + 3 sets the capacity, so even the 64 reserved slots are given up.
    EXPECT_EQ(target.capacity(), 5);
    EXPECT_EQ(target.size(), 5);
    EXPECT_EQ(*static_cast<int*>(target.elementAt(4)), 5);

    // Assignment sizes the storage to the source, larger or smaller.
    vx::vector<int> big(40, 7);
    vx::vector<int> three{3, 4, 5};
    big = three;
    EXPECT_EQ(big.capacity(), 3);
    vx::vector<int> empty;
    big = empty;
    // Assigning an empty vector frees the storage altogether instead of keeping it for reuse.
    EXPECT_EQ(big.data(), nullptr);
}

TEST(Vector, ZeroCopiesHaveNoStorage)
{
    vx::vector<Counted> v(0, Counted(3));
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.data(), nullptr);
    vx::vector<int> zeros(4);
    EXPECT_EQ(zeros, (vx::vector<int>{0, 0, 0, 0}));
}

TEST(Vector, ResizeDestroysOnlyTheSurplusAndCopiesTheValue)
{
    {
        vx::vector<Counted> v;
        for (int i = 0; i < 10; ++i)
            v.push_back(Counted(i));
        const int capacity = v.capacity();
        // The ninth push moved the first eight elements to larger storage, so a count of 10 also
        // shows that no old copies or temporaries stayed alive.
        EXPECT_EQ(Counted::sLive, 10);
        v.resize(4);
        EXPECT_EQ(Counted::sLive, 4);
        EXPECT_EQ(v.capacity(), capacity);
        EXPECT_EQ(vectorValues(v), (std::vector<int>{0, 1, 2, 3}));
        v.resize(10, Counted(9));
        EXPECT_EQ(vectorValues(v), (std::vector<int>{0, 1, 2, 3, 9, 9, 9, 9, 9, 9}));
    }
    EXPECT_EQ(Counted::sLive, 0);
}

TEST(Vector, EraseReturnsTheSamePosition)
{
    vx::vector<Counted> v;
    for (int i = 0; i < 5; ++i)
        v.push_back(i);
    // The returned iterator points at the position of the erased element, now filled by its
    // successor: erasing value 1 yields 2.
    auto it = v.erase(v.begin() + 1);
    EXPECT_EQ(it->get(), 2);
    auto last = v.erase(v.end() - 1);
    EXPECT_EQ(last, v.end());
    // An empty range erases nothing and returns its own position.
    auto none = v.erase(v.begin() + 1, v.begin() + 1);
    EXPECT_EQ(none, v.begin() + 1);
    EXPECT_EQ(vectorValues(v), (std::vector<int>{0, 2, 3}));
    v.erase(v.begin(), v.end());
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(Counted::sLive, 0);
}

TEST(Vector, ValuesFromTheSameVectorSurviveItsGrowth)
{
    vx::vector<Counted> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(i);
    ASSERT_EQ(v.size(), v.capacity());
    // The vector is full, so this push must reallocate while its argument refers to the old
    // storage. The value has to be copied or kept alive until the new element is built.
    v.push_back(v[0]);
    EXPECT_EQ(v.back().get(), 0);

    for (int i = 0; v.size() < v.capacity(); ++i)
        v.push_back(i);
    // Inserting at the front of a full vector both reallocates and shifts the elements, including
    // the one passed in.
    v.insert(v.begin(), v.back());
    EXPECT_EQ(v.front().get(), v.back().get());

    for (int i = 0; v.size() < v.capacity(); ++i)
        v.push_back(i);
    v.insert(v.begin(), v[3]);
    // The insertion moved the old v[3] to index 4, so the new front is compared with that.
    EXPECT_EQ(v[0].get(), v[4].get());

    // Growing past the capacity replaces the storage that holds the fill value, which is still
    // needed for several copies.
    v.resize(v.capacity() + 5, v[1]);
    EXPECT_EQ(v.back().get(), v[1].get());
}

TEST(Vector, RangesFromTheSameVector)
{
    vx::vector<Counted> v;
    for (int i = 0; i < 4; ++i)
        v.push_back(i);
    // The result of 8 elements fits the 8 slots from the first push, so the source range itself is
    // shifted while it is being copied. The outcome is the 0, then all of 0 to 3, then the old
    // tail 1 to 3.
    v.insert(v.begin() + 1, v.begin(), v.end());
    EXPECT_EQ(vectorValues(v), (std::vector<int>{0, 0, 1, 2, 3, 1, 2, 3}));
    // The new contents are the vector's own tail, which must be read before it is destroyed.
    v.assign(v.begin() + 5, v.end());
    EXPECT_EQ(vectorValues(v), (std::vector<int>{1, 2, 3}));
}

TEST(Vector, InsertAndAssignWithConversion)
{
    vx::vector<Counted> v;
    v.push_back(5);  // built from an int
    const int more[] = {1, 2};
    v.insert(v.begin(), more, more + 2);
    EXPECT_EQ(vectorValues(v), (std::vector<int>{1, 2, 5}));
    v.assign(more, more + 1);
    EXPECT_EQ(vectorValues(v), (std::vector<int>{1}));
}

TEST(Vector, PointersAndReferences)
{
    int a = 1, b = 2, c = 3;
    vx::vector<int*> p;
    for (int i = 0; i < 9; ++i)
        p.push_back(&a);
    p.insert(p.begin() + 1, &b);
    p.insert(p.end(), &c);
    EXPECT_EQ(p[1], &b);
    EXPECT_EQ(p.back(), &c);
    EXPECT_EQ(p.size(), 11);

    {
        vx::Reference<vxTest::Shared> s = new vxTest::Shared;
        vx::vector<vx::Reference<vxTest::Shared>> refs(3, s);
        vx::vector<vx::Reference<vxTest::Shared>> copy = refs;
        // One count for s and three for each vector make 7.
        EXPECT_EQ(s->refCount(), 7);
        refs.pop_back();
        copy.clear();
        // pop_back releases one and clear releases three, leaving s and the two elements in refs.
        EXPECT_EQ(s->refCount(), 3);
    }
    EXPECT_EQ(vxTest::Shared::sLive, 0);
}

TEST(Vector, MovesAndSwapsExchangeStorage)
{
    vx::vector<Counted> a{1, 2, 3};
    vx::vector<Counted> b;
    b.swap(a);
    EXPECT_TRUE(a.empty());
    vx::vector<Counted> c(std::move(b));
    EXPECT_EQ(vectorValues(c), (std::vector<int>{1, 2, 3}));
    // The move constructor leaves its source empty, so reading b here is well defined.
    EXPECT_TRUE(b.empty());
}

// A record may hold a vector of its own kind.
struct TreeNode {
    // TreeNode is still incomplete at this point, so declaring a vx::vector member must not
    // require the size of its element.
    vx::vector<TreeNode> children;
};

TEST(Vector, HoldsItsOwnKind)
{
    TreeNode root;
    root.children.resize(2);
    root.children[1].children.push_back(TreeNode());
    EXPECT_EQ(root.children[1].children.size(), 1);
}

}  // namespace
