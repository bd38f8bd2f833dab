// akGR::Default3DScene, the multi-pass 3D scene of the document view and of
// the heads-up display's 3D views: how it files items into its worlds.
#pragma once

#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/akGRDrawSettings.h"

#include <memory>

namespace akGR {

struct Default3DSceneImpl;

/// Files each item once, when added, into the worlds its passes draw:
/// background (space 2), overlay (space 1), billboards (scene items with a
/// transformer), and for the other scene items the surface worlds or the
/// other-geometry world (depth-tested ones, all of which also cast
/// shadows), the selection world (active ones), the x-ray world (inactive,
/// depth interaction 1) and the on-top world (inactive, depth interaction 2).
///
/// A draw runs the passes in a fixed order, each switched by a scene item of
/// the draw settings: background, shadow map (blurred for soft shadows),
/// ground shadow, surfaces, back faces, other geometry, selection highlight
/// and glow, x-ray, always on top, billboards and overlay. The shadow map
/// is kept across frames and redrawn only when a type-0 surface was filed or
/// unfiled, its buffer was lost, or its size changed with the soft-shadow
/// item. The glow masks the selection's silhouettes in the bound target's
/// stencil buffer; without one it covers the selected items too.
class Default3DScene : public DrawItemScene {
public:
    /// Whether the main surface world draws items one by one (the document
    /// view) or batched by material (the heads-up display's views).
    enum SceneType { kListScene = 0, kConsolidatedScene = 1 };

    Default3DScene(SceneType type, DeviceContext* context);
    ~Default3DScene() override;

    void draw(const vxGeom::Camera& camera) override;
    /// An item without geometry is not filed, and "Graphics Draw" says so.
    void modified(DrawItem& item, ModificationType type) override;
    const vx::list<DrawItem*>& getItemsInDrawOrder() const override;
    /// Always holds the origin: the depth-tested, x-ray and on-top items'
    /// boxes around it and, without a filter, the shadow frame at z = 0.
    void getBoundingBox(vxGeom::BoundingBox& box, ItemFilter filter) const override;

    void setDrawSettings(const DrawSettings& settings);
    const DrawSettings& getDrawSettings() const;

    /// Set by filing or unfiling a type-0 surface; cleared by the draw.
    bool shadowsDirty() const;
    /// Whether the held shadow map has the size the settings ask for; a map
    /// of another size is let go.
    bool shadowsFBOValid();

protected:
    Default3DSceneImpl& impl() const { return *mImpl; }

private:
    std::unique_ptr<Default3DSceneImpl> mImpl;
};

/// True, leaving the item out, unless it is a type-0 item with surface data:
/// the document's own surfaces, which cast shadows.
bool filterNonDataModel(DrawItem& item);

}  // namespace akGR
