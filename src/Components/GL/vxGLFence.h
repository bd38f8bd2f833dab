// vxGL::Fence, a mark in the GL command stream that can be asked about
// without waiting.
#pragma once

#include "Components/GL/vxGL.h"

namespace vxGL {

/// Marks the commands issued so far and sends them on to the driver, so
/// that it works on them while the caller goes on. Where the context offers
/// no sync objects (ES 3, or APPLE_sync before it) the mark counts as passed
/// at once, and a later read of what the commands drew waits for them as a
/// GL read does. Made and asked with the same context current.
class Fence {
public:
    Fence();
    ~Fence();
    Fence(const Fence&) = delete;
    Fence& operator=(const Fence&) = delete;

    /// Whether the driver has finished every command before the mark;
    /// never waits.
    bool passed();

private:
    GLsync mSync = nullptr;
};

}  // namespace vxGL
