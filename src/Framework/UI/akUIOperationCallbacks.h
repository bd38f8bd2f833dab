// akUI::OperationCallbacks, what must run once at the end of the current
// operation.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akUI {

/// One one-shot list: code connects to the signal what must run once.
class OpCallback : public vx::ReferenceCount {
public:
    vxRTB::SignalVoid signal;
};

/// The application's two lists, fired by each document update (the second
/// after the draw data are up to date) and then cleared.
class OperationCallbacks {
public:
    OperationCallbacks() { clear(); }

    /// Replaces both lists by new, unconnected ones.
    void clear()
    {
        mFirst = new OpCallback;
        mSecond = new OpCallback;
    }
    const vx::Reference<OpCallback>& first() const { return mFirst; }
    const vx::Reference<OpCallback>& second() const { return mSecond; }

private:
    vx::Reference<OpCallback> mFirst;
    vx::Reference<OpCallback> mSecond;
};

}  // namespace akUI
