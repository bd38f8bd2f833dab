/*
 * Tests a doubly linked list closed by a sentinel, with emphasis on operations that relink nodes
 * instead of copying elements. Many checks compare element addresses, since values alone cannot
 * show which node survived or moved. One helper copies a list's values out for comparison, and
 * another walks the links in both directions after sorting, merging, swapping and splicing.
 * Element lifetimes are followed through a class that counts its live instances.
 */
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxPair.h"

#include "vxTestElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using vxTest::Counted;

namespace {

template <class L>
std::vector<int> values(const L& list)
{
    std::vector<int> out;
    for (const auto& v : list)
        out.push_back(int(v));
    return out;
}

// The links as the sentinel sees them, checked both ways.
template <class T>
bool consistent(const vx::list<T>& list)
{
    // Stepping forward and back must return to the same node at each place, including the step
    // from the last element to the end position. The number of steps must also match the stored
    // size.
    int forward = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        auto next = it;
        ++next;
        auto back = next;
        --back;
        if (back != it)
            return false;
        ++forward;
    }
    return forward == list.size();
}

TEST(List, UniqueKeepsTheLastOfEachRun)
{
    vx::list<int> l{1, 1, 2, 2, 2, 3};
    std::vector<const int*> lastOfRuns;
    for (auto it = l.begin(); it != l.end(); ++it) {
        auto next = it;
        // The end test comes first and stops the evaluation, so the end position is not
        // dereferenced. For this list the second, fifth and sixth elements are recorded.
        if (++next == l.end() || *next != *it)
            lastOfRuns.push_back(&*it);
    }
    l.unique();
    EXPECT_EQ(values(l), (std::vector<int>{1, 2, 3}));
    std::vector<const int*> survivors;
    for (const int& v : l)
        survivors.push_back(&v);
    EXPECT_EQ(survivors, lastOfRuns);

    vx::list<int> odd{1, 3, 5, 2, 4};
    // Neighbours with equal parity form a run: 1, 3, 5 leaves 5, and 2, 4 leaves 4.
    odd.unique([](int a, int b) { return a % 2 == b % 2; });
    EXPECT_EQ(values(odd), (std::vector<int>{5, 4}));
}

struct ByFirst {
    bool operator()(const vx::pair<int, int>& a, const vx::pair<int, int>& b) const { return a.first < b.first; }
};

TEST(List, SortIsStable)
{
    std::mt19937 random(7);
    vx::list<vx::pair<int, int>> l;
    std::vector<vx::pair<int, int>> expected;
    for (int i = 0; i < 1000; ++i) {
        // A thousand elements share 50 keys, so ties are certain. The second member holds the
        // insertion index, which the sort ignores but the comparison with std::stable_sort sees.
        vx::pair<int, int> p(int(random() % 50), i);
        l.push_back(p);
        expected.push_back(p);
    }
    l.sort(ByFirst());
    std::stable_sort(expected.begin(), expected.end(), ByFirst());
    EXPECT_TRUE(std::equal(l.begin(), l.end(), expected.begin(), expected.end()));
    EXPECT_TRUE(consistent(l));
}

TEST(List, MergeKeepsThisListsEqualElementsFirst)
{
    // The second member marks the list of origin, 0 for a and 1 for b, so the result shows that
    // a's 3 comes before b's 3.
    vx::list<vx::pair<int, int>> a{{1, 0}, {3, 0}, {5, 0}};
    vx::list<vx::pair<int, int>> b{{0, 1}, {3, 1}, {6, 1}, {7, 1}};
    a.merge(b, ByFirst());
    EXPECT_TRUE(b.empty());
    EXPECT_TRUE(consistent(b));
    std::vector<vx::pair<int, int>> got(a.begin(), a.end());
    EXPECT_EQ(got, (std::vector<vx::pair<int, int>>{{0, 1}, {1, 0}, {3, 0}, {3, 1}, {5, 0}, {6, 1}, {7, 1}}));
    EXPECT_EQ(a.size(), 7);
}

TEST(List, SpliceAndSwapKeepSentinelsConsistent)
{
    vx::list<int> a{1, 2, 3}, empty;
    a.splice(a.begin(), empty);
    EXPECT_EQ(values(a), (std::vector<int>{1, 2, 3}));

    // The end nodes must be linked to the sentinel of their new list, and the list that becomes
    // empty must have its own sentinel linked to itself.
    a.swap(empty);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.begin(), a.end());
    EXPECT_TRUE(consistent(a) && consistent(empty));
    EXPECT_EQ(values(empty), (std::vector<int>{1, 2, 3}));

    vx::list<int> b{9};
    const int* kept = &b.front();
    // Splicing moves the nodes: the source ends up empty, and the element already in b stays where
    // it was.
    b.splice(b.end(), empty);
    EXPECT_EQ(values(b), (std::vector<int>{9, 1, 2, 3}));
    EXPECT_EQ(&b.front(), kept);
    EXPECT_TRUE(empty.empty() && consistent(empty) && consistent(b));
}

TEST(List, RemoveErasesEveryEqualElement)
{
    vx::list<int> l{4, 4, 1, 4, 2, 4};
    EXPECT_EQ(l.remove(4), 4);
    EXPECT_EQ(values(l), (std::vector<int>{1, 2}));

    // The value may be an element of the list itself.
    {
        vx::list<Counted> c;
        for (int v : {7, 1, 7, 7, 2})
            c.push_back(v);
        // The argument refers to the first element, which itself matches. It must stay readable
        // until the last comparison, or the later sevens would be compared with a destroyed
        // object.
        EXPECT_EQ(c.remove(c.front()), 3);
        EXPECT_EQ(c.size(), 2);
        EXPECT_EQ(c.front().get(), 1);
        EXPECT_EQ(c.find(Counted(2))->get(), 2);
        EXPECT_EQ(c.find(Counted(7)), c.end());
    }
    EXPECT_EQ(Counted::sLive, 0);
}

TEST(List, AssignmentReusesNodes)
{
    vx::list<Counted> target, shorter, longer;
    for (int i = 0; i < 4; ++i)
        target.push_back(i);
    shorter.push_back(10);
    shorter.push_back(11);
    for (int i = 20; i < 26; ++i)
        longer.push_back(i);

    // The target's four nodes are reused first: assigning six elements keeps the first node in
    // place, and so does assigning two afterwards.
    const Counted* firstNode = &target.front();
    target = longer;
    EXPECT_EQ(&target.front(), firstNode);
    EXPECT_EQ(target.size(), 6);
    EXPECT_EQ(target.back().get(), 25);
    target = shorter;
    EXPECT_EQ(&target.front(), firstNode);
    EXPECT_EQ(target.size(), 2);
    EXPECT_EQ(target.back().get(), 11);
    target = target;
    EXPECT_EQ(target.size(), 2);
    // The lists are still in scope, so they have to be emptied before the live count can be 0.
    target.clear();
    shorter.clear();
    longer.clear();
    EXPECT_EQ(Counted::sLive, 0);
}

TEST(List, FrontBackAndPointers)
{
    int a = 1, b = 2, c = 3;
    vx::list<int*> l;
    l.push_back(&b);
    l.push_front(&a);
    l.insert(l.end(), &c);
    EXPECT_EQ(l.front(), &a);
    EXPECT_EQ(l.back(), &c);
    l.pop_front();
    l.pop_back();
    EXPECT_EQ(l.size(), 1);
    EXPECT_EQ(*l.begin(), &b);

    vx::list<int> e{1, 2, 3, 4};
    // Erasing returns the position after the removed element, here 3, and the following range
    // erase starts from it.
    auto it = e.erase(++e.begin());
    EXPECT_EQ(*it, 3);
    e.erase(it, e.end());
    EXPECT_EQ(values(e), (std::vector<int>{1}));
}

}  // namespace
