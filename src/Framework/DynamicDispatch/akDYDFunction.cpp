/*
 * Raises the argument errors of a typed call, which TypedFunction triggers before its function
 * runs; the message gives callable and position.
 */
#include "Framework/DynamicDispatch/akDYDFunction.h"

#include "Components/Base/Utility/vxUtilError.h"

namespace akDYD {

void Function::missingArgument(int index) const
{
    throw vxUtil::Error(1, "%s: argument %d is missing", mName.asChar(), index);
}

void Function::wrongArgument(int index, const char* kind) const
{
    throw vxUtil::Error(1, "%s: argument %d is not %s", mName.asChar(), index, kind);
}

}  // namespace akDYD
