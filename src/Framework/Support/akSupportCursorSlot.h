// akSupport::CursorSlot, one event client's requests for the cursor.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akSupport {

/// The cursor manager keeps one slot per event client and reads the request
/// with precedence. Cursors are named resources, identified here by name.
class CursorSlot : public vx::ReferenceCount {
public:
    struct Req {
        void* subclient;     // for the manipulator manager, a manipulator
        const char* cursor;  // the name handed to the platform
    };

    explicit CursorSlot(void* client);
    ~CursorSlot() override;  // sends sigDeleted first

    void* client() const { return mClient; }

    /// Sends sigChanged when the state changes.
    void disable(bool disabled);
    bool disabled() const { return mDisabled; }

    /// The first request's cursor; null when disabled or without requests.
    const char* cursorWithPrecedence() const;
    /// The first request's sub-client, disabled or not; null without requests.
    void* subclientWithPrecedence() const;

    /// In precedence order, the first has precedence.
    vx::list<Req>& requests() { return mRequests; }

    vxRTB::SignalVoid sigChanged;
    vxRTB::SignalArg<CursorSlot*> sigDeleted;

private:
    vx::list<Req> mRequests;
    void* mClient;
    bool mDisabled = false;
};

}  // namespace akSupport
