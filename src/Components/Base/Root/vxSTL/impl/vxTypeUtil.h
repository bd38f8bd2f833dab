// Element-type operations and traits: the plain functions that the untyped
// container engines call through their per-type tables.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace vx {

// The shapes of the functions a container table points to. Elements are
// passed by address.
using CopyFn = void (*)(void* destination, const void* source);
using CopyRangeFn = void (*)(void* destination, const void* source, int n);
using ConstructFn = void (*)(void* destination);
using ConstructRangeFn = void (*)(void* destination, int n);
using DestructFn = void (*)(void* element);
using DestructRangeFn = void (*)(void* first, int n);
using DistanceFn = int (*)(const void* a, const void* b);
using CompareFn = bool (*)(const void* a, const void* b);

/// True for element types whose copies are bytewise and whose destruction does
/// nothing: built-in scalars and pointers, and records their module declares
/// plain with VX_DECLARE_PLAIN.
template <class T>
struct is_plain : std::bool_constant<std::is_scalar_v<T>> {
};

template <class T>
inline constexpr bool is_plain_v = is_plain<T>::value;

/// Declares a record plain, at namespace scope outside any namespace:
///   VX_DECLARE_PLAIN(vxSculpt::Vertex)
#define VX_DECLARE_PLAIN(Type)                                                                                         \
    static_assert(std::is_trivially_copyable_v<Type>, #Type " is not plain");                                          \
    template <>                                                                                                        \
    struct vx::is_plain<Type> : std::true_type {                                                                       \
    }

// All pointer types share the operations of a pointer-sized unsigned integer,
// so one instance serves every pointer element type.
template <class T>
using op_type_t = std::conditional_t<std::is_pointer_v<T>, std::uintptr_t, T>;

/// Constructs a T copy of a U at the destination; nothing when it is null.
template <class T, class U = T>
struct copy_construct_impl {
    static void eval(void* destination, const void* source)
    {
        if (destination)
            ::new (destination) T(*static_cast<const U*>(source));
    }
};

/// Copies n elements: one block copy for plain types, else n copy
/// constructions in order.
template <class T, class U = T, bool Plain = is_plain_v<T>&& std::is_same_v<T, U>>
struct copy_construct_range_impl {
    static void eval(void* destination, const void* source, int n)
    {
        T* d = static_cast<T*>(destination);
        const U* s = static_cast<const U*>(source);
        for (int i = 0; i < n; ++i)
            ::new (d + i) T(s[i]);
    }
};

template <class T, class U>
struct copy_construct_range_impl<T, U, true> {
    static void eval(void* destination, const void* source, int n)
    {
        if (n > 0)
            std::memcpy(destination, source, sizeof(T) * std::size_t(n));
    }
};

/// Default-constructs one element: zero for built-in scalars and pointers,
/// the default constructor for every other type.
template <class T, bool Zero = std::is_scalar_v<T>>
struct construct_impl {
    static void eval(void* destination) { ::new (destination) T; }
};

template <class T>
struct construct_impl<T, true> {
    static void eval(void* destination) { ::new (destination) T(); }
};

template <class T>
struct construct_range_impl {
    static void eval(void* destination, int n)
    {
        T* d = static_cast<T*>(destination);
        for (int i = 0; i < n; ++i)
            construct_impl<T>::eval(d + i);
    }
};

template <class T>
struct destruct_impl {
    static void eval(void* element) { static_cast<T*>(element)->~T(); }
};

template <class T>
struct destruct_range_impl {
    static void eval(void* first, int n)
    {
        T* p = static_cast<T*>(first);
        for (int i = 0; i < n; ++i)
            p[i].~T();
    }
};

/// (a - b) / N: the number of N-byte elements between two addresses.
template <int N>
struct subtract_pointers {
    static int eval(const void* a, const void* b)
    {
        return int((static_cast<const char*>(a) - static_cast<const char*>(b)) / N);
    }
};

/// Turns a comparison function object into a plain function on addresses.
template <class F, class A, class B = A, class R = bool>
struct binary_function_as_pointer {
    static R eval(const void* a, const void* b) { return F()(*static_cast<const A*>(a), *static_cast<const B*>(b)); }
};

// The table entries for an element type T, with plain types' destroy slots
// null and pointers sharing one instance.
template <class T>
constexpr CopyFn copy_fn()
{
    return &copy_construct_impl<op_type_t<T>>::eval;
}

template <class T>
constexpr CopyRangeFn copy_range_fn()
{
    return &copy_construct_range_impl<op_type_t<T>>::eval;
}

template <class T>
constexpr ConstructFn construct_fn()
{
    return &construct_impl<op_type_t<T>>::eval;
}

template <class T>
constexpr ConstructRangeFn construct_range_fn()
{
    return &construct_range_impl<op_type_t<T>>::eval;
}

template <class T>
constexpr DestructFn destruct_fn()
{
    if constexpr (is_plain_v<T>)
        return nullptr;
    else
        return &destruct_impl<T>::eval;
}

template <class T>
constexpr DestructRangeFn destruct_range_fn()
{
    if constexpr (is_plain_v<T>)
        return nullptr;
    else
        return &destruct_range_impl<T>::eval;
}

}  // namespace vx
