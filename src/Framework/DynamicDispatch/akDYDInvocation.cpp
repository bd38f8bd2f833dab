/*
 * Binds a callable to its arguments and uses mInvoked to decide whether the destructor still has
 * to call.
 */
#include "Framework/DynamicDispatch/akDYDInvocation.h"

#include "Components/Base/Utility/vxUtilError.h"

#include <cstdio>
#include <utility>

namespace akDYD {

Invocation::Invocation(vx::Reference<Function> function, Args args)
    : mFunction(std::move(function)), mArgs(std::move(args))
{
}

Invocation::~Invocation()
{
    if (mInvoked || !mFunction)
        return;
    try {
        invoke();
    } catch (const vxUtil::Error& error) {
        std::fprintf(stderr, "%s: %s\n", mFunction->name().asChar(), error.message());
    }
}

ArgRef Invocation::invoke() const
{
    // Set before the call, so a callable that throws is not run again by the destructor.
    mInvoked = true;
    return mFunction->call(mArgs);
}

}  // namespace akDYD
