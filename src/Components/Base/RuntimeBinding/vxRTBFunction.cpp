/*
 * Both base answers are no, so each callable overrides only the question it can answer.
 */
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"

namespace vxRTB {

FunctionBase::~FunctionBase() = default;

bool FunctionBase::isGlobalFunction(void*) const
{
    return false;
}

bool FunctionBase::isInstance(void*) const
{
    return false;
}

}  // namespace vxRTB
