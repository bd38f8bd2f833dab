/*
 * Builds, runs and tears down one open document and the services that work on it. The constructor
 * creates the services in dependency order and registers them in the construction call
 * information; after that the call stack's signals drive the class, filling each new call
 * information, running update() after operations that are not Const and requesting redraws. An
 * update settles the model's history first and then refreshes the draw data. The modified flag
 * lives in DocumentUndo, and the setters here wrap its signal so that listeners hear one change at
 * most. destroy() has to run before the destructor, because it unregisters services and ends the
 * objects held by raw pointer.
 */
#include "Framework/UI/akUIDocument.h"

#include <stdexcept>

#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Components/Geometry/defn/spatial/vxGeomEyeSpaceFrustum.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/Animation/akANMManager.h"
#include "Framework/DataModel/alg/akDMADefaultMaterial.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGDocumentHitTester.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/DataModel/gui/selection/akDMGCandidateSet.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/DataModel/gui/snapping/akDMGSnapManager.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVTracker.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Support/akSupportPerfScope.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUICursorManager.h"
#include "Framework/UI/akUIDocumentUndo.h"
#include "Framework/UI/akUIElements.h"
#include "Framework/UI/akUIFactory.h"
#include "Framework/UI/akUIFeedback.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUIOperationCallbacks.h"
#include "Framework/UI/akUIPropertyBar.h"
#include "Framework/UI/akUISaveRestore.h"
#include "Framework/UI/akUISnapManager.h"
#include "Framework/UI/akUITools.h"
#include "Framework/UI/akUITxnSelectionSet.h"
#include "Framework/UI/akUIUndoManager.h"

namespace akUI {

namespace {

// The stopwatches the document's work is charged to; its draw data are
// updated in two phases, the objects' drawings and then the overlays.
constexpr akSupport::PerformanceCode kHistoryPerf = 4;
constexpr akSupport::PerformanceCode kObjectDrawDataPerf = 5;
constexpr akSupport::PerformanceCode kOverlayDrawDataPerf = 6;
constexpr akSupport::PerformanceCode kDrawPerf = 15;

// Called from the constructor's initializer list, so a missing Application throws before any
// service has been built.
Application& applicationOf(akSupport::CallInfo& info)
{
    Application* application = info.get<Application>();
    if (!application)
        throw std::logic_error("a document is made inside the application's call information");
    return *application;
}

// Looks in the current call information, not in mModel, so it works only inside a call whose
// information has a camera registered; otherwise it throws.
akDMD::Camera& cameraOfCallInfo()
{
    akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        throw std::logic_error("no camera in the call information");
    return *camera;
}

}  // namespace

// The order of the steps matters: later services take references to earlier ones or look them up
// in `info`, so each is registered as soon as it exists. Moving a step up can hand a constructor
// or a broadcast listener a service that is not there yet.
Document::Document(akSupport::CallInfo& info, Platform platform, const ToolSet& toolSet, akDMD::Document* model,
                   akTXN::Manager* txnManager, const vxString::IString& filename)
    : mApplication(applicationOf(info)), mPlatform(platform), mFilename(filename), mModel(model)
{
    using Self = Document;
    // Taken before mModel is filled in below. It decides whether a model and a default material
    // are created, and it is passed on to the elements.
    const bool isNew = !model;
    mAnimation = std::make_unique<akANM::Manager>();
    info.add(mAnimation.get());
    akRES::Loader* loader = info.get<akRES::Loader>();
    if (!loader)
        throw std::logic_error("a document needs the resource loader");
    mDrawSystem = std::make_unique<akGR::DrawSystem>(*loader);
    info.add(mDrawSystem.get());
    mViewport = std::make_unique<vxGeom::Viewport>();
    // A starting size only; resizeViewport() replaces it.
    mViewport->setSize(1000, 1000);

    // A new document gets a transaction manager that starts disabled, while a restored one is
    // passed on in whatever state it came. The pointer goes to UndoManager and is not kept here.
    if (!txnManager) {
        txnManager = new akTXN::Manager;
        txnManager->enable(false);
    }
    mUndo = std::make_unique<UndoManager>(txnManager);
    mUndo->sigUndoneOutOfTool.addCallback(new vxRTB::FunctionVoidMember<Self>(this, &Self::onUndoOutOfTool),
                                          mSignalClient);
    info.add(&mUndo->getHSTManager());
    info.add(&mUndo->getDMDManager());
    info.add(&mUndo->getMNPManager());
    info.add(&mUndo->getDMAManager());
    info.add(mUndo.get());

    mDispatcher = std::make_unique<akEV::Dispatcher>();
    mCallStack = std::make_unique<CallStack>(info, mApplication, mUndo.get(), mDispatcher.get());
    // These connections are the document's main loop: call information made and dropped,
    // transaction started, operation ending, draw. The handlers use members that are created
    // further down, such as mDocumentDraw and mManipulators, so nothing may trigger them before
    // the constructor has got that far.
    mCallStack->sigCallInfoCreated.addCallback(
        new vxRTB::FunctionArgMember<akSupport::CallInfo&, Self>(this, &Self::initCallInfo), mSignalClient);
    mCallStack->sigCallInfoDestroyed.addCallback(
        new vxRTB::FunctionArgMember<akSupport::CallInfo&, Self>(this, &Self::teardownCallInfo), mSignalClient);
    mCallStack->sigTxnStarted.addCallback(new vxRTB::FunctionArgMember<bool, Self>(this, &Self::onTxnStarted),
                                          mSignalClient);
    mCallStack->sigOperationEnding.addCallback(
        new vxRTB::FunctionArgMember<akSupport::Context::Mode, Self>(this, &Self::onUpdate), mSignalClient);
    mCallStack->sigDraw.addCallback(new vxRTB::FunctionArgMember<akSupport::Context::Mode, Self>(this, &Self::onDraw),
                                    mSignalClient);
    info.add(&mCallStack->access());
    info.add(mCallStack.get());

    // A new model is created in the undo manager's data model manager, which is why mUndo has to
    // exist first.
    if (isNew)
        mModel = akDMD::Document::create(*mUndo->getDataModelManager());
    vxGeom::Camera& camera = mModel->camera()->modifyCameraDirectly();
    camera.setViewport(*mViewport);
    camera.update();
    info.add(mModel);
    info.add(mModel->camera());
    if (isNew)
        akDMA::createDefaultMaterial();

    mTracker = std::make_unique<akEV::Tracker>(*mDispatcher);
    info.add(mDispatcher.get());

    // The document view, in the order its parts find one another.
    mPipeline = std::make_unique<akDMG::Default3DPipeline>(*mDrawSystem);
    // Registered as its base GraphicsPipeline. addInterfaces() and removeInterfaces() use the same
    // cast, so that the entry is added and removed under one type.
    info.add(static_cast<akDMG::GraphicsPipeline*>(mPipeline.get()));
    mDocumentDraw = new akDMG::DocumentDraw(mModel);
    info.add(mDocumentDraw);
    mPlanes = std::make_unique<akDMG::ModelingPlanes>();
    info.add(mPlanes.get());
    mPlanesFromView = std::make_unique<akDMG::ModelingPlanesFromView>(*mPlanes, *mModel->camera());
    info.add(mPlanesFromView.get());
    akSupport::Broadcaster& broadcaster = *info.get<akSupport::Broadcaster>();
    // Hands the document draw to the broadcaster's listeners, so it has to exist before this
    // message goes out.
    akDMG::RegisterObjectDrawMsg registerDraws(*mDocumentDraw);
    broadcaster.broadcast(registerDraws);
    mHitTester = std::make_unique<akDMG::DocumentHitTester>();
    info.add(mHitTester.get());
    mSnapManager = std::make_unique<SnapManager>(*mDispatcher);
    // The inner snap manager is what gets registered, not the akUI wrapper that owns the member.
    info.add(mSnapManager->snapManager());
    mCandidates = std::make_unique<akDMG::CandidateSet>();
    info.add(mCandidates.get());
    akDMG::InitializeCandidateSetMsg initializeCandidates(*mCandidates);
    broadcaster.broadcast(initializeCandidates);
    mSelection = std::make_unique<akDMG::SelectionSet>();
    info.add(mSelection.get());
    // The cast gives both list entries one type. A change in either set goes to the same handler
    // of the document draw, so the candidates and the selection must both be gone before destroy()
    // ends that object.
    for (akDMG::SelectionSet* set : {static_cast<akDMG::SelectionSet*>(mCandidates.get()), mSelection.get()})
        set->sigItemsChanged.addCallback(
            new vxRTB::FunctionArgMember<const akDMG::SelectionItems&, akDMG::DocumentDraw>(
                mDocumentDraw, &akDMG::DocumentDraw::onSelectionModified),
            mSignalClient);
    mTxnSelection = TxnSelectionSet::create(*mSelection);

    // The dispatcher offers an interaction to its newest client first: the
    // HUD, then the manipulators, then the camera.
    mCamera = std::make_unique<CameraEventClient>(*mDispatcher);
    info.add(mCamera.get());
    mManipulators = new akMNP::Manager(mUndo->getMNPManager(), *mDispatcher);
    info.add(mManipulators);
    mFeedback = new FeedbackDraw;
    info.add(mFeedback);
    mHUD = new akHUD::Manager(*mDispatcher, *mViewport);
    info.add(mHUD);
    Factory* factory = info.get<Factory>();
    // Cursor slots are optional: without a factory, or with a factory that has no cursor manager,
    // the two clients simply get none. The returned reference is a temporary, so each client has
    // to keep its slot itself.
    if (CursorManager* cursors = factory ? factory->cursorMgr() : nullptr) {
        mManipulators->setCursorSlot(cursors->addSlot(mManipulators, *mTracker).get());
        mHUD->setCursorSlot(cursors->addSlot(mHUD, *mTracker).get());
    }

    // A listener may supply the elements; otherwise the pointer stays null and every use of it is
    // guarded. The document owns them and deletes them in destroy().
    InitializeElementsMsg elements(this, isNew);
    broadcaster.broadcast(elements);
    mElements = elements.elements();
    if (mElements)
        mElements->addInterfaces(info);

    mTools = Tools::create(toolSet);
    mTools->sigToolChanged.addCallback(new vxRTB::FunctionArgMember<Tools&, Self>(this, &Self::onToolChanged),
                                       mSignalClient);
    mTools->sigUpdate.addCallback(new vxRTB::FunctionVoidMember<Self>(this, &Self::update), mSignalClient);

    InitializePropertyBarMsg propertyBar(&mApplication);
    broadcaster.broadcast(propertyBar);
    mPropertyBar = propertyBar.propertyBar();
    // A bar supplied through the message wins, and the factory's bar is only the fallback.
    if (!mPropertyBar && factory)
        mPropertyBar = factory->propertyBar();
    info.add(mPropertyBar);

    // The first update needs everything above: it draws through the manipulators, snap manager,
    // feedback and HUD, and finds the camera in the current call information. It therefore runs
    // before the construction call is cleared.
    update();
    mCallStack->clearConstructionCall();
}

// Defaulted here and not in the header, because the unique_ptr members hold types that the header
// only forward-declares, and deleting them needs the full definitions.
Document::~Document() = default;

// Fills a call information made after construction, and also the one given to destroy(). A service
// added to the constructor must be added here too, or later calls will not find it.
void Document::addInterfaces(akSupport::CallInfo& info)
{
    info.add(mAnimation.get());
    info.add(mDrawSystem.get());
    info.add(static_cast<akDMG::GraphicsPipeline*>(mPipeline.get()));
    info.add(&mCallStack->access());
    info.add(mCallStack.get());
    info.add(&mUndo->getHSTManager());
    info.add(&mUndo->getDMDManager());
    info.add(&mUndo->getMNPManager());
    info.add(&mUndo->getDMAManager());
    info.add(mUndo.get());
    info.add(mModel);
    info.add(mModel->camera());
    info.add(mDispatcher.get());
    info.add(mCamera.get());
    info.add(mManipulators);
    info.add(mFeedback);
    info.add(mHUD);
    info.add(mDocumentDraw);
    info.add(mCandidates.get());
    info.add(mSelection.get());
    info.add(mHitTester.get());
    info.add(mSnapManager->snapManager());
    info.add(mPlanesFromView.get());
    info.add(mPlanes.get());
    info.add(mPropertyBar);
    // The constructor does not register the document itself, so it can be looked up only in
    // information filled here.
    info.add(this);
    if (mElements)
        mElements->addInterfaces(info);
}

// Covers the services that destroy() keeps to the end, such as the model, call stack, undo
// managers, pipeline and draw system. The view parts and event clients are missing here because
// destroy() removes each of them just before ending it.
void Document::removeInterfaces(akSupport::CallInfo& info)
{
    info.remove(this);
    info.remove(mPropertyBar);
    info.remove(mDispatcher.get());
    info.remove(mModel->camera());
    info.remove(mModel);
    info.remove(mCallStack.get());
    info.remove(&mCallStack->access());
    info.remove(mUndo.get());
    info.remove(&mUndo->getDMAManager());
    info.remove(&mUndo->getMNPManager());
    info.remove(&mUndo->getDMDManager());
    info.remove(&mUndo->getHSTManager());
    info.remove(static_cast<akDMG::GraphicsPipeline*>(mPipeline.get()));
    info.remove(mDrawSystem.get());
    info.remove(mAnimation.get());
}

// Runs once. Afterwards most members are null, so the object is fit only for destruction. Users go
// before what they use, and a service is generally taken out of `info` before it ends, so that no
// lookup returns a dead object.
void Document::destroy(akSupport::CallInfo& info)
{
    // `info` arrives with only the application's services; the listeners of sigDestroying and the
    // tools still need to find the document's.
    addInterfaces(info);
    sigDestroying.send(this);
    mUndo->finalize();
    // DocumentUndo holds a reference to the undo manager, so it goes well before mUndo does.
    mDocumentUndo.reset();
    mTools->clearCurrent();
    mTools->txnDestroy();
    mTools = nullptr;
    if (mElements) {
        mElements->removeInterfaces(info);
        delete mElements;
        mElements = nullptr;
    }
    Factory* factory = info.get<Factory>();
    // The pointer is fetched while the factory can still be looked up and is used again at the
    // very end. It belongs to the factory, so it outlives the document.
    CursorManager* cursors = factory ? factory->cursorMgr() : nullptr;
    // Cursor changes do nothing while the clients that own slots are being destroyed.
    if (cursors)
        cursors->block(true);
    info.remove(mPlanes.get());
    mPlanes.reset();
    info.remove(mPlanesFromView.get());
    mPlanesFromView.reset();
    // Built on mSelection, so it is released first.
    mTxnSelection = nullptr;
    info.remove(mSelection.get());
    mSelection.reset();
    info.remove(mCandidates.get());
    mCandidates.reset();
    // The document draw, feedback, HUD and manipulators are ended by their own destroy() and not
    // by delete, so the raw pointers are cleared by hand.
    info.remove(mDocumentDraw);
    mDocumentDraw->destroy();
    mDocumentDraw = nullptr;
    info.remove(mFeedback);
    mFeedback->destroy();
    mFeedback = nullptr;
    delete mPropertyBar;
    mPropertyBar = nullptr;
    info.remove(mHUD);
    mHUD->destroy();
    mHUD = nullptr;
    info.remove(mManipulators);
    mManipulators->destroy();
    mManipulators = nullptr;
    info.remove(mCamera.get());
    mCamera.reset();
    info.remove(mSnapManager->snapManager());
    mSnapManager.reset();
    info.remove(mHitTester.get());
    mHitTester.reset();
    // Has to come before the resets below, since it reaches through mModel, mCallStack and mUndo
    // to find what to remove. The clients built on the dispatcher are already gone, so the
    // dispatcher can follow.
    removeInterfaces(info);
    mDispatcher.reset();
    mTracker.reset();
    mModel->destroy();
    mModel = nullptr;
    mCallStack.reset();
    mUndo.reset();
    mViewport.reset();
    mPipeline.reset();
    mDrawSystem.reset();
    mAnimation.reset();
    if (cursors)
        cursors->block(false);
}

// Until this runs mDocumentUndo is null: the document counts as unmodified, and the setters below
// only send their signals. Creating DocumentUndo sets the limits and takes the current state as
// the saved one.
void Document::startUndoManager()
{
    using Self = Document;
    mDocumentUndo = std::make_unique<DocumentUndo>(*mUndo);
    mDocumentUndo->sigModifiedState.addCallback(new vxRTB::FunctionVoidMember<Self>(this, &Self::onModifiedState),
                                                mSignalClient);
    mDocumentUndo->sigUndoStatus.addCallback(new vxRTB::FunctionVoidMember<Self>(this, &Self::onUndoStatus),
                                             mSignalClient);
}

bool Document::isDocumentModified() const
{
    return mDocumentUndo && mDocumentUndo->isDocumentModified();
}

// DocumentUndo signals only when the flag really flips, whereas this sends every time. Going from
// false to true, the inner signal is swallowed by onModifiedState() and listeners get one call;
// going from true to true there is no inner signal, and they still get one.
void Document::setModifiedState(bool modified)
{
    if (mDocumentUndo) {
        mRelayModified = false;
        mDocumentUndo->setModifiedState(modified);
        mRelayModified = true;
    }
    sigModifiedChanged.send(this);
}

void Document::setSaveState(bool quiet)
{
    if (mDocumentUndo) {
        mRelayModified = false;
        mDocumentUndo->onSaved();
        mRelayModified = true;
    }
    if (!quiet)
        sigModifiedChanged.send(this);
}

// Suits a save that finishes after further edits. If state A was saved and B is now current, A
// becomes the saved state and the document stays modified until undo returns to A. If A has
// already left the queue, no saved state remains and the document is modified.
void Document::setSavedAt(akTXN::State* state)
{
    if (mDocumentUndo) {
        mRelayModified = false;
        mDocumentUndo->onSaved(state);
        mRelayModified = true;
    }
    sigModifiedChanged.send(this);
}

// With no saved state left, moving to any other state in the queue keeps the document modified
// until the next save.
void Document::forgetSaveState()
{
    if (mDocumentUndo) {
        mRelayModified = false;
        mDocumentUndo->forgetSavedState();
        mRelayModified = true;
    }
    sigModifiedChanged.send(this);
}

void Document::setFilename(const vxString::IString& filename)
{
    mFilename = filename;
    sigFilenameChanged.send(this);
}

// A failed save returns before the flag is touched, so the document stays as modified as it was.
bool Document::saveDocument(int thumbWidth, int thumbHeight)
{
    if (mFilename.isEmpty())
        return saveDocumentAs(vxString::CString(), thumbWidth, thumbHeight);
    if (!save(mFilename, thumbWidth, thumbHeight))
        return false;
    setSaveState(false);
    return true;
}

// `name` is read as UTF-8. The file name changes only once the save has succeeded, and before the
// saved state does, so listeners of sigModifiedChanged already read the new name.
bool Document::saveDocumentAs(const vxString::CString& name, int thumbWidth, int thumbHeight)
{
    const vxString::IString filename(name, vxString::UTF8);
    if (!saveAs(filename, thumbWidth, thumbHeight))
        return false;
    setFilename(filename);
    setSaveState(false);
    return true;
}

void Document::undo()
{
    mUndo->undo();
}

void Document::redo()
{
    mUndo->redo();
}

vxString::CString Document::getCurrentTool() const
{
    return mTools ? mTools->getCurrent() : vxString::CString();
}

const Tool::PropertyMap& Document::getCurrentProperties() const
{
    // Static because a reference is returned: it must refer to a map that outlives the call.
    static const Tool::PropertyMap none;
    return mTools ? mTools->getCurrentProperties() : none;
}

FunctionTable* Document::functionTable() const
{
    return mTools ? mTools->getCurrentFunctionTable() : nullptr;
}

// Unlike the getters above, this needs the tools to exist, so it must not be called after
// destroy().
void Document::invokeNamedTool(const vxString::CString& name)
{
    invokeTool(*mTools, name);
}

void Document::initCallInfo(akSupport::CallInfo& info)
{
    mApplication.callInfoCreated(info);
    mApplication.addAppInterfaces(info);
    addInterfaces(info);
}

// Only the application is told; the document's entries are left in the information, which is going
// away.
void Document::teardownCallInfo(akSupport::CallInfo& info)
{
    mApplication.callInfoDestroyed(info);
}

// Refreshes the objects, the manipulators and the clipping planes only. No history is applied and
// no operation callbacks run, unlike in update().
void Document::onTxnStarted(bool)
{
    mDocumentDraw->draw();
    mManipulators->draw();
    updateClippingPlanes();
}

// A Const operation changes nothing, so it costs no update.
void Document::onUpdate(akSupport::Context::Mode mode)
{
    if (mode != akSupport::Context::Const)
        update();
}

// History comes first so that the callbacks and drawings see a settled model. The first callbacks
// run before the draw data are refreshed, so their changes still show in it; the second run after.
// Clearing the list makes each callback serve one update only.
void Document::update()
{
    applyHistory();
    OperationCallbacks* callbacks = akSupport::ci().get<OperationCallbacks>();
    if (callbacks)
        callbacks->first().signal.send();
    updateDrawData();
    if (callbacks) {
        callbacks->second().signal.send();
        callbacks->clear();
    }
}

// A status of 0 means success. On any other value the elements are told first, and then the whole
// transaction is rolled back, so the drawing that follows shows the state before it.
void Document::applyHistory()
{
    akSupport::PerfScope perf;
    perf.charge(kHistoryPerf);
    const akHST::UpdateStatus status = mModel->getRelationManager()->update();
    if (mElements)
        mElements->update(status);
    if (status != 0) {
        akSupport::DebugPrint trace("applyHistory", akSupport::kDebugUndo);
        trace("UPDATE ERROR - ROLLING BACK");
        mUndo->rollbackTransaction();
    }
}

// The clipping planes come after the drawings, because they are fitted to the pipeline's bounding
// box, and the camera is updated last so that it takes in the new near and far values.
void Document::updateDrawData()
{
    akSupport::PerfScope perf;
    perf.charge(kObjectDrawDataPerf);
    mDocumentDraw->draw();
    perf.charge(kOverlayDrawDataPerf);
    mManipulators->draw();
    mSnapManager->snapManager()->draw();
    mFeedback->draw();
    mHUD->draw();
    mAnimation->postUpdate();
    updateClippingPlanes();
    cameraOfCallInfo().modifyCameraDirectly().update();
}

void Document::updateClippingPlanes()
{
    vxGeom::BoundingBox box;
    mPipeline->getBoundingBox(box);
    // Without a valid box the camera keeps its earlier near and far planes.
    if (box.isValid())
        cameraOfCallInfo().modifyCameraDirectly().setNearFar(box);
}

// draw() works in a Const context, so leaving Const out keeps a frame from asking for the next
// one.
void Document::onDraw(akSupport::Context::Mode mode)
{
    // While the scene is prepared a frame would show the last one again: the
    // call that ends the preparation asks for the next.
    if (mode != akSupport::Context::Const && mDrawingEnabled && mDrawSystem->isPrepared())
        sigRedraw.send(this);
}

// While its drawing is off (a bake replacing the figure) a paint of the
// view keeps its last frame: the redraw asked as the bake started would
// only draw the figure again, holding the window's thread.
void Document::draw()
{
    if (mApplication.callInfoSuppressed() || !mDrawingEnabled)
        return;
    // Const makes onUpdate() and onDraw() ignore this call, so painting neither updates the
    // document nor requests another redraw.
    akSupport::Context context(&mApplication, akSupport::Context::Const);
    akSupport::PerfScope perf;
    perf.charge(kDrawPerf);
    mPipeline->setCamera(mModel->camera()->get());
    mDrawSystem->draw();
}

// The flag is cleared before the wait, so no new frame can start while the submitted ones finish.
// Switching drawing back on asks for no redraw by itself.
void Document::enableDrawing(bool enabled)
{
    mDrawingEnabled = enabled;
    if (!enabled)
        mDrawSystem->finish();
}

// A listener may take over the resize; then only the resulting viewport is copied back from the
// model's camera. Otherwise the camera is reframed here, and `height` must be above zero because
// it divides the width.
void Document::resizeViewport(int width, int height)
{
    ResizeViewportMsg message(width, height);
    akSupport::ci().get<akSupport::Broadcaster>()->broadcast(message);
    if (message.handled()) {
        mModel->camera()->get().getViewport(*mViewport);
    } else {
        vxGeom::Camera& camera = cameraOfCallInfo().modifyCameraDirectly();
        camera.getViewport(*mViewport);
        mViewport->setOrigin(0, 0);
        mViewport->setSize(width, height);
        camera.setViewport(*mViewport);
        vxGeom::EyeSpaceFrustum frustum;
        // Starts from the default frustum and not the camera's present one, so only the new aspect
        // ratio shapes the result.
        vxGeom::AngleAspect().getEyeSpaceFrustum(frustum);
        vxLinear::Tuple2 leftBottom, rightTop;
        frustum.getFrame(leftBottom, rightTop);
        const double halfHeight = (rightTop.mSecond - leftBottom.mSecond) / 2;
        // The vertical extent stays and the horizontal one follows the aspect ratio: at 1600 by
        // 900 with a half height of 0.5 the half width is about 0.889. The casts matter, since
        // integer division would make the ratio 1.
        const double halfWidth = double(width) / double(height) * halfHeight;
        leftBottom.mFirst = -halfWidth;
        rightTop.mFirst = halfWidth;
        frustum.setFrame(leftBottom, rightTop);
        camera.setFrustum(frustum);
        camera.update();
    }
    // The HUD was built on mViewport, which both branches have just changed.
    mHUD->setModified();
    mHUD->show(true);
}

void Document::onToolChanged(Tools&)
{
    sigToolChanged.send(this);
}

void Document::onUndoOutOfTool()
{
    // The callback is connected before the transacted selection is created, and destroy() releases
    // that selection before the undo manager, so it can be null here.
    if (mTxnSelection)
        mTxnSelection->clearUntransacted();
}

// Passes on changes that come from the undo queue, such as undoing back to the saved state; the
// explicit setters switch this off and send the signal themselves.
void Document::onModifiedState()
{
    if (mRelayModified)
        sigModifiedChanged.send(this);
}

void Document::onUndoStatus()
{
    sigUndoStatusChanged.send(this);
}

}  // namespace akUI
