/*
 * Relays engine document signals as named notifications without payload. One listener stays on the
 * application for new documents, while three others are tied to the current document and are
 * replaced as a set whenever a new one is announced. Handlers run inside the engine's signal, so a
 * slow observer holds up the sender.
 */
#include "Framework/Platform/Bridge/RTBNotificationCenter.h"

#include "Framework/Platform/Bridge/akLogging.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"

const char* const kRTBNewDocNotification = "RTBNewDocNotification";
const char* const kRTBToolChangeNotification = "RTBToolChangeNotification";
const char* const kRTBUpdateDocNotification = "RTBUpdateDocNotification";
const char* const kRTBUndoStatusChangeNotification = "RTBUndoStatusChangeNotification";

namespace {

using RTBListener = vx::Reference<vxRTB::ObjCClient<akUI::Document*>>;

// The lambda keeps the bare pointers, so log and name must outlive the listener; the callers pass
// literals and the constants above.
RTBListener RTBPosting(const vxRTB::SignalArg<akUI::Document*>& signal, const char* log, const char* name)
{
    RTBListener listener(new vxRTB::ObjCClient<akUI::Document*>([log, name](akUI::Document*) {
        qCDebug(akLogApp, "%s", log);
        akNotificationCenter::defaultCenter().post(QString::fromLatin1(name));
    }));
    listener->connect(signal);
    return listener;
}

}  // namespace

RTBNotificationCenter::RTBNotificationCenter(akUI::Application& application) : mApplication(application)
{
    mNewDocSigClient = new vxRTB::ObjCClient<akUI::Document*>([this](akUI::Document*) { onNewDoc(); });
    mNewDocSigClient->connect(mApplication.sigNewDocument);
    // A document that is already current gets its listeners here, without waiting for a
    // new-document signal.
    followCurrentDocument();
}

RTBNotificationCenter::~RTBNotificationCenter() = default;

void RTBNotificationCenter::onNewDoc()
{
    qCDebug(akLogApp, "RTBNotification onNewDoc");
    // Posted before the switch: while observers run, the three document listeners are still those
    // of the previous document.
    akNotificationCenter::defaultCenter().post(QString::fromLatin1(kRTBNewDocNotification));
    followCurrentDocument();
}

// Replacing a listener cuts its connection to the previous document.
void RTBNotificationCenter::followCurrentDocument()
{
    akUI::Document* document = mApplication.getCurrentDocument();
    if (!document) {
        // With no document all three are dropped; mNewDocSigClient stays connected, so the next
        // new document restores them.
        mToolChangedSigClient = mUpdateDocSigClient = mUndoStatusSigClient = Listener();
        return;
    }
    mToolChangedSigClient =
        RTBPosting(document->sigToolChanged, "RTBNotification onToolChanged", kRTBToolChangeNotification);
    mUpdateDocSigClient =
        RTBPosting(document->sigModifiedChanged, "RTBNotification onDocUpdate", kRTBUpdateDocNotification);
    mUndoStatusSigClient = RTBPosting(document->sigUndoStatusChanged, "RTBNotification onUndoStatusChanged",
                                      kRTBUndoStatusChangeNotification);
}
