// akGR::Default3DViewport, a viewport of a 3D scene with draw settings of
// its own.
#pragma once

#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/Graphics/akGRViewport.h"

namespace akGR {

class Default3DScene;

/// Gives the scene its settings for the duration of its draw and the
/// scene's own back afterwards, so that several views show one scene
/// differently. The scene must be a Default3DScene.
class Default3DViewport : public Viewport {
public:
    Default3DViewport(const vxGeom::Camera& camera, vx::Reference<Scene> scene, const DrawSettings& settings)
        : Viewport(camera, std::move(scene)), mSettings(settings)
    {
    }

    void preDraw() override;
    void postDraw() override;

    DrawSettings mSettings;

private:
    Default3DScene& scene() const;

    DrawSettings mSaved;
};

}  // namespace akGR
