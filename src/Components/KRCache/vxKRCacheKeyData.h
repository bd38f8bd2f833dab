// vxKRCache::KeyData and vxKRCache::KeyVisitor: what names a cached resource
// and makes it.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/KRCache/vxKRCacheResource.h"
#include "Components/KRCache/vxKRCacheShim.h"

#include <cstdint>
#include <typeinfo>

namespace vxKRCache {

/// Visits the entries of the keys that a key data holds.
class KeyVisitor {
public:
    virtual ~KeyVisitor() = default;
    virtual void visit(Shim* shim) = 0;
};

/// The base of every kind of key: one class per kind of resource, which
/// compares, hashes and makes it. Equal key data share one cache entry.
///
/// A subclass may say how its keys live (kKeyType) and which resource class
/// it makes (ResourceType), for vxKRCache::Key<T>.
class KeyData : public vx::ReferenceCount {
public:
    static constexpr Shim::KeyType kKeyType = Shim::Cached;
    using ResourceType = Resource;

    virtual bool hasPredeterminedSize() const { return false; }
    /// The bytes the resource will take, so room is made before it exists.
    virtual unsigned long getPredeterminedSize() const { return 0; }
    /// Calls visit with the entry of every key this key data holds.
    virtual void onVisitSubKeys(KeyVisitor&) const {}
    virtual void onKeyRemoved() {}
    virtual void onResourceCleared() {}
    /// Only called with key data of the same class.
    virtual int onCompare(const KeyData* other) const = 0;
    virtual std::uint32_t onHash() const = 0;
    virtual vx::Reference<Resource> onCreateResource() const = 0;
    /// Called after the resource was made or read back.
    virtual void onInitializeResource(vx::Reference<Resource>) const {}

    /// Key data of different classes order by class, in an order fixed for
    /// the run; the same class orders by onCompare.
    int compare(const KeyData* other) const;
    /// Whether compare would answer 0; inline, as every cache lookup asks.
    bool equals(const KeyData* other) const
    {
        const std::type_info& mine = type();
        const std::type_info& theirs = other->type();
        return (&mine == &theirs || mine == theirs) && onCompare(other) == 0;
    }
    /// onHash, computed once and kept (0 means not computed yet).
    std::uint32_t hash() const
    {
        if (mHash == 0)
            mHash = onHash();
        return mHash;
    }
    /// The hash of the class's run-time type name, to mix into onHash.
    std::uint32_t getTypeHash() const;

    void visitSubKeys(KeyVisitor& visitor) const { onVisitSubKeys(visitor); }
    vx::Reference<Resource> createResource() const { return onCreateResource(); }
    void initializeResource(const vx::Reference<Resource>& resource) const { onInitializeResource(resource); }
    void resourceCleared() { onResourceCleared(); }
    void keyRemoved() { onKeyRemoved(); }

private:
    // The class, looked up once and kept beside the hash: a lookup then
    // compares classes with a load from each key instead of a walk through
    // each key's vtable to its type.
    const std::type_info& type() const
    {
        if (!mType)
            mType = &typeid(*this);
        return *mType;
    }

    mutable std::uint32_t mHash = 0;
    mutable const std::type_info* mType = nullptr;
};

}  // namespace vxKRCache
