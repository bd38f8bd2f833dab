// akGR::DrawSettings, which passes of a 3D scene a view draws and how.
#pragma once

#include "Framework/Graphics/Materials/akGRShaderMappings.h"

namespace akGR {

/// A value: views that show one scene differently carry their own.
class DrawSettings {
public:
    /// The passes of the 3D scene that can be switched.
    enum SceneItem {
        kBackground = 0,
        kGroundShadow = 1,
        kSoftShadows = 2,
        kSurfaces = 3,
        kBackFaces = 4,
        kOtherGeometry = 5,
        kTypedSurfaces = 6,
        kSelection = 7,
        kSelectionGlow = 8,
        kXRay = 9,
        kOnTop = 10,
        kBillboards = 11,
        kOverlay = 12,
        kNumSceneItems = 13,
    };

    /// Every item on except the back faces; no background; line width 2;
    /// the material mapping.
    DrawSettings();

    void setEnabled(SceneItem item, bool on) { mEnabled[item] = on; }
    bool isEnabled(SceneItem item) const { return mEnabled[item]; }
    /// Every item off; the background, line width and mapping stay.
    void disableAll();
    void setBackground(vx::Reference<Shader> background) { mBackground = std::move(background); }
    const vx::Reference<Shader>& getBackground() const { return mBackground; }

    float mLineWidth = 2.0f;
    ShaderMapping mShaderMapping = materialMapping;

private:
    bool mEnabled[kNumSceneItems];
    vx::Reference<Shader> mBackground;
};

}  // namespace akGR
