// vxGeom::ArrayMap<K, V>, a flat map in a sorted array: reserved once,
// filled by appending, sorted once, then searched in logarithmic time.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomArray.h"

#include <algorithm>

namespace vxGeom {

/// Holds at most the reserved number of pairs; keys are unique. A key that
/// is absent, or present with the null value, has no entry.
template <class K, class V>
class ArrayMap {
public:
    struct Pair {
        K mKey;
        V mValue;
    };
    struct CompareKey {
        bool operator()(const Pair& a, const Pair& b) const { return a.mKey < b.mKey; }
    };

    explicit ArrayMap(const V& nullValue) : mNull(nullValue) {}

    /// Room for n pairs; a larger count is cut down to n.
    void reserve(int n)
    {
        mPairs.resize(n);
        mCount = std::min(mCount, n);
    }
    /// False, appending nothing, when the reserved room is full.
    bool append(const K& key, const V& value)
    {
        if (mCount >= mPairs.size())
            return false;
        mPairs[mCount++] = Pair{key, value};
        mSorted = false;
        return true;
    }
    void sort()
    {
        std::sort(mPairs.data(), mPairs.data() + mCount, CompareKey());
        mSorted = true;
    }
    /// The value of `key`, or the null value; the map must be sorted.
    V find(const K& key) const
    {
        const Pair* begin = mPairs.data();
        const Pair* end = begin + mCount;
        const Pair* it = std::lower_bound(begin, end, Pair{key, mNull}, CompareKey());
        return it != end && !(key < it->mKey) ? it->mValue : mNull;
    }
    int size() const { return mCount; }
    bool isSorted() const { return mSorted || mCount == 0; }

private:
    Array<Pair> mPairs;
    int mCount = 0;
    V mNull;
    bool mSorted = true;
};

}  // namespace vxGeom
