// akGR::DrawItemScene, a scene that makes draw items and files them.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Framework/Graphics/Scene/akGRScene.h"
#include "Framework/Graphics/Scene/akGRWorld.h"

namespace vxGeom {
struct BoundingBox;
}

namespace akGR {

class DrawItem;

/// Scenes point to their items without a reference: an item's owner keeps
/// it alive, and it unfiles itself when it dies.
class DrawItemScene : public Scene {
public:
    enum ModificationType { kAdded = 0, kRemoved = 1, kShadingChanged = 2 };

    using Scene::Scene;

    /// A new item of this scene, not yet filed.
    vx::Reference<DrawItem> createDrawItem(int drawID, void* owner);

    /// Files, unfiles or re-shades the item.
    virtual void modified(DrawItem& item, ModificationType type) = 0;
    /// Every filed item, in the order filed.
    virtual const vx::list<DrawItem*>& getItemsInDrawOrder() const = 0;
    virtual void getBoundingBox(vxGeom::BoundingBox& box, ItemFilter filter) const = 0;
};

}  // namespace akGR
