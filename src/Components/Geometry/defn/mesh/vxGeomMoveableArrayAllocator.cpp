/*
 * Gives each array, identified by its key, at most one chunk of relocatable memory, recorded in a
 * list that the calls search. map and unmap set or clear the addresses of all chunks together, and
 * get returns null for an unknown key or an unmapped chunk. A resize to a different size replaces
 * the chunk, so addresses fetched earlier go stale.
 */
#include "Components/Geometry/defn/mesh/vxGeomMoveableArrayAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vxGeom {

MoveableArrayAllocator::~MoveableArrayAllocator()
{
    for (MoveableAllocation& a : mAllocations) {
        if (a.chunk)
            a.chunk->release();
    }
}

int MoveableArrayAllocator::find(const void* key) const
{
    for (int i = 0; i < mAllocations.size(); ++i) {
        if (mAllocations[i].key == key)
            return i;
    }
    return -1;
}

void* MoveableArrayAllocator::get(const void* key)
{
    const int i = find(key);
    return i < 0 ? nullptr : mAllocations[i].address;
}

const void* MoveableArrayAllocator::get(const void* key) const
{
    const int i = find(key);
    return i < 0 ? nullptr : mAllocations[i].address;
}

void MoveableArrayAllocator::resize(const void* key, unsigned long bytes)
{
    int i = find(key);
    if (i < 0) {
        if (bytes == 0)
            return;
        mAllocations.push_back(MoveableAllocation{key, nullptr, 0, nullptr});
        i = mAllocations.size() - 1;
    }
    MoveableAllocation& a = mAllocations[i];
    if (bytes == a.size)
        return;

    // The record changes only once the new chunk is mapped, so a failed allocation leaves the old
    // chunk and its address in place.
    vxOS::MoveableChunk* chunk = nullptr;
    void* address = nullptr;
    if (bytes > 0) {
        chunk = mSource.allocate(bytes);
        address = chunk ? chunk->map() : nullptr;
        if (!address) {
            if (chunk)
                chunk->release();
            throw std::bad_alloc();
        }
        // From 100 bytes, growing to 400 copies 100 and shrinking to 40 copies 40.
        if (a.size != 0 && a.address)
            std::memcpy(address, a.address, std::min(bytes, a.size));
    }
    if (a.chunk)
        a.chunk->release();
    a.chunk = chunk;
    a.size = bytes;
    a.address = address;
}

void MoveableArrayAllocator::free(const void* key)
{
    const int i = find(key);
    if (i < 0)
        return;
    if (mAllocations[i].chunk)
        mAllocations[i].chunk->release();
    // Erasing shifts the later records down, so an index from find must not be kept across this
    // call.
    mAllocations.erase(mAllocations.begin() + i);
}

void MoveableArrayAllocator::map()
{
    for (MoveableAllocation& a : mAllocations) {
        if (a.chunk)
            a.address = a.chunk->map();
    }
}

void MoveableArrayAllocator::unmap()
{
    for (MoveableAllocation& a : mAllocations) {
        if (a.chunk) {
            a.chunk->unmap();
            a.address = nullptr;
        }
    }
}

}  // namespace vxGeom
