/*
 * Wires a drawing manipulator and a per-joint icon manipulator into one tool. The constructor
 * creates the first and connects its signals through the base class; each joint nomination then
 * replaces the second, which is handed the shared g_snapshot.
 */
#include "Modules/Implicit/ui/tools/akUIImpDrawTool.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/Manipulators/skeleton/akMNPSkelDrawManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelSnipManip.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelSnapshot.h"

namespace akUI {

vx::Reference<akDMA::SkelSnapshot> ImpDrawTool::g_snapshot;

ImpDrawTool::ImpDrawTool(const vxString::CString& name) : ImpToolBase(name)
{
    mSkeleton = akDMD::findSkeleton();
    mDrawManip = akMNP::SkelDrawManip::create();
    connectToManip(mDrawManip.get());
    showMessage("Touch and drag on a joint to create a new limb.");
}

ImpDrawTool::~ImpDrawTool() = default;

// The old icon manipulator is released before vertex is examined, so null just clears it. The
// callback names the base class method, but the call is virtual and arrives here again.
void ImpDrawTool::onVertexNominated(akDMD::Skeleton::Vertex* vertex)
{
    mSnipManip = nullptr;
    if (!vertex)
        return;
    mSnipManip = new akMNP::SkelSnipManip(vertex, g_snapshot);
    mSnipManip->sigVertexNominated.addCallback(
        new vxRTB::FunctionArgMember<akDMD::Skeleton::Vertex*, ImpToolBase>(this, &ImpToolBase::onVertexNominated),
        mSignalClient);
}

void ImpDrawTool::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    ImpToolBase::onTransact(s);
    s.member(mSkeleton);
    s.member(mDrawManip);
    s.member(mSnipManip);
    s.doEnd(this);
}

}  // namespace akUI
