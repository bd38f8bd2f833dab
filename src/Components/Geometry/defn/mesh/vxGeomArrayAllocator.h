// vxGeom::ArrayAllocator, external storage for geometry arrays, keyed by the
// address of the array that owns each block.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace vxGeom {

/// A block per key; the block includes the array's leading spare elements.
class ArrayAllocator : public vx::ReferenceCount {
public:
    /// The key's block, or null when the key has none (or it is not reachable now).
    virtual void* get(const void* key) = 0;
    virtual const void* get(const void* key) const = 0;
    /// Makes the key's block exactly `bytes` long, keeping the old contents up
    /// to the smaller size; creates it for a new key. 0 bytes releases it.
    virtual void resize(const void* key, unsigned long bytes) = 0;
    /// Releases the key's block and forgets the key.
    virtual void free(const void* key) = 0;
};

}  // namespace vxGeom
