// vxUtil::Ordering - an array of indices to sort instead of the items.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxUtil {

/// The indices 0 to n − 1, to be sorted (for example with SMPSort and an
/// IndexedBinaryPredicate) into the order of the items they stand for.
class Ordering {
public:
    /// Reallocates and refills with 0, 1, ..., n − 1 when n differs from the
    /// size; the same size keeps the current order.
    void resize(int n)
    {
        if (n == mIndices.size())
            return;
        mIndices = vx::vector<int>(n);
        for (int i = 0; i < n; ++i)
            mIndices[i] = i;
    }

    int size() const { return mIndices.size(); }
    int operator[](int i) const { return mIndices[i]; }
    int* begin() { return mIndices.begin(); }
    int* end() { return mIndices.end(); }
    const int* begin() const { return mIndices.begin(); }
    const int* end() const { return mIndices.end(); }

    /// Compares two indices by the items they stand for: F(array[i], array[j]).
    template <class T, class F>
    struct IndexedBinaryPredicate {
        const T* array;
        F compare;

        bool operator()(int i, int j) const { return compare(array[i], array[j]); }
    };

private:
    vx::vector<int> mIndices;
};

}  // namespace vxUtil
