/*
 * Serves framebuffer requests with two layers of cache keys: a private key for the real
 * framebuffer and a public key, new for each request, that wraps it. A request takes a free
 * private key of an equal description or makes one, locks it and hands out the public key. When
 * the cache removes that public key, a signal puts the private key back among the free ones and
 * unlocks it. When the cache clears a free framebuffer, a second signal takes it out of the pool
 * and recycles its id.
 */
#include "Framework/Graphics/akGRFBOPool.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akGR {

namespace {

/// One real framebuffer; the id keeps framebuffers of one description apart.
class PrivateFBOKeyData : public FBOKeyData {
public:
    static constexpr vxKRCache::Shim::KeyType kKeyType = vxKRCache::Shim::Unique;

    PrivateFBOKeyData(const vxRen::FBOInfo& info, int id) : FBOKeyData(info), mID(id) {}

    int onCompare(const KeyData* other) const override
    {
        const auto& that = static_cast<const PrivateFBOKeyData&>(*other);
        if (const int order = vxRen::compare(info(), that.info()))
            return order;
        // Ids 2 and 5 give -1, 5 and 2 give 1, and equal ids give 0.
        return mID < that.mID ? -1 : mID > that.mID;
    }
    std::uint32_t onHash() const override
    {
        vx::Hasher hasher;
        hasher.add(getTypeHash());
        hasher.add(vxRen::hashValue(info()));
        hasher.add(static_cast<std::uint32_t>(mID));
        return hasher.getHash();
    }
    void onResourceCleared() override { mCleared.send(this); }

    int id() const { return mID; }

    vxRTB::SignalArg<PrivateFBOKeyData*> mCleared;

private:
    int mID;
};

using PrivateKey = vxKRCache::Key<PrivateFBOKeyData>;

/// One per request, drawing into its private key's framebuffer.
class PublicFBOKeyData : public FBOKeyData {
public:
    static constexpr vxKRCache::Shim::KeyType kKeyType = vxKRCache::Shim::Unique;

    // The base is initialised before mPrivate, so the description is read from the key before the
    // move empties it.
    explicit PublicFBOKeyData(PrivateKey key) : FBOKeyData(privateData(key).info()), mPrivate(std::move(key)) {}

    int onCompare(const KeyData* other) const override
    {
        return mPrivate.compare(static_cast<const PublicFBOKeyData&>(*other).mPrivate);
    }
    std::uint32_t onHash() const override
    {
        vx::Hasher hasher;
        hasher.add(getTypeHash());
        hasher.add(mPrivate.hasData() ? mPrivate.shim()->keyData()->hash() : 0);
        return hasher.getHash();
    }
    vx::Reference<vxKRCache::Resource> onCreateResource() const override
    {
        // Built around the framebuffer the private key yields, so the request shares that one
        // instead of allocating its own.
        return new FBOResource(info(), mPrivate.access()->getFBO());
    }
    void onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const override { visitor.visit(mPrivate.shim()); }
    void onKeyRemoved() override { mRemoved.send(this); }

    const PrivateKey& privateKey() const { return mPrivate; }

    vxRTB::SignalArg<PublicFBOKeyData*> mRemoved;

private:
    static const PrivateFBOKeyData& privateData(const PrivateKey& key)
    {
        return *static_cast<const PrivateFBOKeyData*>(key.shim()->keyData());
    }

    PrivateKey mPrivate;
};

// Orders by shim address, which is enough to find a key again and needs no comparison of
// descriptions.
struct PrivateKeyLess {
    bool operator()(const PrivateKey& a, const PrivateKey& b) const { return a.shim() < b.shim(); }
};

}  // namespace

struct FBOPool::Impl {
    vxRTB::SignalClient client;
    // A multimap, because several free framebuffers may share a description; equal entries keep
    // their order of insertion, which getKey relies on.
    vx::multimap<vxRen::FBOInfo, PrivateKey> free;
    vx::set<PrivateKey, PrivateKeyLess> inUse;
    // Ids of cleared framebuffers, used up before nextID grows.
    vx::vector<int> recycledIDs;
    // Cleared framebuffers' keys, let go at the next request: letting go
    // inside the cache's notice would remove the entry being cleared.
    vx::vector<PrivateKey> cleared;
    int nextID = 0;
    // Turned off first in the destructor, so that late notices leave the containers alone.
    bool alive = true;

    void onPublicKeyRemoved(PublicFBOKeyData* data);
    void onPrivateKeyCleared(PrivateFBOKeyData* data);
};

void FBOPool::Impl::onPublicKeyRemoved(PublicFBOKeyData* data)
{
    if (!alive)
        return;
    const PrivateKey& key = data->privateKey();
    // Pooled before it is unlocked: unlocking may let the cache clear it at
    // once, and the pool must then find it among the free ones.
    free.insert({data->info(), key});
    // The reference points into the public key's data, so it stays valid after the set drops its
    // own copy.
    inUse.erase(key);
    key.unlockResource();
}

void FBOPool::Impl::onPrivateKeyCleared(PrivateFBOKeyData* data)
{
    if (!alive)
        return;
    // The description narrows the search, and the data's address then picks the one entry meant.
    // If no free entry matches, nothing changes.
    auto range = free.equal_range(data->info());
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.shim()->keyData() == data) {
            // Copied before the erase, so that the pool still holds a reference to the key while
            // the notice runs.
            cleared.push_back(it->second);
            free.erase(it);
            recycledIDs.push_back(data->id());
            return;
        }
    }
}

FBOPool::FBOPool() : mImpl(std::make_unique<Impl>()) {}

FBOPool::~FBOPool()
{
    // Must come before the containers are emptied: dropping keys can raise the very signals whose
    // handlers would change them.
    mImpl->alive = false;
    mImpl->free.clear();
    mImpl->recycledIDs.clear();
    mImpl->inUse.clear();
    mImpl->cleared.clear();
    mImpl->client.disconnectAll();
}

FBOKey FBOPool::getKey(const vxRen::FBOInfo& info)
{
    Impl& d = *mImpl;
    // Done before an id is reused, so that the pool no longer holds the cleared key which had that
    // id.
    d.cleared.clear();
    vxKRCache::Manager& manager = vxKRCache::requireKeyResourceManager();
    PrivateKey key;
    auto range = d.free.equal_range(info);
    if (range.first == range.second) {
        // The first two requests with nothing free get ids 0 and 1. If framebuffer 0 is then
        // cleared, the next new one takes 0 again and nextID stays 2.
        int id = d.nextID;
        if (d.recycledIDs.empty())
            ++d.nextID;
        else {
            id = d.recycledIDs.back();
            d.recycledIDs.pop_back();
        }
        vx::Reference<PrivateFBOKeyData> data(new PrivateFBOKeyData(info, id));
        key = PrivateKey(manager, data);
        static_cast<PrivateFBOKeyData*>(key.shim()->keyData())
            ->mCleared.addCallback(
                new vxRTB::FunctionArgMember<PrivateFBOKeyData*, Impl>(&d, &Impl::onPrivateKeyCleared), d.client);
    } else {
        // The range's end is one past the newest equal entry: with A, B and C returned in that
        // order, stepping back gives C.
        auto last = range.second;
        --last;
        key = last->second;
        d.free.erase(last);
    }
    d.inUse.insert(key);

    vx::Reference<PublicFBOKeyData> data(new PublicFBOKeyData(key));
    vxKRCache::Key<PublicFBOKeyData> publicKey(manager, data);
    static_cast<PublicFBOKeyData*>(publicKey.shim()->keyData())
        ->mRemoved.addCallback(
            new vxRTB::FunctionArgMember<PublicFBOKeyData*, Impl>(&d, &Impl::onPublicKeyRemoved), d.client);
    // Paired with the unlock in onPublicKeyRemoved; the lock keeps the cache from dropping the
    // framebuffer while it is in use.
    key.lockResource();
    publicKey.lockResource();
    return publicKey;
}

int FBOPool::numFree() const
{
    return mImpl->free.size();
}

int FBOPool::numInUse() const
{
    return mImpl->inUse.size();
}

}  // namespace akGR
