// vx::vector: the growable array, a thin typed front on vx::VectorImpl.
#pragma once

#include "Components/Base/Root/vxSTL/impl/vxVectorImpl.h"

#include <initializer_list>
#include <type_traits>

namespace vx {

/// The system's array of values. Capacity grows by 8 below 32 elements, then
/// doubles; elements move bytewise. Sizes are 32-bit ints.
template <class T>
class vector {
public:
    using value_type = T;
    using size_type = int;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    // One table per element type. Every constructor hands it to the untyped engine, which copies,
    // destroys and measures elements through it.
    static const VectorImpl::TypeUtil sTypeUtil;

    vector() : mImpl(&sTypeUtil) {}
    // The n elements are made by the construct_range_fn callback, so no prototype value is needed,
    // unlike in the next constructor.
    explicit vector(int n) : mImpl(&sTypeUtil) { mImpl.initialize(n, construct_range_fn<T>()); }
    vector(int n, const T& value) : mImpl(&sTypeUtil) { mImpl.initialize(n, &value); }
    vector(const vector& other) : mImpl(&sTypeUtil) { mImpl.initialize(other.mImpl); }
    // The new vector starts empty and trades contents with the source, which is therefore left
    // empty.
    vector(vector&& other) noexcept : mImpl(&sTypeUtil) { mImpl.swap(other.mImpl); }
    vector(std::initializer_list<T> values) : mImpl(&sTypeUtil) { assign(values.begin(), values.end()); }
    template <class U>
    vector(const U* first, const U* last) : mImpl(&sTypeUtil)
    {
        assign(first, last);
    }

    vector& operator=(const vector& other)
    {
        mImpl.copy(other.mImpl);
        return *this;
    }
    vector& operator=(vector&& other) noexcept
    {
        // The old elements are not destroyed here. They pass to the source vector and live until
        // it is cleared, reassigned or destroyed.
        mImpl.swap(other.mImpl);
        return *this;
    }

    void push_back(const T& value)
    {
        // With room to spare the element is built in place, without a call into the engine. Only a
        // full vector takes the branches below, where the engine has to grow the array first.
        if (mImpl.mSize < mImpl.mCapacity) {
            ::new (static_cast<void*>(end())) T(value);
            // Counted only after construction, so a copy constructor that throws leaves the size
            // as it was. The line above also needs the old size, since end() must still be the
            // first unused slot.
            ++mImpl.mSize;
        } else if constexpr (kDataPointer) {
            // The pointer itself is passed as the value, not its address. The casts strip const
            // and volatile to fit the engine's void* parameter.
            mImpl.appendAndAssignPtr(const_cast<void*>(static_cast<const volatile void*>(value)));
        } else if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) <= 16) {
            // Handing the engine the address of a copy keeps the caller's
            // variable from escaping, so a loop counter pushed by reference
            // can stay in a register instead of going through memory.
            const T copy = value;
            mImpl.append(&copy);
        } else {
            mImpl.append(&value);
        }
    }
    // Builds the element from a value of another type.
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_constructible_v<T, const U&>) void push_back(const U& value)
    {
        if (mImpl.mSize < mImpl.mCapacity) {
            ::new (static_cast<void*>(end())) T(value);
            ++mImpl.mSize;
        } else {
            // The type table can only copy a T from a T, so the engine is given a callback that
            // builds a T from a U.
            mImpl.append(&value, &copy_construct_impl<T, U>::eval);
        }
    }
    void pop_back()
    {
        assert(!empty());
        // The size drops first so that end() then points at the element being removed: with three
        // elements it becomes 2, and data() + 2 is the old last one. Plain types skip the
        // destructor call.
        --mImpl.mSize;
        if constexpr (!is_plain_v<T>)
            end()->~T();
    }

    iterator insert(const_iterator position, const T& value)
    {
        // Same split as in push_back: object pointers travel by value, everything else by address.
        if constexpr (kDataPointer)
            return static_cast<T*>(mImpl.insertAndAssignPtr(
                const_cast<T*>(position), const_cast<void*>(static_cast<const volatile void*>(value))));
        else
            return static_cast<T*>(mImpl.insert(const_cast<T*>(position), &value));
    }
    iterator insert(const_iterator position, const T* first, const T* last)
    {
        return static_cast<T*>(mImpl.insert(const_cast<T*>(position), first, last));
    }
    template <class U>
    iterator insert(const_iterator position, const U* first, const U* last)
    {
        // The source array has U's stride, not T's, so the engine needs a matching subtraction to
        // count it. With a two-byte U, pointers six bytes apart mean three elements, whatever the
        // size of T.
        return static_cast<T*>(mImpl.insert(const_cast<T*>(position), first, last, &subtract_pointers<sizeof(U)>::eval,
                                            &copy_construct_range_impl<T, U>::eval));
    }

    iterator erase(const_iterator position) { return static_cast<T*>(mImpl.erase(const_cast<T*>(position))); }
    iterator erase(const_iterator first, const_iterator last)
    {
        return static_cast<T*>(mImpl.erase(const_cast<T*>(first), const_cast<T*>(last)));
    }

    void assign(const T* first, const T* last) { mImpl.assign(first, last); }
    template <class U>
    void assign(const U* first, const U* last)
    {
        mImpl.assign(first, last, &subtract_pointers<sizeof(U)>::eval, &copy_construct_range_impl<T, U>::eval);
    }

    void clear() { mImpl.clear(); }
    // Elements added by growing come from the construct_range_fn callback; the overload below
    // copies the given value instead.
    void resize(int n) { mImpl.setSize(n, construct_range_fn<T>()); }
    void resize(int n, const T& value) { mImpl.setSize(n, &value); }
    void reserve(int n) { mImpl.reserve(n); }
    void swap(vector& other) { mImpl.swap(other.mImpl); }

    int size() const { return mImpl.mSize; }
    int capacity() const { return mImpl.mCapacity; }
    bool empty() const { return mImpl.mSize == 0; }

    T& operator[](int i)
    {
        // The range check is an assert, so builds with NDEBUG defined index without it.
        assert(i >= 0 && i < size());
        return data()[i];
    }
    const T& operator[](int i) const
    {
        assert(i >= 0 && i < size());
        return data()[i];
    }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    // On an empty vector the index is -1, which fails the assert in operator[].
    T& back() { return (*this)[size() - 1]; }
    const T& back() const { return (*this)[size() - 1]; }

    T* data() { return static_cast<T*>(mImpl.data()); }
    const T* data() const { return static_cast<const T*>(mImpl.data()); }
    iterator begin() { return data(); }
    // Computed from the current size on each call, so a stored end goes stale after any push or
    // pop.
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }

    friend bool operator==(const vector& a, const vector& b)
    {
        // Comparing sizes first also keeps b[i] in range in the loop, which runs to a's size.
        // Elements need only operator==.
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }

private:
    // Pointers to objects are stored as they are, without a copy callback.
    static constexpr bool kDataPointer = std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>;

    // The typed methods read and change its mSize directly, so the fast paths must keep that count
    // equal to the number of constructed elements.
    VectorImpl mImpl;
};

// Defined outside the class so that a vector of an incomplete type can be
// declared (a record holding a vector of its own kind).
template <class T>
const VectorImpl::TypeUtil vector<T>::sTypeUtil = {
    copy_fn<T>(),
    copy_range_fn<T>(),
    destruct_fn<T>(),
    destruct_range_fn<T>(),
    &subtract_pointers<sizeof(T)>::eval,
    std::int32_t(sizeof(T)),
};

}  // namespace vx
