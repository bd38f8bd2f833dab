#include "Zuvoroda/Mesh/ZuvorodaTexture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Heap blocks lie above 4 GiB here: a start kept in 32 bits frees a wrong
// address and the allocator (or the sanitizer) aborts.
TEST(ZuvorodaTexture, alignedBuffersAreWholeAndFreeTheirBlock)
{
    for (std::uint32_t n : {0u, 1u, 127u, 128u, 129u, 4096u * 4u}) {
        void* p = texture_aligned_malloc(n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 128, 0u) << n;
        std::memset(p, 0xAB, n);
        texture_aligned_free(p);
    }
    texture_aligned_free(nullptr);
}

TEST(ZuvorodaTexture, deleteFreesThePixelsAndTheRecord)
{
    auto* texture = static_cast<_texture_*>(std::calloc(1, sizeof(_texture_)));
    texture->width = texture->height = 2;
    texture->pixel = texture_aligned_malloc(16);
    texture_delete(texture);
    texture_delete(static_cast<_texture_*>(std::calloc(1, sizeof(_texture_))));
    texture_delete(nullptr);
}
