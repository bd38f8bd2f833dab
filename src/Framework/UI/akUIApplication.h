// akUI::Application, the engine root: it starts every module, keeps the
// current call information and routes contexts to the current document.
#pragma once

#include <cstdint>

#include "Components/Base/OS/vxOSSysInfo.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringIString.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/UI/akUIInitialize.h"

namespace akDMD {
class ClassRegistry;
}
namespace akEV {
class Timers;
}
namespace akGR {
class StringRenderer;
}
namespace akRES {
class ImageIO;
class Loader;
}  // namespace akRES
namespace akSupport {
class Broadcaster;
class CallInfo;
class PropertySet;
}  // namespace akSupport
namespace vxKRCache {
class Manager;
}
namespace vxThread {
class Pool;
class TaskQueue;
}  // namespace vxThread

namespace akUI {

class Document;
class Factory;
class FunctionTable;
class OperationCallbacks;
class TemporaryKeys;
class ToolSet;

/// The platform kind; the names, in order, are those "AK_PLATFORM" is
/// matched against.
enum Platform : std::int32_t {
    PlatformQt = 0,
    PlatformIPhone = 1,
    PlatformCocoa = 2,
    PlatformAndroid = 3,
};

/// Made once by the platform at start-up. It builds every process-wide
/// service (worker pool, broadcaster, class registry, resource loader and
/// cache, session properties, tool set, named functions, operation
/// callbacks), broadcasts the start-up messages through which the modules
/// register, owns the documents, and is the controller of every context:
/// AppOnly contexts get a call information of application services only,
/// and the outermost one's end clears the temporary keys; every other mode
/// goes to the current document's call stack.
///
/// The current call information is one process-wide pointer; between calls
/// none is current. Main thread only, except submitTask and contexts that
/// other threads open through a document's access (serialised by its call
/// stack's mutex).
class Application : public akSupport::ContextController {
public:
    /// The modules' start-up, run once the broadcaster is in the service
    /// table: the framework's own by default; an application above the tool
    /// modules hands in the start-up that files them too.
    using ModuleStartup = void (*)();

    /// The timers become the application's; the image service and the
    /// factory stay the platform's. `system` answers the processor count and
    /// the physical memory (the machine's unless a host stands in).
    Application(akRES::ImageIO* imageIO, Factory* factory, akEV::Timers* timers, Platform platform,
                const vxOS::SysInfo& system = vxOS::sysInfo(), ModuleStartup startModules = &initializeFramework);
    ~Application() override;

    /// The current call information; an empty one while none is current.
    static akSupport::CallInfo& callInfoFunc();
    void callInfoCreated(akSupport::CallInfo& info);
    /// None is current afterwards; the temporary keys stay.
    void callInfoDestroyed(akSupport::CallInfo& info);
    void addAppInterfaces(akSupport::CallInfo& info);
    /// Sets the current call information aside (a stack) until the paired
    /// callInfoRelease.
    void callInfoSuppress();
    void callInfoRelease();
    bool callInfoSuppressed() const { return !mSuppressed.empty(); }

    Document* getCurrentDocument() const;
    /// Replaces the current document: with `open`, by the project `filename`
    /// (the user picks one when it is empty); else by a new, empty document.
    /// `untitled` forgets the name. The current document goes first: an
    /// open that fails (cancelled, or the file does not restore) answers
    /// false and leaves no current document, and the caller makes the next.
    bool makeDocument(bool open, const vxString::IString& filename, bool untitled);
    /// Replaces the current document by a new, empty one.
    bool newDocument() { return makeDocument(false, vxString::IString(), false); }
    /// Replaces the current document by the project the user picks.
    bool openDocument() { return makeDocument(true, vxString::IString(), false); }
    bool openDocument(const vxString::IString& filename) { return makeDocument(true, filename, false); }
    /// True when the current document may be discarded: unmodified, or the
    /// user chose to continue.
    bool checkDocument();
    /// Broadcasts the new document and fires sigNewDocument.
    void onNewDocument(bool restored);
    /// The application's named functions, searching the current tool's after.
    FunctionTable* functionTable();

    /// -1 when "AK_PLATFORM" names no platform.
    int platform() const { return mPlatform; }
    TemporaryKeys* getTemporaryKeys() const { return mTemporaryKeys; }
    akSupport::PropertySet* getPropertySet() const { return mProperties.get(); }
    vxKRCache::Manager* resourceCache() const { return mResourceCache; }
    akSupport::Broadcaster* broadcaster() const { return mBroadcaster; }

    akSupport::Access& access() override;
    void submitTask(akSupport::MainThreadTask* task) override;
    void onBeginContext(const akSupport::Context& context) override;
    void onEndContext(const akSupport::Context& context) override;

    /// Main thread. The first running operation clears the resource cache.
    static void declareAsyncOperationBegin();
    static void declareAsyncOperationEnd();
    static bool runningAsyncOperation() { return s_asyncCount > 0; }
    static int asyncOperationCount() { return s_asyncCount; }
    void clearCaches();

    /// The resource cache's budget in bytes for a machine of `physicalKB`
    /// kilobytes: one tenth, but 24 MB below 240 MB.
    static unsigned long resourceCacheBudget(unsigned long physicalKB);

    /// A document has become the current one.
    vxRTB::SignalArg<Document*> sigNewDocument;

private:
    void build(Platform platform, const vxOS::SysInfo& system, ModuleStartup startModules);
    // Destroys what exists, in the reverse order of building; also after a
    // failed construction.
    void teardown();
    void destroyCurrentDocument(akSupport::CallInfo& info);
    // Ends a call information of the application's document steps (making,
    // opening, checking) and of its construction: the temporary keys go.
    void endOwnCallInfo();

    int mPlatform = -1;
    FunctionTable* mFunctionTable;
    OperationCallbacks* mOperationCallbacks = nullptr;
    vxThread::Pool* mPool = nullptr;
    vxThread::TaskQueue* mTaskQueue = nullptr;
    akSupport::Broadcaster* mBroadcaster = nullptr;
    vx::Reference<akSupport::PropertySet> mProperties;
    akDMD::ClassRegistry* mClassRegistry = nullptr;
    akEV::Timers* mTimers;
    akRES::Loader* mLoader = nullptr;
    vxKRCache::Manager* mResourceCache = nullptr;
    akRES::ImageIO* mImageIO;
    Factory* mFactory;
    ToolSet* mToolSet = nullptr;
    TemporaryKeys* mTemporaryKeys = nullptr;
    akGR::StringRenderer* mStringRenderer = nullptr;
    vx::list<Document*> mDocuments;  // newest first; the first is current
    vx::vector<akSupport::CallInfo*> mSuppressed;
    akSupport::CallInfo* mAppOnlyInfo = nullptr;
    bool mNewDocument = false;

    static akSupport::CallInfo* s_ci;
    static int s_asyncCount;
};

/// Sets the current call information aside while a document is replaced,
/// and restores it when released or when it goes, also by an exception.
class CallInfoControl {
public:
    explicit CallInfoControl(Application& application) : mApplication(application) {}
    ~CallInfoControl()
    {
        if (mSuppressing)
            release();
    }
    CallInfoControl(const CallInfoControl&) = delete;
    CallInfoControl& operator=(const CallInfoControl&) = delete;

    void suppress()
    {
        mSuppressing = true;
        mApplication.callInfoSuppress();
    }
    void release()
    {
        mSuppressing = false;
        mApplication.callInfoRelease();
    }

private:
    Application& mApplication;
    bool mSuppressing = false;
};

}  // namespace akUI
