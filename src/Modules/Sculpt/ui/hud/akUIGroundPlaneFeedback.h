// akUI::GroundPlaneFeedback, the photo room's floor under the sculpted
// figure, which receives the shadows of the room's lights.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/UI/akUIFeedback.h"

namespace akDMD {
class SculptMesh;
}
namespace akDMG {
class SculptShadows;
}
namespace vxGeom {
class CompactMesh;
}

namespace akUI {

/// A 10 × 10 square in model units, perpendicular to the up direction that
/// the rig's tilt turns about x, touching the figure's lowest vertex along
/// that direction and centred under the scene's data-model items. It is
/// drawn as shadow only (akGR::GroundPlaneShader), depth-tested, with draw
/// type 2. Mesh and shader are made anew at every draw, so a new tilt shows
/// at the next draw. Needs a mesh with a vertex and an active draw-item
/// scene; without them it draws nothing. Main thread only.
class GroundPlaneFeedback : public Feedback {
public:
    /// Tilt 0 and no floor yet; the mesh is not owned.
    static vx::Reference<GroundPlaneFeedback> create(akDMD::SculptMesh* mesh,
                                                     vx::Reference<akDMG::SculptShadows> shadows);
    ~GroundPlaneFeedback() override;

    /// Degrees about x.
    void setRigTilt(double degrees) { mRigTilt = degrees; }
    double rigTilt() const { return mRigTilt; }
    /// The floor of the last draw; null before it.
    const vx::Reference<vxGeom::CompactMesh>& groundMesh() const { return mGroundMesh; }

    void onDraw(akGR::Draw& draw) override;

private:
    GroundPlaneFeedback(akDMD::SculptMesh* mesh, vx::Reference<akDMG::SculptShadows> shadows);
    /// False, leaving the floor as it was, without a vertex or scene.
    bool updateMesh();

    akDMD::SculptMesh* mMesh;
    double mRigTilt = 0;
    vx::Reference<vxGeom::CompactMesh> mGroundMesh;
    vx::Reference<akDMG::SculptShadows> mShadows;
};

}  // namespace akUI
