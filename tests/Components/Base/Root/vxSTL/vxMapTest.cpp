/*
 * Tests sets, maps and multimaps that share one red-black tree engine. Beyond results visible to
 * callers, the tests reach the engine under a container and verify its colours, links, order and
 * cached extremes. Two long randomized tests run the same operations on the standard library's
 * containers and compare the contents. Others cover insertion hints, iterators that outlive
 * erasures, reuse of pooled nodes, and ownership of keys and values.
 */
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxTypeInfo.h"

#include "vxTestElements.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using vxTest::Counted;
using Node = vx::RBTreeImpl::Node;

namespace {

// Black nodes on every path below n, or -1 when an invariant fails.
int blackHeight(const vx::RBTreeImpl& tree, const Node* n, const Node* parent)
{
    // An empty subtree counts as one black node, which keeps valid heights at 1 or more and leaves
    // -1 free to signal failure.
    if (!n)
        return 1;
    if (n->parent != parent)
        return -1;
    if (n->colour == vx::RBTreeImpl::kRed) {
        const bool redChild = (n->left && n->left->colour == vx::RBTreeImpl::kRed) ||
                              (n->right && n->right->colour == vx::RBTreeImpl::kRed);
        if (redChild)
            return -1;
    }
    // Only a strictly wrong order fails, so equal keys may sit on either side, as a multimap
    // needs.
    if ((n->left && tree.typeUtil()->less(tree.key(n), tree.key(n->left))) ||
        (n->right && tree.typeUtil()->less(tree.key(n->right), tree.key(n))))
        return -1;
    const int left = blackHeight(tree, n->left, n);
    const int right = blackHeight(tree, n->right, n);
    // A failure on the right needs no test of its own: left is at least 1 here, so a right result
    // of -1 already differs.
    if (left < 0 || left != right)
        return -1;
    return left + (n->colour == vx::RBTreeImpl::kBlack ? 1 : 0);
}

::testing::AssertionResult valid(const vx::RBTreeImpl& tree)
{
    if (tree.size() == 0) {
        // In an empty tree the header serves as both extremes, which makes begin equal to end.
        if (tree.root() || tree.leftmost() != tree.header() || tree.rightmost() != tree.header())
            return ::testing::AssertionFailure() << "empty tree with a stale header";
        return ::testing::AssertionSuccess();
    }
    // The header is the root's parent and also the end position, so it is held to a colour of its
    // own, red against the root's black.
    if (tree.root()->colour != vx::RBTreeImpl::kBlack || tree.header()->colour != vx::RBTreeImpl::kRed)
        return ::testing::AssertionFailure() << "bad root or header colour";
    if (blackHeight(tree, tree.root(), tree.header()) < 0)
        return ::testing::AssertionFailure() << "red-black invariant broken";
    // The extremes are stored in the tree rather than searched for, so they are compared with what
    // a walk down each side finds.
    const Node* low = tree.root();
    while (low->left)
        low = low->left;
    const Node* high = tree.root();
    while (high->right)
        high = high->right;
    if (low != tree.leftmost() || high != tree.rightmost())
        return ::testing::AssertionFailure() << "stale extremes";
    int n = 0;
    // Following successors from the leftmost node must reach the header after exactly size()
    // steps. This catches links that the recursive check accepts but that iteration gets wrong.
    for (Node* i = tree.leftmost(); i != tree.header(); i = Node::next(i))
        ++n;
    if (n != tree.size())
        return ::testing::AssertionFailure() << "walked " << n << " of " << tree.size();
    return ::testing::AssertionSuccess();
}

// The engine under a map, for checking its invariants.
template <class M>
const vx::RBTreeImpl& treeOf(const M& m)
{
    return reinterpret_cast<const vx::rbtree<int, int>&>(m).impl();
}

template <class M>
std::vector<std::pair<int, int>> entries(const M& m)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& e : m)
        out.emplace_back(int(e.first), int(e.second));
    return out;
}

TEST(Set, OrdersKeysAndKeepsThemUnique)
{
    vx::set<int> s;
    s.insert(3);
    s.insert(1);
    auto two = s.insert(2);
    EXPECT_TRUE(two.second);
    auto again = s.insert(2);
    EXPECT_FALSE(again.second);
    // A refused insert returns the position of the element already present.
    EXPECT_EQ(again.first, two.first);
    EXPECT_EQ(s.size(), 3);
    EXPECT_EQ(std::vector<int>(s.begin(), s.end()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.count(2), 1);
    EXPECT_EQ(s.count(5), 0);
    EXPECT_EQ(*s.lower_bound(2), 2);
    EXPECT_EQ(*s.upper_bound(2), 3);
    EXPECT_EQ(s.upper_bound(3), s.end());
}

TEST(Set, StepsAcrossTheEndPosition)
{
    vx::set<int> s{5, 1, 9};
    auto last = s.end();
    // Stepping back from the end must land on the largest key, although the end position holds no
    // element.
    --last;
    EXPECT_EQ(*last, 9);
    ++last;
    EXPECT_EQ(last, s.end());
    auto first = s.begin();
    EXPECT_EQ(*first, 1);

    // With one element the same node is root, leftmost and rightmost, so stepping in either
    // direction passes straight through the header.
    vx::set<int> one{4};
    auto only = one.begin();
    EXPECT_EQ(++only, one.end());
    EXPECT_EQ(*--only, 4);
}

TEST(Multimap, KeepsEqualKeysInInsertionOrder)
{
    vx::multimap<int, char> m;
    m.insert({7, 'z'});
    m.insert({5, 'a'});
    m.insert({5, 'b'});
    m.insert({1, 'y'});
    m.insert({5, 'c'});
    // The range covers the three entries with key 5, and their letters reveal the order in which
    // they were inserted between other keys.
    auto range = m.equal_range(5);
    std::string seen;
    for (auto it = range.first; it != range.second; ++it)
        seen += it->second;
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(m.count(5), 3);

    vx::multimap<int, char> copy = m;
    EXPECT_EQ(copy.size(), 5);
    EXPECT_EQ(copy.count(5), 3);
    // Assigning a container to itself must not clear it before copying.
    copy = copy;
    EXPECT_EQ(copy.size(), 5);

    EXPECT_EQ(m.erase(5), 3);
    EXPECT_EQ(m.size(), 2);
    EXPECT_EQ(m.erase(5), 0);
    EXPECT_TRUE(valid(reinterpret_cast<const vx::rbtree<int, char>&>(m).impl()));
}

TEST(Map, IndexingInsertsADefaultOnlyWhenMissing)
{
    vx::map<int, int> m;
    // Merely reading through the index operator inserts the key with a zero value, which is why
    // the size is 1 on the next line.
    EXPECT_EQ(m[4], 0);
    EXPECT_EQ(m.size(), 1);
    m[4] = 9;
    EXPECT_EQ(m[4], 9);
    EXPECT_EQ(m.size(), 1);
    m[2] = 1;
    m[8] = 3;
    EXPECT_EQ(entries(m), (std::vector<std::pair<int, int>>{{2, 1}, {4, 9}, {8, 3}}));

    // Unlike indexing, insert leaves an existing value alone, so 9 stays and 100 is dropped.
    auto kept = m.insert({4, 100});
    EXPECT_FALSE(kept.second);
    EXPECT_EQ(kept.first->second, 9);
    EXPECT_EQ(m.find(3), m.end());
    EXPECT_EQ(m.find(8)->second, 3);

    vx::map<int, int*> pointers;
    EXPECT_EQ(pointers[1], nullptr);
    vx::map<char, double> mixed{{'b', 2.5}, {'a', 1.5}};
    EXPECT_EQ(mixed.begin()->second, 1.5);
}

TEST(Map, ErasingKeepsOtherIteratorsValid)
{
    vx::map<int, int> m;
    for (int i = 0; i < 20; ++i)
        m[i] = i * 10;
    // Keys run from 0 without gaps, so all[i] is the iterator for key i throughout the test.
    std::vector<vx::map<int, int>::iterator> all;
    for (auto it = m.begin(); it != m.end(); ++it)
        all.push_back(it);

    auto next = m.erase(all[5]);
    EXPECT_EQ(next, all[6]);
    // Together with key 5 this removes five of the twenty entries. Keys 0 and 19 are the extremes,
    // so their removal also forces the tree to update its first and last positions.
    for (int i : {3, 0, 19, 10})
        m.erase(all[i]);
    for (int i : {1, 2, 4, 6, 7, 8, 9, 11, 18})
        EXPECT_EQ(all[i]->second, i * 10);
    EXPECT_EQ(m.size(), 15);
    EXPECT_EQ(m.begin(), all[1]);
}

TEST(Map, HintsRightOrWrongInsertInOrder)
{
    vx::map<int, int> m{{10, 0}, {20, 0}, {30, 0}, {40, 0}};
    auto at30 = m.find(30);
    m.insert(at30, {25, 1});                        // right beside the hint, before it
    m.insert(at30, {35, 1});                        // right after it
    m.insert(m.begin(), {5, 1});                    // before leftmost
    m.insert(m.begin(), {15, 1});                   // after leftmost
    m.insert(m.end(), {50, 1});                     // past rightmost
    m.insert(m.end(), {1, 1});                      // wrong: takes the ordinary descent
    m.insert(m.find(40), {12, 1});                  // wrong
    // The existing entry is returned with its old value 0; the 7 is not stored.
    EXPECT_EQ(m.insert(at30, {30, 7})->second, 0);  // equal to the hint
    std::vector<int> keys;
    for (const auto& e : m)
        keys.push_back(e.first);
    EXPECT_EQ(keys, (std::vector<int>{1, 5, 10, 12, 15, 20, 25, 30, 35, 40, 50}));
    EXPECT_TRUE(valid(treeOf(m)));
}

TEST(Map, SwapAndClearReuseNodes)
{
    vx::map<int, int> empty, three{{1, 1}, {2, 2}, {3, 3}};
    // The root and extremes must be attached to the other header, and the tree that receives
    // nothing must be reset to the empty state.
    empty.swap(three);
    EXPECT_TRUE(valid(treeOf(empty)));
    EXPECT_TRUE(valid(treeOf(three)));
    EXPECT_EQ(three.begin(), three.end());
    EXPECT_EQ(entries(empty), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
    empty[4] = 4;
    EXPECT_EQ((--empty.end())->first, 4);

    vx::rbtree<int, int> tree;
    for (int i = 0; i < 1000; ++i)
        tree.valueFor(i) = i;
    // Clearing gives the nodes back to the pool but keeps the chunks, so filling the tree again
    // with the same number of entries, this time from the highest key down, must not allocate
    // another one.
    const int chunks = tree.impl().pool().chunkCount();
    tree.impl().clear();
    EXPECT_TRUE(valid(tree.impl()));
    for (int i = 0; i < 1000; ++i)
        tree.valueFor(999 - i) = i;
    EXPECT_EQ(tree.impl().pool().chunkCount(), chunks);
}

TEST(Map, OwnsKeysAndValues)
{
    {
        vx::map<Counted, Counted> m;
        // The loop makes 25 distinct keys, each with a key and a value object, hence 50 live. The
        // second pass overwrites values, so key 3 ends with 28.
        for (int i = 0; i < 50; ++i)
            m[Counted(i % 25)] = Counted(i);
        EXPECT_EQ(Counted::sLive, 50);
        vx::map<Counted, Counted> copy = m;
        EXPECT_EQ(Counted::sLive, 100);
        EXPECT_EQ(copy[Counted(3)].get(), 28);
        m.erase(Counted(3));
        // One erased entry destroys two objects, 100 to 98, and clearing the copy destroys its 50,
        // which leaves 48.
        EXPECT_EQ(Counted::sLive, 98);
        copy.clear();
        EXPECT_EQ(Counted::sLive, 48);
    }
    EXPECT_EQ(Counted::sLive, 0);
}

// Random inserts and erasures against the standard library's multimap,
// with the red-black invariants checked as the tree changes.
TEST(Multimap, StaysBalancedUnderRandomChanges)
{
    // The fixed seed makes a failure repeatable at the same step.
    std::mt19937 random(11);
    vx::multimap<int, int> m;
    std::multimap<int, int> expected;
    const vx::RBTreeImpl& tree = treeOf(m);
    for (int step = 0; step < 4000; ++step) {
        const int key = int(random() % 300);
        // Two of three outcomes insert, so the tree keeps growing while entries are also erased.
        switch (random() % 3) {
        case 0:
        case 1:
            m.insert({key, step});
            expected.insert({key, step});
            break;
        default:
            // The final comparison includes the step numbers, so among equal keys both containers
            // must have erased the same entry.
            if (auto it = m.find(key); it != m.end()) {
                m.erase(it);
                expected.erase(expected.find(key));
            }
        }
        // The check walks the whole tree, so it runs at intervals and once more after the loop.
        if (step % 97 == 0) {
            ASSERT_TRUE(valid(tree)) << "at step " << step;
        }
    }
    ASSERT_TRUE(valid(tree));
    std::vector<std::pair<int, int>> want(expected.begin(), expected.end());
    EXPECT_EQ(entries(m), want);
}

// Hints taken at random, right or wrong, against the standard library's map.
TEST(Map, RandomHintsKeepTheTreeSound)
{
    std::mt19937 random(5);
    vx::map<int, int> m;
    std::map<int, int> expected;
    for (int step = 0; step < 3000; ++step) {
        const int key = int(random() % 1000);
        auto hint = m.begin();
        // The hint lies at most seven places from the beginning and stops at the end position.
        // Because keys go up to 999, it is often far from the right place.
        for (int skip = int(random() % 8); skip > 0 && hint != m.end(); --skip)
            ++hint;
        if (random() % 4 == 0) {
            EXPECT_EQ(m.erase(key), int(expected.erase(key)));
        } else {
            // When the key exists, both maps keep the earlier value, so the stored step numbers
            // remain comparable.
            m.insert(hint, {key, step});
            expected.insert({key, step});
        }
        if (step % 101 == 0) {
            ASSERT_TRUE(valid(treeOf(m))) << "at step " << step;
        }
    }
    std::vector<std::pair<int, int>> want(expected.begin(), expected.end());
    EXPECT_EQ(entries(m), want);
}

// The virtual destructor makes the class polymorphic, which typeid needs to report an object's
// actual class through a base reference.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

TEST(TypeInfo, KeysTablesByClass)
{
    const Derived d;
    const Base& asBase = d;
    EXPECT_EQ(vx::TypeInfo(typeid(asBase)), vx::TypeInfo(typeid(Derived)));
    EXPECT_FALSE(vx::TypeInfo(typeid(Base)) == vx::TypeInfo(typeid(Derived)));

    vx::map<vx::TypeInfo, int> byType;
    byType[typeid(Base)] = 1;
    byType[typeid(Derived)] = 2;
    // The reference names a Derived object, so this overwrites the second entry instead of adding
    // a third: two entries remain, and Derived maps to 3.
    byType[typeid(asBase)] = 3;
    EXPECT_EQ(byType.size(), 2);
    EXPECT_EQ(byType[typeid(Derived)], 3);
}

}  // namespace
