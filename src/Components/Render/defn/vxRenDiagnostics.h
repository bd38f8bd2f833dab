// The render engine's debug channels and drawing statistics.
#pragma once

#include "Components/Base/OS/vxOSDebugChannel.h"

#include <cstdint>

namespace vxRen {

/// Process-wide channels, made on first use: caches (program and vertex
/// caches), drawing and the device context, vertex buffers.
vxOS::DebugChannel& debugChannelCache();
vxOS::DebugChannel& debugChannelDraw();
vxOS::DebugChannel& debugChannelVBO();

/// Counts of what was drawn; only added to. Unsigned 32 bits, so that a long
/// session wraps them rather than overflowing.
class Stats {
public:
    static Stats& get();

    void addVectorsDrawn(int count) { mVectorsDrawn += std::uint32_t(count); }
    void addTrianglesDrawn(int count) { mTrianglesDrawn += std::uint32_t(count); }
    std::uint32_t vectorsDrawn() const { return mVectorsDrawn; }
    std::uint32_t trianglesDrawn() const { return mTrianglesDrawn; }

private:
    std::uint32_t mVectorsDrawn = 0;
    std::uint32_t mTrianglesDrawn = 0;
};

}  // namespace vxRen
