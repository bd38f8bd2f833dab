// The containers' default ordering and equality.
#pragma once

#include <cstdint>

namespace vx {

/// The type's less-than; pointers order by address as unsigned numbers.
/// Modules specialise it for keys whose less-than is not an operator.
template <class T>
struct less {
    bool operator()(const T& a, const T& b) const { return a < b; }
};

template <class T>
struct less<T*> {
    bool operator()(T* a, T* b) const
    {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    }
};

/// The type's equality.
template <class T>
struct equal_to {
    bool operator()(const T& a, const T& b) const { return a == b; }
};

}  // namespace vx
