// akDMG::SculptMeshDrawPolicy and its modelling-view kind: how the sculpt
// mesh's charts are shaded in a view, and whether its symmetry cut is drawn.
#pragma once

#include "Framework/Graphics/Resources/akGRFBOKeyData.h"
#include "Framework/Graphics/akGRDrawPolicy.h"

namespace akGR {
class Shader;
}

namespace akDMG {

class SculptShadows;

/// Registered on the document draw for the sculpt-mesh draw; registering
/// another makes the sculpt mesh re-emit with it.
class SculptMeshDrawPolicy : public akGR::DrawPolicy {
public:
    /// A new shader drawing a chart whose texture is the FBO's colour.
    virtual vx::Reference<akGR::Shader> shade(akGR::FBOKey chartFBO) = 0;
    /// False.
    virtual bool symmetryPlaneIntersection() const { return false; }
};

/// The modelling view: the chart texture under a head light, and the
/// symmetry cut unless switched off.
class DefaultSculptMeshDrawPolicy : public SculptMeshDrawPolicy {
public:
    /// A new akGR::SculptShader over the chart texture.
    vx::Reference<akGR::Shader> shade(akGR::FBOKey chartFBO) override;
    bool symmetryPlaneIntersection() const override { return mSymmetryPlaneIntersection; }
    void enableSymmetryPlaneIntersection(bool on) { mSymmetryPlaneIntersection = on; }

private:
    bool mSymmetryPlaneIntersection = true;
};

/// The photo room: the chart texture lit by the three shadow-casting lights
/// of a rig, and no symmetry cut.
class SculptRenderDrawPolicy : public SculptMeshDrawPolicy {
public:
    explicit SculptRenderDrawPolicy(vx::Reference<SculptShadows> shadows);
    ~SculptRenderDrawPolicy() override;

    /// A new akGR::RenderShader over the chart texture lit by the rig, with
    /// the shadow maps as they are: bringing them up to date is the owner
    /// of the rig's, a step at a time.
    vx::Reference<akGR::Shader> shade(akGR::FBOKey chartFBO) override;
    const vx::Reference<SculptShadows>& shadows() const { return mShadows; }

private:
    vx::Reference<SculptShadows> mShadows;
};

}  // namespace akDMG
