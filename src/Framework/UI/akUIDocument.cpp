#include "Framework/UI/akUIDocument.h"

#include <stdexcept>

#include "Framework/Animation/akANMManager.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVTracker.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUIDocumentUndo.h"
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

Document::Document(akSupport::CallInfo& info, Platform platform, akTXN::Manager* txnManager,
                   const vxString::IString& filename)
    : mApplication(applicationOf(info)), mPlatform(platform), mFilename(filename)
{
    mAnimation = std::make_unique<akANM::Manager>();
    info.add(mAnimation.get());
    if (!txnManager) {
        txnManager = new akTXN::Manager;
        txnManager->enable(false);
    }
    mUndo = std::make_unique<UndoManager>(txnManager);
    info.add(mUndo.get());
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
    info.add(&mCallStack->access());
    info.add(mCallStack.get());
    mTracker = std::make_unique<akEV::Tracker>(*mDispatcher);
    info.add(mDispatcher.get());
    info.add(this);
    mCallStack->clearConstructionCall();
}

Document::~Document() = default;

void Document::addInterfaces(akSupport::CallInfo& info)
{
    info.add(mAnimation.get());
    info.add(mUndo.get());
    info.add(&mCallStack->access());
    info.add(mCallStack.get());
    info.add(mDispatcher.get());
    info.add(this);
}

void Document::removeInterfaces(akSupport::CallInfo& info)
{
    info.remove(this);
    info.remove(mDispatcher.get());
    info.remove(mCallStack.get());
    info.remove(&mCallStack->access());
    info.remove(mUndo.get());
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
        sigUpdate.send();
}

void Document::onDraw(akSupport::Context::Mode mode)
{
    if (mode != akSupport::Context::Const && mDrawingEnabled)
        sigRedraw.send(this);
}

}  // namespace akUI
