// vx::hash, the hash containers' default hash of a key.
#pragma once

#include "Components/Base/Root/vxReference.h"

#include <cstdint>
#include <type_traits>

namespace vx {

namespace detail {

// A value that fits in 32 bits hashes to itself; a wider one folds its high
// half into its low half so that no bits are lost to truncation.
inline uint32_t foldToHash(uint64_t value)
{
    return static_cast<uint32_t>(value) ^ static_cast<uint32_t>(value >> 32);
}

}  // namespace detail

/// The hash of integer and enum keys: the value itself. Modules define
/// specialisations for their own key types.
template <class K>
struct hash {
    static_assert(std::is_integral_v<K> || std::is_enum_v<K>, "vx::hash has no definition for this key type");

    uint32_t operator()(K key) const
    {
        if constexpr (sizeof(K) <= sizeof(uint32_t))
            return static_cast<uint32_t>(key);
        else
            return detail::foldToHash(static_cast<uint64_t>(key));
    }
};

/// Pointers hash by address.
template <class T>
struct hash<T*> {
    uint32_t operator()(T* key) const { return detail::foldToHash(reinterpret_cast<std::uintptr_t>(key)); }
};

/// References hash by the address of the object they hold.
template <class T>
struct hash<Reference<T>> {
    uint32_t operator()(const Reference<T>& key) const { return hash<T*>()(key.get()); }
};

}  // namespace vx
