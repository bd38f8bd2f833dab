/*
 * Exercises the debug codes of a process-wide singleton and the output that depends on them.
 * Switching a code announces it through sigCodeChanged and reaches the channel provided or linked
 * for it; print_() writes only while its code is on. A DebugPrint object adds indentation for
 * whatever is printed during its lifetime, so nested calls show as a tree. The tests capture
 * stdout and compare it exactly, spaces included.
 */
#include "Framework/Support/akSupportDebug.h"

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

using akSupport::Debug;
using akSupport::DebugCode;
using akSupport::DebugPrint;

namespace {

// Every test leaves the codes it touched off again.
class DebugTest : public ::testing::Test {
protected:
    // Only these two codes are reset here; a test that switches on another one has to switch it
    // off itself, since the singleton carries its state into the next test.
    void TearDown() override
    {
        debug.disable(akSupport::kDebugUndo);
        debug.disable(akSupport::kDebugTools);
    }

    Debug& debug = Debug::getInstance();
};

TEST_F(DebugTest, DescribesCodesAndActions)
{
    EXPECT_STREQ(Debug::describe(akSupport::kDebugFabrication).asChar(), "Fabrication");
    EXPECT_STREQ(Debug::describe(DebugCode(20)).asChar(), "HUD Draw");
    EXPECT_STREQ(Debug::describe(DebugCode(21)).asChar(), "HUD HitTest");
    EXPECT_STREQ(Debug::describe(akSupport::kDebugQTouch).asChar(), "QTouch");
    // A code without a description, negative ones included, yields a placeholder text.
    EXPECT_STREQ(Debug::describe(DebugCode(49)).asChar(), "~ unknown ~");
    EXPECT_STREQ(Debug::describe(DebugCode(-1)).asChar(), "~ unknown ~");
    EXPECT_STREQ(Debug::getActionDescription(akSupport::kDebugActionCopyFrom).asChar(), "Copy From iTunes");
    EXPECT_STREQ(Debug::getActionDescription(akSupport::DebugAction(2)).asChar(), "~ unknown ~");
}

// In a process of its own, where nothing has switched anything yet.
TEST(DebugDeathTest, TheEngineStartsWithoutTracing)
{
    // The threadsafe style starts the test binary afresh for the child instead of continuing from
    // a fork, so switches made by earlier tests cannot show. The exit code carries the answer: 0
    // means not tracing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(Debug::getInstance().tracing() ? 1 : 0), testing::ExitedWithCode(0), "");
}

TEST_F(DebugTest, TimingLinesShowOnlyWhileTracing)
{
    const vxOS::AppOutputStream& timing = (*vxOS::AppOutput::getInstance())[0];
    testing::internal::CaptureStdout();
    debug.setTracing(false);
    timing("dropped %s\n", timing.elapsed(0.5));
    debug.setTracing(true);
    timing("shown %s\n", timing.elapsed(0.5));
    debug.setTracing(false);
    // Tracing is off at this point, yet enabling a code is enough to let timing lines through.
    debug.enable(akSupport::kDebugUndo);
    timing("asked for with a code\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown 0.500 seconds\nasked for with a code\n");
}

struct CodeLog {
    std::string seen;
    void onChanged(DebugCode code) { seen += std::to_string(code) + " "; }
};

TEST_F(DebugTest, EverySwitchIsAnnouncedEvenWithoutChange)
{
    CodeLog log;
    vxRTB::SignalClient client;
    // The signal belongs to the singleton and outlives log, so the callback is tied to a client
    // local to this test.
    debug.sigCodeChanged.addCallback(new vxRTB::FunctionArgMember<DebugCode, CodeLog>(&log, &CodeLog::onChanged),
                                     client);

    EXPECT_FALSE(debug.isEnabled(akSupport::kDebugUndo));
    debug.enable(akSupport::kDebugUndo);
    debug.enable(akSupport::kDebugUndo);
    EXPECT_TRUE(debug.isEnabled(akSupport::kDebugUndo));
    debug.disable(akSupport::kDebugUndo);
    EXPECT_FALSE(debug.isEnabled(akSupport::kDebugUndo));
    // The code's number is 16. It appears three times: for the first enable, the redundant second
    // one and the disable.
    EXPECT_EQ(log.seen, "16 16 16 ");
}

TEST_F(DebugTest, ProvidedAndLinkedChannelsFollowTheCode)
{
    // Static, as the libraries' channels are: the singleton keeps pointing at them.
    static vxOS::DebugChannel library, cache;
    debug.provideChannel(akSupport::kDebugRenVBO, library);
    debug.linkChannel(akSupport::kDebugResources, cache);

    debug.enable(akSupport::kDebugRenVBO);
    EXPECT_TRUE(library.enabled());
    EXPECT_TRUE(debug.isEnabled(akSupport::kDebugRenVBO));
    library.enable(false);  // switched behind the singleton's back
    // isEnabled() follows the provided channel's own state, so a direct switch on the channel is
    // seen here.
    EXPECT_FALSE(debug.isEnabled(akSupport::kDebugRenVBO));

    debug.enable(akSupport::kDebugResources);
    EXPECT_TRUE(cache.enabled());
    debug.disable(akSupport::kDebugResources);
    EXPECT_FALSE(cache.enabled());
    EXPECT_FALSE(debug.isEnabled(akSupport::kDebugResources));
}

TEST_F(DebugTest, PrintIsIndentedAndAddsNoLineEnd)
{
    testing::internal::CaptureStdout();
    debug.print_(akSupport::kDebugUndo, "off %d\n", 1);
    debug.enable(akSupport::kDebugUndo);
    debug.print_(akSupport::kDebugUndo, "a%d", 1);
    debug.print_(akSupport::kDebugUndo, "b%s", "2");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a1b2");
}

void traceB()
{
    DebugPrint trace("B", akSupport::kDebugUndo);
    trace("B %d", 2);
}

// The trace lives until the function returns, so the last line is still indented under "A", while
// the level added by traceB() is already gone.
void traceA()
{
    DebugPrint trace("A", akSupport::kDebugUndo);
    trace("A");
    traceB();
    Debug::getInstance().print_(akSupport::kDebugUndo, "inside A\n");
}

void recurse(int depth)
{
    DebugPrint trace("R", akSupport::kDebugUndo);
    trace("R%d", depth);
    if (depth < 3)
        recurse(depth + 1);
}

TEST_F(DebugTest, TracesIndentTheirCallees)
{
    debug.enable(akSupport::kDebugUndo);
    testing::internal::CaptureStdout();
    traceA();
    traceA();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "A\n  B 2\n  inside A\nA\n  B 2\n  inside A\n");
    // Each trace removes its entry when destroyed, so none is left once the outermost call has
    // returned.
    EXPECT_EQ(DebugPrint::s_functions.size(), 0);
}

TEST_F(DebugTest, RecursiveTraceStaysAtItsFirstNestedLevel)
{
    debug.enable(akSupport::kDebugUndo);
    testing::internal::CaptureStdout();
    recurse(1);
    debug.print_(akSupport::kDebugUndo, "after\n");
    // R2 is indented under R1, but R3 gets no further level because the same name is already
    // nested. "after" at the left margin shows that unwinding all three leaves no indentation
    // behind.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "R1\n  R2\n  R3\nafter\n");
}

TEST_F(DebugTest, TraceKeepsTheStateOfItsCodeAtConstruction)
{
    testing::internal::CaptureStdout();
    {
        DebugPrint off("Off", akSupport::kDebugUndo);
        debug.enable(akSupport::kDebugUndo);
        // Built while the code was off, this trace stays silent and adds no level, although the
        // code is on by now.
        off("never");
        debug.print_(akSupport::kDebugUndo, "level 0\n");
    }
    {
        DebugPrint on("On", akSupport::kDebugUndo);
        debug.disable(akSupport::kDebugUndo);
        // Built while the code was on, this trace still indents what follows, even though its own
        // text is dropped while the code is off.
        on("silent");
        debug.enable(akSupport::kDebugUndo);
        debug.print_(akSupport::kDebugUndo, "level 2\n");
    }
    debug.print_(akSupport::kDebugUndo, "back\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "level 0\n  level 2\nback\n");
}

TEST_F(DebugTest, TracePrintedTwiceOrNeverKeepsTheIndentBalanced)
{
    debug.enable(akSupport::kDebugUndo);
    testing::internal::CaptureStdout();
    {
        DebugPrint twice("Twice", akSupport::kDebugUndo);
        twice("one");
        // The first call prints at the trace's own level and later ones at the level of its
        // callees: "two" gets two spaces, not four.
        twice("two");
        // Destroyed without having printed, it must not take away a level it never added.
        DebugPrint never("Never", akSupport::kDebugUndo);
    }
    debug.print_(akSupport::kDebugUndo, "back\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "one\n  two\nback\n");
    EXPECT_EQ(DebugPrint::s_functions.size(), 0);
}

TEST_F(DebugTest, ATraceOnAnotherThreadIndentsOnItsOwn)
{
    debug.enable(akSupport::kDebugUndo);
    testing::internal::CaptureStdout();
    {
        DebugPrint outer("Outer", akSupport::kDebugUndo);
        outer("outer");
        // Joined at once, so the order of the output is fixed. The count of 1 inside, with outer
        // still open, shows that each thread has its own list of functions.
        std::thread([] {
            DebugPrint inner("Inner", akSupport::kDebugUndo);
            inner("inner");
            EXPECT_EQ(DebugPrint::s_functions.size(), 1);
        }).join();
        debug.print_(akSupport::kDebugUndo, "nested\n");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "outer\ninner\n  nested\n");
}

}  // namespace
