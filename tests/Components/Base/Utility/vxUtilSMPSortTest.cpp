/*
 * Compares the parallel sort with std::sort for several pool sizes, lengths and value ranges, then
 * sorts an index array through an indirect predicate. InstalledPool makes a pool the current one
 * for the length of a scope, and without one the sort has to work too. The last case covers
 * Ordering by itself, whose resize() decides whether a permutation survives.
 */
#include "Components/Base/Utility/vxUtilSMPSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Utility/vxUtilOrdering.h"

namespace {

// Installs a pool for one test.
struct InstalledPool {
    // The pool member is built before this body installs it, and the destructor body uninstalls it
    // before the member is destroyed, so no dead pool stays installed.
    explicit InstalledPool(int n) : pool(n) { vxUtil::ThreadPool::install(&pool); }
    ~InstalledPool() { vxUtil::ThreadPool::install(nullptr); }
    vxThread::Pool pool;
};

std::vector<int> randomValues(int n, int range)
{
    // Seeding with the length gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(n);
    std::vector<int> values(n);
    for (int& v : values)
        v = static_cast<int>(random() % range);
    return values;
}

TEST(vxUtilSMPSort, MatchesTheStandardSortOnEveryPoolSize)
{
    for (int threads : {0, 2, 3}) {  // 0: no pool installed
        // Lives for one pass of the outer loop, so each pool is uninstalled before the next is
        // installed.
        std::unique_ptr<InstalledPool> installed = threads ? std::make_unique<InstalledPool>(threads) : nullptr;
        for (int n : {0, 1, 2, 3, 10, 1001}) {
            // Range 3 produces many equal values at the longer lengths, range 1000000 few.
            for (int range : {3, 1000000}) {
                std::vector<int> values = randomValues(n, range);
                std::vector<int> expected = values;
                std::sort(expected.begin(), expected.end());
                vxUtil::SMPSort(values.data(), values.data() + n, std::less<int>());
                EXPECT_EQ(values, expected) << n << " items on " << threads << " threads";
            }
        }
    }
}

TEST(vxUtilSMPSort, SortedRangeStaysAsItIs)
{
    InstalledPool installed(2);
    std::vector<int> values(100);
    // Gives runs of three equal values, 0 0 0 1 1 1 and so on, so the input is sorted but not
    // strictly increasing.
    for (int i = 0; i < 100; ++i)
        values[i] = i / 3;
    std::vector<int> before = values;
    vxUtil::SMPSort(values.data(), values.data() + values.size(), std::less<int>());
    EXPECT_EQ(values, before);
}

bool byLength(const std::string& a, const std::string& b)
{
    return a.size() < b.size();
}

TEST(vxUtilSMPSort, SortsAnOrderingByTheItemsItIndexes)
{
    InstalledPool installed(2);
    std::vector<std::string> words = {"three", "a", "sixsix", "to", "four", "fiver", "", "bee"};
    vxUtil::Ordering order;
    order.resize(static_cast<int>(words.size()));
    using Pred =
        vxUtil::Ordering::IndexedBinaryPredicate<std::string, bool (*)(const std::string&, const std::string&)>;
    // The predicate looks the indices up in words, so the indices move and the words stay put.
    // "three" and "fiver" are equally long and are expected in their input order.
    vxUtil::SMPSort(order.begin(), order.end(), Pred{words.data(), &byLength});
    std::string sorted;
    for (int i : order)
        sorted += words[i] + ",";
    EXPECT_EQ(sorted, ",a,to,bee,four,three,fiver,sixsix,");
}

TEST(vxUtilOrdering, ResizeRefillsOnlyWhenTheSizeChanges)
{
    vxUtil::Ordering order;
    order.resize(5);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), (std::vector<int>{0, 1, 2, 3, 4}));
    std::reverse(order.begin(), order.end());
    // The size is unchanged, so the reversed order stays and index 4 is still in front; resize(3)
    // below starts over from 0, 1, 2.
    order.resize(5);
    EXPECT_EQ(order[0], 4);
    order.resize(3);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), (std::vector<int>{0, 1, 2}));
}

}  // namespace
