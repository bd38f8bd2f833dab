// akSupport::Access, how background work reaches a document's engine.
#pragma once

#include "Components/Base/Thread/vxThreadMutex.h"

namespace akSupport {

class ContextController;

/// A document's context controller and the recursive mutex that serialises
/// engine entries across threads. The call stack owns one per document and
/// publishes it in the service table.
class Access {
public:
    explicit Access(ContextController* controller) : mController(controller) {}
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    ContextController* controller() const { return mController; }
    vxThread::Mutex& mutex() { return mMutex; }

private:
    ContextController* mController;
    vxThread::Mutex mMutex;
};

}  // namespace akSupport
