#include "Framework/UI/akUIDocument.h"

#include <stdexcept>

#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/Animation/akANMManager.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVTracker.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUIDocumentUndo.h"
#include "Framework/UI/akUIOperationCallbacks.h"
#include "Framework/UI/akUIUndoManager.h"

namespace akUI {

namespace {

Application& applicationOf(akSupport::CallInfo& info)
{
    Application* application = info.get<Application>();
    if (!application)
        throw std::logic_error("a document is made inside the application's call information");
    return *application;
}

}  // namespace

Document::Document(akSupport::CallInfo& info, Platform platform, akDMD::Document* model,
                   akTXN::Manager* txnManager, const vxString::IString& filename)
    : mApplication(applicationOf(info)), mPlatform(platform), mFilename(filename), mModel(model)
{
    mAnimation = std::make_unique<akANM::Manager>();
    if (!txnManager) {
        txnManager = new akTXN::Manager;
        txnManager->enable(false);
    }
    mUndo = std::make_unique<UndoManager>(txnManager);
    mDispatcher = std::make_unique<akEV::Dispatcher>();
    mCallStack = std::make_unique<CallStack>(info, mApplication, mUndo.get(), mDispatcher.get());
    using Self = Document;
    mCallStack->sigCallInfoCreated.addCallback(
        new vxRTB::FunctionArgMember<akSupport::CallInfo&, Self>(this, &Self::initCallInfo), mSignalClient);
    mCallStack->sigCallInfoDestroyed.addCallback(
        new vxRTB::FunctionArgMember<akSupport::CallInfo&, Self>(this, &Self::teardownCallInfo), mSignalClient);
    mCallStack->sigOperationEnding.addCallback(
        new vxRTB::FunctionArgMember<akSupport::Context::Mode, Self>(this, &Self::onUpdate), mSignalClient);
    mCallStack->sigDraw.addCallback(
        new vxRTB::FunctionArgMember<akSupport::Context::Mode, Self>(this, &Self::onDraw), mSignalClient);
    if (!mModel) {
        // The model finds its transaction manager among the services.
        addUndoInterfaces(info);
        mModel = akDMD::Document::create(*mUndo->getDataModelManager());
    }
    vxGeom::Viewport viewport;
    viewport.setSize(1000, 1000);
    vxGeom::Camera& camera = mModel->camera()->modifyCameraDirectly();
    camera.setViewport(viewport);
    camera.update();
    mTracker = std::make_unique<akEV::Tracker>(*mDispatcher);
    addInterfaces(info);
    mCallStack->clearConstructionCall();
}

Document::~Document() = default;

void Document::addUndoInterfaces(akSupport::CallInfo& info)
{
    info.add(&mUndo->getHSTManager());
    info.add(&mUndo->getDMDManager());
    info.add(&mUndo->getDMAManager());
    info.add(mUndo.get());
}

void Document::addInterfaces(akSupport::CallInfo& info)
{
    info.add(mAnimation.get());
    addUndoInterfaces(info);
    info.add(&mCallStack->access());
    info.add(mCallStack.get());
    info.add(mModel);
    info.add(mModel->camera());
    info.add(mDispatcher.get());
    info.add(this);
}

void Document::removeInterfaces(akSupport::CallInfo& info)
{
    info.remove(this);
    info.remove(mDispatcher.get());
    info.remove(mModel->camera());
    info.remove(mModel);
    info.remove(mCallStack.get());
    info.remove(&mCallStack->access());
    info.remove(mUndo.get());
    info.remove(&mUndo->getDMAManager());
    info.remove(&mUndo->getDMDManager());
    info.remove(&mUndo->getHSTManager());
    info.remove(mAnimation.get());
}

void Document::destroy(akSupport::CallInfo& info)
{
    addInterfaces(info);
    mUndo->finalize();
    mDocumentUndo.reset();
    removeInterfaces(info);
    mTracker.reset();
    mDispatcher.reset();
    mModel->destroy();
    mModel = nullptr;
    mCallStack.reset();
    mUndo.reset();
    mAnimation.reset();
}

void Document::startUndoManager()
{
    mDocumentUndo = std::make_unique<DocumentUndo>(*mUndo);
}

bool Document::isDocumentModified() const
{
    return mDocumentUndo && mDocumentUndo->isDocumentModified();
}

void Document::initCallInfo(akSupport::CallInfo& info)
{
    mApplication.callInfoCreated(info);
    mApplication.addAppInterfaces(info);
    addInterfaces(info);
}

void Document::teardownCallInfo(akSupport::CallInfo& info)
{
    mApplication.callInfoDestroyed(info);
}

void Document::onUpdate(akSupport::Context::Mode mode)
{
    if (mode != akSupport::Context::Const)
        update();
}

void Document::update()
{
    OperationCallbacks* callbacks = akSupport::ci().get<OperationCallbacks>();
    if (callbacks)
        callbacks->first().signal.send();
    mAnimation->postUpdate();
    mModel->camera()->modifyCameraDirectly().update();
    if (callbacks) {
        callbacks->second().signal.send();
        callbacks->clear();
    }
}

void Document::onDraw(akSupport::Context::Mode mode)
{
    if (mode != akSupport::Context::Const && mDrawingEnabled)
        sigRedraw.send(this);
}

}  // namespace akUI
