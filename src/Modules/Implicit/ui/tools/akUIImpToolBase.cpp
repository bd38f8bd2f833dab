/*
 * Supplies what the implicit modelling tools share: the connection to a skeleton manipulator, the
 * warning about enlarged features, and the update of the modelling plane and camera pivot. The
 * constructor subscribes to transactions and to the tessellation, while a derived tool calls
 * connectToManip once its manipulator exists. All these subscriptions are registered with
 * mSignalClient.
 */
#include "Modules/Implicit/ui/tools/akUIImpToolBase.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/HUD/common/akHUDText.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"

namespace akUI {

namespace {

// Returns the first tessellation among the attributes of the skeleton's owner, or null if it has
// none. skeleton must not be null.
akDMD::ImpTessellation* impToolTessellation(akDMD::Skeleton* skeleton)
{
    for (akDMD::Attribute* attribute : skeleton->owner()->getAttributes())
        if (auto* tessellation = dynamic_cast<akDMD::ImpTessellation*>(attribute))
            return tessellation;
    return nullptr;
}

}  // namespace

ImpToolBase::ImpToolBase(const vxString::CString& name) : Tool(name)
{
    akSupport::CallInfo& info = akSupport::ci();
    info.get<akMNP::Manager>()->setSupress(false);

    // Built once with empty text and not shown yet; onRadiusEnforced fills it in and adds it to
    // the HUD.
    mWarning = new akHUD::Text(vxString::IString(), vxUtil::Color{1, 0, 0, 1}, vxLinear::Tuple2(10, 10));
    mWarning->setCenterX(true);
    mWarning->setTop(akHUD::Coord{0, 45, true});

    info.get<CallStack>()->sigTxnStarted.addCallback(
        new vxRTB::FunctionArgMember<bool, ImpToolBase>(this, &ImpToolBase::onTxnStarted), mSignalClient);
    // A document without a skeleton has no body to warn about.
    if (akDMD::Skeleton* skeleton = akDMD::findSkeleton())
        if (akDMD::ImpTessellation* tessellation = impToolTessellation(skeleton))
            tessellation->strengthsRaised.addCallback(
                new vxRTB::FunctionVoidMember<ImpToolBase>(this, &ImpToolBase::onRadiusEnforced), mSignalClient);
}

ImpToolBase::~ImpToolBase() = default;

// manip must not be null. A derived tool that overrides onVertexNominated receives the nominations
// itself, since the member pointer dispatches virtually.
void ImpToolBase::connectToManip(akMNP::SkelManip* manip)
{
    using Vertex = akDMD::Skeleton::Vertex;
    manip->sigVertexNominated.addCallback(
        new vxRTB::FunctionArgMember<Vertex*, ImpToolBase>(this, &ImpToolBase::onVertexNominated), mSignalClient);
    manip->sigPointOfInterest.addCallback(
        new vxRTB::FunctionArgMember<const vxLinear::Point&, ImpToolBase>(this, &ImpToolBase::onPointOfInterest),
        mSignalClient);
    manip->sigInteractionEnd.addCallback(
        new vxRTB::FunctionVoidMember<ImpToolBase>(this, &ImpToolBase::onInteractionEnd), mSignalClient);
}

// Transient transactions leave the warning up; the next lasting one takes it down.
void ImpToolBase::onTxnStarted(bool transient)
{
    if (!transient)
        mWarning->remove();
}

void ImpToolBase::onRadiusEnforced()
{
    mWarning->setText(vxString::IString(L"Small features enlarged - Undo or proceed..."));
    akSupport::ci().get<akHUD::Manager>()->addView(mWarning);
}

// Only the origin of the plane moves to p, so its orientation is kept. The camera gets the same
// point, which keeps the two in step.
void ImpToolBase::onPointOfInterest(const vxLinear::Point& p)
{
    akSupport::CallInfo& info = akSupport::ci();
    akDMG::ModelingPlanes* planes = info.get<akDMG::ModelingPlanes>();
    vxLinear::Plane plane = planes->getPlane();
    plane.mOrigin = p;
    planes->setPlane(plane);
    info.get<CameraEventClient>()->setPOI(p);
}

}  // namespace akUI
