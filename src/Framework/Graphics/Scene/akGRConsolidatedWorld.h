// akGR::ConsolidatedWorld, a world whose items are batched by material into
// the chunks of a vertex cache and drawn by their shading algorithms.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Render/gl/vxRenVertexCache.h"
#include "Framework/Graphics/Scene/akGRWorld.h"
#include "Framework/Graphics/akGRShadedDraw.h"
#include "Framework/Graphics/akGRShadedDrawContext.h"

namespace akGR {

class DrawObject;

/// Holds only items whose geometry is a compact-mesh geometry, each wrapped
/// as a draw object. Renders without a shader mapping or filter.
class ConsolidatedWorld : public World {
public:
    /// The cache starts populated, with the one group every object joins.
    ConsolidatedWorld();
    ~ConsolidatedWorld() override;

    void add(DrawItem& item) override;
    void remove(DrawItem& item) override;
    /// The item's draw object chooses its algorithm again; nothing for an
    /// item the world does not hold.
    void onShadingAssignment(DrawItem& item) override;
    /// Updates the cache and gives every shading pass the scene context.
    void preFrame(DeviceContext* context, SceneContext* scene) override;
    /// The opaque objects without blending, then the transparent ones back
    /// to front without depth writes; the mapping, filter and flag are not
    /// used.
    void render(const vxGeom::Camera& camera, DeviceContext* context, ShaderMapping mapping, ItemFilter filter,
                bool transparentDepthWrite) override;
    /// Leaves the box unchanged.
    void getBoundingBox(vxGeom::BoundingBox&, ItemFilter) const override {}

    vxRen::VertexCache& cache() { return mCache; }
    ShadedDrawContext& drawContext() { return mDrawContext; }

private:
    vxRen::SimpleCacheGroup* mGroup;
    vxRen::VertexCache mCache{nullptr};
    ShadedDrawContext mDrawContext;
    ShadedDraw mShadedDraw;
    vx::map<DrawItem*, DrawObject*> mDrawObjects;
};

}  // namespace akGR
