/*
 * Checks which client's cursor is shown when several ask for one, and how a confirmation dialog
 * reports its answer. A slot holds a list of requested cursors and signals a change; the manager
 * then follows the client that consumes events, or else the newest slot with a request, and the
 * recording manager logs what is set and cleared. The fixture sends the signals of slots, tracker
 * and viewport directly, without dispatching events.
 */
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVTracker.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIViewport.h"
#include "akUIHeadlessHost.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// Two clients' slots (the HUD's newer), their cursors known to the manager,
// and a viewport in the services.
class CursorChoice : public testing::Test {
protected:
    CursorChoice()
    {
        services.add(&viewport);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
        cursors.registerCursor("A", nullptr, vxLinear::Point2());
        cursors.registerCursor("B", nullptr, vxLinear::Point2());
        manipSlot = cursors.addSlot(manipClient(), tracker);
        hudSlot = cursors.addSlot(hudClient(), tracker);
    }
    ~CursorChoice() override { akSupport::setCallInfoFunc(nullptr); }

    // Stand-ins compared by address only, never called.
    akEV::Client* manipClient() { return reinterpret_cast<akEV::Client*>(&clientTags[0]); }
    akEV::Client* hudClient() { return reinterpret_cast<akEV::Client*>(&clientTags[1]); }

    static void request(akSupport::CursorSlot& slot, const char* cursor)
    {
        // Replaces the earlier request; a null name leaves the list empty, which withdraws it. The
        // signal makes the manager choose again.
        slot.requests().clear();
        if (cursor)
            slot.requests().push_back(akSupport::CursorSlot::Req{nullptr, cursor});
        slot.sigChanged.send();
    }

    int clientTags[2] = {};
    akSupport::CallInfo services;
    akUI::Viewport viewport;
    akEV::Dispatcher dispatcher;
    akEV::Tracker tracker{dispatcher};
    uihost::RecordingCursors cursors;
    // Declared last and so destroyed first, before the manager and the tracker they were made
    // with.
    vx::Reference<akSupport::CursorSlot> manipSlot, hudSlot;
};

TEST_F(CursorChoice, NewerSlotWinsUntilTheConsumerIsTheOlderOnesClient)
{
    request(*manipSlot, "A");
    request(*hudSlot, "B");
    // A is shown while its request is the one present, and it is cleared before B is set.
    EXPECT_EQ(cursors.log, (Log{"set A", "clear", "set B"}));
    tracker.sigEventConsumerChanged.send(manipClient());
    EXPECT_EQ(cursors.current(), "A");
    tracker.sigEventConsumerChanged.send(nullptr);
    EXPECT_EQ(cursors.current(), "B");
}

TEST_F(CursorChoice, ConsumerWithoutRequestShowsTheDefaultPointer)
{
    request(*manipSlot, "A");
    // The consumer decides even when it asks for nothing: the older slot still requests A, but A
    // is taken down.
    tracker.sigEventConsumerChanged.send(hudClient());
    EXPECT_EQ(cursors.current(), "");
    EXPECT_EQ(cursors.log, (Log{"set A", "clear"}));
}

TEST_F(CursorChoice, SameRequestAgainTouchesNothing)
{
    request(*hudSlot, "B");
    request(*hudSlot, "B");
    viewport.sigCursorChanged.send();
    EXPECT_EQ(cursors.log, (Log{"set B"}));
}

TEST_F(CursorChoice, BlockedChangesWaitForTheNextChange)
{
    cursors.block(true);
    request(*hudSlot, "B");
    EXPECT_TRUE(cursors.log.empty());
    // Lifting the block does not replay the request; it waits in the slot until that slot signals
    // again.
    cursors.block(false);
    viewport.sigCursorChanged.send();  // hooked up on the first change
    EXPECT_TRUE(cursors.log.empty());
    request(*hudSlot, "B");
    EXPECT_EQ(cursors.log, (Log{"set B"}));
}

TEST_F(CursorChoice, LeavingClearsOnlyAShownCursor)
{
    // An empty request is still a change, so the manager is connected to the viewport by the time
    // the pointer leaves.
    request(*hudSlot, nullptr);
    viewport.sigLeave.send();
    EXPECT_TRUE(cursors.log.empty());
    request(*hudSlot, "B");
    viewport.sigLeave.send();
    EXPECT_EQ(cursors.log, (Log{"set B", "clear"}));
}

TEST_F(CursorChoice, UnknownNameKeepsThePointerAndADeletedSlotDropsOut)
{
    request(*hudSlot, "A");
    // A is cleared and nothing is set in its place.
    request(*hudSlot, "Unknown");  // no loader among the services: unresolved
    EXPECT_EQ(cursors.current(), "");
    EXPECT_EQ(cursors.log, (Log{"set A", "clear"}));
    request(*manipSlot, "A");
    hudSlot = nullptr;  // the slot goes with its client
    // The remaining slot signals, so the manager chooses again without the deleted one.
    manipSlot->sigChanged.send();
    EXPECT_EQ(cursors.current(), "A");
}

TEST(ConfirmDialog, AnswersByButtonTypeAndUnshownCountsAsCancelled)
{
    struct Case {
        bool shows;
        int answer;
        bool cancelled;
        akUI::ConfirmDialog::ButtonType button;
    };
    // The answer is an index into the buttons in the order they were added: 0 is Continue, 1 is
    // Cancel. Pressing Cancel is an answer and not a cancellation; a dialog that was not shown, or
    // an index beyond the two buttons such as 5, counts as cancelled.
    for (const Case& c : {Case{true, 0, false, akUI::ConfirmDialog::ContinueButton},
                          Case{true, 1, false, akUI::ConfirmDialog::CancelButton}, Case{false, 0, true, {}},
                          Case{true, 5, true, {}}}) {
        uihost::DialogScript script{c.shows, c.answer, {}};
        uihost::ScriptedDialog dialog(script);
        dialog.addButton(akUI::ConfirmDialog::ContinueButton);
        dialog.addButton(akUI::ConfirmDialog::CancelButton);
        dialog.show();
        EXPECT_EQ(dialog.cancelled(), c.cancelled) << c.answer;
        if (!c.cancelled) {
            EXPECT_EQ(dialog.clickedButton(), c.button);
        }
    }
}

}  // namespace
