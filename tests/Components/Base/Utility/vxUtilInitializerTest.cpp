/*
 * Checks the order in which registered hooks are initialized and finalized, and which error code
 * comes back. A Hook registers by being constructed, and writes "init" or "fini" with its name to
 * gCalls, which the cases compare as a whole. Since the registry is shared, SetUp drains it before
 * a case declares its hooks.
 */
#include "Components/Base/Utility/vxUtilInitializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vxUtil::Error;
using vxUtil::Initializer;

std::vector<std::string> gCalls;

class Hook : public Initializer {
public:
    Hook(const char* name, int code) : Initializer(name), mCode(code) {}
    Error initialize() override
    {
        gCalls.push_back(std::string("init ") + name());
        return Error(mCode, mCode ? "failed" : nullptr);
    }
    void finalize() override { gCalls.push_back(std::string("fini ") + name()); }

private:
    int mCode;
};

class vxUtilInitializer : public testing::Test {
protected:
    // Hooks registered by the library itself are run and finalized here, so
    // each case sees only its own.
    void SetUp() override
    {
        // Pending hooks have to be initialized before finalizeAll can dispose of them, and the log
        // is cleared last so that nothing from this draining stays in it.
        Initializer::initializeAll();
        Initializer::finalizeAll();
        gCalls.clear();
    }
    // The hooks are locals of the test body and are already destroyed by now, so this must not
    // reach them.
    void TearDown() override { Initializer::finalizeAll(); }
};

TEST_F(vxUtilInitializer, LastFailureWinsAndFinalizeRunsBackwards)
{
    Hook a("a", 3);
    Hook b("b", 5);
    EXPECT_EQ(Initializer::initializeAll().code(), 5);
    Initializer::finalizeAll();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"init a", "init b", "fini b", "fini a"}));
}

TEST_F(vxUtilInitializer, SecondRunFindsNothing)
{
    Hook a("a", 0);
    EXPECT_EQ(Initializer::initializeAll().code(), 0);
    gCalls.clear();
    EXPECT_EQ(Initializer::initializeAll().code(), 0);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(vxUtilInitializer, NeededHooksRunFirst)
{
    Hook a("a", 0);
    Hook b("b", 0);
    Hook c("c", 0);
    // The first argument needs the second: b runs before a, and c before b, which reverses the
    // order of construction.
    Initializer::addDependency(&a, &b);
    Initializer::addDependency(&b, &c);
    EXPECT_EQ(Initializer::initializeAll().code(), 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"init c", "init b", "init a"}));
}

TEST_F(vxUtilInitializer, CycleIsReportedAndEveryHookStillRuns)
{
    Hook a("a", 0);
    Hook b("b", 0);
    Initializer::addDependency(&a, &b);
    Initializer::addDependency(&b, &a);
    // Both hooks return 0, so the 1 stems from the cycle itself; the hooks then run in order of
    // construction.
    EXPECT_EQ(Initializer::initializeAll().code(), 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"init a", "init b"}));
}

TEST_F(vxUtilInitializer, DestroyedHookIsNeitherRunNorFinalized)
{
    Hook kept("kept", 0);
    {
        Hook gone("gone", 0);
    }
    Initializer::initializeAll();
    {
        Hook late("late", 0);
        // Runs late alone, as kept had its turn in the call before. Late is destroyed before
        // finalizeAll, so it leaves an "init" entry without a "fini".
        Initializer::initializeAll();
    }
    Initializer::finalizeAll();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"init kept", "init late", "fini kept"}));
}

}  // namespace
