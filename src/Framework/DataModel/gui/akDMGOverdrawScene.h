// akDMG::OverdrawScene, the small scene drawn over a viewport's stored image
// while a paint stroke runs.
#pragma once

#include "Framework/Graphics/Resources/akGRFBOKeyData.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"

namespace akDMG {

/// A depth-tested simple scene. The stored image it is laid over may be
/// dropped by its viewport while the scene still holds items (a stroke
/// ends overdraw before it deletes its items): the scene then keeps the
/// image's framebuffer key until its last item leaves, so the framebuffer
/// does not go back to the pool while an item laid over it lives.
class OverdrawScene : public akGR::SimpleScene {
public:
    explicit OverdrawScene(akGR::DeviceContext* context) : SimpleScene(context, true) {}

    /// Holds `image` while the scene has items; nothing when it has none.
    void keepWhileItems(const akGR::FBOKey& image);
    const akGR::FBOKey& keptImage() const { return mKeptImage; }

    /// Lets the kept image go with the last item.
    void modified(akGR::DrawItem& item, ModificationType type) override;

private:
    akGR::FBOKey mKeptImage;
};

}  // namespace akDMG
