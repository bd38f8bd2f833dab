// vxGeom::Array<T>, the growable array that holds all bulk mesh data.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomArrayAllocator.h"

#include <cassert>
#include <new>
#include <type_traits>
#include <utility>

namespace vxGeom {

/// How the untyped engine handles one element type. Plain data (null
/// functions) is moved and copied bytewise; other types are constructed in
/// new blocks, moved when a block grows, and destroyed with their block.
struct ArrayElementOps {
    int size;   ///< bytes per element
    int spare;  ///< spare elements on each side: the fewest that cover 4 bytes
    void (*construct)(void* p, int n);
    void (*destroy)(void* p, int n);
    void (*move)(void* to, void* from, int n);
    void (*copy)(void* to, const void* from, int n);
};

/// The untyped engine under Array<T>; kept out of line so the many
/// instantiations stay small.
///
/// The storage of n > 0 elements holds n + 2s elements, s spare ones before
/// and after the data, whose contents are undefined. It is either an own heap
/// block or, with an allocator, the allocator's block under this array's
/// address. An empty array has no storage.
class ArrayBase {
public:
    ArrayBase(const ArrayBase&) = delete;
    ArrayBase& operator=(const ArrayBase&) = delete;

    int size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    /// Null when none.
    vx::Reference<ArrayAllocator> getAllocator() const { return mAllocator; }

protected:
    ArrayBase() = default;

    // Inline: every element access goes through these.
    void* storage()
    {
        if (mCount == 0)
            return nullptr;
        return mAllocator ? mAllocator->get(this) : mBlock;
    }
    const void* storage() const
    {
        if (mCount == 0)
            return nullptr;
        return mAllocator ? static_cast<const ArrayAllocator&>(*mAllocator).get(this) : mBlock;
    }
    void* dataPtr(const ArrayElementOps& ops)
    {
        char* s = static_cast<char*>(storage());
        return s ? s + ops.spare * ops.size : nullptr;
    }
    const void* dataPtr(const ArrayElementOps& ops) const
    {
        const char* s = static_cast<const char*>(storage());
        return s ? s + ops.spare * ops.size : nullptr;
    }

    void resize(const ArrayElementOps& ops, int n);
    void assign(const ArrayElementOps& ops, const ArrayBase& other);
    /// For the copy constructor: the other's allocator and whole storage.
    void copyFrom(const ArrayElementOps& ops, const ArrayBase& other);
    void swap(const ArrayElementOps& ops, ArrayBase& other);
    void setAllocator(const ArrayElementOps& ops, vx::Reference<ArrayAllocator> allocator);
    void release(const ArrayElementOps& ops);

private:
    void* newBlock(const ArrayElementOps& ops, int n);
    void deleteBlock(const ArrayElementOps& ops, void* block, int n);

    int mCount = 0;
    void* mBlock = nullptr;
    vx::Reference<ArrayAllocator> mAllocator;
};

namespace detail {

template <class T>
constexpr ArrayElementOps arrayElementOps()
{
    constexpr int spare = sizeof(T) >= 4 ? 1 : static_cast<int>((4 + sizeof(T) - 1) / sizeof(T));
    if constexpr (std::is_trivially_copyable_v<T>) {
        return {static_cast<int>(sizeof(T)), spare, nullptr, nullptr, nullptr, nullptr};
    } else {
        return {static_cast<int>(sizeof(T)),
                spare,
                [](void* p, int n) {
                    for (int i = 0; i < n; ++i)
                        new (static_cast<T*>(p) + i) T();
                },
                [](void* p, int n) {
                    for (int i = 0; i < n; ++i)
                        static_cast<T*>(p)[i].~T();
                },
                [](void* to, void* from, int n) {
                    for (int i = 0; i < n; ++i)
                        static_cast<T*>(to)[i] = std::move(static_cast<T*>(from)[i]);
                },
                [](void* to, const void* from, int n) {
                    for (int i = 0; i < n; ++i)
                        static_cast<T*>(to)[i] = static_cast<const T*>(from)[i];
                }};
    }
}

}  // namespace detail

/// An array of n elements of T. Growing keeps the first elements, new ones are
/// undefined (default-constructed for types that need construction). Types
/// that need construction keep their own blocks: they take no allocator.
template <class T>
class Array : public ArrayBase {
public:
    static constexpr ArrayElementOps ops = detail::arrayElementOps<T>();

    Array() = default;
    /// The copy lives in the source's allocator (under its own address) and
    /// copies the whole storage, spare elements included.
    Array(const Array& other) { copyFrom(ops, other); }
    /// Copies the n data elements; this array keeps its own allocator.
    Array& operator=(const Array& other)
    {
        assign(ops, other);
        return *this;
    }
    ~Array() { release(ops); }

    /// A negative count acts as 0.
    void resize(int n) { ArrayBase::resize(ops, n); }
    /// Exchanges the contents; each array keeps its allocator, so arrays on
    /// allocators are exchanged by copying.
    void swap(Array& other) { ArrayBase::swap(ops, other); }
    /// Moves the elements onto `allocator` (null: an own block).
    void setAllocator(vx::Reference<ArrayAllocator> allocator) { ArrayBase::setAllocator(ops, std::move(allocator)); }

    /// Null when empty.
    T* data() { return static_cast<T*>(dataPtr(ops)); }
    const T* data() const { return static_cast<const T*>(dataPtr(ops)); }
    T& operator[](int i)
    {
        assert(i >= 0 && i < size());
        return data()[i];
    }
    const T& operator[](int i) const
    {
        assert(i >= 0 && i < size());
        return data()[i];
    }
    T* begin() { return data(); }
    T* end() { return data() + size(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
};

}  // namespace vxGeom
