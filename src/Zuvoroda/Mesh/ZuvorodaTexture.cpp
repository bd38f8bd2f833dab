// The texture buffers: 128-byte aligned blocks that remember where the
// allocator's block starts.
#include "Zuvoroda/Mesh/ZuvorodaTexture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uintptr_t Alignment = 128;

// The allocator's block starts in the pointer-sized slot just before the
// answer: a whole pointer, as heap addresses lie above 4 GiB.
void* blockOf(void* p)
{
    void* block = nullptr;
    std::memcpy(&block, static_cast<char*>(p) - sizeof block, sizeof block);
    return block;
}

}  // namespace

void* texture_aligned_malloc(std::uint32_t n)
{
    char* block = static_cast<char*>(std::malloc(std::size_t(n) + sizeof(void*) + Alignment - 1));
    if (!block)
        return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
    char* answer = block + ((start + Alignment - 1) & ~(Alignment - 1)) - reinterpret_cast<std::uintptr_t>(block);
    std::memcpy(answer - sizeof block, &block, sizeof block);
    return answer;
}

void texture_aligned_free(void* p)
{
    if (p)
        std::free(blockOf(p));
}

void texture_delete(_texture_* texture)
{
    if (!texture)
        return;
    texture_aligned_free(texture->pixel);
    std::free(texture);
}
