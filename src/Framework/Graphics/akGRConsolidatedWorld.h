// akGR::ConsolidatedWorld, a world whose draw objects are batched into chunks
// of a vertex cache and drawn by their shading algorithms.
#pragma once

#include "Components/Render/gl/vxRenShadedDraw.h"
#include "Components/Render/gl/vxRenVertexCache.h"
#include "Framework/Graphics/akGRShadedDraw.h"

namespace vxRen {
class DeviceContext;
}

namespace akGR {

class ConsolidatedWorld {
public:
    /// The cache starts populated, with the one group every object joins.
    ConsolidatedWorld();
    ConsolidatedWorld(const ConsolidatedWorld&) = delete;
    ConsolidatedWorld& operator=(const ConsolidatedWorld&) = delete;

    /// The objects are not owned; each stays until removed.
    void add(vxRen::DrawObject* object);
    void remove(vxRen::DrawObject* object);
    /// The object's shading algorithm changed.
    void onShadingChanged(vxRen::DrawObject* object);

    /// Draws the opaque objects without blending, then the transparent ones
    /// back to front without depth writes, with the matrices already loaded.
    /// Needs the device context initialised.
    void render(vxRen::DeviceContext& context, vxRen::SceneContext* scene = nullptr);

    vxRen::VertexCache& cache() { return mCache; }

private:
    vxRen::VertexCache mCache{nullptr};
    vxRen::SimpleCacheGroup* mGroup;
    vxRen::ShadedDrawContext mDrawContext;
    ShadedDraw mShadedDraw;
};

}  // namespace akGR
