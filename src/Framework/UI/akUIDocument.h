// akUI::Document, one open document: its undo, input dispatch and call stack.
#pragma once

#include <memory>

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringIString.h"
#include "Framework/Support/akSupportContext.h"
#include "Framework/UI/akUIApplication.h"

namespace akANM {
class Manager;
}
namespace akDMD {
class Document;
}
namespace akEV {
class Dispatcher;
class Tracker;
}  // namespace akEV
namespace akSupport {
class CallInfo;
}
namespace akTXN {
class Manager;
}

namespace akUI {

class CallStack;
class DocumentUndo;
class FunctionTable;
class UndoManager;

/// The services one document owns so far: the animation clock, the undo
/// manager over the document's transaction manager, the event dispatcher
/// with its tracker, the call stack through which every entry reaches them,
/// and the data model with its camera. It registers them, after the
/// application's services, in every call information its call stack makes;
/// it updates after every operation (the operation callbacks, the clock's
/// frame, the camera) and asks the platform to draw after every outermost
/// call that wants a redraw. The history, the drawing, the HUD, the
/// manipulators and the tools join it later. Main thread only.
class Document {
public:
    /// `info` is the Application's construction call information, holding
    /// the application services; `model` and `txnManager` are a restored
    /// document's data model and transaction manager, or both null for a
    /// new document.
    Document(akSupport::CallInfo& info, Platform platform, akDMD::Document* model, akTXN::Manager* txnManager,
             const vxString::IString& filename);
    /// destroy() must have run.
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// Tears the services down; `info` holds the application services.
    void destroy(akSupport::CallInfo& info);

    /// Starts undo after the document was announced, with the limits of
    /// "AK_UNDO_LIMIT" and "AK_UNDO_MEMORY_LIMIT".
    void startUndoManager();
    bool isDocumentModified() const;
    /// Drawing off makes outermost calls ask for no redraw.
    void enableDrawing(bool enabled) { mDrawingEnabled = enabled; }

    /// The current tool's named functions; none until tools exist.
    FunctionTable* functionTable() const { return nullptr; }
    CallStack* getCallStack() const { return mCallStack.get(); }
    UndoManager* undoManager() const { return mUndo.get(); }
    akEV::Dispatcher* dispatcher() const { return mDispatcher.get(); }
    akEV::Tracker* tracker() const { return mTracker.get(); }
    akDMD::Document* model() const { return mModel; }
    const vxString::IString& getFilename() const { return mFilename; }

    /// Asks the platform to draw this document now.
    vxRTB::SignalArg<Document*> sigRedraw;

private:
    void addUndoInterfaces(akSupport::CallInfo& info);
    void addInterfaces(akSupport::CallInfo& info);
    void removeInterfaces(akSupport::CallInfo& info);
    void initCallInfo(akSupport::CallInfo& info);
    void teardownCallInfo(akSupport::CallInfo& info);
    void onUpdate(akSupport::Context::Mode mode);
    void update();
    void onDraw(akSupport::Context::Mode mode);

    Application& mApplication;
    int mPlatform;
    vxString::IString mFilename;
    bool mDrawingEnabled = true;
    std::unique_ptr<akANM::Manager> mAnimation;
    std::unique_ptr<UndoManager> mUndo;
    std::unique_ptr<DocumentUndo> mDocumentUndo;
    std::unique_ptr<akEV::Dispatcher> mDispatcher;
    std::unique_ptr<akEV::Tracker> mTracker;
    std::unique_ptr<CallStack> mCallStack;
    akDMD::Document* mModel;
    vxRTB::SignalClient mSignalClient;
};

}  // namespace akUI
