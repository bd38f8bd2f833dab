// akDMG::SculptShadows, the photo room's rig of three shadow-casting lights.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/DataModel/gui/akDMGSculptDirectionalLight.h"

namespace akGR {
class GroundPlaneShader;
class RenderShader;
}  // namespace akGR

namespace akDMG {

/// Lights 0, 1 and 2, whose shader uniforms carry the suffixes 1, 2 and 3.
/// Main thread only.
class SculptShadows : public vx::ReferenceCount {
public:
    /// Three default lights.
    SculptShadows();

    /// Light 0, 1 or 2; null for any other number ("Graphics Draw" says so).
    vx::Reference<SculptDirectionalLight> getLight(int light) const;
    /// One step of bringing the lights' shadow maps up to date, in order
    /// (SculptDirectionalLight::updateShadows); true once all are.
    bool update();
    bool upToDate() const;
    // Forwarded to every light.
    void setRigTilt(double degrees);
    void setRigRotation(double degrees);
    void setInteractive(bool interactive);
    /// The lights' maps, matrices, depth ranges, shadow factors, colours and
    /// directions into the shader; the maps as the last update left them.
    void apply(vx::Reference<akGR::RenderShader> shader) const;
    /// As above, without colours and directions.
    void apply(vx::Reference<akGR::GroundPlaneShader> shader) const;

private:
    vx::vector<vx::Reference<SculptDirectionalLight>> mLights;
};

}  // namespace akDMG
