/*
 * Keeps byte totals for locked, external and recently used resources, and their peaks. Between
 * startInteraction and endInteraction, mCounted remembers which entries are already in the working
 * set; external memory goes into all three totals at once.
 */
#include "Components/KRCache/vxKRCacheAccountant.h"

#include "Components/KRCache/vxKRCacheDebug.h"

#include <algorithm>

namespace vxKRCache {

namespace {

// Counts only go down by what went up; a mismatched caller must not wrap
// them round to huge values.
void subtract(unsigned long& total, unsigned long bytes)
{
    total -= std::min(total, bytes);
}

}  // namespace

void Accountant::startInteraction()
{
    mMeasuring = true;
    mWorkingSet = 0;
    mMaxWorkingSet = 0;
}

void Accountant::endInteraction()
{
    mMeasuring = false;
    // Only a new record is kept and printed, so a run of smaller interactions stays silent.
    if (mMaxWorkingSet > mMaxWorkingSetOverall) {
        mMaxWorkingSetOverall = mMaxWorkingSet;
        debugChannel().print("Maximum working set is %.02fMB (%.02f external)\n", megabytes(mMaxWorkingSetOverall),
                             megabytes(mExternal));
    }
    mCounted.clear();
}

void Accountant::accessed(Shim& shim)
{
    if (mMeasuring && mCounted.insert(&shim).second)
        addWorkingSet(shim.sizeInBytes());
}

void Accountant::resourceMade(const Shim& shim)
{
    // An entry may be locked before it has a resource; Manager::lockResource then skips locked(),
    // and its bytes are added here.
    if (shim.isLocked())
        addLocked(shim.sizeInBytes());
}

void Accountant::resourceCleared(Shim& shim)
{
    // Only an entry counted in this interaction is taken off. Forgetting it lets the entry count
    // again if it is made anew and accessed.
    if (mCounted.erase(&shim))
        subtract(mWorkingSet, shim.sizeInBytes());
    if (shim.isLocked())
        subtract(mLocked, shim.sizeInBytes());
}

void Accountant::locked(const Shim& shim)
{
    addLocked(shim.sizeInBytes());
}

void Accountant::unlocked(const Shim& shim)
{
    subtract(mLocked, shim.sizeInBytes());
}

void Accountant::externalAllocated(unsigned long bytes)
{
    debugChannel().print("Creating a %.02fMB external resource.\n", megabytes(bytes));
    mExternal += bytes;
    addWorkingSet(bytes);
    addLocked(bytes);
}

void Accountant::externalDeleted(unsigned long bytes)
{
    debugChannel().print("Destroyed a %.02fMB external resource.\n", megabytes(bytes));
    subtract(mExternal, bytes);
    subtract(mWorkingSet, bytes);
    subtract(mLocked, bytes);
}

void Accountant::addLocked(unsigned long bytes)
{
    mLocked += bytes;
    // The peak never goes down, so unlocking and locking the same bytes again prints nothing.
    if (mLocked > mMaxLocked) {
        mMaxLocked = mLocked;
        debugChannel().print("Maximum locked size is %.02fMB (%.02f external)\n", megabytes(mMaxLocked),
                             megabytes(mExternal));
    }
}

void Accountant::addWorkingSet(unsigned long bytes)
{
    mWorkingSet += bytes;
    mMaxWorkingSet = std::max(mMaxWorkingSet, mWorkingSet);
}

}  // namespace vxKRCache
