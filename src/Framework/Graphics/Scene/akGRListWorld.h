// akGR::ListWorld, items in insertion order, each drawn with the shader a
// mapping gives it.
#pragma once

#include "Framework/Graphics/Scene/akGRWorld.h"

#include <memory>

namespace akGR {

/// Keeps the last shader enabled across items and skips the switch when the
/// next shares its program. With sortTransparent, items of alpha below 1
/// are drawn after the others, farthest first, each twice (back faces,
/// then front faces).
class ListWorld : public World {
public:
    explicit ListWorld(bool sortTransparent);
    ~ListWorld() override;

    void add(DrawItem& item) override;
    /// Only added items may be removed.
    void remove(DrawItem& item) override;
    void onShadingAssignment(DrawItem&) override {}
    void preFrame(DeviceContext*, SceneContext*) override {}
    /// Nothing, matrices included, when the world is empty.
    void render(const vxGeom::Camera& camera, DeviceContext* context, ShaderMapping mapping, ItemFilter filter,
                bool transparentDepthWrite) override;
    /// Extends the box by the world's items' boxes; without a filter the
    /// world's own box is kept until an item comes or goes.
    void getBoundingBox(vxGeom::BoundingBox& box, ItemFilter filter) const override;

    bool empty() const;
    int size() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace akGR
