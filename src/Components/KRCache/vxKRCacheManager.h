// vxKRCache::Manager, the keyed resource cache, and how keys find it.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Thread/vxThreadChecker.h"
#include "Components/KRCache/vxKRCacheAccountant.h"
#include "Components/KRCache/vxKRCacheKeyData.h"
#include "Components/KRCache/vxKRCacheListNode.h"
#include "Components/KRCache/vxKRCachePageFile.h"
#include "Components/KRCache/vxKRCacheResource.h"
#include "Components/KRCache/vxKRCacheShim.h"

#include <cassert>
#include <memory>

namespace vxKRCache {

/// Holds every resource by its key: made on first access, counted against a
/// memory limit, and evicted least recently used first when over it. An
/// evicted serialisable resource is paged out to the page file and read back
/// on its next access; any other is freed and made again by its key. Locked
/// resources are never evicted. Removing an entry removes the entries whose
/// keys hold its key.
///
/// Main thread only: no locks, plain counts. Every call, keys' calls
/// included, comes from the thread that made the cache, which builds with
/// assertions check. Reports go to debugChannel().
class Manager {
public:
    /// An empty cache without a limit, paging to a private file made in
    /// `directory`.
    explicit Manager(const vxString::IString& directory);
    /// Removes every entry, dependents before what they depend on, then
    /// deletes the page file.
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    /// The entry of an equal key, made (without its resource) when there is
    /// none.
    vx::Reference<Shim> getShim(const vx::Reference<KeyData>& data, Shim::KeyType type);
    /// The entry of an equal key, or null.
    vx::Reference<Shim> findShim(const vx::Reference<KeyData>& data) const
    {
        checkThread();
        const auto found = mTable.find(data);
        return found == mTable.end() ? nullptr : (*found).second;
    }

    /// The entry's resource, made or read back when needed; the entry becomes
    /// the most recently used. A resource that cannot be read back from the
    /// page file is dropped and made again by its key.
    vx::Reference<Resource> accessResource(const vx::Reference<Shim>& shim) { return access(shim.get()); }
    /// As accessResource, for a caller that takes its own reference at once:
    /// the entry holds the resource only until the next call into the cache.
    Resource* access(Shim* shim)
    {
        checkThread();
        assert(shim && shim->mManager == this);
        // A hit on a resident, unlocked resource (one on the eviction list)
        // outside a measured interaction, the common case, changes nothing
        // but the eviction order.
        if (!shim->isLinked() || mAccountant.isMeasuring())
            return accessInFull(shim);
        shim->unlink();
        mEvictionList.pushBack(*shim);
        return shim->mResource.get();
    }

    /// Counted; every unlock must follow a lock of the same entry.
    void lockResource(const vx::Reference<Shim>& shim);
    void unlockResource(const vx::Reference<Shim>& shim);
    /// Evicts the resource now if it is resident and unlocked.
    void clearResource(const vx::Reference<Shim>& shim);
    /// Frees the resource and removes the entry and everything made from it.
    void removeResource(const vx::Reference<Shim>& shim);
    /// The resource is paged out on eviction rather than freed.
    void setSerializable(const vx::Reference<Shim>& shim);

    /// The budget for the cache and the external memory together; 0 means
    /// no limit.
    void setMemoryLimit(unsigned long bytes);
    /// What the cache itself may use: the budget less external memory, and
    /// at least 1 byte (evict everything) when external memory takes it all.
    /// 0 without a limit.
    unsigned long getMemoryLimit() const;
    /// The sizes of the resident resources.
    unsigned long getMemoryUsed() const { return mMemoryUsed; }

    /// Memory held outside the cache (graphics memory) counts against the limit.
    void allocatingExternalResource(unsigned long bytes);
    void deletedExternalResource(unsigned long bytes);

    void startInteraction();
    void endInteraction();
    /// Evicts every resident, unlocked resource.
    void clear();
    /// Memory used, and the resident bytes of each key data class.
    void logUsageByType() const;

    int numEntries() const { return mTable.size(); }
    const Accountant& accountant() const { return mAccountant; }
    const PageFile& pageFile() const { return *mPageFile; }

private:
    friend class Shim;

    struct KeyDataHash {
        std::uint32_t operator()(const vx::Reference<KeyData>& data) const { return data->hash(); }
    };
    struct KeyDataEqual {
        bool operator()(const vx::Reference<KeyData>& a, const vx::Reference<KeyData>& b) const
        {
            return a->equals(b.get());
        }
    };
    class SubKeyLinker;

    void checkThread() const { assert(mThread.isOwner() && "vxKRCache::Manager used off the thread that owns it"); }

    Resource* accessInFull(Shim* shim);
    void createResource(Shim* shim);
    bool pageIn(Shim* shim);
    void account(Shim* shim);
    void makeRoomFor(unsigned long bytes);
    void enforceLimit();
    // Answers false when the resource had to stay in memory.
    bool evict(Shim* shim);
    bool pageOut(Shim* shim);
    // These two may delete the shim.
    void freeResource(Shim* shim);
    void releaseResource(Shim* shim);
    void removeEntry(Shim* shim);
    void disconnectRelatives(Shim* shim);
    void reportLimit() const;

    [[no_unique_address]] vxThread::ThreadChecker mThread;
    // Front: least recently used.
    ListHead<Shim> mEvictionList;
    Accountant mAccountant;
    vx::unordered_map<vx::Reference<KeyData>, Shim*, KeyDataHash, KeyDataEqual> mTable;
    std::unique_ptr<PageFile> mPageFile;
    unsigned long mMemoryUsed = 0;
    unsigned long mMemoryLimit = 0;
};

/// Installs the function that getKeyResourceManager() asks.
void setCacheManagerFunc(Manager* (*function)());
/// The cache that keys made without one use; null when none is installed.
Manager* getKeyResourceManager();

}  // namespace vxKRCache
