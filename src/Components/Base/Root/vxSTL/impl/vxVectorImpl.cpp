/*
 * Grows, shifts and shrinks one malloc-family block of elements whose type is known only through
 * the function table mTypeUtil. Growth goes through reallocate, which moves elements bytewise and
 * changes the capacity but not mSize, so methods build elements in raw slots past mSize or in a
 * gap opened by memmove. A source value or range may sit inside the same block, so its offset is
 * taken, or the range copied out, before anything moves. Growth and gap opening invalidate element
 * addresses held by callers, which is why the insert methods turn position into an index first.
 */
#include "Components/Base/Root/vxSTL/impl/vxVectorImpl.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vx {

void VectorImpl::reallocate(int capacity)
{
    // A size of zero is handled here because realloc's result for it varies between platforms.
    if (capacity <= 0) {
        std::free(mData);
        mData = nullptr;
        mCapacity = 0;
        return;
    }
    // The result stays in a local until it is checked: on failure realloc leaves the old block
    // alive and mData must still own it. Existing elements are not destroyed, so a smaller
    // capacity needs its surplus elements destroyed beforehand.
    void* data = std::realloc(mData, std::size_t(capacity) * std::size_t(mTypeUtil->elementSize));
    if (!data)
        throw std::bad_alloc();
    mData = static_cast<char*>(data);
    mCapacity = capacity;
}

void VectorImpl::growForOne()
{
    // Starting from empty the capacity runs 8, 16, 24, 32, 64, 128: steps of eight at first, then
    // doubling so that repeated appends stay cheap on average.
    reallocate(mCapacity < 32 ? mCapacity + 8 : mCapacity * 2);
}

// A value may lie inside this vector's own storage; its offset lets it be
// found again after the storage moves. -1 when it lies elsewhere.
std::intptr_t VectorImpl::byteOffsetInside(const void* p) const
{
    // Compared as integers, since ordering pointers into unrelated objects is unspecified. The
    // range covers live elements only: with 3 elements of 8 bytes, offsets 0 to 23 count as inside
    // and 24 gives -1.
    const auto begin = reinterpret_cast<std::uintptr_t>(mData);
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t bytes = std::uintptr_t(mSize) * std::uintptr_t(mTypeUtil->elementSize);
    return mData && at >= begin && at < begin + bytes ? std::intptr_t(at - begin) : -1;
}

void VectorImpl::initialize(int n, ConstructRangeFn construct)
{
    // Expects a vector without elements, as nothing here destroys earlier ones before their slots
    // are built over.
    if (n < 1)
        return;
    reallocate(n);
    mSize = n;
    if (construct)
        construct(mData, n);
}

void VectorImpl::initialize(int n, const void* value)
{
    if (n < 1)
        return;
    reallocate(n);
    for (int i = 0; i < n; ++i)
        mTypeUtil->copyConstruct(elementAt(i), value);
    mSize = n;
}

void VectorImpl::initialize(const VectorImpl& other)
{
    // The table comes first because reallocate and elementAt take the element size from it; it is
    // taken even when other is empty.
    mTypeUtil = other.mTypeUtil;
    if (other.mSize < 1)
        return;
    reallocate(other.mSize);
    mTypeUtil->copyConstructRange(mData, other.mData, other.mSize);
    mSize = other.mSize;
}

void VectorImpl::append(const VectorImpl& other)
{
    // Saved up front, and mSize is raised only at the end, so appending a vector to itself copies
    // elements 0 to n-1 into n to 2n-1.
    const int n = other.mSize;
    reallocate(mSize + n);
    // Read other's storage after reallocating: it may be this vector.
    mTypeUtil->copyConstructRange(elementAt(mSize), other.mData, n);
    mSize += n;
}

void VectorImpl::append(const void* value, CopyFn copy)
{
    if (mSize == mCapacity) {
        const std::intptr_t inside = byteOffsetInside(value);
        growForOne();
        if (inside >= 0)
            value = mData + inside;
    }
    // The size is raised after the copy, so a copy that throws leaves the count covering only
    // finished elements.
    copy(elementAt(mSize), value);
    ++mSize;
}

void VectorImpl::append(ConstructFn construct)
{
    if (mSize == mCapacity)
        growForOne();
    if (construct)
        construct(elementAt(mSize));
    ++mSize;
}

void VectorImpl::appendAndAssignPtr(void* pointer)
{
    if (mSize == mCapacity)
        growForOne();
    // Stores the pointer's own bits, so the element size has to equal sizeof(void*).
    std::memcpy(elementAt(mSize), &pointer, sizeof pointer);
    ++mSize;
}

void* VectorImpl::insert(void* position, const void* value, CopyFn copy)
{
    const int index = int((static_cast<char*>(position) - mData) / mTypeUtil->elementSize);
    assert(index >= 0 && index <= mSize);
    const std::intptr_t elementSize = mTypeUtil->elementSize;
    std::intptr_t inside = byteOffsetInside(value);
    if (mSize == mCapacity)
        growForOne();
    char* slot = static_cast<char*>(elementAt(index));
    std::memmove(slot + elementSize, slot, std::size_t(mSize - index) * elementSize);
    // A value at or behind the gap has moved up one element. With 4-byte elements and index 2, a
    // value at offset 12 is now at 16, while one at offset 4 stays put.
    if (inside >= 0) {
        if (inside >= index * elementSize)
            inside += elementSize;
        value = mData + inside;
    }
    copy(slot, value);
    ++mSize;
    return slot;
}

void* VectorImpl::insertAndAssignPtr(void* position, void* pointer)
{
    const int index = int((static_cast<char*>(position) - mData) / mTypeUtil->elementSize);
    assert(index >= 0 && index <= mSize);
    if (mSize == mCapacity)
        growForOne();
    char* slot = static_cast<char*>(elementAt(index));
    // Shifts by sizeof pointer while the index used elementSize; the two must agree, so this is
    // for pointer elements only.
    std::memmove(slot + sizeof pointer, slot, std::size_t(mSize - index) * sizeof pointer);
    std::memcpy(slot, &pointer, sizeof pointer);
    ++mSize;
    return slot;
}

void* VectorImpl::insert(void* position, const void* first, const void* last)
{
    if (byteOffsetInside(first) >= 0) {
        // The range would move under the copy: take it out first.
        VectorImpl source(mTypeUtil);
        // The four-argument assign and insert make no overlap test, so this detour through a
        // separate vector is what permits inserting a vector's own elements.
        source.assign(first, last, mTypeUtil->distance, mTypeUtil->copyConstructRange);
        return insert(position, source.mData, source.elementAt(source.mSize), mTypeUtil->distance,
                      mTypeUtil->copyConstructRange);
    }
    return insert(position, first, last, mTypeUtil->distance, mTypeUtil->copyConstructRange);
}

void* VectorImpl::insert(void* position, const void* first, const void* last, DistanceFn distance,
                         CopyRangeFn copyRange)
{
    const int index = int((static_cast<char*>(position) - mData) / mTypeUtil->elementSize);
    assert(index >= 0 && index <= mSize);
    const int n = distance(last, first);
    if (n <= 0)
        return position;
    if (mCapacity < mSize + n)
        reallocate(mSize + n);
    char* slot = static_cast<char*>(elementAt(index));
    // The tail moves up by n elements, leaving raw slots for copyRange. memmove is required
    // because the old and new places overlap when the tail is longer than n.
    std::memmove(elementAt(index + n), slot, std::size_t(mSize - index) * std::size_t(mTypeUtil->elementSize));
    copyRange(slot, first, n);
    mSize += n;
    return slot;
}

void VectorImpl::assign(const void* first, const void* last)
{
    if (byteOffsetInside(first) >= 0) {
        VectorImpl source(mTypeUtil);
        source.assign(first, last, mTypeUtil->distance, mTypeUtil->copyConstructRange);
        // The old elements, the source range among them, go to the temporary and are destroyed
        // when it leaves scope.
        swap(source);
        return;
    }
    assign(first, last, mTypeUtil->distance, mTypeUtil->copyConstructRange);
}

void VectorImpl::assign(const void* first, const void* last, DistanceFn distance, CopyRangeFn copyRange)
{
    // Destroys the old elements before reading the range, so the range must not lie in this
    // vector. The capacity is kept for reuse.
    clear();
    const int n = distance(last, first);
    if (n <= 0)
        return;
    if (mCapacity < n)
        reallocate(n);
    copyRange(mData, first, n);
    mSize = n;
}

void VectorImpl::copy(const VectorImpl& other)
{
    // Without this test clear would destroy the very elements about to be copied.
    if (&other == this)
        return;
    clear();
    append(other);
}

void VectorImpl::setSize(int n, ConstructRangeFn construct)
{
    if (n < 0)
        n = 0;
    if (n < mSize) {
        destroyRange(elementAt(n), mSize - n);
    } else if (n > mSize) {
        if (mCapacity < n)
            reallocate(n);
        if (construct)
            construct(elementAt(mSize), n - mSize);
    }
    mSize = n;
}

void VectorImpl::setSize(int n, const void* value)
{
    if (n < 0)
        n = 0;
    if (n <= mSize) {
        destroyRange(elementAt(n), mSize - n);
        mSize = n;
        return;
    }
    if (mCapacity < n) {
        // Taken before reallocate, which may free the block that value points into.
        const std::intptr_t inside = byteOffsetInside(value);
        reallocate(n);
        if (inside >= 0)
            value = mData + inside;
    }
    // mSize rises with each finished copy, so an exception midway leaves only built elements
    // counted.
    for (; mSize < n; ++mSize)
        mTypeUtil->copyConstruct(elementAt(mSize), value);
}

void VectorImpl::reserve(int n)
{
    if (mCapacity < n)
        reallocate(n);
}

void* VectorImpl::erase(void* position)
{
    return erase(position, static_cast<char*>(position) + mTypeUtil->elementSize);
}

void* VectorImpl::erase(void* first, void* last)
{
    char* from = static_cast<char*>(first);
    char* to = static_cast<char*>(last);
    const int n = int((to - from) / mTypeUtil->elementSize);
    if (n <= 0)
        return first;
    assert(from >= mData && to <= static_cast<char*>(elementAt(mSize)));
    destroyRange(from, n);
    // Closes the gap bytewise. Erasing elements 1 and 2 of five 4-byte ones moves the last 8 bytes
    // from offset 12 to 4, and first then addresses the former element 3.
    std::memmove(from, to, std::size_t(static_cast<char*>(elementAt(mSize)) - to));
    mSize -= n;
    return first;
}

void VectorImpl::eraseBack()
{
    assert(mSize > 0);
    // Lowered first, so that elementAt(mSize) is the element being removed.
    --mSize;
    if (mTypeUtil->destruct)
        mTypeUtil->destruct(elementAt(mSize));
}

void VectorImpl::clear()
{
    destroyRange(mData, mSize);
    mSize = 0;
}

void VectorImpl::freeStorage()
{
    destroyRange(mData, mSize);
    std::free(mData);
    mData = nullptr;
    mSize = 0;
    mCapacity = 0;
}

void VectorImpl::swap(VectorImpl& other)
{
    // The tables are not exchanged, so both vectors must hold the same element type.
    std::swap(mData, other.mData);
    std::swap(mSize, other.mSize);
    std::swap(mCapacity, other.mCapacity);
}

}  // namespace vx
