/*
 * Checks which cursor a slot answers with and when it signals its watchers. Requests are ranked by
 * position, the first one winning, and disabling the slot hides the cursor without dropping the
 * requests.
 */
#include "Framework/Support/akSupportCursorSlot.h"

#include <gtest/gtest.h>

namespace {

struct SlotWatcher {
    int changes = 0;
    akSupport::CursorSlot* deleted = nullptr;
    void onChanged() { ++changes; }
    void onDeleted(akSupport::CursorSlot* slot) { deleted = slot; }
};

TEST(CursorSlot, AnswersTheFirstRequestUnlessDisabled)
{
    int client = 0, manipulator = 0;
    SlotWatcher watcher;
    // Kept only to compare addresses after the slot is gone; it is not dereferenced then.
    akSupport::CursorSlot* raw = nullptr;
    {
        vx::Reference<akSupport::CursorSlot> slot(new akSupport::CursorSlot(&client));
        raw = slot.get();
        slot->sigChanged.addCallback(new vxRTB::FunctionVoidMember<SlotWatcher>(&watcher, &SlotWatcher::onChanged));
        slot->sigDeleted.addCallback(
            new vxRTB::FunctionArgMember<akSupport::CursorSlot*, SlotWatcher>(&watcher, &SlotWatcher::onDeleted));
        EXPECT_EQ(slot->client(), &client);
        EXPECT_EQ(slot->cursorWithPrecedence(), nullptr);
        EXPECT_EQ(slot->subclientWithPrecedence(), nullptr);

        slot->requests().push_back({&manipulator, "rotate"});
        slot->requests().push_back({nullptr, "move"});
        EXPECT_STREQ(slot->cursorWithPrecedence(), "rotate");
        EXPECT_EQ(slot->subclientWithPrecedence(), &manipulator);

        slot->disable(true);
        slot->disable(true);
        // The second disable(true) changes nothing and so sends no signal.
        EXPECT_EQ(watcher.changes, 1);
        EXPECT_EQ(slot->cursorWithPrecedence(), nullptr);
        // Disabling affects the cursor alone; the subclient of the first request is still
        // reported.
        EXPECT_EQ(slot->subclientWithPrecedence(), &manipulator);
        slot->disable(false);
        EXPECT_EQ(watcher.changes, 2);
        EXPECT_EQ(watcher.deleted, nullptr);
    }
    // Leaving the block released the last reference, which fired sigDeleted.
    EXPECT_EQ(watcher.deleted, raw);
}

}  // namespace
