/*
 * Builds the process-wide services one after another, tears them down again and decides which
 * CallInfo is current. build and teardown run under a CallInfo of their own, as do the steps of
 * makeDocument and checkDocument; contexts come in through onBeginContext and onEndContext, which
 * pass document modes on to the current document's call stack. s_ci is the shared state that ties
 * these together: whoever points it at a CallInfo has to reset it before that object ends.
 * mNewDocument carries the news of a replaced document to the end of the outermost AppOnly
 * context, which sends the redraw.
 */
#include "Framework/UI/akUIApplication.h"

#include <cstring>
#include <stdexcept>

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Thread/vxThreadTaskQueue.h"
#include "Components/Base/Utility/vxUtilInitializer.h"
#include "Components/GL/vxGLDebug.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Image/akRESImageIO.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Framework/DataModel/alg/startup/akDMAInitialize.h"
#include "Framework/DataModel/alg/startup/akDMDInitialize.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDDocumentMessages.h"
#include "Framework/DataModel/gui/akDMGInitialize.h"
#include "Framework/Events/akEVTimers.h"
#include "Framework/Manipulators/akMNPInitialize.h"
#include "Framework/Graphics/Text/akGRStringRenderer.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Resources/akRESReadResourceFilesMsg.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Support/akSupportEnv.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUIConfirmDialog.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUISaveRestore.h"
#include "Framework/UI/akUIFactory.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIOperationCallbacks.h"
#include "Framework/UI/akUIPropertyReader.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "Framework/UI/akUIToolSet.h"

namespace akUI {

akSupport::CallInfo* Application::s_ci = nullptr;
int Application::s_asyncCount = 0;

namespace {

// The index of a name is stored in mPlatform, so the order must match the Platform enum.
const char* const kPlatformNames[4] = {"Qt", "iPhone", "Cocoa", "Android"};

vxString::IString wideText(const char* text)
{
    return vxString::IString(text, vxString::UTF8);
}

// Looks the manager up on every call, so the result follows the call information in force at that
// moment.
vxKRCache::Manager* applicationCacheManager()
{
    return akSupport::ci().get<vxKRCache::Manager>();
}

void readResourceFile(akRES::Loader& loader, const akRES::Path& folder, const char* name)
{
    loader.parseLuaFile(folder.file(wideText(name)));
}

}  // namespace

Application::Application(akRES::ImageIO* imageIO, Factory* factory, akEV::Timers* timers, Platform platform,
                         const vxOS::SysInfo& system, ModuleStartup startModules)
    : mFunctionTable(new FunctionTable), mTimers(timers), mImageIO(imageIO), mFactory(factory)
{
    try {
        build(platform, system, startModules);
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so what build made is
        // released here. The timers go too, so a caller must not delete them after a failure.
        teardown();
        throw;
    }
}

Application::~Application()
{
    teardown();
}

void Application::build(Platform platform, const vxOS::SysInfo& system, ModuleStartup startModules)
{
    akSupport::Debug& debug = akSupport::Debug::getInstance();
    debug.provideChannel(akSupport::kDebugGL, vxGL::debugChannel());
    debug.provideChannel(akSupport::kDebugRenCache, vxRen::debugChannelCache());
    debug.provideChannel(akSupport::kDebugRenDraw, vxRen::debugChannelDraw());
    debug.provideChannel(akSupport::kDebugRenVBO, vxRen::debugChannelVBO());
    debug.provideChannel(akSupport::kDebugGeometry, vxGeom::debugChannel());

    vxUtil::Initializer::initializeAll();
    akSupport::setCallInfoFunc(&Application::callInfoFunc);

    // A set variable overrides the argument even if it matches nothing: "Cocoa" gives 2, while
    // "cocoa" fails the case-sensitive comparison and leaves -1.
    if (const char* name = akSupport::env(akSupport::kEnvPlatform)) {
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(name, kPlatformNames[i]) == 0)
                mPlatform = i;
    } else {
        mPlatform = platform;
    }

    // Services are added as they are made, so a listener to one of the broadcasts below finds only
    // those added before it.
    akSupport::CallInfo info;
    s_ci = &info;
    info.add(this);

    // The argument decides, not the environment: a device's own kind knows
    // whether it may run threads.
    if (platform != PlatformAndroid && system.numCPUs() > 1) {
        mPool = new vxThread::Pool(system.numCPUs());
        vxUtil::ThreadPool::install(mPool);
        mTaskQueue = new vxThread::TaskQueue;
        vxUtil::ThreadedTaskQueue::install(mTaskQueue);
    }

    mBroadcaster = new akSupport::Broadcaster;
    info.add(mBroadcaster);

    akDMD::initialize();
    akDMA::initialize();
    akMNP::initialize();
    akDMG::initialize();
    startModules();

    mClassRegistry = new akDMD::ClassRegistry;
    info.add(mClassRegistry);
    akDMD::RegisterClassesMsg registration(*mClassRegistry);
    mBroadcaster->broadcast(registration);

    info.add(mTimers);
    info.add(mImageIO);

    mLoader = new akRES::Loader(mImageIO);
    info.add(mLoader);

    // Remains the factory's: teardown takes it out of the call information but does not delete it.
    mStringRenderer = mFactory->stringRenderer();
    info.add(mStringRenderer);

    readResourceFile(*mLoader, mLoader->getUIResourcePath(), "UIResources.lua");
    readResourceFile(*mLoader, mLoader->getDataModelGUIImageResourcePath(), "DMG.lua");
    readResourceFile(*mLoader, mLoader->getManipulatorImageResourcePath(), "Manipulators.lua");
    readResourceFile(*mLoader, mLoader->getToolImageResourcePath(), "Tools.lua");
    readResourceFile(*mLoader, mLoader->getUIResourcePath(), "Sculpt.lua");
    readResourceFile(*mLoader, mLoader->getHUDResourcePath(), "HUD.lua");
    akRES::ReadResourceFilesMsg resourceFiles(mLoader);
    mBroadcaster->broadcast(resourceFiles);

    vxKRCache::setCacheManagerFunc(&applicationCacheManager);
    mResourceCache = new vxKRCache::Manager(mImageIO->getTemporaryDirectory());
    mResourceCache->setMemoryLimit(resourceCacheBudget(system.totalPhysicalMemory()));
    info.add(mResourceCache);

    mTemporaryKeys = new TemporaryKeys;

    mProperties = readProperties(wideText("Properties.lua"));
    info.add(mProperties.get());

    mToolSet = new ToolSet;
    InitializeToolsMsg tools(*mToolSet);
    mBroadcaster->broadcast(tools);
    InitializeFunctionsMsg functions(*mFunctionTable);
    mBroadcaster->broadcast(functions);

    mOperationCallbacks = new OperationCallbacks;
    info.add(mOperationCallbacks);

    // info ends with this method, so s_ci must be cleared first.
    endOwnCallInfo();
}

void Application::teardown()
{
    akSupport::CallInfo info;
    s_ci = &info;
    addAppInterfaces(info);
    // The document goes first, while the services it may use on the way out are still in info.
    destroyCurrentDocument(info);
    // Removed before the delete, so that a lookup from a later destructor cannot return a dead
    // pointer.
    info.remove(mOperationCallbacks);
    delete mOperationCallbacks;
    mOperationCallbacks = nullptr;
    info.remove(mImageIO);
    info.remove(mStringRenderer);
    info.remove(mLoader);
    delete mLoader;
    mLoader = nullptr;
    delete mTemporaryKeys;
    mTemporaryKeys = nullptr;
    info.remove(mResourceCache);
    delete mResourceCache;
    mResourceCache = nullptr;
    info.remove(mClassRegistry);
    delete mClassRegistry;
    mClassRegistry = nullptr;
    info.remove(mTimers);
    delete mTimers;
    mTimers = nullptr;
    delete mToolSet;
    mToolSet = nullptr;
    info.remove(mProperties.get());
    mProperties = nullptr;
    info.remove(mBroadcaster);
    delete mBroadcaster;
    mBroadcaster = nullptr;
    if (mTaskQueue) {
        delete mTaskQueue;
        mTaskQueue = nullptr;
        vxUtil::ThreadedTaskQueue::install(nullptr);
    }
    if (mPool) {
        delete mPool;
        mPool = nullptr;
        vxUtil::ThreadPool::install(nullptr);
    }
    info.remove(this);
    delete mFunctionTable;
    mFunctionTable = nullptr;
    s_ci = nullptr;
    vxUtil::Initializer::finalizeAll();
}

void Application::endOwnCallInfo()
{
    if (mTemporaryKeys)
        mTemporaryKeys->clearAllKeys();
    s_ci = nullptr;
}

// The keys stay: a name handed to the screens must outlive the call that
// made it, or the screens could never fetch what it names.
void Application::callInfoDestroyed(akSupport::CallInfo&)
{
    s_ci = nullptr;
}

akSupport::CallInfo& Application::callInfoFunc()
{
    // The fallback is one static object, so anything added to it would still be there for later
    // callers.
    static akSupport::CallInfo none;
    return s_ci ? *s_ci : none;
}

void Application::callInfoCreated(akSupport::CallInfo& info)
{
    s_ci = &info;
}

void Application::addAppInterfaces(akSupport::CallInfo& info)
{
    // Filed as Application here and once more as ContextController below, since a lookup names the
    // type it wants.
    info.add(this);
    info.add(mOperationCallbacks);
    info.add(mBroadcaster);
    info.add(mProperties.get());
    info.add(mClassRegistry);
    info.add(mTimers);
    info.add(mImageIO);
    info.add(mLoader);
    info.add(mResourceCache);
    info.add(mFactory);
    info.add(mStringRenderer);
    // What the scripting bridge runs named calls through.
    info.add<akSupport::ContextController>(this);
    info.add(mFunctionTable);
}

void Application::callInfoSuppress()
{
    // Null is pushed too when none is current, which keeps each release matched to its suppress.
    mSuppressed.push_back(s_ci);
    s_ci = nullptr;
}

void Application::callInfoRelease()
{
    // Needs an earlier callInfoSuppress, as back() on an empty vector is undefined. Whatever
    // became current in between is overwritten.
    s_ci = mSuppressed.back();
    mSuppressed.pop_back();
}

Document* Application::getCurrentDocument() const
{
    return mDocuments.empty() ? nullptr : mDocuments.front();
}

void Application::destroyCurrentDocument(akSupport::CallInfo& info)
{
    Document* document = getCurrentDocument();
    if (!document)
        return;
    // Its tool's functions go with it.
    if (mFunctionTable)
        mFunctionTable->setSubTable(nullptr);
    // Still in the list during destroy, so getCurrentDocument goes on answering it until its own
    // clean-up is done.
    document->destroy(info);
    mDocuments.remove(document);
    delete document;
    // If an older document moves to the front, it counts as new and gets a redraw.
    mNewDocument = !mDocuments.empty();
}

// Each step overwrites s_ci and leaves it null, so a caller that has a current call information
// sets it aside first, as CallInfoControl does. Separate CallInfo objects also keep services of
// the old document from being found by the next step.
bool Application::makeDocument(bool open, const vxString::IString& filename, bool untitled)
{
    {
        akSupport::CallInfo info;
        s_ci = &info;
        addAppInterfaces(info);
        destroyCurrentDocument(info);
        endOwnCallInfo();
    }
    vxString::IString name = filename;
    akTXN::Manager* txnManager = nullptr;
    akDMD::Document* model = nullptr;
    if (open) {
        akSupport::CallInfo info;
        s_ci = &info;
        addAppInterfaces(info);
        const bool restored = restore(txnManager, model, name, name.isEmpty());
        endOwnCallInfo();
        // The current document has gone already: there is none until the
        // caller makes the next one.
        if (!restored)
            return false;
    }
    // Cleared only now, because restore needed the name to find the project.
    if (untitled)
        name = vxString::IString();
    {
        akSupport::CallInfo info;
        s_ci = &info;
        addAppInterfaces(info);
        // A project that holds no document opens as a new one under its name.
        mDocuments.push_front(new Document(info, Platform(mPlatform), *mToolSet, model, txnManager, name));
        mNewDocument = true;
        if (model) {
            akDMD::DocumentRestoredMsg message(*model);
            mBroadcaster->broadcast(message);
        }
        endOwnCallInfo();
    }
    {
        // onNewDocument looks up akDMD::Document, which addAppInterfaces does not supply; a Const
        // context goes through the document's call stack instead.
        akSupport::Context announce(this, akSupport::Context::Const);
        onNewDocument(model != nullptr);
    }
    getCurrentDocument()->startUndoManager();
    return true;
}

bool Application::checkDocument()
{
    akSupport::CallInfo info;
    s_ci = &info;
    addAppInterfaces(info);
    bool result = true;
    Document* document = getCurrentDocument();
    if (document && document->isDocumentModified()) {
        vx::Reference<ConfirmDialog> dialog = mFactory->confirmDialog();
        dialog->setMessage(wideText("The project is not saved.  If you continue you will lose your changes."));
        dialog->addButton(ConfirmDialog::ContinueButton);
        dialog->addButton(ConfirmDialog::CancelButton);
        dialog->show();
        // Closing by cancel and clicking the Cancel button both count as a refusal.
        result = !dialog->cancelled() && dialog->clickedButton() != ConfirmDialog::CancelButton;
    }
    endOwnCallInfo();
    return result;
}

void Application::onNewDocument(bool restored)
{
    if (akDMD::Document* model = akSupport::ci().get<akDMD::Document>()) {
        akDMD::NewDocumentMsg message(*model, restored);
        mBroadcaster->broadcast(message);
    }
    sigNewDocument.send(getCurrentDocument());
}

FunctionTable* Application::functionTable()
{
    Document* document = getCurrentDocument();
    // Set afresh on each call, as the current document may have changed; null takes the old
    // sub-table away.
    mFunctionTable->setSubTable(document ? document->functionTable() : nullptr);
    return mFunctionTable;
}

akSupport::Access& Application::access()
{
    Document* document = getCurrentDocument();
    if (!document)
        throw std::logic_error("no document to enter");
    return document->getCallStack()->access();
}

void Application::submitTask(akSupport::MainThreadTask* task)
{
    mFactory->submitTask(task);
}

void Application::onBeginContext(const akSupport::Context& context)
{
    if (context.mode() != akSupport::Context::AppOnly) {
        Document* document = getCurrentDocument();
        // Refused before anything changed: the context's constructor undoes
        // its push and passes the error on.
        if (!document)
            throw std::logic_error(std::string("no document for a ") + akSupport::Context::kModeNames[context.mode()] +
                                   " call");
        document->getCallStack()->beginContext(context);
        return;
    }
    // The context is already on the stack here, so size 1 means the outermost. A nested AppOnly
    // context goes on using the call information in force.
    if (contextStack().size() != 1)
        return;
    // On the heap because it must last from this call until the matching onEndContext.
    mAppOnlyInfo = new akSupport::CallInfo;
    s_ci = mAppOnlyInfo;
    addAppInterfaces(*mAppOnlyInfo);
}

void Application::onEndContext(const akSupport::Context& context)
{
    if (context.mode() != akSupport::Context::AppOnly) {
        getCurrentDocument()->getCallStack()->endContext(context);
        return;
    }
    // Same test as at the beginning, so only the context that made mAppOnlyInfo deletes it.
    if (contextStack().size() != 1)
        return;
    if (mTemporaryKeys)
        mTemporaryKeys->clearAllKeys();
    // Reset before the delete, so callInfoFunc cannot hand out a dead object.
    s_ci = nullptr;
    delete mAppOnlyInfo;
    mAppOnlyInfo = nullptr;
    // Sent once s_ci is null, so handlers run with no call information of this context.
    if (Document* document = getCurrentDocument(); document && mNewDocument)
        document->sigRedraw.send(document);
    mNewDocument = false;
}

void Application::declareAsyncOperationBegin()
{
    // Only the step from 0 to 1 clears; an operation starting while another runs leaves the cache
    // alone.
    if (s_asyncCount++ == 0) {
        // The method is static, so the application is found through the call information; with
        // none current the caches stay as they are.
        if (Application* application = s_ci ? s_ci->get<Application>() : nullptr)
            application->clearCaches();
    }
}

void Application::declareAsyncOperationEnd()
{
    --s_asyncCount;
}

void Application::clearCaches()
{
    if (!mResourceCache)
        return;
    akSupport::DebugPrint trace("clearCaches", akSupport::kDebugResources);
    trace("Clearing %d bytes of cached resources.", int(mResourceCache->getMemoryUsed()));
    mResourceCache->clear();
}

unsigned long Application::resourceCacheBudget(unsigned long physicalKB)
{
    // 245760 KB is 240 MB and the floor is 24 MB, exactly a tenth, so the result does not jump at
    // the limit.
    if (physicalKB < 245760)
        return 25165824;
    // Dividing first keeps the intermediate values smaller: for 1048576 KB this is 104857 * 1024 =
    // 107373568 bytes. The remainder of the division is lost.
    return (physicalKB / 10) * 1024;
}

}  // namespace akUI
