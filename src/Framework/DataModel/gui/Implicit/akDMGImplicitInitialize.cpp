/*
 * Hooks the implicit body into start-up by adding two callbacks to a broadcaster, and does no
 * drawing or loading itself. When the messages arrive later, one callback installs createImpDraw
 * as a draw factory and the other parses the Lua resource file.
 */
#include "Framework/DataModel/gui/Implicit/akDMGImplicitInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/Implicit/akDMGImpDraw.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Resources/akRESReadResourceFilesMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akDMG {

namespace {

// Handed to firstTimeBroadcaster, whose null result makes initializeImplicit return without adding
// the callbacks again.
bool s_implicitDrawFirstTime = true;

// Returns null for an object without a skeleton, since ImpDraw's constructor dereferences the one
// it is given.
ObjectDraw* createImpDraw(DocumentDraw* documentDraw, akDMD::Object* object)
{
    akDMD::Skeleton* skeleton = object->findAttribute<akDMD::Skeleton>();
    return skeleton ? new ImpDraw(documentDraw, skeleton) : nullptr;
}

void onRegisterImpDraw(RegisterObjectDrawMsg& msg)
{
    // The factory is filed under the type of ImpClass, while createImpDraw itself looks for a
    // Skeleton: an object needs both to be drawn.
    msg.documentDraw().setDrawFactory(typeid(akDMD::ImpClass), &createImpDraw);
}

void onReadImplicitResources(akRES::ReadResourceFilesMsg& msg)
{
    msg.loader()->parseLuaFile(msg.loader()->getDataModelGUIImageResourcePath().file(L"ImplicitDMG.lua"));
}

}  // namespace

void initializeImplicit()
{
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_implicitDrawFirstTime);
    if (!broadcaster)
        return;
    broadcaster->getSignal<RegisterObjectDrawMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<RegisterObjectDrawMsg&>(&onRegisterImpDraw));
    broadcaster->getSignal<akRES::ReadResourceFilesMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<akRES::ReadResourceFilesMsg&>(&onReadImplicitResources));
}

}  // namespace akDMG
