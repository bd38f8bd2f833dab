/*
 * Checks that an index given to the bridge's context opens the matching engine mode, and that the
 * undo and redo questions follow the current document. The recording application notes each mode
 * it is entered in, so the first one noted is the context under test.
 */
#include "Framework/Platform/Bridge/akContext.h"

#include "akBridgeTestSupport.h"

namespace {

using Mode = akSupport::Context::Mode;

TEST(akContext, IndicesSelectTheirEngineModesAndOthersConst)
{
    bridgetest::BridgeHost host;
    const std::vector<std::pair<int, Mode>> cases = {
        {0, Mode::InteractionStart},
        {1, Mode::InteractionPerform},
        {2, Mode::InteractionEnd},
        {3, Mode::Momentary},
        {4, Mode::Const},
        {5, Mode::ConstWithRedraw},
        {6, Mode::AppOnly},
        {9, Mode::Const},
        {-1, Mode::Const},
    };
    for (const auto& [index, mode] : cases) {
        // Drops the modes of the previous case, so that the front entry belongs to this index.
        host.app->modes.clear();
        {
            akContext call(index);
        }
        ASSERT_FALSE(host.app->modes.empty()) << index;
        EXPECT_EQ(host.app->modes.front(), mode) << index;
    }
}

TEST(akContext, NeedsAnApplication)
{
    // No host exists here, and an earlier one clears the platform application when destroyed:
    // opening a context throws, while the questions simply answer false.
    EXPECT_THROW(akContext(akContext::Const), std::logic_error);
    EXPECT_FALSE(akHaveUndoStates());
    EXPECT_FALSE(akHaveRedoStates());
}

TEST(akContext, UndoQuestionsFollowTheCurrentDocument)
{
    bridgetest::BridgeHost host;
    EXPECT_FALSE(akHaveUndoStates());
    EXPECT_FALSE(akHaveRedoStates());
    host.change(1);
    EXPECT_TRUE(akHaveUndoStates());
    EXPECT_FALSE(akHaveRedoStates());
    {
        akSupport::Context undo(host.app.get(), akSupport::Context::NoTxn);
        host.document()->undo();
    }
    EXPECT_FALSE(akHaveUndoStates());
    EXPECT_TRUE(akHaveRedoStates());
}

}  // namespace
