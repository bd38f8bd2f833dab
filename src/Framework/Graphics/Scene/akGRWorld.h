// akGR::World, a store of draw items that renders them with a camera, and
// akGR::SceneContext, the per-frame scene data its shading passes receive.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Render/defn/vxRenShading.h"
#include "Framework/Graphics/Materials/akGRShaderMapping.h"

namespace vxGeom {
class Camera;
struct BoundingBox;
}  // namespace vxGeom

namespace akGR {

class World;

/// True leaves the item out; a null filter leaves nothing out.
using ItemFilter = bool (*)(DrawItem&);

class SceneContext : public vxRen::SceneContext {
public:
    /// The world of the scene's depth-tested geometry, from which shadows
    /// and depth maps are rendered.
    World* mWorld = nullptr;
    /// Whether that geometry changed since the previous frame.
    bool mGeometryChanged = true;
};

/// Items are added once filed and removed before they die.
class World : public vx::ReferenceCount {
public:
    virtual void add(DrawItem& item) = 0;
    virtual void remove(DrawItem& item) = 0;
    virtual void onShadingAssignment(DrawItem& item) = 0;
    virtual void preFrame(DeviceContext* context, SceneContext* scene) = 0;
    /// Draws the items not filtered out, each with the shader the mapping
    /// gives it. Translucent items leave depth unwritten unless
    /// `transparentDepthWrite`.
    virtual void render(const vxGeom::Camera& camera, DeviceContext* context, ShaderMapping mapping,
                        ItemFilter filter, bool transparentDepthWrite) = 0;
    /// Extends the box, which it does not reset, by the items' boxes.
    virtual void getBoundingBox(vxGeom::BoundingBox& box, ItemFilter filter) const = 0;
};

}  // namespace akGR
