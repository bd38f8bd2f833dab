// akDYD::Invocation, a named call made now and run at the latest when it goes.
#pragma once

#include "Framework/DynamicDispatch/akDYDFunction.h"

namespace akDYD {

/// A function with its arguments. invoke() runs it; an invocation destroyed
/// without having been invoked runs it then and drops the result, so making
/// one and letting it go calls the function exactly once.
class Invocation {
public:
    explicit Invocation(vx::Reference<Function> function, Args args = Args());
    /// An error of the call it makes here cannot be thrown from a
    /// destructor: it is written to standard error.
    ~Invocation();
    Invocation(const Invocation&) = delete;
    Invocation& operator=(const Invocation&) = delete;

    ArgRef invoke() const;
    bool invoked() const { return mInvoked; }

private:
    vx::Reference<Function> mFunction;
    Args mArgs;
    mutable bool mInvoked = false;
};

}  // namespace akDYD
