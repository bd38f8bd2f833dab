// The untyped engine of vx::vector.
#pragma once

#include "Components/Base/Root/vxSTL/impl/vxTypeUtil.h"

#include <cassert>
#include <cstdint>

namespace vx {

template <class T>
class vector;

/// A growable array of elements it knows only through its type's table.
/// Elements are moved bytewise (reallocation and block moves), so every
/// element type must survive being moved that way. Positions are element
/// addresses; no index or position is checked.
class VectorImpl {
public:
    struct TypeUtil {
        CopyFn copyConstruct;
        CopyRangeFn copyConstructRange;
        DestructFn destruct;            // null for plain types
        DestructRangeFn destructRange;  // null for plain types
        DistanceFn distance;
        std::int32_t elementSize;
    };

    explicit VectorImpl(const TypeUtil* typeUtil) : mTypeUtil(typeUtil) {}
    ~VectorImpl() { freeStorage(); }
    VectorImpl(const VectorImpl&) = delete;
    VectorImpl& operator=(const VectorImpl&) = delete;

    // Exactly n elements of storage; construct builds them (raw when null).
    void initialize(int n, ConstructRangeFn construct);
    void initialize(int n, const void* value);
    // A copy of other, taking its table.
    void initialize(const VectorImpl& other);

    // The storage becomes exactly the new size, even when it was larger.
    void append(const VectorImpl& other);
    void append(const void* value) { append(value, mTypeUtil->copyConstruct); }
    void append(const void* value, CopyFn copy);
    void append(ConstructFn construct);
    void appendAndAssignPtr(void* pointer);

    // Each returns the address of the first new element.
    void* insert(void* position, const void* value) { return insert(position, value, mTypeUtil->copyConstruct); }
    void* insert(void* position, const void* value, CopyFn copy);
    void* insertAndAssignPtr(void* position, void* pointer);
    void* insert(void* position, const void* first, const void* last);
    void* insert(void* position, const void* first, const void* last, DistanceFn distance, CopyRangeFn copyRange);

    void assign(const void* first, const void* last);
    void assign(const void* first, const void* last, DistanceFn distance, CopyRangeFn copyRange);
    void copy(const VectorImpl& other);

    void setSize(int n, ConstructRangeFn construct);
    void setSize(int n, const void* value);
    void reserve(int n);

    void* erase(void* position);
    void* erase(void* first, void* last);
    void eraseBack();
    void clear();
    // Destroys the elements and frees the storage, leaving an empty vector.
    void freeStorage();
    void swap(VectorImpl& other);

    void* data() const { return mData; }
    int size() const { return mSize; }
    int capacity() const { return mCapacity; }
    const TypeUtil* typeUtil() const { return mTypeUtil; }
    void* elementAt(int i) const { return mData + std::intptr_t(i) * mTypeUtil->elementSize; }

private:
    template <class T>
    friend class vector;

    void reallocate(int capacity);
    void growForOne();
    std::intptr_t byteOffsetInside(const void* p) const;
    void destroyRange(void* first, int n) const
    {
        if (mTypeUtil->destructRange && n > 0)
            mTypeUtil->destructRange(first, n);
    }

    char* mData = nullptr;
    std::int32_t mSize = 0;
    std::int32_t mCapacity = 0;
    const TypeUtil* mTypeUtil;
};

}  // namespace vx
