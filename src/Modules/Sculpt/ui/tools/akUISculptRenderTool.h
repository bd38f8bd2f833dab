// akUI::SculptRenderTool, the photo room: the tool that stages the sculpted
// figure under a rig of three shadow-casting lights on a floor.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Support/Properties/akSupportPropertyT.h"
#include "Framework/UI/akUITool.h"

#include <memory>

namespace akDMD {
class SculptMesh;
}
namespace akDMG {
class SculptShadows;
}
namespace akEV {
class IdleFunction;
}
namespace akGR {
class DrawPolicy;
}
namespace akHUD {
class Slider;
}

namespace akUI {

class GroundPlaneFeedback;
class ToolInfo;

/// A new tool info named "SculptRender", for the tool set.
ToolInfo* initSculptRenderTool();

/// While it is the current tool the sculpt mesh is drawn with the photo
/// room's policy (akDMG::SculptRenderDrawPolicy) on the tool's own light
/// rig, the floor (GroundPlaneFeedback) receives its shadows, and a
/// landscape frame keeps the camera rolled by a quarter turn. The lights'
/// shadow maps are made again a step at a time, one on each idle pass, as
/// the draw system's preparation: meanwhile the view keeps its last frame
/// and pictures wait.
///
/// Its whole interface is the session properties "ak.tools.SculptRender."
/// (akUIPhotoRoomSettings.h): the seven settings through transacted handles,
/// which it keeps equal to the settings stored in the sculpt mesh, and
/// "interactiveMode" and "debug" through untransacted ones. When it starts
/// on a mesh staged before, the mesh's settings become the session's, its
/// rig only when "lightRigs" lists it; on a mesh never staged the session's
/// settings are stored in the mesh. A light rig is the session property
/// named after it (akUILightRig.h). With "debug" set when it starts, a HUD
/// slider drives the rig's rotation.
///
/// Without a sculpt mesh or one of its session properties it stages
/// nothing and follows nothing. Main thread only.
class SculptRenderTool : public Tool {
public:
    explicit SculptRenderTool(const vxString::CString& name);
    /// Gives the sculpt mesh's drawing its former policy back and takes the
    /// floor and slider away.
    ~SculptRenderTool() override;

    /// Stores the handles' seven settings in the sculpt mesh.
    void updateMesh();
    /// Loads the session's rig of that name into the lights; a name without
    /// a rig changes nothing.
    void changeLightRig(const vxString::CString& rigName);
    /// Rolls the document camera about its view direction: the old left
    /// side becomes up towards portrait, the old right side towards
    /// landscape.
    static void rotateCamera(bool toPortrait);

    void onTransact(akTXN::Serializer& s) override;
    /// Rolls a landscape camera back first.
    void onTxnDestroyed() override;

private:
    /// False when a session property is missing.
    bool bindSessionProperties();
    void stage();
    void onPropertyModified(vx::Reference<const akSupport::Property> property, akSupport::PropertyModType kind);
    /// Makes the shadow maps again from the next idle pass on, when out of
    /// date.
    void prepareShadows();
    /// The preparation's step: true once the maps are up to date.
    bool stepShadows();
    /// One step of the draw system's preparations; the last ends the passes.
    void onIdle(akEV::IdleFunction* function);

    akDMD::SculptMesh* mMesh = nullptr;
    vx::Reference<akDMG::SculptShadows> mShadows;
    vx::Reference<akGR::DrawPolicy> mSavedPolicy;
    akSupport::PropertyT<vxString::CString> mActiveLightRig;
    akSupport::PropertyT<double> mLightRigTilt;
    akSupport::PropertyT<double> mLightRigRotation;
    akSupport::PropertyT<vxString::CString> mBackground;
    akSupport::PropertyT<vxString::CString> mEffect;
    akSupport::PropertyT<bool> mFrameIsPortrait;
    akSupport::PropertyT<bool> mFrameHasBorder;
    akSupport::PropertyT<bool> mInteractiveMode;
    akSupport::PropertyT<bool> mDebug;
    vx::Reference<akHUD::Slider> mRotationSlider;
    vx::Reference<GroundPlaneFeedback> mGroundPlane;
    std::unique_ptr<akEV::IdleFunction> mShadowSteps;
    vxRTB::SignalClient mSignalClient;
};

}  // namespace akUI
