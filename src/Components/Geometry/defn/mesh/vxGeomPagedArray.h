// vxGeom::PagedArray<T>, the fixed-page storage of the editable adjacency
// tables.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomArray.h"

#include <cassert>
#include <memory>
#include <vector>

namespace vxGeom {

/// Entry i lives in page i >> 16 at position i & 0xFFFF. The page table has
/// room for kMaxPages pages whatever the size, so access is a shift and a mask
/// and no entry ever moves; pages past the last one needed are null. At most
/// 2^31 entries.
template <class T>
class PagedArray {
public:
    static constexpr int kPageShift = 16;
    static constexpr int kPageSize = 1 << kPageShift;
    static constexpr int kPageMask = kPageSize - 1;
    static constexpr int kMaxPages = 32768;

    PagedArray() : mPages(new Array<T>*[kMaxPages]()) {}
    ~PagedArray() { release(); }

    PagedArray(const PagedArray&) = delete;
    PagedArray& operator=(const PagedArray&) = delete;

    /// Drops the old pages and makes enough full pages for n entries, every
    /// entry `fill`.
    void allocate(int n, const T& fill)
    {
        release();
        const int pages = n <= 0 ? 0 : static_cast<int>((static_cast<long long>(n) + kPageMask) >> kPageShift);
        assert(pages <= kMaxPages);
        for (int p = 0; p < pages; ++p) {
            Array<T>* page = new Array<T>;
            page->resize(kPageSize);
            for (T& entry : *page)
                entry = fill;
            mPages[p] = page;
            mPageData.push_back(page->data());
        }
        mNumPages = pages;
    }

    int numPages() const { return mNumPages; }

    T& operator[](int i)
    {
        assert(i >= 0 && (i >> kPageShift) < mNumPages);
        return mPageData[i >> kPageShift][i & kPageMask];
    }
    const T& operator[](int i) const
    {
        assert(i >= 0 && (i >> kPageShift) < mNumPages);
        return mPageData[i >> kPageShift][i & kPageMask];
    }

private:
    void release()
    {
        for (int p = 0; p < mNumPages; ++p) {
            delete mPages[p];
            mPages[p] = nullptr;
        }
        mPageData.clear();
        mNumPages = 0;
    }

    std::unique_ptr<Array<T>*[]> mPages;
    std::vector<T*> mPageData;  // each page's elements, so access needs no call into Array
    int mNumPages = 0;
};

/// An entry of a paged list: the value and the index of the next entry of the
/// same list, -1 at its end. An unused entry holds -1 in both.
struct PagedListEntry {
    int mValue;
    int mNext;
};

}  // namespace vxGeom
