/*
 * Fills the application's function table with named rows and passes document notifications on to
 * functions the host registered. initializeAPI connects two handlers to a broadcaster: one adds
 * the rows to the table that comes with its message, the other hooks four signals of a newly
 * arrived document. A row finds the application, the current document or another service in the
 * call information of the running call, forwards to it, and throws vxUtil::Error when it is
 * missing. Notifications travel the other way and stay silent where a row would throw. Apart from
 * the first-time flag, no state is kept here.
 */
#include "Framework/UI/akUICoreFunctions.h"

#include <cstdlib>
#include <cstring>

#include "Components/Base/OS/vxOSSleep.h"
#include "Components/Base/Root/vxVersion.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/DataModel/alg/akDMACameraJSON.h"
#include "Framework/DataModel/defn/akDMDDocumentMessages.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/DynamicDispatch/akDYDFunction.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVPList.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTJSON.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUISaveRestore.h"
#include "Framework/UI/akUIProjectFiles.h"
#include "Framework/UI/akUIUndoManager.h"

namespace akUI {

namespace {

using vxString::CString;
using vxString::IString;
using Mode = akSupport::Context::Mode;

// Handed to akDMD::firstTimeBroadcaster by initializeAPI, which connects its handlers only when
// that call returns a broadcaster.
bool s_apiFirstTime = true;

// Every service a row uses is looked up in the call information of the call
// its caller opened; a row called where the service is missing fails
// clearly instead of reading through null.
template <class T>
T& coreService(const char* row)
{
    // The template argument picks the service by type; `row` only names the caller in the error
    // text.
    T* found = akSupport::ci().get<T>();
    if (!found)
        throw vxUtil::Error(1, "%s: no %s here", row, typeid(T).name());
    return *found;
}

Application& coreApplication(const char* row)
{
    return coreService<Application>(row);
}

Document& coreDocument(const char* row)
{
    // A missing application is reported by coreApplication, an application without a document by
    // the test below, so the two cases give different messages.
    Document* document = coreApplication(row).getCurrentDocument();
    if (!document)
        throw vxUtil::Error(1, "%s: there is no current document", row);
    return *document;
}

// Rows that replace the document run with the call information set aside:
// the document it belongs to goes away.
template <class Operation>
bool replaceDocument(const char* row, Operation operation)
{
    // Looked up before suppress, because the lookup itself goes through the call information; the
    // operation then gets the application as an argument.
    Application& app = coreApplication(row);
    CallInfoControl control(app);
    control.suppress();
    // The result is held in a local so that release can run before the return.
    const bool result = operation(app);
    control.release();
    return result;
}

bool newDocument()
{
    return replaceDocument("newDocument", [](Application& app) { return app.newDocument(); });
}
bool newDocumentSkipConfirm()
{
    return replaceDocument("newDocumentSkipConfirm", [](Application& app) { return app.newDocument(); });
}
bool openDocument()
{
    return replaceDocument("openDocument", [](Application& app) { return app.openDocument(); });
}
bool openDocumentWithFilename(const IString& name)
{
    // Capturing the name by reference holds because replaceDocument runs the lambda before it
    // returns.
    return replaceDocument("openDocumentWithFilename", [&](Application& app) { return app.openDocument(name); });
}
bool openDocumentWithFilenameNoConfirm(const IString& name)
{
    return replaceDocument("openDocumentWithFilenameNoConfirm",
                           [&](Application& app) { return app.openDocument(name); });
}
bool checkDocument()
{
    return replaceDocument("checkDocument", [](Application& app) { return app.checkDocument(); });
}

// The largest picture the application makes has sides of a few thousand
// pixels; a named caller asking for more would only exhaust memory.
constexpr int kLargestPictureSide = 4096;

void checkPictureSize(const char* row, int width, int height)
{
    // Sides of 1 and 4096 pass, 0 and 4097 throw. Each side is tested alone, so the largest
    // picture let through is 4096 x 4096, or 16,777,216 pixels.
    if (width < 1 || height < 1 || width > kLargestPictureSide || height > kLargestPictureSide)
        throw vxUtil::Error(1, "%s: a picture of %d x %d pixels; sides run from 1 to %d", row, width, height,
                            kLargestPictureSide);
}

bool saveDocument()
{
    // The fixed 256 x 256 lies within the limits, so this row needs no checkPictureSize.
    return coreDocument("saveDocument").saveDocument(256, 256);
}
bool saveDocumentWithThumbSize(int width, int height)
{
    // Tested before the document is looked up, so a bad size is reported first and nothing has
    // been saved by then.
    checkPictureSize("saveDocumentWithThumbSize", width, height);
    return coreDocument("saveDocumentWithThumbSize").saveDocument(width, height);
}
bool saveDocumentAs()
{
    return coreDocument("saveDocumentAs").saveDocumentAs(CString(), 256, 256);
}
bool saveDocumentAsWithThumbSize(const CString& name, int width, int height)
{
    checkPictureSize("saveDocumentAsWithThumbSize", width, height);
    return coreDocument("saveDocumentAsWithThumbSize").saveDocumentAs(name, width, height);
}
void setSaveState()
{
    coreDocument("setSaveState").setSaveState(false);
}
void setModifiedState(bool modified)
{
    coreDocument("setModifiedState").setModifiedState(modified);
}
bool haveCurrentDocument()
{
    return coreApplication("haveCurrentDocument").getCurrentDocument() != nullptr;
}
void invokeToolNamed(const CString& name)
{
    // Errors carry "invokeTool", the name in the table, so that callers read the name they used
    // and not that of the C++ function.
    coreDocument("invokeTool").invokeNamedTool(name);
}
CString getCurrentTool()
{
    return coreDocument("getCurrentTool").getCurrentTool();
}
IString getCurrentDocumentFilename()
{
    return coreDocument("getCurrentDocumentFilename").getFilename();
}
void clearCurrentDocumentFilename()
{
    coreDocument("clearCurrentDocumentFilename").clearFilename();
}
bool canCurrentDocumentUndo()
{
    // The undo manager comes straight from the call information, not through the document, so its
    // absence is reported as a missing service.
    return coreService<UndoManager>("canCurrentDocumentUndo").getQueue().canUndo();
}
bool canCurrentDocumentRedo()
{
    return coreService<UndoManager>("canCurrentDocumentRedo").getQueue().canRedo();
}
void undoCurrentDocument()
{
    coreDocument("undoCurrentDocument").undo();
}
void redoCurrentDocument()
{
    coreDocument("redoCurrentDocument").redo();
}
void eraseCurrentDocumentUndo()
{
    coreService<UndoManager>("eraseCurrentDocumentUndo").eraseUndoStates();
}

CString getCurrentCameraAsJSON()
{
    return akPLST::asJSON(akDMA::getCameraAsJSON());
}

bool hasCurrentDocumentBeenModified()
{
    return coreDocument("hasCurrentDocumentBeenModified").isDocumentModified();
}
void importFile()
{
    Document& document = coreDocument("importFile");
    import(*document.undoManager()->getDataModelManager(), &document, document.model());
}
void resizeViewport(int width, int height)
{
    coreDocument("resizeViewport").resizeViewport(width, height);
}
akPLST::ItemRef getVersionInfo()
{
    return versionInfo(gBuildCommitID, gBuildDate, gBuildTime);
}
akPLST::ConstItemRef getSessionPropertyValue(const CString& name)
{
    // A null property means an unknown name; a missing property set has already been reported by
    // coreService.
    vx::Reference<akSupport::Property> property =
        coreService<akSupport::PropertySet>("getSessionPropertyValue").find(name);
    if (!property)
        throw vxUtil::Error(1, "getSessionPropertyValue: no session property \"%s\"", name.asChar());
    return property->get();
}
void dispatchEvent(akPLST::ConstItemRef item)
{
    vx::Reference<akEV::Event> event;
    try {
        event = akEV::asEvent(item);
    } catch (const std::invalid_argument& error) {
        // Rethrown as vxUtil::Error, so that a malformed item fails like the other errors of the
        // rows, with the row's name in front of the reason.
        throw vxUtil::Error(1, "dispatchEvent: %s", error.what());
    }
    // The second way to fail: asEvent can also return null without throwing.
    if (!event)
        throw vxUtil::Error(1, "dispatchEvent: no input event of that type can be dispatched");
    coreService<akEV::Dispatcher>("dispatchEvent").dispatch(*event);
    // Looked up after the dispatch, since handling the event may change which document is current.
    // Without one the event has still been dispatched and only the signal is left out.
    if (Document* document = coreApplication("dispatchEvent").getCurrentDocument())
        document->sigEventDispatched.send(document);
}
void toggleSupressManips()
{
    akMNP::Manager& manipulators = coreService<akMNP::Manager>("toggleSupressManips");
    manipulators.setSupress(!manipulators.isSupressed());
}
// The preview is filed under the application's temporary keys, where the
// host fetches it by the returned name.
CString getDocumentFileThumbnailNamed(const IString& path)
{
    TemporaryKeys* keys = coreApplication("getDocumentFileThumbnail").getTemporaryKeys();
    if (!keys)
        throw vxUtil::Error(1, "getDocumentFileThumbnail: no temporary keys here");
    return getDocumentFileThumbnail(*keys, path);
}
CString renderThumbnailNamed(int width, int height)
{
    checkPictureSize("renderThumbnail", width, height);
    TemporaryKeys* keys = coreApplication("renderThumbnail").getTemporaryKeys();
    if (!keys)
        throw vxUtil::Error(1, "renderThumbnail: no temporary keys here");
    // The picture is rendered first and then filed under a temporary key. The row's "Named" suffix
    // keeps it apart from the renderThumbnail it calls.
    return fileThumbnail(*keys, renderThumbnail(width, height));
}
void sleepFor(int milliseconds)
{
    // Blocks the calling thread, so nothing else on it runs in the meantime.
    vxOS::sleep(milliseconds);
}

template <class R, class... P>
void addCoreRow(FunctionTable& table, const char* name, R (*function)(P...), Mode mode)
{
    // R and P are deduced from the function pointer, so the signature of the C++ function alone
    // fixes the argument types of the row. An overloaded function would leave the deduction
    // ambiguous, so each row function needs a name of its own.
    table.add(Function(akDYD::makeFunction(name, function), mode));
}

// The host's function of the name, called without arguments inside
// whatever call sent the notification; nothing when there is none.
void notifyHost(const char* name)
{
    // Asks the call information directly instead of using coreApplication, because a missing
    // application must end the notification quietly and not throw into its sender.
    Application* app = akSupport::ci().get<Application>();
    if (!app)
        return;
    // Looked up at each notification, so a function registered after the document arrived is still
    // found.
    Function entry = app->functionTable()->find(name);
    if (entry.valid())
        entry.function()->call(akDYD::Args());
}

// The unused parameter fits the signal's callback type. The host gets no arguments and has to ask
// for the new state, for instance through the getCurrentTool row.
void notifyToolChanged(Document*)
{
    notifyHost("onToolChanged");
}
void notifyRenamed(Document*)
{
    notifyHost("onDocumentRenamed");
}
void notifyStatusChanged(Document*)
{
    notifyHost("onDocumentStatusChanged");
}
void notifyUndoStatusChanged(Document*)
{
    notifyHost("onDocumentUndoStatusChanged");
}

void onNewDocumentRelay(akDMD::NewDocumentMsg&)
{
    // The message itself is not read; the document is taken from the application, so it must
    // already be current when the message is sent for the relays to be connected.
    Application* app = akSupport::ci().get<Application>();
    Document* document = app ? app->getCurrentDocument() : nullptr;
    if (document) {
        // The document's signals own these connections: they end with it.
        using Relay = vxRTB::FunctionArgGlobal<Document*>;
        document->sigToolChanged.addCallback(new Relay(&notifyToolChanged));
        document->sigFilenameChanged.addCallback(new Relay(&notifyRenamed));
        document->sigModifiedChanged.addCallback(new Relay(&notifyStatusChanged));
        document->sigUndoStatusChanged.addCallback(new Relay(&notifyUndoStatusChanged));
    }
    // Sent after the connections are made, so changes the host makes in answer are relayed too. It
    // is sent even when no current document was found.
    notifyHost("onNewDocument");
}

void onInitializeFunctions(InitializeFunctionsMsg& message)
{
    addCoreFunctions(message.table());
}

}  // namespace

void addCoreFunctions(FunctionTable& table)
{
    using akSupport::Context;
    // The six rows that go through replaceDocument share AppOnly: the document they could
    // otherwise be tied to is the one being replaced.
    addCoreRow(table, "newDocument", &newDocument, Context::AppOnly);
    addCoreRow(table, "newDocumentSkipConfirm", &newDocumentSkipConfirm, Context::AppOnly);
    addCoreRow(table, "openDocument", &openDocument, Context::AppOnly);
    addCoreRow(table, "openDocumentWithFilename", &openDocumentWithFilename, Context::AppOnly);
    addCoreRow(table, "openDocumentWithFilenameNoConfirm", &openDocumentWithFilenameNoConfirm, Context::AppOnly);
    addCoreRow(table, "checkDocument", &checkDocument, Context::AppOnly);
    addCoreRow(table, "saveDocument", &saveDocument, Context::NoTxn);
    addCoreRow(table, "saveDocumentWithThumbSize", &saveDocumentWithThumbSize, Context::NoTxn);
    addCoreRow(table, "saveDocumentAs", &saveDocumentAs, Context::NoTxn);
    addCoreRow(table, "saveDocumentAsWithThumbSize", &saveDocumentAsWithThumbSize, Context::NoTxn);
    addCoreRow(table, "setSaveState", &setSaveState, Context::NoTxn);
    addCoreRow(table, "setModifiedState", &setModifiedState, Context::NoTxn);
    addCoreRow(table, "haveCurrentDocument", &haveCurrentDocument, Context::Const);
    // Callers know a row by its string, which differs from the C++ name here and for sleep,
    // getDocumentFileThumbnail and renderThumbnail. Renaming a function is harmless; renaming a
    // string breaks its callers.
    addCoreRow(table, "invokeTool", &invokeToolNamed, Context::Momentary);
    addCoreRow(table, "getCurrentTool", &getCurrentTool, Context::Const);
    addCoreRow(table, "getCurrentDocumentFilename", &getCurrentDocumentFilename, Context::Const);
    addCoreRow(table, "clearCurrentDocumentFilename", &clearCurrentDocumentFilename, Context::Const);
    addCoreRow(table, "canCurrentDocumentUndo", &canCurrentDocumentUndo, Context::Const);
    addCoreRow(table, "canCurrentDocumentRedo", &canCurrentDocumentRedo, Context::Const);
    addCoreRow(table, "undoCurrentDocument", &undoCurrentDocument, Context::NoTxn);
    addCoreRow(table, "redoCurrentDocument", &redoCurrentDocument, Context::NoTxn);
    addCoreRow(table, "eraseCurrentDocumentUndo", &eraseCurrentDocumentUndo, Context::Const);
    addCoreRow(table, "getCurrentCameraAsJSON", &getCurrentCameraAsJSON, Context::Const);
    addCoreRow(table, "hasCurrentDocumentBeenModified", &hasCurrentDocumentBeenModified, Context::Const);
    addCoreRow(table, "importFile", &importFile, Context::Momentary);
    addCoreRow(table, "resizeViewport", &resizeViewport, Context::ConstWithRedraw);
    addCoreRow(table, "getVersionInfo", &getVersionInfo, Context::AppOnly);
    addCoreRow(table, "getSessionPropertyValue", &getSessionPropertyValue, Context::Const);
    addCoreRow(table, "dispatchEvent", &dispatchEvent, Context::Undecided);
    addCoreRow(table, "toggleSupressManips", &toggleSupressManips, Context::ConstWithRedraw);
    addCoreRow(table, "sleep", &sleepFor, Context::Const);
    addCoreRow(table, "getDocumentFileThumbnail", &getDocumentFileThumbnailNamed, Context::Const);
    addCoreRow(table, "renderThumbnail", &renderThumbnailNamed, Context::Const);
    addProjectFileFunctions(table);
}

akPLST::ItemRef versionInfo(const char* commitID, const char* date, int buildTime)
{
    vx::Reference<akPLST::Dictionary> info(new akPLST::Dictionary);
    info->insert("commitID", new akPLST::String(commitID));
    // The first six characters, or the whole text when it is shorter: "0123456789" gives "012345"
    // and "abc" stays "abc". The length test keeps the count within the text.
    info->insert("shortCommitID", new akPLST::String(CString(commitID).substr(0, std::strlen(commitID) < 6 ? std::strlen(commitID) : 6)));
    info->insert("buildDateStr", new akPLST::String(date));
    vx::Reference<akPLST::Array> fields(new akPLST::Array);
    // Year, month, day, hour and minute at their fixed columns.
    const int starts[] = {0, 5, 8, 11, 14};
    // With "2014 08 05 00 13" the columns give 2014, 8, 5, 0 and 13.
    const int lengths[] = {4, 2, 2, 2, 2};
    const std::size_t dateLength = std::strlen(date);
    for (int i = 0; i < 5; ++i) {
        // Room for the longest field, four digits, and a terminator that strncpy does not write
        // when it fills its count. Clearing it in each round keeps the digits of the year out of
        // later fields.
        char field[5] = {};
        // A field starting past the end of the text stays empty and becomes 0, so "2014 08" gives
        // 2014, 8, 0, 0, 0 and the array still has five entries.
        if (std::size_t(starts[i]) < dateLength)
            std::strncpy(field, date + starts[i], std::size_t(lengths[i]));
        // atoi reads decimal, so the leading zero of "08" does no harm.
        fields->insert(new akPLST::Double(std::atoi(field)));
    }
    info->insert("buildDate", fields);
    info->insert("buildTime", new akPLST::Double(buildTime));
    return info;
}

void initializeAPI()
{
    // Null means there is nothing to connect; returning here keeps the handlers from being added
    // again.
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_apiFirstTime);
    if (!broadcaster)
        return;
    broadcaster->getSignal<InitializeFunctionsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeFunctionsMsg&>(&onInitializeFunctions));
    broadcaster->getSignal<akDMD::NewDocumentMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<akDMD::NewDocumentMsg&>(&onNewDocumentRelay));
}

}  // namespace akUI
