// The 32-bit RGBA texture record and its 128-byte aligned pixel buffers.
#pragma once

#include <cstdint>

/// Pixels 4 bytes each (red, green, blue, alpha), rows packed. The record is
/// allocated with malloc, its pixels with texture_aligned_malloc.
struct _texture_ {
    void* pixel = nullptr;
    std::uint32_t width = 0, height = 0;
};

/// n bytes aligned to 128, or null when the allocator fails.
void* texture_aligned_malloc(std::uint32_t n);
/// Null is accepted.
void texture_aligned_free(void* p);
/// Frees the pixels, then the record.
void texture_delete(_texture_* texture);
