// RTBNotificationCenter, the relay of the engine's document signals to the
// platform's notifications.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBObjCClient.h"

namespace akUI {
class Application;
class Document;
}  // namespace akUI

/// Posted with no sender and no user information on the default centre.
extern const char* const kRTBNewDocNotification;
extern const char* const kRTBToolChangeNotification;
extern const char* const kRTBUpdateDocNotification;
extern const char* const kRTBUndoStatusChangeNotification;

/// Posts one notification for each firing of the application's new-document
/// signal and of the current document's tool-changed, modified-state and
/// undo-status signals, synchronously, on the sending (main) thread. After a
/// new document it follows the new one, once the new-document observers have
/// run; the previous document is no longer relayed. The application must
/// outlive the relay. Main thread only.
class RTBNotificationCenter {
public:
    explicit RTBNotificationCenter(akUI::Application& application);
    ~RTBNotificationCenter();
    RTBNotificationCenter(const RTBNotificationCenter&) = delete;
    RTBNotificationCenter& operator=(const RTBNotificationCenter&) = delete;

private:
    using Listener = vx::Reference<vxRTB::ObjCClient<akUI::Document*>>;

    void onNewDoc();
    void followCurrentDocument();

    akUI::Application& mApplication;
    Listener mNewDocSigClient;
    Listener mToolChangedSigClient;
    Listener mUpdateDocSigClient;
    Listener mUndoStatusSigClient;
};
