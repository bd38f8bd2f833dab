// vxRTBObjCClient.h - a reference-counted client that forwards a one-argument
// signal to a callable, for receivers that are not vxRTB objects (screens,
// platform notifications).
#pragma once

#include <functional>
#include <utility>

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace vxRTB {

/// Forwards the sends of the signals it is connected to to its target.
/// The connections end with the client. The target must not release the last
/// reference to its client while it is being called.
template <class A>
class ObjCClient : public vx::ReferenceCount {
public:
    explicit ObjCClient(std::function<void(A)> target) : mTarget(std::move(target)) {}

    /// Connects `signal` to this client's `execute1`.
    Connection* connect(const SignalArg<A>& signal)
    {
        return signal.addCallback(new FunctionArgMember<A, ObjCClient>(this, &ObjCClient::execute1), mClient);
    }

    /// Calls the target with the argument; an empty target ignores it.
    void execute1(A arg)
    {
        if (mTarget)
            mTarget(std::forward<A>(arg));
    }

private:
    // Declared first so it is destroyed last: the target goes before the
    // connections that reach it are cut.
    SignalClient mClient;
    std::function<void(A)> mTarget;
};

}  // namespace vxRTB
