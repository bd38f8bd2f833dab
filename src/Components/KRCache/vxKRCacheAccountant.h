// vxKRCache::Accountant, the resource cache's statistics: locked bytes and
// the working set of one user interaction.
#pragma once

#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"
#include "Components/KRCache/vxKRCacheShim.h"

namespace vxKRCache {

/// Measures what the cache needs: the bytes of locked resources, the bytes
/// of the resources touched in one interaction (its working set), and memory
/// held outside the cache. New maxima are reported on the cache's channel.
class Accountant {
public:
    void startInteraction();
    void endInteraction();

    /// Counts the entry in the working set once per interaction.
    void accessed(Shim& shim);
    /// A resource was made or read back; a locked one counts as locked.
    void resourceMade(const Shim& shim);
    /// A resident resource left memory (evicted or removed).
    void resourceCleared(Shim& shim);
    void locked(const Shim& shim);
    void unlocked(const Shim& shim);

    void externalAllocated(unsigned long bytes);
    void externalDeleted(unsigned long bytes);

    bool isMeasuring() const { return mMeasuring; }
    unsigned long externalBytes() const { return mExternal; }
    unsigned long lockedBytes() const { return mLocked; }
    unsigned long maxLockedBytes() const { return mMaxLocked; }
    unsigned long workingSet() const { return mWorkingSet; }
    unsigned long maxWorkingSet() const { return mMaxWorkingSet; }
    unsigned long maxWorkingSetOverall() const { return mMaxWorkingSetOverall; }

private:
    void addLocked(unsigned long bytes);
    void addWorkingSet(unsigned long bytes);

    // First, beside the cache's eviction list: every access asks it.
    bool mMeasuring = false;
    vx::unordered_set<Shim*> mCounted;
    unsigned long mExternal = 0;
    unsigned long mLocked = 0;
    unsigned long mMaxLocked = 0;
    unsigned long mWorkingSet = 0;
    unsigned long mMaxWorkingSet = 0;
    unsigned long mMaxWorkingSetOverall = 0;
};

}  // namespace vxKRCache
