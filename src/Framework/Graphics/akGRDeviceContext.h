// akGR::DeviceContext, the draw system's GL device with its pool of
// off-screen framebuffers.
#pragma once

#include "Components/Render/gl/vxRenDeviceContext.h"

namespace akGR {

class FBOPool;

/// Made empty by the draw system, initialised on its first frame (the state
/// machine and the render engine's caches) and released when the draw
/// system goes.
class DeviceContext : public vxRen::DeviceContext {
public:
    /// The pool is not owned.
    explicit DeviceContext(FBOPool& pool) : mPool(pool) {}

    FBOPool& getFBOPool() const { return mPool; }

private:
    FBOPool& mPool;
};

}  // namespace akGR
