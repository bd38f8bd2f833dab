// vxKRCache::Shim, one entry of the resource cache, shared by equal keys.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/KRCache/vxKRCacheListNode.h"

#include <cstdint>

namespace vxKRCache {

class KeyData;
class Manager;
class Resource;
struct PageFileEntry;

/// A cache entry: the key data, the resource once made, and the entry's
/// place among the entries it depends on and that depend on it. It is on
/// the eviction list only while its resource is resident and unlocked.
///
/// Keys hold it by reference. When the references fall to the holds of its
/// dependents (the weak count, kept for Unique entries), the cache removes
/// the entry; a removed entry lives on as an empty handle while keys hold it.
class Shim : public ListNode<Shim> {
public:
    enum KeyType {
        /// While its resource exists the cache holds the entry too, so it
        /// outlives its keys until evicted.
        Cached = 0,
        /// The entry lives only as long as keys hold it.
        Unique = 1,
    };

    Shim(Manager* manager, const vx::Reference<KeyData>& data, KeyType type);
    ~Shim();
    Shim(const Shim&) = delete;
    Shim& operator=(const Shim&) = delete;

    void ref() { ++mRefCount; }
    void unref()
    {
        if (mRefCount > 1 && mRefCount - 1 != mWeakCount)
            --mRefCount;
        else
            unrefLast();
    }

    /// Null once the entry has been removed.
    Manager* manager() const { return mManager; }
    KeyData* keyData() const { return mKeyData.get(); }
    KeyType keyType() const { return mKeyType; }

    bool hasResource() const { return mResource.get() != nullptr; }
    bool isPagedOut() const { return mPageEntry != nullptr; }
    bool isResident() const { return hasResource() && !isPagedOut(); }
    bool isLocked() const { return mLockCount > 0; }
    bool isSerializable() const { return mSerializable; }
    /// The predetermined size until the resource exists, then its size when
    /// it was made.
    unsigned long sizeInBytes() const { return mSize; }

    int refCount() const { return mRefCount; }
    int weakCount() const { return mWeakCount; }
    const vx::vector<Shim*>& subKeys() const { return mSubKeys; }
    const vx::vector<Shim*>& dependents() const { return mDependents; }

private:
    friend class Manager;

    // The count falls to the holds of the dependents, or to zero.
    void unrefLast();

    // What a cache hit reads comes first, in one cache line.
    Manager* mManager;
    vx::Reference<Resource> mResource;
    PageFileEntry* mPageEntry = nullptr;
    std::int32_t mLockCount = 0;
    std::int32_t mRefCount = 0;
    std::int32_t mWeakCount = 0;
    KeyType mKeyType;
    vx::Reference<KeyData> mKeyData;
    unsigned long mSize = 0;
    vx::vector<Shim*> mSubKeys;
    vx::vector<Shim*> mDependents;
    bool mSerializable = false;
};

}  // namespace vxKRCache
