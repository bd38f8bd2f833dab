/*
 * Starts a headless UI application and follows it through start-up, call contexts, document
 * checks, redraws, scripts, undo limits and idle tasks. A call lasts as long as its Context
 * object: the constructor makes the services available that the mode allows, and the end of the
 * outermost call is where redraws and undo steps show. Settings from the environment must be in
 * place before the host is constructed. The ApplicationTest fixture adds a document, a named
 * function that changes a Thing, and counters for announcements and redraws.
 */
#include "Components/Base/Utility/vxUtilIdleTask.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/Transaction/akTXNTestObjects.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIUndoManager.h"
#include "akUIHeadlessHost.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

using akSupport::Context;
using uihost::HeadlessHost;
using uihost::ScopedEnv;

TEST(ApplicationStartup, PlatformComesFromTheEnvironmentAndThreadsFromTheArgument)
{
    // A null `env` means the variable is unset; `platform` is the expected number, and `pool` says
    // whether a real thread pool is expected in place of the single-threaded one.
    struct Case {
        const char* env;
        akUI::Platform argument;
        int processors;
        int platform;
        bool pool;
    };
    // The variable outranks the argument for the platform number but not for the pool: "Qt" with
    // the Android argument gives platform 0 and still no pool on four processors. Names are
    // case-sensitive, so "cocoa" matches nothing and gives -1.
    const Case cases[] = {
        {nullptr, akUI::PlatformQt, 4, 0, true},
        {nullptr, akUI::PlatformIPhone, 1, 1, false},
        {"Cocoa", akUI::PlatformQt, 2, 2, true},
        {"cocoa", akUI::PlatformQt, 2, -1, true},
        {"Qt", akUI::PlatformAndroid, 4, 0, false},
    };
    for (const Case& c : cases) {
        // Declared before the host, so the variable is set while the application starts and is put
        // back only after the host is gone.
        ScopedEnv platform("AK_PLATFORM", c.env);
        HeadlessHost host(c.argument, c.processors);
        EXPECT_EQ(host.app->platform(), c.platform) << (c.env ? c.env : "unset");
        EXPECT_EQ(vxUtil::ThreadPool::get() != vxUtil::ThreadPool::getSingleThreadedPool(), c.pool)
            << c.processors << " processors";
    }
    // Each application put the single-threaded pool back when it ended.
    EXPECT_EQ(vxUtil::ThreadPool::get(), vxUtil::ThreadPool::getSingleThreadedPool());
}

TEST(ApplicationStartup, AFailedStartLeavesNothingInstalled)
{
    // Throws when asked for the text renderer, which makes the start fail partway.
    struct RefusingFactory : uihost::HeadlessFactory {
        akGR::StringRenderer* stringRenderer() override { throw std::runtime_error("no text renderer"); }
    };
    vxTest::ScratchFolder scratch;
    uihost::ScratchImageIO imageIO(scratch);
    RefusingFactory factory;
    // Four processors and 1 GB of memory. With the Qt argument, four processors normally give a
    // real pool, so finding the single-threaded one afterwards means that nothing was left
    // installed.
    uihost::MachineStandIn machine(4, std::uint64_t(1) << 30);
    vxOS::SysInfo system(machine);
    // The timers become the application's, also when it fails to start.
    EXPECT_THROW(akUI::Application(&imageIO, &factory, new akEV::VirtualTimers, akUI::PlatformQt, system),
                 std::runtime_error);
    EXPECT_EQ(vxUtil::ThreadPool::get(), vxUtil::ThreadPool::getSingleThreadedPool());
    EXPECT_EQ(akSupport::ci().get<akUI::Application>(), nullptr);
}

TEST(ApplicationStartup, ResourceCacheBudgetIsATenthOfMemoryButAtLeast24MB)
{
    // A tenth of 245760 is 24576 kilobytes, or 25165824 bytes: exactly the minimum. One kilobyte
    // less would give a smaller tenth, so the minimum takes over there.
    constexpr unsigned long k240MB = 245760;  // kilobytes
    EXPECT_EQ(akUI::Application::resourceCacheBudget(k240MB - 1), 25165824ul);
    EXPECT_EQ(akUI::Application::resourceCacheBudget(k240MB), 25165824ul);
    EXPECT_EQ(akUI::Application::resourceCacheBudget(1048576), 104857ul * 1024);
    // The division is done in whole kilobytes before the result becomes bytes: 1048576 and 1048579
    // both give 104857, and the remainder is dropped.
    EXPECT_EQ(akUI::Application::resourceCacheBudget(1048579), 104857ul * 1024);
    // 2 GB are 2097152 kilobytes, a tenth of which is 209715.
    HeadlessHost host(akUI::PlatformQt, 1, std::uint64_t(2) << 30);
    EXPECT_EQ(host.app->resourceCache()->getMemoryLimit(), 209715ul * 1024);
}

// A started application with one new document, a thing in its data model,
// and a named function "setThing" (Momentary) that sets the thing's value.
class ApplicationTest : public testing::Test {
protected:
    ApplicationTest()
    {
        // Static, so it may still point to a Thing that the fixture before this one deleted.
        s_thing = nullptr;
        // Connected before newDocument(), or the announcement would be missed. The redraw signal
        // belongs to the document and can be connected only once there is one.
        host.app->sigNewDocument.addCallback(
            new vxRTB::FunctionArgMember<akUI::Document*, ApplicationTest>(this, &ApplicationTest::onNewDocument),
            client);
        host.app->functionTable()->add(
            akUI::Function(akDYD::makeFunction("setThing", &setThing), Context::Momentary));
        EXPECT_TRUE(host.app->newDocument());
        document()->sigRedraw.addCallback(
            new vxRTB::FunctionArgMember<akUI::Document*, ApplicationTest>(this, &ApplicationTest::onRedraw), client);
    }
    ~ApplicationTest() override
    {
        if (akUI::Document* current = document()) {
            // The undo history and the data model's records refer to the Things, so both are
            // emptied before the Things are deleted. This also happens before the host, a member,
            // is destroyed.
            current->undoManager()->finalize();
            current->undoManager()->getDataModelManager()->clear();
        }
        // Walks a copy, since each deletion removes an element from the original set.
        for (txntest::Thing* t : std::set<txntest::Thing*>(txntest::Thing::all))
            delete t;
    }

    /// Made in an undoable call of its own.
    void makeThing()
    {
        // The call ends with this function, which closes it as an undo step of its own and leaves
        // the document modified.
        Context call(host.app.get(), Context::Momentary);
        s_thing = new txntest::Thing(document()->undoManager()->getDataModelManager(), 1);
    }
    akUI::Document* document() const { return host.app->getCurrentDocument(); }
    int undoSteps() const { return document()->undoManager()->getQueue().size(); }
    akDYD::ArgRef call(const char* name, const akDYD::Args& args = {})
    {
        return host.app->functionTable()->call(host.app.get(), name, args);
    }
    static akDYD::ArgRef number(int value)
    {
        // The number is passed as a double item and converted to the int that setThing takes.
        return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::Double(value))));
    }

    static void setThing(int value) { s_thing->setValue(value); }
    void onNewDocument(akUI::Document* made) { announced.push_back(made); }
    void onRedraw(akUI::Document*) { ++redraws; }

    // Static because setThing is a plain function with no fixture to reach it through.
    static txntest::Thing* s_thing;
    HeadlessHost host;
    std::vector<akUI::Document*> announced;
    int redraws = 0;
    vxRTB::SignalClient client;
};

txntest::Thing* ApplicationTest::s_thing = nullptr;

TEST_F(ApplicationTest, ANewDocumentIsAnnouncedAndDrawnOnceAtTheNextAppOnlyEnd)
{
    ASSERT_NE(document(), nullptr);
    EXPECT_EQ(announced, std::vector<akUI::Document*>{document()});
    const int before = redraws;
    EXPECT_EQ(before, 0);
    { Context appOnly(host.app.get(), Context::AppOnly); }
    { Context appOnly(host.app.get(), Context::AppOnly); }
    // Two calls ended but only the first one drew: it used up the request made by the new
    // document, and the second found nothing to draw.
    EXPECT_EQ(redraws - before, 1);
    EXPECT_FALSE(document()->isDocumentModified());
    // The queue of a new document already has one entry, so other tests compare differences
    // instead of totals.
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(ApplicationTest, AppOnlyContextsHaveApplicationServicesOnlyAndNestedOnesShareThem)
{
    EXPECT_EQ(akSupport::ci().get<akUI::Application>(), nullptr);
    {
        Context outer(host.app.get(), Context::AppOnly);
        // The address is kept to show that a nested call uses the same object instead of
        // installing another.
        akSupport::CallInfo* info = &akSupport::ci();
        EXPECT_EQ(info->get<akUI::Application>(), host.app.get());
        EXPECT_EQ(info->get<akUI::Document>(), nullptr);
        {
            Context nested(host.app.get(), Context::AppOnly);
            EXPECT_EQ(&akSupport::ci(), info);
        }
        EXPECT_EQ(&akSupport::ci(), info);
    }
    EXPECT_EQ(akSupport::ci().get<akUI::Application>(), nullptr);
    {
        // A Const call is made on a document, so the document is available here as well, unlike in
        // an AppOnly call.
        Context call(host.app.get(), Context::Const);
        EXPECT_EQ(akSupport::ci().get<akUI::Document>(), document());
        EXPECT_EQ(akSupport::ci().get<vxKRCache::Manager>(), host.app->resourceCache());
    }
}

TEST_F(ApplicationTest, TheModulesResourceFilesAreReadAtStartUp)
{
    Context call(host.app.get(), Context::AppOnly);
    const akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    ASSERT_TRUE(loader);
    EXPECT_TRUE(loader->createImageKey("MNP//Point_Move", 0)) << "the skeleton manipulators' joint image";
}

TEST_F(ApplicationTest, SuppressionsRestoreInReverseOrderAlsoWhenUnwinding)
{
    Context call(host.app.get(), Context::Const);
    akSupport::CallInfo* info = &akSupport::ci();
    try {
        akUI::CallInfoControl outer(*host.app);
        outer.suppress();
        akUI::CallInfoControl inner(*host.app);
        inner.suppress();
        EXPECT_EQ(akSupport::ci().get<akUI::Application>(), nullptr);
        // Takes back the inner suppression only; the outer one still hides the services, so the
        // application stays unavailable.
        inner.release();
        EXPECT_EQ(akSupport::ci().get<akUI::Application>(), nullptr);
        throw std::runtime_error("replacing the document failed");
    } catch (const std::runtime_error&) {
    }
    // Unwinding destroyed both controls. The inner one had already been released, and the outer
    // one restored the call info that was current before it.
    EXPECT_EQ(&akSupport::ci(), info);
}

TEST_F(ApplicationTest, CheckingAModifiedDocumentAsksAndFollowsTheAnswer)
{
    // An unmodified document passes without a question being asked.
    EXPECT_TRUE(host.app->checkDocument());
    EXPECT_TRUE(host.factory.dialogs.asked.empty());
    makeThing();
    ASSERT_TRUE(document()->isDocumentModified());
    struct Case {
        bool shows;
        int answer;
        bool passes;
    };
    // Answer 0 goes on and 1 refuses. A dialog that could not be shown counts as a refusal even
    // though its answer is set to 0, so unsaved changes are not lost unasked.
    for (const Case& c : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}}) {
        host.factory.dialogs.shows = c.shows;
        host.factory.dialogs.answer = c.answer;
        EXPECT_EQ(host.app->checkDocument(), c.passes) << c.answer << (c.shows ? "" : " unshown");
    }
    EXPECT_EQ(host.factory.dialogs.asked.back(),
              "The project is not saved.  If you continue you will lose your changes.");
}

TEST(ApplicationWithoutDocument, RefusesDocumentCallsButServesAppOnlyOnes)
{
    HeadlessHost host;
    EXPECT_THROW(Context(host.app.get(), Context::Momentary), std::logic_error);
    // The refused call left no entry behind, so the AppOnly call below starts on an empty stack.
    EXPECT_TRUE(host.app->contextStack().empty());
    Context appOnly(host.app.get(), Context::AppOnly);
    EXPECT_EQ(akSupport::ci().get<akUI::Application>(), host.app.get());
}

// A frame asked while the scene is prepared would show the last one again:
// the call that finishes the preparation asks for the next.
TEST_F(ApplicationTest, NoRedrawIsAskedWhileTheSceneIsPrepared)
{
    makeThing();
    akGR::DrawSystem& drawSystem = *document()->drawSystem();
    bool finished = false;
    // The lambda refers to the local flag, which therefore has to outlive the preparation.
    drawSystem.setPreparation(this, [&] { return finished; });
    const int before = redraws;
    call("setThing", {number(2)});
    EXPECT_EQ(redraws, before);
    {
        Context step(host.app.get(), Context::Transient);
        // Set inside the call, so that prepareStep() finds the preparation finished and the end of
        // this same call asks for the one redraw.
        finished = true;
        EXPECT_TRUE(drawSystem.prepareStep());
    }
    EXPECT_EQ(redraws - before, 1);
}

TEST_F(ApplicationTest, EveryNamedCallOfAScriptIsItsOwnOutermostCall)
{
    makeThing();
    akDYD::ArgRef state = call("createLuaState");
    const akDYD::ArgRef script(new akDYD::Arg(
        akPLST::ConstItemRef(new akPLST::String("ak.setThing(5) ak.setThing(6) ak.print('done')"))));
    const int before = undoSteps();
    const int redrawsBefore = redraws;
    const akDYD::ArgRef output = call("runScript", {state, script});
    vxString::CString text;
    akPLST::convert(text, output->item());
    // The script's print puts a space after each value and then a newline.
    EXPECT_STREQ(text.asChar(), "done \n");
    EXPECT_EQ(s_thing->value, 6);
    // Each ak.setThing call closes by itself, so the script gives two undo steps and two redraws
    // instead of one for the whole. Undoing one step therefore gives 5 and not the value from
    // before the script.
    EXPECT_EQ(undoSteps() - before, 2);
    EXPECT_EQ(redraws - redrawsBefore, 2);
    EXPECT_EQ(akSupport::ci().get<akUI::Application>(), nullptr);
    {
        Context undo(host.app.get(), Context::Const);
        document()->undoManager()->undo();
    }
    EXPECT_EQ(s_thing->value, 5);
    call("destroyLuaState", {state});
}

// One application at a time: each case starts its own.
TEST(ApplicationUndoLimits, ComeFromTheEnvironment)
{
    struct Case {
        const char* limit;
        const char* memory;
        int undoLimit;
        unsigned long memoryLimit;
    };
    // Leading digits are enough, so "3x" counts as 3 and "77 bytes" as 77. Zero and text without a
    // number fall back to the defaults, 12 steps and 25165824 bytes, the same as when the
    // variables are unset.
    for (const Case& c : {Case{nullptr, nullptr, 12, 25165824ul}, Case{"3", "1000", 3, 1000ul},
                          Case{"3x", "77 bytes", 3, 77ul}, Case{"0", "x", 12, 25165824ul}}) {
        ScopedEnv limit("AK_UNDO_LIMIT", c.limit);
        ScopedEnv memory("AK_UNDO_MEMORY_LIMIT", c.memory);
        HeadlessHost other;
        other.app->newDocument();
        akUI::UndoManager* undo = other.app->getCurrentDocument()->undoManager();
        EXPECT_EQ(undo->undoLimit(), c.undoLimit) << (c.limit ? c.limit : "unset");
        EXPECT_EQ(undo->memoryLimit(), c.memoryLimit) << (c.memory ? c.memory : "unset");
    }
}

class IdleModeProbe : public vxUtil::IdleTask {
public:
    explicit IdleModeProbe(akUI::Application& app) : mApp(app) {}
    void run() override
    {
        // The front of the stack is the outermost call, whose mode shows what the idle pass itself
        // opened.
        outermost = mApp.contextStack().front();
        // One run is enough; an unfinished task would stay queued and keep the idle timer going.
        setFinished();
    }
    // Starts as a mode the test does not expect, so a task that never ran fails the check.
    Context::Mode outermost = Context::Bare;

private:
    akUI::Application& mApp;
};

TEST_F(ApplicationTest, IdleTasksRunInATransientContext)
{
    vx::Reference<IdleModeProbe> probe(new IdleModeProbe(*host.app));
    {
        Context call(host.app.get(), Context::Const);
        // The Const call ends before the idle pass, so it cannot be the outermost context that the
        // task sees.
        vxUtil::getIdleTasks().addTask(probe.get());
    }
    EXPECT_TRUE(host.timers->runIdlePass());
    EXPECT_EQ(probe->outermost, Context::Transient);
    // The only task has finished, so the timer has no reason to go on.
    EXPECT_FALSE(host.timers->idleTimerRunning());
}

}  // namespace
