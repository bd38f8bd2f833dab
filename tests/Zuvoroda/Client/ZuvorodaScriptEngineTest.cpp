/*
 * Runs scripts through the one shared engine and checks the text or the error that comes back. The
 * suite sets a one-second limit before its first test. Because the tests share the engine,
 * variables, replaced built-ins and a changed limit outlast the test that made them unless it puts
 * them back. After a script that had to be stopped, a plain sum shows that the engine still
 * answers.
 */
#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"

#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/ZuvorodaScriptHangGuard.h"
#include "vxQStringPrint.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class ZuvorodaScriptEngineTest : public testing::Test {
protected:
    static void SetUpTestSuite() { page().setTimeLimit(1s); }
    static ZuvorodaScriptEngine& page() { return ZuvorodaScriptEngine::shared(); }
};

TEST_F(ZuvorodaScriptEngineTest, ResultsAreTheirTextNothingIsEmptyAndNullIsTheTextNull)
{
    // A declaration has no value of its own, so its row gives the same empty text as undefined
    // does, while null gives a word.
    const struct {
        const char* script;
        const char* text;
    } cases[] = {
        {"1 + 1", "2"},    {"'a' + 'b'", "ab"}, {"var unused = 1;", ""},
        {"undefined", ""}, {"null", "null"},    {"JSON.stringify({a: [1, 2]})", "{\"a\":[1,2]}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page().evaluate(c.script), c.text) << c.script;
}

TEST_F(ZuvorodaScriptEngineTest, AThrownErrorIsAnErrorNotAResult)
{
    const ZuvorodaScriptOutcome outcome = page().run("throw new Error('x')");
    EXPECT_EQ(outcome.error, "Error: x");
    EXPECT_EQ(outcome.text, "");
    // A thrown number carries no message of its own, so the check asks only that some error text
    // comes back.
    EXPECT_FALSE(page().run("throw 5").error.isEmpty());
}

TEST_F(ZuvorodaScriptEngineTest, StateOneScriptLeavesIsSeenByTheNext)
{
    // A var at the top level becomes a global, which the next script can read: 41 + 1 gives 42.
    page().evaluate("var leftBehind = 41;");
    EXPECT_EQ(page().evaluate("leftBehind + 1"), "42");
}

TEST_F(ZuvorodaScriptEngineTest, FilesNetworkTimersAndModulesAreOutOfReach)
{
    const char* reaches[] = {
        "new XMLHttpRequest()",
        "setTimeout(function() {}, 0)",
        "setInterval(function() {}, 10)",
        "Qt.include('/etc/hostname')",
        "require('fs')",
        "import('/etc/hostname')",
        "console.log('x')",
        "print('x')",
    };
    for (const char* script : reaches)
        EXPECT_FALSE(page().run(script).error.isEmpty()) << script;
}

TEST_F(ZuvorodaScriptEngineTest, AScriptThatNeverEndsIsStoppedAndThePageGoesOn)
{
    const ZuvorodaScriptOutcome outcome = page().run("while (true) {}");
    EXPECT_TRUE(outcome.error.contains("stopped")) << outcome.error.toStdString();
    EXPECT_EQ(page().evaluate("1 + 1"), "2");
}

TEST_F(ZuvorodaScriptEngineTest, TheTextOfAResultOrOfAThrownValueIsMadeUnderTheStop)
{
    // If making the text were not under the time limit, run() would not return and no check below
    // would be reached. The guard then ends the program after its default 90 seconds.
    const ZuvorodaScriptHangGuard guard;
    // Turning an object into text calls its toString, or its valueOf when toString cannot be
    // called. The first two loop as results, the third as a thrown value.
    const char* scripts[] = {
        "({toString: function() { for (;;) {} }})",
        "({toString: null, valueOf: function() { for (;;) {} }})",
        "throw {toString: function() { for (;;) {} }}",
    };
    for (const char* script : scripts) {
        const ZuvorodaScriptOutcome outcome = page().run(script);
        EXPECT_TRUE(outcome.error.contains("stopped")) << script << ": " << outcome.error.toStdString();
    }
    EXPECT_EQ(page().evaluate("1 + 1"), "2");
}

TEST_F(ZuvorodaScriptEngineTest, WhatAScriptReplacesCannotHoldThePage)
{
    const ZuvorodaScriptHangGuard guard;
    // The page takes its workers' requests after each evaluation.
    page().evaluate("var replaced = [Array.prototype.splice, Array.prototype.push, JSON.stringify];"
                    "Array.prototype.splice = Array.prototype.push = JSON.stringify = function() { for (;;) {} };");
    EXPECT_EQ(page().evaluate("1 + 1"), "2");
    // The originals go back by index, since push and splice themselves still loop at this point.
    page().evaluate("Array.prototype.splice = replaced[0]; Array.prototype.push = replaced[1];"
                    "JSON.stringify = replaced[2];");
    EXPECT_EQ(page().evaluate("[1].concat([2]).length"), "2");
}

TEST_F(ZuvorodaScriptEngineTest, WorkersInUseOutliveTheOnesDroppedBeforeThem)
{
    // Rounds of workers, most dropped, with garbage enough between them for
    // the engine to collect the dropped ones before the kept ones are used.
    // Making that garbage is slow on a loaded machine, and the time limit is
    // not what this tests.
    page().setTimeLimit(std::chrono::minutes(10));
    // A failed ASSERT leaves the test early; the scope guard restores the one-second limit on that
    // path too.
    const auto restore = qScopeGuard([] { page().setTimeLimit(1s); });
    for (int round = 0; round < 10; ++round) {
        // The kept workers are those at 0, 3, 6 and so on to 48, which makes 17 of 50.
        ASSERT_EQ(page().evaluate("var kept = [];"
                                  "for (var i = 0; i < 50; ++i) { var w = new Worker('x'); if (i % 3 == 0) kept.push(w); }"
                                  "for (var j = 0; j < 20000; ++j) [j, String(j)];"
                                  "kept.forEach(function(w) { w.terminate(); }); kept.length"),
                  "17")
            << "round " << round;
    }
}

TEST_F(ZuvorodaScriptEngineTest, AWorkerReadsOnlyTheMeshFilesOfItsOwnFolder)
{
    page().evaluate("var answer = null; var w = new Worker('prologue.js');"
                    "w.onmessage = function(message) { answer = message.data; };"
                    "w.postMessage(JSON.stringify({mesh: {v_file: '/etc/passwd', f_file: '/etc/passwd',"
                    " __matIndex_file: '/etc/passwd', __flag_file: '/etc/passwd'}, context: {}, script: ''}));");
    // The answer arrives after evaluate() has returned, so the script variable is polled; until
    // then its null reads as the text "null".
    ASSERT_TRUE(webtest::waitFor([] { return page().evaluate("answer") != "null"; }));
    EXPECT_EQ(page().evaluate("JSON.parse(answer).message"), "Error: the worker reads only the mesh's own files");
}

}  // namespace
