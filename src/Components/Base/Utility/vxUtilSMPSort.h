// vxUtil::SMPSort - a sort that uses two threads of the installed pool.
//
// Input: the range [begin, end) and a strict weak ordering `pred`.
// Output: the range sorted into the order of `pred`.
// With a one-thread pool this is std::sort. Otherwise each half is sorted on a
// thread of its own, and the halves are merged into a buffer of N elements,
// one thread writing the front half of the output and the other the back.
// Equal elements of the two halves keep first-half-first order in the merge;
// the sort as a whole is not stable.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "Components/Base/Utility/vxUtilThreadPool.h"

namespace vxUtil {

namespace detail {

template <class T, class Pred>
class SortHalves : public ThreadedAlg {
public:
    SortHalves(T* begin, T* end, Pred pred) : mBegin(begin), mEnd(end), mPred(pred) {}

    void threadFunc(int thread, int) override
    {
        T* middle = mBegin + (mEnd - mBegin + 1) / 2;
        if (thread == 0)
            std::sort(mBegin, middle, mPred);
        else if (thread == 1)
            std::sort(middle, mEnd, mPred);
    }

private:
    T* mBegin;
    T* mEnd;
    Pred mPred;
};

template <class T, class Pred>
class MergeHalves : public ThreadedAlg {
public:
    MergeHalves(T* begin, T* end, Pred pred) : mBegin(begin), mEnd(end), mPred(pred), mBuffer(end - begin) {}

    void threadFunc(int thread, int) override
    {
        if (thread == 0)
            mergeFront();
        else if (thread == 1)
            mergeBack();
    }

    void finalize() override { std::move(mBuffer.begin(), mBuffer.end(), mBegin); }

private:
    // Copies, not moves: each thread peeks at elements that the other one
    // takes, so the range is only read until finalize().
    // The first ceil(N/2) outputs, smallest first; on a tie the first half's element.
    void mergeFront()
    {
        long n = mEnd - mBegin, half = (n + 1) / 2;
        long i = 0, j = half;
        for (long k = 0; k < half; ++k) {
            if (j < n && mPred(mBegin[j], mBegin[i]))
                mBuffer[k] = mBegin[j++];
            else
                mBuffer[k] = mBegin[i++];
        }
    }

    // The last floor(N/2) outputs, largest first; on a tie the second half's element.
    void mergeBack()
    {
        long n = mEnd - mBegin, half = (n + 1) / 2;
        long i = half - 1, j = n - 1;
        for (long k = n - 1; k >= half; --k) {
            if (i >= 0 && (j < half || mPred(mBegin[j], mBegin[i])))
                mBuffer[k] = mBegin[i--];
            else
                mBuffer[k] = mBegin[j--];
        }
    }

    T* mBegin;
    T* mEnd;
    Pred mPred;
    std::vector<T> mBuffer;
};

}  // namespace detail

template <class T, class Pred>
void SMPSort(T* begin, T* end, Pred pred)
{
    ThreadPool* pool = ThreadPool::get();
    if (pool->getNumThreads() == 1) {
        std::sort(begin, end, pred);
        return;
    }
    detail::SortHalves<T, Pred> sortHalves(begin, end, pred);
    pool->execute(sortHalves);
    detail::MergeHalves<T, Pred> merge(begin, end, pred);
    pool->execute(merge);
}

}  // namespace vxUtil
