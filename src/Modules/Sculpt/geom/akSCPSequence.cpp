/*
 * Caches raw pointers to the arrays for the look-ups; a change that reallocates an array leaves
 * them stale until prepareForAccess() runs again.
 */
#include "Modules/Sculpt/geom/akSCPSequence.h"

namespace akSCP {

void Sequence::prepareForAccess()
{
    if (getNumRuns() > 0 && mStarts.size() != getNumRuns())
        computeStarts();
    mListStarts = mStarts.data();
    mListLengths = mLengths.data();
    mChartStartsData = mChartStarts.data();
}

int Sequence::getSizeInBytes() const
{
    return mPoints.size() * sizeof(GlobalIndex) + mLengths.size() * sizeof(int) +
           mStarts.size() * sizeof(const GlobalIndex*) + mOffsets.size() * sizeof(int) +
           mChartStarts.size() * sizeof(std::int32_t);
}

}  // namespace akSCP
