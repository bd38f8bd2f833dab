/*
 * Swaps the draw policy of sculpt meshes for a shadowed one while the tool lives, and keeps
 * lights, floor, camera roll and the mesh's stored settings in step with session properties. The
 * constructor binds the properties and, if they and a mesh exist, stage sets the scene up once;
 * onPropertyModified then passes changes on to the mesh and mShadows. When shadow maps are out of
 * date, prepareShadows registers stepShadows with the draw system and drives it from an idle
 * function until it is done. A null mShadows marks a tool that staged nothing, which teardown
 * relies on.
 */
#include "Modules/Sculpt/ui/tools/akUISculptRenderTool.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawPolicy.h"
#include "Framework/DataModel/gui/akDMGSculptShadows.h"
#include "Framework/Events/akEVTimers.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/HUD/common/akHUDSlider.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/ui/hud/akUIGroundPlaneFeedback.h"
#include "Modules/Sculpt/ui/tools/akUILightRig.h"
#include "Modules/Sculpt/ui/tools/akUIPhotoRoomSettings.h"

#include <algorithm>

namespace akUI {

ToolInfo* initSculptRenderTool()
{
    return new ToolInfoFor<SculptRenderTool>("SculptRender");
}

SculptRenderTool::SculptRenderTool(const vxString::CString& name) : Tool(name)
{
    akSupport::DebugPrint trace("SculptRenderTool", akSupport::kDebugTools);
    trace("SculptRenderTool created");
    mMesh = akDMA::findSculptMesh();
    // Returning here leaves mShadows null, and the destructor and onTxnDestroyed take that as the
    // sign that there is no policy to restore and no camera to roll back.
    if (!bindSessionProperties() || !mMesh) {
        trace("no sculpt mesh or photo-room settings: nothing staged");
        return;
    }
    stage();
}

bool SculptRenderTool::bindSessionProperties()
{
    const std::pair<const char*, akSupport::PropertyTBase*> transacted[] = {
        {"activeLightRig", &mActiveLightRig},
        {"lightRigTilt", &mLightRigTilt},
        {"lightRigRotation", &mLightRigRotation},
        {"photoroom.background", &mBackground},
        {"photoroom.effect", &mEffect},
        {"photoroom.frameIsPortrait", &mFrameIsPortrait},
        {"photoroom.frameHasBorder", &mFrameHasBorder},
    };
    vx::Reference<akSupport::Property> interactive = findSessionProperty("interactiveMode");
    vx::Reference<akSupport::Property> debug = findSessionProperty("debug");
    if (!interactive || !debug)
        return false;
    // The lookups run to the end before the first handle is bound, so a missing property makes the
    // function fail with no handle half set up.
    for (const auto& [property, handle] : transacted)
        if (!findSessionProperty(property))
            return false;
    for (const auto& [property, handle] : transacted)
        clone(*handle, findSessionProperty(property));
    cloneUnTxd(mInteractiveMode, interactive);
    cloneUnTxd(mDebug, debug->cloneUnTxd());
    return true;
}

void SculptRenderTool::stage()
{
    mShadows = new akDMG::SculptShadows;
    mGroundPlane = GroundPlaneFeedback::create(mMesh, mShadows);

    akDMG::DocumentDraw* documentDraw = akSupport::ci().get<akDMG::DocumentDraw>();
    // Must be read before the next call replaces it, because the destructor puts this policy back.
    mSavedPolicy = documentDraw->getDrawPolicy(typeid(akDMG::SculptMeshDraw));
    documentDraw->setDrawPolicy(typeid(akDMG::SculptMeshDraw), new akDMG::SculptRenderDrawPolicy(mShadows));

    // An empty rig name means that the mesh holds no stored settings yet, so the session's go into
    // the mesh. Otherwise the mesh's settings go into the session, and its rig name only when
    // "lightRigs" lists it.
    if (mMesh->lightRig().isEmpty()) {
        updateMesh();
    } else {
        vx::vector<vxString::CString> rigs;
        if (vx::Reference<akSupport::Property> listed = findSessionProperty("lightRigs"))
            akPLST::convert(rigs, listed->get());
        const bool known = std::find(rigs.begin(), rigs.end(), mMesh->lightRig()) != rigs.end();
        PhotoRoomSettings::of(*mMesh).storeIn(properties(), known);
    }

    // The handles have their final values only after the exchange above, so the lights are loaded
    // from them here and not earlier. The callbacks are not connected yet, which is why rig, tilt
    // and rotation are handed to the shadows explicitly.
    changeLightRig(mActiveLightRig.get());
    mShadows->setRigTilt(mLightRigTilt.get());
    mShadows->setRigRotation(mLightRigRotation.get());

    // The settings above were taken before anything listens.
    for (akSupport::PropertyTBase* handle : std::initializer_list<akSupport::PropertyTBase*>{
             &mActiveLightRig, &mLightRigTilt, &mLightRigRotation, &mBackground, &mEffect, &mFrameIsPortrait,
             &mFrameHasBorder, &mInteractiveMode})
        handle->pty()->sigModified.addCallback(
            new vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>, akSupport::PropertyModType,
                                           SculptRenderTool>(this, &SculptRenderTool::onPropertyModified),
            mSignalClient);

    // Read once: turning "debug" on or off later neither adds nor removes the slider, since mDebug
    // is not among the handles connected above.
    if (mDebug.get()) {
        mRotationSlider = new akHUD::Slider(mLightRigRotation.pty());
        mRotationSlider->setCenterX(true);
        mRotationSlider->setBottom(akHUD::Coord{0.0, 100.0, true});
        akSupport::ci().get<akHUD::Manager>()->addView(mRotationSlider);
    }

    // The camera is taken to stand upright at this point, so only a landscape frame needs a turn.
    // onTxnDestroyed makes the opposite turn under the same condition.
    if (!mFrameIsPortrait.get())
        rotateCamera(false);
    prepareShadows();
}

SculptRenderTool::~SculptRenderTool()
{
    akSupport::DebugPrint trace("~SculptRenderTool", akSupport::kDebugTools);
    trace("SculptRenderTool destroyed");
    if (!mShadows)
        return;
    // The idle function and the preparation both call back into this object, so they are ended
    // before the rest is taken down.
    mShadowSteps.reset();
    if (akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>())
        drawSystem->removePreparation(this);
    if (akDMG::DocumentDraw* documentDraw = akSupport::ci().get<akDMG::DocumentDraw>())
        documentDraw->setDrawPolicy(typeid(akDMG::SculptMeshDraw), mSavedPolicy);
    if (mRotationSlider)
        mRotationSlider->remove();
}

void SculptRenderTool::updateMesh()
{
    PhotoRoomSettings::of(properties()).storeIn(*mMesh);
}

void SculptRenderTool::changeLightRig(const vxString::CString& rigName)
{
    // The rig's name is itself the name of the session property that holds the rig's data.
    vx::Reference<akSupport::Property> rig = findSessionProperty(rigName);
    if (!rig)
        return;
    akPLST::convert(*mShadows, rig->get());
}

void SculptRenderTool::rotateCamera(bool toPortrait)
{
    akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        return;
    const vxGeom::Camera& view = camera->get();
    const vxLinear::Normal v = view.getViewVector();
    const vxLinear::Normal u = view.getUpVector();
    const vxLinear::Point e = view.getEyeLocation();
    // With the view along -z and up along +y, portrait gives cross(u, v) = -x, the old left side,
    // and landscape gives cross(v, u) = +x, the old right side. The two turns undo each other:
    // from up = +x, the portrait turn leads back to +y.
    const vxLinear::Normal up(toPortrait ? vxLinear::cross(u, v) : vxLinear::cross(v, u));
    akDMD::TypedMod<akDMD::Camera> modification(camera);
    // The eye stays where it is and the target lies one unit along the old view direction, so only
    // the up vector changes.
    camera->setWorldToEye(e + v.asVector(), e, up);
    modification.send();
}

void SculptRenderTool::onPropertyModified(vx::Reference<const akSupport::Property> property,
                                          akSupport::PropertyModType kind)
{
    // Handles are told apart by the identity of the property they share with the session, not by
    // name or value.
    const akSupport::Property* changed = property.get();
    if (changed == mActiveLightRig.pty().get()) {
        updateMesh();
        changeLightRig(mActiveLightRig.get());
    } else if (changed == mLightRigTilt.pty().get()) {
        const double tilt = mLightRigTilt.get();
        updateMesh();
        // Tilt goes to the floor as well as to the lights; rotation, below, goes to the lights
        // alone.
        mGroundPlane->setRigTilt(tilt);
        mShadows->setRigTilt(tilt);
    } else if (changed == mLightRigRotation.pty().get()) {
        updateMesh();
        mShadows->setRigRotation(mLightRigRotation.get());
    } else if (changed == mBackground.pty().get() || changed == mEffect.pty().get() ||
               changed == mFrameHasBorder.pty().get()) {
        updateMesh();
    } else if (changed == mFrameIsPortrait.pty().get()) {
        // Once per change: at the end of an interactive one, or of a complete
        // one, which arrives as start, step and end.
        if (kind == akSupport::ModEnd) {
            // The turn is relative to the present camera, so a second call within one change would
            // roll it a further quarter: two landscape turns take up from +y to +x and then to -y,
            // upside down.
            rotateCamera(mFrameIsPortrait.get());
            updateMesh();
        }
    } else if (changed == mInteractiveMode.pty().get()) {
        updateMesh();
        mShadows->setInteractive(mInteractiveMode.get());
    }
    // Reached from each branch, including those that touch only the mesh; prepareShadows returns
    // at once when the maps are still up to date.
    prepareShadows();
}

void SculptRenderTool::prepareShadows()
{
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    if (mShadows->upToDate() || !drawSystem)
        return;
    // Registered again on each call, even while idle passes are running, whereas the check below
    // keeps a single idle function however many properties change in the meantime.
    drawSystem->setPreparation(this, [this] { return stepShadows(); });
    if (mShadowSteps)
        return;
    mShadowSteps = akEV::Timers::current("the photo room's shadows").createIdleFunction();
    mShadowSteps->sigIdle.addCallback(
        new vxRTB::FunctionArgMember<akEV::IdleFunction*, SculptRenderTool>(this, &SculptRenderTool::onIdle),
        mSignalClient);
}

void SculptRenderTool::onIdle(akEV::IdleFunction*)
{
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    // Dropping the idle function ends the passes, and the null pointer lets the next
    // prepareShadows create a new one. The passes also end when the draw system is gone.
    if (!drawSystem || drawSystem->prepareStep())
        mShadowSteps.reset();
}

bool SculptRenderTool::stepShadows()
{
    // False tells the draw system that the preparation is unfinished, so the policy is touched
    // only once, after the last map.
    if (!mShadows->update())
        return false;
    // The figure's charts take the new maps when the engine next updates
    // its drawing, as the floor does.
    akDMG::DocumentDraw* documentDraw = akSupport::ci().get<akDMG::DocumentDraw>();
    // The policy is set to itself: what is wanted is the update of the drawing that comes with
    // setting it, not another policy.
    documentDraw->setDrawPolicy(typeid(akDMG::SculptMeshDraw),
                                documentDraw->getDrawPolicy(typeid(akDMG::SculptMeshDraw)));
    return true;
}

void SculptRenderTool::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Tool::onTransact(s);
    // The mesh and the seven transacted handles are listed here; mInteractiveMode and mDebug are
    // untransacted and stay out, as do the shadows, the floor and the slider, which stage builds.
    s.member(mMesh);
    s.member(mActiveLightRig);
    s.member(mLightRigTilt);
    s.member(mLightRigRotation);
    s.member(mBackground);
    s.member(mEffect);
    s.member(mFrameIsPortrait);
    s.member(mFrameHasBorder);
    s.doEnd(this);
}

void SculptRenderTool::onTxnDestroyed()
{
    // Undoes the landscape turn made by stage or by a later frame change. It runs before the base
    // class call, while the frame handle can still be read, and is skipped when nothing was
    // staged.
    if (mShadows && !mFrameIsPortrait.get())
        rotateCamera(true);
    Tool::onTxnDestroyed();
}

}  // namespace akUI
