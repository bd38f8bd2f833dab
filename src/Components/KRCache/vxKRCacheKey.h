// vxKRCache::Key<T>, a typed handle on a resource-cache entry.
#pragma once

#include "Components/KRCache/vxKRCacheKeyData.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Components/KRCache/vxKRCacheShim.h"

#include <type_traits>
#include <utility>

namespace vxKRCache {

/// The cache that Key<T>::create uses; throws vxUtil::Error when none is
/// installed.
Manager& requireKeyResourceManager();
/// Throws the error managerOfKey reports for `shim`.
[[noreturn]] void throwNoManager(const Shim* shim);
/// The manager of a key's entry; throws vxUtil::Error for an empty key or
/// one whose entry has been removed.
inline Manager& managerOfKey(const Shim* shim)
{
    if (!shim || !shim->manager())
        throwNoManager(shim);
    return *shim->manager();
}

/// What a key's arrow answers: T::Accessor when T names one, else Default.
template <class T, class Default, class = void>
struct AccessorOf {
    using type = Default;
};
template <class T, class Default>
struct AccessorOf<T, Default, std::void_t<typename T::Accessor>> {
    using type = typename T::Accessor;
};

/// Names a resource by key data of class T (derived from KeyData). Keys made
/// from equal key data share one entry and one resource, made on first
/// access. T::kKeyType says whether the entry outlives its keys (Cached) or
/// not (Unique); T::ResourceType is the class access() answers. T may name
/// an Accessor, made from the entry, for the arrow to answer in place of the
/// key data itself.
///
/// Using a key whose entry has been removed, or whose cache is gone, is an
/// error: holders let go of keys that depend on an entry they remove.
template <class T>
class Key {
public:
    using DataType = T;
    using ResourceType = typename T::ResourceType;

    /// Holds the entry while its key data is used.
    class DataAccessor {
    public:
        explicit DataAccessor(Shim* shim) : mShim(shim) {}
        T* operator->() const
        {
            managerOfKey(mShim.get());
            return static_cast<T*>(mShim->keyData());
        }

    private:
        vx::Reference<Shim> mShim;
    };
    using Accessor = typename AccessorOf<T, DataAccessor>::type;

    Key() = default;
    Key(Manager& manager, const vx::Reference<T>& data) : mShim(manager.getShim(data, T::kKeyType)) {}
    /// The same entry, seen through a base key data class.
    template <class D>
    requires std::is_base_of_v<T, D> Key(const Key<D>& other) : mShim(other.shim()) {}

    /// A new T from the arguments, keyed on the installed cache.
    template <class... Args>
    static Key create(Args&&... args)
    {
        return Key(requireKeyResourceManager(), vx::Reference<T>(new T(std::forward<Args>(args)...)));
    }
    /// The key of an existing equal entry, or an empty key; never makes one.
    static Key createWithData(Manager& manager, const vx::Reference<T>& data)
    {
        return Key(manager.findShim(data).get());
    }

    /// The same entry when its key data is a K::DataType, else an empty key.
    template <class K>
    K dynamicCast() const
    {
        if (mShim && dynamic_cast<typename K::DataType*>(mShim->keyData()))
            return K(mShim.get());
        return K();
    }
    /// The same entry, unchecked.
    template <class K>
    K safeCast() const
    {
        return K(mShim.get());
    }

    vx::Reference<ResourceType> access() const
    {
        return static_cast<ResourceType*>(managerOfKey(mShim.get()).access(mShim.get()));
    }
    Accessor operator->() const { return Accessor(mShim.get()); }

    void lockResource() const { managerOfKey(mShim.get()).lockResource(mShim); }
    void unlockResource() const { managerOfKey(mShim.get()).unlockResource(mShim); }
    void clearResource() const { managerOfKey(mShim.get()).clearResource(mShim); }
    /// Removes the entry (and its dependents) and empties this key.
    void remove()
    {
        if (mShim && mShim->manager())
            mShim->manager()->removeResource(mShim);
        mShim.reset();
    }

    /// A key without key data sorts before any other; two such are equal.
    int compare(const Key& other) const
    {
        const KeyData* mine = mShim ? mShim->keyData() : nullptr;
        const KeyData* theirs = other.mShim ? other.mShim->keyData() : nullptr;
        if (!mine || !theirs)
            return (mine != nullptr) - (theirs != nullptr);
        return mine->compare(theirs);
    }

    explicit operator bool() const { return mShim.get() != nullptr; }
    /// Set, and its entry not removed from the cache.
    bool hasData() const { return mShim && mShim->keyData(); }
    Shim* shim() const { return mShim.get(); }

private:
    template <class>
    friend class Key;

    explicit Key(Shim* shim) : mShim(shim) {}

    vx::Reference<Shim> mShim;
};

}  // namespace vxKRCache
