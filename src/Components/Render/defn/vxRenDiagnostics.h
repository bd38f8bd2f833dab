// The render engine's debug channels and drawing statistics.
#pragma once

#include "Components/Base/OS/vxOSDebugChannel.h"

namespace vxRen {

/// Process-wide channels, made on first use: caches (program and vertex
/// caches), drawing and the device context, vertex buffers.
vxOS::DebugChannel& debugChannelCache();
vxOS::DebugChannel& debugChannelDraw();
vxOS::DebugChannel& debugChannelVBO();

/// Counts of what was drawn; only added to.
class Stats {
public:
    static Stats& get();

    void addVectorsDrawn(int count) { mVectorsDrawn += count; }
    void addTrianglesDrawn(int count) { mTrianglesDrawn += count; }
    int vectorsDrawn() const { return mVectorsDrawn; }
    int trianglesDrawn() const { return mTrianglesDrawn; }

private:
    int mVectorsDrawn = 0;
    int mTrianglesDrawn = 0;
};

}  // namespace vxRen
