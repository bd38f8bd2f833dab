/*
 * Registers five functions by name in a function table and implements four of them,
 * ImpToSculptAsync coming from its own header. Except for the pixel density, which arrives with a
 * context argument, they find the document, camera or interface elements through the current call
 * info and skip the work that needs one when it is absent. The two that move the camera also set
 * the point of interest, so that the camera controls and the view change together.
 */
#include "Apps/Plasmor/Module/ui/akUIAppFunctions.h"

#include "Apps/Plasmor/Module/ui/akUIImpToSculptAsync.h"
#include "Apps/Plasmor/Module/ui/akUIPlasmorElements.h"
#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDisplayUnits.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUICameraAnimation.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akUI {

namespace {

// Does nothing when the call info has no camera event client, so callers need not check for one.
void setPointOfInterest(const vxLinear::Point& point)
{
    if (CameraEventClient* client = akSupport::ci().get<CameraEventClient>())
        client->setPOI(point);
}

}  // namespace

void addAppFunctions(FunctionTable& table)
{
    using akDYD::makeFunction;
    using akSupport::Context;
    // The quoted name is separate from the C++ identifier: renaming the function alone leaves the
    // registered name as it was.
    table.add(Function(makeFunction("setViewportPixelsPerInch", &setViewportPixelsPerInch), Context::Bare));
    table.add(
        Function(makeFunction("initializeWithStartingSkeleton", &initializeWithStartingSkeleton), Context::Momentary));
    table.add(Function(makeFunction("ImpToSculptAsync", &ImpToSculptAsync), Context::InteractionPerform));
    table.add(Function(makeFunction("lookAt", &lookAt), Context::Momentary));
    table.add(
        Function(makeFunction("updateSculptConversionTime", &updateSculptConversionTime), Context::ConstWithRedraw));
}

void setViewportPixelsPerInch(akSupport::Context* context, int pixelsPerInch)
{
    // A null context, or a controller that is not an Application, skips only the property; the
    // display DPI below is set either way.
    auto* application = context ? dynamic_cast<Application*>(context->controller()) : nullptr;
    if (akSupport::PropertySet* properties = application ? application->getPropertySet() : nullptr)
        akSupport::set(properties->find("ak.viewport.pixelsPerInch"), pixelsPerInch);
    akSupport::setDisplayDPI(pixelsPerInch);
}

void initializeWithStartingSkeleton()
{
    // Without a document the function leaves before touching the camera as well.
    akDMD::Document* document = akSupport::ci().get<akDMD::Document>();
    if (!document)
        return;
    // The owning object is deleted, not just the mesh or skeleton it carries, and both go before
    // the new skeleton is added.
    if (akDMD::SculptMesh* sculpt = akDMA::findSculptMesh())
        document->deleteObject(sculpt->owner());
    if (akDMD::Skeleton* old = akDMD::findSkeleton())
        document->deleteObject(old->owner());

    akDMD::Skeleton* skeleton = akDMD::createImpSkeleton();
    document->addObject(skeleton->owner());
    // The modification is opened before the blank skeleton is built and sent after it, so it spans
    // the whole edit.
    akDMD::SkeletonMod modification(skeleton, true);
    akDMA::skelCreateBlank(skeleton);
    modification.send();

    vxLinear::AffineMatrix worldToEye(1.0);
    // The angle is converted first: -90 degrees is passed as about -1.571 radians.
    worldToEye.rotateX(vxLinear::toRadians(-90));
    worldToEye.translate(1.0, 65.0, 1.0);
    CameraAnimation::setDocumentCamera(worldToEye);
    setPointOfInterest(vxLinear::Point::origin);
}

void lookAt(bool animate)
{
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        return;
    // Only the view vector is taken from the current camera.
    const vxLinear::AffineMatrix framed = computeViewAndFit(camera->get().getViewVector());
    if (animate)
        new CameraTransition(framed, 0.5);  // runs on the animation clock and deletes itself at the end
    else
        CameraAnimation::setDocumentCamera(framed);
    // Set at once in both cases, so with animation it is already in place while the transition
    // still runs.
    setPointOfInterest(sceneCenter());
}

void updateSculptConversionTime(double minutes)
{
    if (PlasmorElements* elements = akSupport::ci().get<PlasmorElements>())
        elements->updateTime(minutes);
}

}  // namespace akUI
