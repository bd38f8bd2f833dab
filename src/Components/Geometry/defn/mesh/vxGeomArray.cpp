/*
 * Manages the storage behind every array, on the heap or in an allocator, without knowing the
 * element type beyond its ArrayElementOps. A non-null mBlock marks an own heap block; with an
 * allocator it stays null and the storage is looked up by the array's address. mCount gives the
 * size of the current storage, so it may change only after the old block is gone.
 */
#include "Components/Geometry/defn/mesh/vxGeomArray.h"

#include <algorithm>
#include <cstring>

namespace vxGeom {

namespace {

// For 2-byte elements spare is 2, so 10 elements take (10 + 4) * 2 = 28 bytes.
unsigned long storageBytes(const ArrayElementOps& ops, int n)
{
    return static_cast<unsigned long>(n + 2 * ops.spare) * static_cast<unsigned long>(ops.size);
}

void copyElements(const ArrayElementOps& ops, void* to, const void* from, int n)
{
    if (n <= 0 || !to || !from)
        return;
    if (ops.copy)
        ops.copy(to, from, n);
    else
        std::memcpy(to, from, static_cast<size_t>(n) * static_cast<size_t>(ops.size));
}

}  // namespace

void* ArrayBase::newBlock(const ArrayElementOps& ops, int n)
{
    void* block = ::operator new(storageBytes(ops, n));
    // Spare elements are constructed too, because copyFrom assigns to them and deleteBlock
    // destroys them.
    if (ops.construct)
        ops.construct(block, n + 2 * ops.spare);
    return block;
}

// Here n must be the count the block was made with, or the wrong number of elements is destroyed.
void ArrayBase::deleteBlock(const ArrayElementOps& ops, void* block, int n)
{
    if (ops.destroy)
        ops.destroy(block, n + 2 * ops.spare);
    ::operator delete(block);
}

// Storage fits the count exactly, with no extra capacity, so each change of count on an own block
// allocates anew and moves the elements.
void ArrayBase::resize(const ArrayElementOps& ops, int n)
{
    n = std::max(n, 0);
    if (n == mCount)
        return;
    if (n > 0) {
        if (mAllocator) {
            // The allocator copies bytes, which only plain data survives.
            assert(!ops.construct);
            mAllocator->resize(this, storageBytes(ops, n));
        } else {
            char* block = static_cast<char*>(newBlock(ops, n));
            if (mCount != 0) {
                const int offset = ops.spare * ops.size;
                // Going from 5 to 3 elements keeps the first 3; from 3 to 5 it keeps all 3.
                const int kept = std::min(n, mCount);
                if (ops.move)
                    ops.move(block + offset, static_cast<char*>(mBlock) + offset, kept);
                else
                    std::memcpy(block + offset, static_cast<char*>(mBlock) + offset,
                                static_cast<size_t>(kept) * static_cast<size_t>(ops.size));
                deleteBlock(ops, mBlock, mCount);
            }
            mBlock = block;
        }
        mCount = n;
    } else {
        if (mAllocator)
            mAllocator->resize(this, 0);
        else
            deleteBlock(ops, mBlock, mCount);
        mBlock = nullptr;
        mCount = 0;
    }
}

void ArrayBase::assign(const ArrayElementOps& ops, const ArrayBase& other)
{
    if (&other == this)
        return;
    // Emptying first spares moving old elements that are about to be overwritten.
    resize(ops, 0);
    if (other.mCount != 0) {
        resize(ops, other.mCount);
        copyElements(ops, dataPtr(ops), other.dataPtr(ops), mCount);
    }
}

// Expects an array without storage, since the allocator is replaced without freeing anything.
void ArrayBase::copyFrom(const ArrayElementOps& ops, const ArrayBase& other)
{
    mAllocator = other.mAllocator;
    if (other.mCount != 0) {
        resize(ops, other.mCount);
        copyElements(ops, storage(), other.storage(), mCount + 2 * ops.spare);
    }
}

void ArrayBase::swap(const ArrayElementOps& ops, ArrayBase& other)
{
    if (&other == this)
        return;
    if (!mAllocator && !other.mAllocator) {
        std::swap(mCount, other.mCount);
        std::swap(mBlock, other.mBlock);
        return;
    }
    // Storage is keyed by each array's own address, so contents must be copied.
    ArrayBase& fewer = mCount < other.mCount ? *this : other;
    // The temporary takes the shorter array, which keeps the additional copy small.
    ArrayBase& more = mCount < other.mCount ? other : *this;
    ArrayBase temporary;
    temporary.copyFrom(ops, fewer);
    fewer.assign(ops, more);
    more.assign(ops, temporary);
    // ArrayBase has no destructor that frees storage, so the temporary must be released by hand.
    temporary.release(ops);
}

void ArrayBase::setAllocator(const ArrayElementOps& ops, vx::Reference<ArrayAllocator> allocator)
{
    // Moving onto the allocator that already holds the data would free it.
    if (allocator == mAllocator)
        return;

    void* block = nullptr;
    if (mCount > 0) {
        const void* from = dataPtr(ops);
        char* to;
        if (allocator) {
            assert(!ops.construct);
            allocator->resize(this, storageBytes(ops, mCount));
            to = static_cast<char*>(allocator->get(this));
        } else {
            block = newBlock(ops, mCount);
            to = static_cast<char*>(block);
        }
        if (to) {
            to += ops.spare * ops.size;
            if (ops.move)
                ops.move(to, const_cast<void*>(from), mCount);
            else
                copyElements(ops, to, from, mCount);
        }
    }

    // The old storage goes only after its elements have been moved, and while mAllocator still
    // names its owner.
    if (mBlock)
        deleteBlock(ops, mBlock, mCount);
    else if (mAllocator)
        mAllocator->free(this);
    // Null when the allocator took the data or the array is empty.
    mBlock = block;
    mAllocator = std::move(allocator);
}

void ArrayBase::release(const ArrayElementOps& ops)
{
    if (mBlock)
        deleteBlock(ops, mBlock, mCount);
    else if (mAllocator)
        mAllocator->free(this);
    mBlock = nullptr;
    mAllocator.reset();
    mCount = 0;
}

}  // namespace vxGeom
