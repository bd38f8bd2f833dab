/*
 * Lets the host drive the engine by function name. initializeTools connects to the start-up
 * broadcasts, and when InitializeFunctionsMsg arrives the functions are filed in the table it
 * carries. Bare functions find the application through the context they are handed, the others
 * find their services in the current call information, and a missing service or document leaves
 * them without effect. The turntable functions share one kept camera, so pushTurntableCamera has
 * to run first for the others to start from the document's view.
 */
#include "Framework/UI/akUIHostFunctions.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/Manipulators/common/akMNPSelectionManip.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIInitializeMessages.h"

namespace akUI {

namespace {

bool s_toolsFirstTime = true;

// The view that the turntable functions turn, for the program's life.
vxGeom::Camera& savedTurntableCamera()
{
    // Constructed on first use, so turning or popping before any push works from a default camera.
    static vxGeom::Camera camera;
    return camera;
}

// Null without a context, and also when the context's controller is not an Application; callers
// have to check.
Application* contextApplication(akSupport::Context* context)
{
    return context ? dynamic_cast<Application*>(context->controller()) : nullptr;
}

Document* contextDocument(akSupport::Context* context)
{
    Application* application = contextApplication(context);
    return application ? application->getCurrentDocument() : nullptr;
}

// Shared by the turntable functions: the new view goes into the document's camera through a
// modification, which is sent only after the camera has been set.
void setDocumentView(const vxGeom::Camera& view)
{
    akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        return;
    akDMD::TypedMod<akDMD::Camera> modification(camera);
    camera->setCamera(view);
    modification.send();
}

void addNoTools(InitializeToolsMsg&) {}

void fileHostFunctions(InitializeFunctionsMsg& message)
{
    addHostFunctions(message.table());
}

}  // namespace

void initializeTools()
{
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_toolsFirstTime);
    if (!broadcaster)
        return;
    // The broadcaster outlives every connection it holds, so no client owns them.
    broadcaster->getSignal<InitializeToolsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeToolsMsg&>(&addNoTools));
    broadcaster->getSignal<InitializeFunctionsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeFunctionsMsg&>(&fileHostFunctions));
}

// The mode has to agree with the callable's parameters. FunctionTable::call puts the context in
// front of the arguments for Bare entries alone: cancelAsyncTasks called with no arguments
// receives one, while setCameraRPM called with one number receives just that number.
void addHostFunctions(FunctionTable& table)
{
    using akDYD::makeFunction;
    using akSupport::Context;
    table.add(Function(makeFunction("cancelAsyncTasks", &cancelAsyncTasks), Context::Bare));
    table.add(Function(makeFunction("becomeBackgroundProcess", &becomeBackgroundProcess), Context::Bare));
    table.add(Function(makeFunction("becomeForegroundProcess", &becomeForegroundProcess), Context::Bare));
    table.add(Function(makeFunction("handleMemoryWarning", &handleMemoryWarning), Context::Bare));
    table.add(Function(makeFunction("setInterfaceOrientation", &setInterfaceOrientation), Context::Const));
    table.add(Function(makeFunction("enableDrawing", &enableDrawing), Context::Const));
    table.add(Function(makeFunction("qualifyFormResourcePath", &qualifyFormResourcePath), Context::Const));
    table.add(Function(makeFunction("pushTurntableCamera", &pushTurntableCamera), Context::Const));
    table.add(Function(makeFunction("setTurntableAngle", &setTurntableAngle), Context::Const));
    table.add(Function(makeFunction("popTurntableCamera", &popTurntableCamera), Context::Const));
    table.add(Function(makeFunction("setCameraTurntable", &setCameraTurntable), Context::Const));
    table.add(Function(makeFunction("setCameraRPM", &setCameraRPM), Context::Const));
}

vx::Reference<akMNP::SelectionManip> createSelectionManip()
{
    return vx::Reference<akMNP::SelectionManip>(new akMNP::SelectionManip);
}

void cancelAsyncTasks(akSupport::Context*)
{
    // The signal is static and the context is ignored, so this works without an application or a
    // document.
    akSupport::ContextController::sigCancelTasks.send();
}

void becomeBackgroundProcess(akSupport::Context* context)
{
    // Runs before the document is looked up, so the caches are cleared even when no document is
    // current.
    handleMemoryWarning(context);
    if (Document* document = contextDocument(context))
        document->enableDrawing(false);
}

void becomeForegroundProcess(akSupport::Context* context)
{
    if (Document* document = contextDocument(context))
        document->enableDrawing(true);
}

void handleMemoryWarning(akSupport::Context* context)
{
    Application* application = contextApplication(context);
    // A running operation may be reading what the caches hold.
    if (application && !Application::runningAsyncOperation())
        application->clearCaches();
}

void setInterfaceOrientation(int orientation)
{
    akHUD::Manager* hud = akSupport::ci().get<akHUD::Manager>();
    if (!hud)
        return;
    // Entry 0 is a filler that is never read, since platform values start at 1. For example, 4
    // reads the last entry and gives 2, while 0 or 5 fails the range check and gives 0.
    static constexpr akHUD::Orientation kHudOrientation[] = {0, 0, 1, 3, 2};
    hud->setOrientation(orientation >= 1 && orientation <= 4 ? kHudOrientation[orientation] : 0);
}

void enableDrawing(bool enabled)
{
    if (Application* application = akSupport::ci().get<Application>())
        if (Document* document = application->getCurrentDocument())
            document->enableDrawing(enabled);
}

vxString::IString qualifyFormResourcePath(const vxString::IString& name)
{
    akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    // Without a loader the caller gets an empty string, not an error.
    if (!loader)
        return vxString::IString();
    return loader->getFormsResourcePath().file(name).fullname();
}

void pushTurntableCamera()
{
    // When there is no document camera, the view kept earlier stays in place.
    if (const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>())
        savedTurntableCamera() = camera->get();
}

void setTurntableAngle(double angle)
{
    // Works on a copy, so the kept view never turns and angles do not add up: 0.1 followed by 0.2
    // ends at 0.2 from the kept view.
    vxGeom::Camera turned = savedTurntableCamera();
    vxLinear::AffineMatrix worldToEye;
    turned.getWorldToEye(worldToEye);
    vxLinear::AffineMatrix rotation(1.0);
    rotation.rotateZ(angle);
    // The rotation stands in front of world-to-eye so that it acts on world coordinates; the other
    // order would turn the view about the eye's own Z axis.
    turned.setWorldToEye(rotation * worldToEye);
    setDocumentView(turned);
}

// The kept camera is not discarded, so this is no stack: popping twice sets the same view twice,
// and a second push overwrites the first.
void popTurntableCamera()
{
    setDocumentView(savedTurntableCamera());
}

void setCameraTurntable(bool on)
{
    if (CameraEventClient* client = akSupport::ci().get<CameraEventClient>())
        client->turntable(on);
}

void setCameraRPM(double rpm)
{
    if (CameraEventClient* client = akSupport::ci().get<CameraEventClient>())
        client->rpm(rpm);
}

}  // namespace akUI
