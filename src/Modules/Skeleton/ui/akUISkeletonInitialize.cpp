/*
 * Registers the script functions that get and set the parent asset id of the document's skeleton.
 * initializeSkeleton connects a callback, which fills the function table when the initialize
 * message arrives; the functions then find the skeleton anew on each call.
 */
#include "Modules/Skeleton/ui/akUISkeletonInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/DynamicDispatch/akDYDFunction.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akUI {

namespace {

bool s_skeletonFirstTime = true;

void onInitializeFunctions(InitializeFunctionsMsg& message)
{
    addSkeletonFunctions(message.table());
}

// Throws instead of returning null, so callers can use the result unchecked. The function argument
// is the name shown in the error.
akDMD::Skeleton& documentSkeleton(const char* function)
{
    akDMD::Skeleton* skeleton = akDMD::findSkeleton();
    if (!skeleton)
        throw vxUtil::Error(1, "%s: the document has no skeleton", function);
    return *skeleton;
}

}  // namespace

void initializeSkeleton()
{
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_skeletonFirstTime);
    if (!broadcaster)
        return;
    // The broadcaster outlives every connection it holds, so no client owns them.
    broadcaster->getSignal<InitializeFunctionsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeFunctionsMsg&>(&onInitializeFunctions));
}

void addSkeletonFunctions(FunctionTable& table)
{
    using akDYD::makeFunction;
    using akSupport::Context;
    // The getter only reads, hence Const; the setter edits the document and is registered as
    // Momentary, under a name without "Set".
    table.add(Function(makeFunction("skelGetParentAssetID", &skelGetParentAssetID), Context::Const));
    table.add(Function(makeFunction("skelParentAssetID", &skelSetParentAssetID), Context::Momentary));
}

vxString::CString skelGetParentAssetID()
{
    return documentSkeleton("skelGetParentAssetID").parentAssetID();
}

void skelSetParentAssetID(const vxString::CString& id)
{
    akDMD::Skeleton& skeleton = documentSkeleton("skelParentAssetID");
    // Opened before the edit, which must run inside a modification, and sent after it. True marks
    // a one-shot edit, so sending first pre-empts a pending asynchronous task.
    akDMD::SkeletonMod modification(&skeleton, true);
    skeleton.setParentAssetID(id);
    modification.send();
}

}  // namespace akUI
