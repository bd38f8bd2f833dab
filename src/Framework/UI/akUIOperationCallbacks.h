// akUI::OperationCallbacks, one-shot calls at the end of the current
// operation.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akUI {

/// A signal to connect what must run once when the operation ends.
class OpCallback : public vx::ReferenceCount {
public:
    vxRTB::SignalVoid signal;
};

/// One per application, a service of its call information. The document's
/// update at the end of an engine call sends the first callback after the
/// dependency history is applied, the second after the draw data is
/// updated, then clears both: a connection made during a call runs exactly
/// once, at the end of that call. Main thread only.
class OperationCallbacks {
public:
    OperationCallbacks() { clear(); }

    OpCallback& first() { return *mFirst; }
    OpCallback& second() { return *mSecond; }
    /// Fresh, unconnected callbacks; the old ones go with their connections.
    void clear();

private:
    vx::Reference<OpCallback> mFirst;
    vx::Reference<OpCallback> mSecond;
};

}  // namespace akUI
