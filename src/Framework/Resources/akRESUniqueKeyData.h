// akRES::UniqueKeyData and akRES::UniqueResource: a cache entry for one
// reference-counted object, keyed by the object's identity.
#pragma once

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/KRCache/vxKRCacheKeyData.h"

#include <cstdint>
#include <functional>

namespace akRES {

/// The hash of an address, for keys that are equal only to themselves.
inline std::uint32_t hashAddress(const void* address)
{
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    vx::Hasher hasher;
    hasher.add(static_cast<std::uint32_t>(bits));
    hasher.add(static_cast<std::uint32_t>(bits >> 32));
    return hasher.getHash();
}

/// Three-way order of two addresses.
inline int compareAddresses(const void* a, const void* b)
{
    const std::less<const void*> less;
    return less(a, b) ? -1 : less(b, a);
}

/// Holds the key's object and counts the key's size against the cache.
template <class T>
class UniqueResource : public vxKRCache::Resource {
public:
    UniqueResource(vx::Reference<T> object, unsigned long size) : mObject(std::move(object)), mSize(size) {}

    const vx::Reference<T>& object() const { return mObject; }
    unsigned long onGetSize() const override { return mSize; }

private:
    vx::Reference<T> mObject;
    unsigned long mSize;
};

/// Names one object: keys of the same object are equal, and the entry goes
/// with the last key.
template <class T>
class UniqueKeyData : public vxKRCache::KeyData {
public:
    static constexpr vxKRCache::Shim::KeyType kKeyType = vxKRCache::Shim::Unique;
    using ResourceType = UniqueResource<T>;

    UniqueKeyData(vx::Reference<T> object, unsigned long size) : mObject(std::move(object)), mSize(size) {}

    int onCompare(const KeyData* other) const override
    {
        return compareAddresses(mObject.get(), static_cast<const UniqueKeyData*>(other)->mObject.get());
    }
    std::uint32_t onHash() const override { return hashAddress(mObject.get()); }
    vx::Reference<vxKRCache::Resource> onCreateResource() const override
    {
        return new UniqueResource<T>(mObject, mSize);
    }

private:
    vx::Reference<T> mObject;
    unsigned long mSize;
};

}  // namespace akRES
