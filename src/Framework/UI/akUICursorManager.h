// akUI::CursorManager, the choice of the pointer cursor among the event
// clients' requests.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Support/akSupportCursorSlot.h"

namespace vxImage {
class Image;
}

namespace akEV {
class Client;
class Tracker;
}  // namespace akEV

namespace akUI {

/// Owned by the platform factory, which hands out the same manager every
/// time. Each event client files its cursor requests in a slot of its own;
/// the manager shows the request of the newest slot that has one, counting
/// only the slot of the client that consumes events while one does. The
/// platform supplies only the three operations that touch the screen.
/// Main thread only.
class CursorManager {
public:
    /// A cursor of the platform.
    class Cursor : public vx::ReferenceCount {};

    CursorManager() = default;
    virtual ~CursorManager();
    CursorManager(const CursorManager&) = delete;
    CursorManager& operator=(const CursorManager&) = delete;

    /// A new slot for `client`, which keeps it. The first slot's tracker is
    /// the one followed.
    vx::Reference<akSupport::CursorSlot> addSlot(akEV::Client* client, akEV::Tracker& tracker);
    /// From the resource loader of the call information; null when the name
    /// does not resolve.
    vx::Reference<Cursor> registerCursor(const vxString::CString& name);
    /// Replaces and releases an earlier cursor of the name.
    vx::Reference<Cursor> registerCursor(const vxString::CString& name, const vx::Reference<vxImage::Image>& image,
                                         const vxLinear::Point2& hotSpot);
    /// Shows the named cursor; a name that does not resolve changes nothing.
    void setSystemCursor(const vxString::CString& name);
    /// Back to the platform's default pointer.
    void clearSystemCursor();
    /// While blocked a change does nothing.
    void block(bool blocked) { mBlocked = blocked; }

    /// The name of the cursor shown, empty for the default pointer.
    const vxString::CString& current() const { return mCurrent; }

    void onChange();
    void onDelete(akSupport::CursorSlot* slot);
    void onEventConsumerChanged(akEV::Client* client);
    void onLeave();

protected:
    virtual vx::Reference<Cursor> onCreateCursor(const vx::Reference<vxImage::Image>& image,
                                                 const vxLinear::Point2& hotSpot) = 0;
    virtual void onSetCursor(const vx::Reference<Cursor>& cursor) = 0;
    virtual void onClearCursor() = 0;

private:
    // The first change connects to the viewport, which need not exist before.
    void hookViewport();

    vxRTB::SignalClient mSignalClient;
    akEV::Tracker* mTracker = nullptr;
    akEV::Client* mConsumer = nullptr;
    vx::list<akSupport::CursorSlot*> mSlots;  // newest first
    vx::map<vxString::CString, vx::Reference<Cursor>> mCursors;
    vxString::CString mCurrent;
    bool mHookPending = true;
    bool mBlocked = false;
};

}  // namespace akUI
