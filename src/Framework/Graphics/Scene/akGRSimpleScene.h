// akGR::SimpleScene, one list world drawn with one fixed set of states.
#pragma once

#include "Components/Render/defn/vxRenRenderStates.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/Scene/akGRListWorld.h"

namespace akGR {

/// For overdraw, rasterising geometry into textures, brush previews and
/// off-screen views: items are drawn in the order added, blended, without
/// culling; depth-tested and sorting translucent items back to front when
/// made `depthTested`.
class SimpleScene : public DrawItemScene {
public:
    SimpleScene(DeviceContext* context, bool depthTested);

    /// Files (0), unfiles (1) or re-shades (2); other kinds are ignored.
    void modified(DrawItem& item, ModificationType type) override;
    /// Its states whole, the camera's viewport, the world with the material
    /// mapping; then depth testing and writing on.
    void draw(const vxGeom::Camera& camera) override;
    const vx::list<DrawItem*>& getItemsInDrawOrder() const override { return mItems; }
    void getBoundingBox(vxGeom::BoundingBox& box, ItemFilter filter) const override;

private:
    vx::list<DrawItem*> mItems;
    vx::Reference<ListWorld> mWorld;
    vxRen::BlendState mBlendState;
    vxRen::DepthStencilState mDepthState;
    vxRen::RasterizerState mRasterState;
    bool mDepthTested;
};

}  // namespace akGR
