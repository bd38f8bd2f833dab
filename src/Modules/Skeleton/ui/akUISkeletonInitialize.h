// akUI::initializeSkeleton, the skeleton module's named functions about the
// parent asset id of the document's skeleton.
#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace akUI {

class FunctionTable;

/// Once per broadcaster: files "skelGetParentAssetID" (Const) and
/// "skelParentAssetID" (Momentary) when the application broadcasts
/// InitializeFunctionsMsg.
void initializeSkeleton();
void addSkeletonFunctions(FunctionTable& table);

// Both refuse (vxUtil::Error) a document without a skeleton.
/// Empty when the skeleton has none.
vxString::CString skelGetParentAssetID();
/// In one finishing skeleton modification.
void skelSetParentAssetID(const vxString::CString& id);

}  // namespace akUI
