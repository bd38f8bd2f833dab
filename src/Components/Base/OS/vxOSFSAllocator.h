// vxOS::FSAllocator, a pool of equal-sized blocks carved from large chunks.

#pragma once

namespace vxOS {

class FSAllocatorImpl;

// Hands out blocks of one fixed size without a heap call per block: blocks are
// carved from chunks of `chunkSize` bytes and freed blocks are reused, last
// freed first. Chunks go back to the heap only when the allocator is destroyed,
// so blocks still out at that point become invalid.
class FSAllocator {
public:
    // A block size below the size of a pointer is raised to it, so a free
    // block can hold the link to the next one; a chunk always holds at least
    // one block.
    FSAllocator(unsigned long blockSize, unsigned long chunkSize);
    ~FSAllocator();

    FSAllocator(const FSAllocator&) = delete;
    FSAllocator& operator=(const FSAllocator&) = delete;

    void* alloc();

    // `block` must come from this allocator's alloc (not checked); null is
    // ignored.
    void free(void* block);

    // Kept for callers that ask for it; chunks are released only at
    // destruction in either mode.
    void setLazy();

private:
    FSAllocatorImpl* mImpl;
};

}  // namespace vxOS
