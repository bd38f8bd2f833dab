/*
 * Keeps one entry per distinct key data in mTable and makes, evicts, pages and removes the
 * resources behind them. An access goes through accessInFull to createResource or pageIn, which
 * book the size in account and bring memory back under the limit. mEvictionList holds resident,
 * unlocked entries, least recently used in front, and mMemoryUsed sums their sizes and those of
 * locked ones. Removing an entry takes its dependents along. Releasing a resource can remove
 * entries, so loops here hold references and check mManager again.
 */
#include "Components/KRCache/vxKRCacheManager.h"

#include "Components/KRCache/vxKRCacheDebug.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <typeindex>
#include <typeinfo>

namespace vxKRCache {

namespace {

constexpr unsigned long kMebibyte = 1048576;
constexpr unsigned long kLargeResource = 524288;
constexpr unsigned long kSizeTolerance = 1023;

Manager* (*gManagerFunc)() = nullptr;

// Takes out the first match only, so an entry listed twice needs two calls; an absent one is
// ignored.
void eraseFrom(vx::vector<Shim*>& shims, Shim* shim)
{
    Shim** found = std::find(shims.begin(), shims.end(), shim);
    if (found != shims.end())
        shims.erase(found);
}

}  // namespace

// Enters a new entry among the dependents of each entry its key data holds.
class Manager::SubKeyLinker : public KeyVisitor {
public:
    SubKeyLinker(Manager& manager, Shim& shim) : mManager(manager), mShim(shim) {}

    void visit(Shim* sub) override
    {
        // Skips empty keys, the entry itself, and entries that were removed or belong to another
        // cache.
        if (!sub || sub == &mShim || sub->mManager != &mManager)
            return;
        sub->mDependents.push_back(&mShim);
        mShim.mSubKeys.push_back(sub);
        // A Unique entry counts the links its dependents hold on it; disconnectRelatives takes
        // them off again.
        if (sub->mKeyType == Shim::Unique)
            ++sub->mWeakCount;
    }

private:
    Manager& mManager;
    Shim& mShim;
};

Manager::Manager(const vxString::IString& directory) : mPageFile(std::make_unique<PageFile>(directory)) {}

// Removes entries in rounds, dependents before what they depend on: if C uses B and B uses A, the
// rounds take C, then B, then A.
Manager::~Manager()
{
    checkThread();
    while (!mTable.empty()) {
        vx::vector<vx::Reference<Shim>> leaves;
        for (const auto& entry : mTable)
            if (entry.second->mDependents.empty())
                leaves.push_back(entry.second);
        // Sub-keys exist before the keys made from them, so there is always
        // a leaf; never loop should that ever fail.
        if (leaves.empty())
            leaves.push_back(mTable.begin()->second);
        // Removing one leaf can remove others in the same round, hence the check.
        for (const vx::Reference<Shim>& shim : leaves)
            if (shim->mManager == this)
                removeEntry(shim.get());
    }
}

vx::Reference<Shim> Manager::getShim(const vx::Reference<KeyData>& data, Shim::KeyType type)
{
    checkThread();
    auto found = mTable.find(data);
    // An existing entry keeps the key type it was made with; `type` matters only for a new one.
    if (found != mTable.end())
        return (*found).second;

    vx::Reference<Shim> shim(new Shim(this, data, type));
    if (data->hasPredeterminedSize())
        shim->mSize = data->getPredeterminedSize();
    mTable.insert({data, shim.get()});
    SubKeyLinker linker(*this, *shim);
    data->visitSubKeys(linker);
    return shim;
}

// Every access that access() does not finish itself: the resource made or
// read back, or the access counted in the working set.
Resource* Manager::accessInFull(Shim* shim)
{
    if (shim->mPageEntry) {
        // A failed read leaves a resource without usable contents, so it is dropped and made again
        // below. Its bytes left mMemoryUsed at page-out, which is why this is not freeResource.
        if (!pageIn(shim))
            releaseResource(shim);
    } else if (shim->mResource && !shim->isLocked()) {
        // Moving the entry to the back marks it as most recently used.
        shim->unlink();
        mEvictionList.pushBack(*shim);
    }
    if (!shim->mResource)
        createResource(shim);
    mAccountant.accessed(*shim);
    return shim->mResource.get();
}

void Manager::createResource(Shim* shim)
{
    // mSize is the predetermined size, the size from an earlier life of the resource, or 0 when
    // nothing is known yet.
    makeRoomFor(shim->mSize);
    vx::Reference<Resource> resource = shim->mKeyData->createResource();
    if (!resource)
        throw vxUtil::Error(1, "a resource cache key of type %s made no resource", typeid(*shim->mKeyData).name());
    shim->mResource = resource;
    // The cache's own reference keeps a Cached entry alive without keys while it has a resource;
    // releaseResource gives it back.
    if (shim->mKeyType == Shim::Cached)
        shim->ref();
    account(shim);
    if (!shim->isLocked())
        mEvictionList.pushBack(*shim);
}

bool Manager::pageIn(Shim* shim)
{
    makeRoomFor(shim->mSize);
    PageFileEntry* entry = shim->mPageEntry;
    shim->mResource->onDeserialize(mPageFile->openStream(entry, true));
    vxUtil::Error failure = mPageFile->closeStream();
    // The page file range is given up whether or not the read worked.
    mPageFile->freeEntry(entry);
    shim->mPageEntry = nullptr;
    if (failure.code()) {
        debugChannel().print("Cannot page a resource in, making it again: %s\n", failure.message());
        return false;
    }
    account(shim);
    if (!shim->isLocked())
        mEvictionList.pushBack(*shim);
    return true;
}

// The limit is enforced while the entry is still off the eviction list: the
// resource being accessed must not be evicted before its caller gets it.
void Manager::account(Shim* shim)
{
    const unsigned long size = shim->mResource->getSizeInBytes();
    mMemoryUsed += size;
    const unsigned long anticipated = shim->mSize;
    // A 600000-byte resource announced as 599500 passes quietly, being 500 off; announced as 0 it
    // is reported.
    if (size > kLargeResource && std::max(size, anticipated) - std::min(size, anticipated) > kSizeTolerance)
        debugChannel().print("Unanticipated %.02fMB resource!\n", megabytes(size));
    // Must equal what was just added to mMemoryUsed, because pageOut and freeResource subtract
    // mSize.
    shim->mSize = size;
    mAccountant.resourceMade(*shim);
    shim->mKeyData->initializeResource(shim->mResource);
    enforceLimit();
}

void Manager::makeRoomFor(unsigned long bytes)
{
    if (bytes == 0)
        return;
    // Pretends the bytes are in use already. With a limit of 100, 80 used and 30 wanted, 110 is
    // over, so entries go until at most 70 are really used.
    mMemoryUsed += bytes;
    enforceLimit();
    mMemoryUsed -= bytes;
}

void Manager::enforceLimit()
{
    const unsigned long limit = getMemoryLimit();
    if (limit == 0)
        return;
    // Entries whose page-out failed stay in memory; they go back to the
    // front of the list afterwards, in their order, so they are tried first
    // again next time.
    vx::vector<vx::Reference<Shim>> kept;
    while (mMemoryUsed > limit && !mEvictionList.empty()) {
        Shim* shim = mEvictionList.front();
        // A successful evict unlinks the entry itself; a failed one must be unlinked here or the
        // loop would pick it forever.
        if (!evict(shim)) {
            shim->unlink();
            kept.push_back(shim);
        }
    }
    // Walking backwards while pushing to the front restores the order: for A, B it pushes B, then
    // A.
    for (int i = kept.size() - 1; i >= 0; --i) {
        Shim* shim = kept[i].get();
        if (shim->mManager == this && shim->isResident() && !shim->isLocked() && !shim->isLinked())
            mEvictionList.pushFront(*shim);
    }
    // Staying over the limit is only reported; the access in progress still goes ahead.
    if (mMemoryUsed > limit) {
        debugChannel().print("Locked resources exceed memory limit by (%.02fMB)\n", megabytes(mMemoryUsed - limit));
        logUsageByType();
    }
}

bool Manager::evict(Shim* shim)
{
    assert(shim->isResident() && !shim->isLocked());
    // Serializable resources keep their contents in the page file; others are dropped and made
    // again on the next access.
    if (shim->mSerializable)
        return pageOut(shim);
    freeResource(shim);
    return true;
}

bool Manager::pageOut(Shim* shim)
{
    if (!mPageFile->isOpen())
        return false;
    PageFileEntry* entry = mPageFile->allocateEntry(shim->mSize);
    shim->mResource->onSerialize(mPageFile->openStream(entry, false));
    vxUtil::Error failure = mPageFile->closeStream();
    if (failure.code()) {
        mPageFile->freeEntry(entry);
        debugChannel().print("Cannot page a resource out, keeping it: %s\n", failure.message());
        return false;
    }
    // Runs only after the write succeeded, so that a failure leaves the resource as it was.
    shim->mResource->onPagedOut();
    mMemoryUsed -= shim->mSize;
    mAccountant.resourceCleared(*shim);
    shim->unlink();
    // The resource object and the cache's reference stay; mPageEntry is what marks the entry as
    // paged out.
    shim->mPageEntry = entry;
    return true;
}

void Manager::freeResource(Shim* shim)
{
    mMemoryUsed -= shim->mSize;
    mAccountant.resourceCleared(*shim);
    shim->unlink();
    releaseResource(shim);
}

void Manager::releaseResource(Shim* shim)
{
    // The resource goes before the cache lets go of a Cached entry, which
    // can remove the entry.
    shim->mResource.reset();
    shim->mKeyData->resourceCleared();
    // Comes last because the entry may not survive it; a caller that goes on using the entry needs
    // its own reference.
    if (shim->mKeyType == Shim::Cached)
        shim->unref();
}

void Manager::lockResource(const vx::Reference<Shim>& ref)
{
    checkThread();
    Shim* shim = ref.get();
    assert(shim && shim->mManager == this);
    // Only the first lock of a resident entry changes the books. The count rises in either case,
    // so a resource made later starts out locked.
    if (shim->mLockCount++ > 0 || !shim->isResident())
        return;
    shim->unlink();
    mAccountant.locked(*shim);
    const unsigned long limit = getMemoryLimit();
    // Warns a mebibyte early: with a limit of 64 MiB, as soon as the locked peak passes 63 MiB.
    if (limit != 0 && mAccountant.maxLockedBytes() + kMebibyte > limit) {
        debugChannel().print("Locked resources too large for size limit!\n");
        logUsageByType();
    }
}

void Manager::unlockResource(const vx::Reference<Shim>& ref)
{
    checkThread();
    Shim* shim = ref.get();
    assert(shim && shim->mManager == this && shim->mLockCount > 0);
    // The test for 0 keeps the count from wrapping where assert is compiled out.
    if (shim->mLockCount == 0 || --shim->mLockCount > 0 || !shim->isResident())
        return;
    mEvictionList.pushBack(*shim);
    mAccountant.unlocked(*shim);
    // The entry is evictable by now, so it may leave memory right here.
    enforceLimit();
}

void Manager::clearResource(const vx::Reference<Shim>& ref)
{
    checkThread();
    Shim* shim = ref.get();
    if (shim && shim->mManager == this && shim->isResident() && !shim->isLocked())
        evict(shim);
}

void Manager::removeResource(const vx::Reference<Shim>& ref)
{
    checkThread();
    if (ref && ref->mManager == this)
        removeEntry(ref.get());
}

void Manager::setSerializable(const vx::Reference<Shim>& ref)
{
    checkThread();
    ref->mSerializable = true;
}

void Manager::removeEntry(Shim* shim)
{
    checkThread();
    vx::Reference<Shim> hold(shim);
    // A paged-out resource is in neither mMemoryUsed nor the eviction list, so only the range and
    // the object are released.
    if (shim->mPageEntry) {
        mPageFile->freeEntry(shim->mPageEntry);
        shim->mPageEntry = nullptr;
        releaseResource(shim);
    } else if (shim->mResource) {
        freeResource(shim);
    }
    // Releasing the resource may have removed this entry already; its links and table slot are
    // then gone.
    if (shim->mManager != this)
        return;
    disconnectRelatives(shim);
    // The table finds the entry by its key data, so mKeyData is let go only at the end.
    mTable.erase(shim->mKeyData);
    shim->mKeyData->keyRemoved();
    shim->mManager = nullptr;
    shim->mKeyData.reset();
}

void Manager::disconnectRelatives(Shim* shim)
{
    // Both lists are emptied into local copies first, since removing the dependents below edits
    // these lists too.
    vx::vector<Shim*> subKeys;
    subKeys.swap(shim->mSubKeys);
    vx::vector<vx::Reference<Shim>> dependents;
    for (Shim* dependent : shim->mDependents)
        dependents.push_back(dependent);
    shim->mDependents.clear();

    for (Shim* sub : subKeys) {
        eraseFrom(sub->mDependents, shim);
        if (sub->mKeyType == Shim::Unique)
            --sub->mWeakCount;
    }
    for (const vx::Reference<Shim>& dependent : dependents)
        eraseFrom(dependent->mSubKeys, shim);
    // Takes off the one count per link that SubKeyLinker added.
    if (shim->mKeyType == Shim::Unique)
        shim->mWeakCount -= dependents.size();
    // A dependent holding this key twice is listed twice; after its first removal mManager is null
    // and the second is skipped.
    for (const vx::Reference<Shim>& dependent : dependents)
        if (dependent->mManager == this)
            removeEntry(dependent.get());
}

void Manager::setMemoryLimit(unsigned long bytes)
{
    checkThread();
    mMemoryLimit = bytes;
    reportLimit();
    enforceLimit();
}

unsigned long Manager::getMemoryLimit() const
{
    checkThread();
    if (mMemoryLimit == 0)
        return 0;
    const unsigned long external = mAccountant.externalBytes();
    // Answers 1 when external memory uses up the limit, because 0 would mean no limit at all.
    return mMemoryLimit > external ? mMemoryLimit - external : 1;
}

void Manager::allocatingExternalResource(unsigned long bytes)
{
    checkThread();
    mAccountant.externalAllocated(bytes);
    reportLimit();
    // External memory lowers the limit left for resources, so cached ones may have to go now.
    enforceLimit();
}

void Manager::deletedExternalResource(unsigned long bytes)
{
    checkThread();
    mAccountant.externalDeleted(bytes);
    reportLimit();
    enforceLimit();
}

void Manager::reportLimit() const
{
    debugChannel().print("Memory limit set to %.02fMB\n", megabytes(getMemoryLimit()));
}

void Manager::startInteraction()
{
    checkThread();
    mAccountant.startInteraction();
}

void Manager::endInteraction()
{
    checkThread();
    mAccountant.endInteraction();
    const unsigned long limit = getMemoryLimit();
    // Uses the largest working set of all interactions so far, with the same mebibyte of margin as
    // lockResource.
    if (limit != 0 && mAccountant.maxWorkingSetOverall() + kMebibyte > limit) {
        debugChannel().print("Working set too large for size limit!\n");
        logUsageByType();
    }
}

void Manager::clear()
{
    checkThread();
    // Evicting can remove entries from the table, so walk a held copy.
    vx::vector<vx::Reference<Shim>> shims;
    for (const auto& entry : mTable)
        shims.push_back(entry.second);
    for (const vx::Reference<Shim>& shim : shims)
        if (shim->mManager == this && shim->isResident() && !shim->isLocked())
            evict(shim.get());
    debugChannel().print("Resources cleared.\n");
}

void Manager::logUsageByType() const
{
    checkThread();
    vxOS::DebugChannel& channel = debugChannel();
    if (!channel.enabled())
        return;
    channel.print("\nTotal resource memory: %0.02f MB\n", megabytes(mMemoryUsed));
    std::map<std::type_index, unsigned long> bytesByType;
    for (const auto& entry : mTable) {
        const Shim* shim = entry.second;
        // Grouped by key data class; paged-out resources take no part.
        if (shim->isResident())
            bytesByType[typeid(*shim->mKeyData)] += shim->mResource->getSizeInBytes();
    }
    for (const auto& [type, bytes] : bytesByType)
        channel.print("Resource type %s: %0.02f MB\n", type.name(), megabytes(bytes));
}

void setCacheManagerFunc(Manager* (*function)())
{
    gManagerFunc = function;
}

Manager* getKeyResourceManager()
{
    // The function is asked on every call, so the installed cache may change or be null between
    // calls.
    return gManagerFunc ? gManagerFunc() : nullptr;
}

}  // namespace vxKRCache
