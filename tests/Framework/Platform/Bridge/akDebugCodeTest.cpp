/*
 * Checks the table of debug codes with their switches, and that a triggered debug action calls the
 * targets registered for its number in the order they were added.
 */
#include "Framework/Platform/Bridge/akDebugCode.h"

#include "akBridgeTestSupport.h"

#include <QString>

namespace {

TEST(akDebugCode, TheCodesAndTheirSwitches)
{
    bridgetest::BridgeHost host;
    const std::vector<akDebugCode> codes = akDebugCode::debugCodes();
    ASSERT_EQ(codes.size(), 49u);
    EXPECT_EQ(codes.front().index(), 0);
    EXPECT_EQ(codes.back().index(), 48);
    EXPECT_EQ(codes.front().description(), "Fabrication");
    EXPECT_EQ(codes.back().description(), "QTouch");
    // Codes run from 0 to 48, so 49 is the first index past the end and gets the fallback text
    // instead of an error.
    EXPECT_EQ(akDebugCode(49).description(), "~ unknown ~");

    akDebugCode undo(16);
    const bool before = undo.enabled();
    undo.setEnabled(true);
    EXPECT_TRUE(akDebugCode(16).enabled()) << "every view of the code sees it";
    // The switch is shared by every object made for code 16, so the earlier state is put back for
    // the tests that follow.
    undo.setEnabled(before);
}

TEST(akDebugCode, TriggeredActionsReachTheirTargetsInOrder)
{
    bridgetest::BridgeHost host;
    const std::vector<akDebugAction> actions = akDebugAction::debugActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_NE(actions[0].description(), actions[1].description());
    EXPECT_NE(actions[1].description(), "~ unknown ~");
    EXPECT_EQ(akDebugAction(2).description(), "~ unknown ~");

    // The registry lives as long as the process, and so must what it calls.
    static std::vector<std::string> log;
    log.clear();
    akDebugActions& registry = akDebugActions::debugActions();
    // Both targets are filed under action 1, so triggering action 0 must leave the log empty.
    registry.addTarget([](int action) { log.push_back("first " + std::to_string(action)); }, 1);
    registry.addTarget([](int action) { log.push_back("second " + std::to_string(action)); }, 1);
    actions[1].trigger();
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 1"}));
    log.clear();
    actions[0].trigger();
    EXPECT_TRUE(log.empty()) << "nothing is registered for action 0";
}

}  // namespace
