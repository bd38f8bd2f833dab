// akUI::Document, one open document with every service that works on it.
#pragma once

#include <memory>

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Support/akSupportContext.h"
#include "Framework/UI/akUIApplication.h"

namespace akANM {
class Manager;
}
namespace akDMD {
class Document;
}
namespace akDMG {
class CandidateSet;
class Default3DPipeline;
class DocumentDraw;
class DocumentHitTester;
class ModelingPlanes;
class ModelingPlanesFromView;
class SelectionSet;
}  // namespace akDMG
namespace akEV {
class Dispatcher;
class Tracker;
}  // namespace akEV
namespace akGR {
class DrawSystem;
}
namespace akHUD {
class Manager;
}
namespace akMNP {
class Manager;
}
namespace akSupport {
class CallInfo;
class Property;
}  // namespace akSupport
namespace akTXN {
class Manager;
class State;
}  // namespace akTXN
namespace vxGeom {
class Viewport;
}

namespace akUI {

class CallStack;
class DocumentUndo;
class Elements;
class FeedbackDraw;
class FunctionTable;
class PropertyBar;
class CameraEventClient;
class SnapManager;
class Tools;
class TxnSelectionSet;
class UndoManager;

/// One open model with the services that work on it: the animation clock,
/// the draw system and graphics pipeline, the undo manager over the
/// document's transaction managers, the call stack, the event dispatcher
/// with its tracker and clients (snap manager, manipulator manager, HUD
/// manager), the document view (document draw, hit tester, candidate and
/// selection sets, modelling planes), the feedback drawing, the tools and
/// the property bar. It registers them, after the application's services,
/// in every call information its call stack makes; it updates after every
/// operation and asks the platform to draw after every outermost call that
/// wants a redraw, once its draw system is prepared. The modified flag follows the undo queue against the
/// state last saved. Main thread only.
class Document {
public:
    /// `info` is the Application's construction call information, holding
    /// the application services; `model` and `txnManager` are a restored
    /// document's data model and transaction manager, or both null for a
    /// new document.
    Document(akSupport::CallInfo& info, Platform platform, const ToolSet& toolSet, akDMD::Document* model,
             akTXN::Manager* txnManager, const vxString::IString& filename);
    /// destroy() must have run.
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// Tears the services down; `info` holds the application services.
    void destroy(akSupport::CallInfo& info);

    /// Starts undo after the document was announced, with the limits of
    /// "AK_UNDO_LIMIT" and "AK_UNDO_MEMORY_LIMIT".
    void startUndoManager();

    void update();
    /// Draws a frame now, in a Const call of its own; nothing while the
    /// application has set its call information aside or drawing is off.
    void draw();
    /// Drawing off makes outermost calls ask for no redraw and draw() draw
    /// nothing, and waits for the submitted drawing to finish.
    void enableDrawing(bool enabled);
    void resizeViewport(int width, int height);

    bool isDocumentModified() const;
    void setModifiedState(bool modified);
    /// The current undo state becomes the saved one; `quiet` sends nothing.
    void setSaveState(bool quiet);
    /// After a save that copied the document at `state` (the undo manager's
    /// currentDataModelState then): that state becomes the saved one.
    void setSavedAt(akTXN::State* state);
    /// The document's file lacks every undo state: undo leaves it modified.
    void forgetSaveState();
    const vxString::IString& getFilename() const { return mFilename; }
    /// Names the document's file without saving; empty makes it untitled.
    void setFilename(const vxString::IString& filename);
    void clearFilename() { setFilename(vxString::IString()); }
    /// Under the file name; an untitled document fails (saveDocumentAs).
    bool saveDocument(int thumbWidth, int thumbHeight);
    bool saveDocumentAs(const vxString::CString& name, int thumbWidth, int thumbHeight);
    void undo();
    void redo();

    vxString::CString getCurrentTool() const;
    /// The current tool's properties by name; empty when no tool is current.
    const vx::map<vxString::CString, vx::Reference<akSupport::Property>>& getCurrentProperties() const;
    /// The current tool's named functions, or null.
    FunctionTable* functionTable() const;
    void invokeNamedTool(const vxString::CString& name);

    CallStack* getCallStack() const { return mCallStack.get(); }
    UndoManager* undoManager() const { return mUndo.get(); }
    akEV::Dispatcher* dispatcher() const { return mDispatcher.get(); }
    akEV::Tracker* tracker() const { return mTracker.get(); }
    akDMD::Document* model() const { return mModel; }
    akGR::DrawSystem* drawSystem() const { return mDrawSystem.get(); }
    const vxGeom::Viewport& viewport() const { return *mViewport; }

    /// Sent as destroy() begins, its services still in the call
    /// information: work that draws or reads the document ends here.
    vxRTB::SignalArg<Document*> sigDestroying;
    /// Asks the platform to draw this document now.
    vxRTB::SignalArg<Document*> sigRedraw;
    /// After each event the named function "dispatchEvent" delivered.
    vxRTB::SignalArg<Document*> sigEventDispatched;
    vxRTB::SignalArg<Document*> sigOffscreenRenderBegin;
    vxRTB::SignalArg<Document*> sigOffscreenRenderEnd;
    vxRTB::SignalArg<Document*> sigToolChanged;
    vxRTB::SignalArg<Document*> sigFilenameChanged;
    /// The modified flag or the saved state changed.
    vxRTB::SignalArg<Document*> sigModifiedChanged;
    /// What can be undone or redone changed.
    vxRTB::SignalArg<Document*> sigUndoStatusChanged;

private:
    void addInterfaces(akSupport::CallInfo& info);
    void removeInterfaces(akSupport::CallInfo& info);
    void initCallInfo(akSupport::CallInfo& info);
    void teardownCallInfo(akSupport::CallInfo& info);
    void onTxnStarted(bool transient);
    void onUpdate(akSupport::Context::Mode mode);
    void onDraw(akSupport::Context::Mode mode);
    void onToolChanged(Tools& tools);
    void onUndoOutOfTool();
    void onModifiedState();
    void onUndoStatus();
    void applyHistory();
    void updateDrawData();
    void updateClippingPlanes();

    Application& mApplication;
    int mPlatform;
    vxString::IString mFilename;
    bool mDrawingEnabled = true;
    // Off while an explicit change of the flag sends (or, quiet, withholds)
    // the signal itself: it fires once, or not at all.
    bool mRelayModified = true;
    std::unique_ptr<akANM::Manager> mAnimation;
    std::unique_ptr<akGR::DrawSystem> mDrawSystem;
    std::unique_ptr<vxGeom::Viewport> mViewport;
    std::unique_ptr<UndoManager> mUndo;
    std::unique_ptr<DocumentUndo> mDocumentUndo;
    std::unique_ptr<akEV::Dispatcher> mDispatcher;
    std::unique_ptr<CallStack> mCallStack;
    akDMD::Document* mModel;
    std::unique_ptr<akEV::Tracker> mTracker;
    std::unique_ptr<akDMG::Default3DPipeline> mPipeline;
    akDMG::DocumentDraw* mDocumentDraw = nullptr;
    std::unique_ptr<akDMG::ModelingPlanes> mPlanes;
    std::unique_ptr<akDMG::ModelingPlanesFromView> mPlanesFromView;
    std::unique_ptr<akDMG::DocumentHitTester> mHitTester;
    std::unique_ptr<SnapManager> mSnapManager;
    std::unique_ptr<CameraEventClient> mCamera;
    std::unique_ptr<akDMG::CandidateSet> mCandidates;
    std::unique_ptr<akDMG::SelectionSet> mSelection;
    vx::Reference<TxnSelectionSet> mTxnSelection;
    akMNP::Manager* mManipulators = nullptr;
    FeedbackDraw* mFeedback = nullptr;
    akHUD::Manager* mHUD = nullptr;
    Elements* mElements = nullptr;
    Tools* mTools = nullptr;
    PropertyBar* mPropertyBar = nullptr;
    vxRTB::SignalClient mSignalClient;
};

}  // namespace akUI
