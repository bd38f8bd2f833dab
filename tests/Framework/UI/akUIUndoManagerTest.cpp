/*
 * Tests the undo queue that sits on top of a data-model transaction manager: how changes become
 * entries, how limits, joining and erasing trim them, and which signals result. Most tests use a
 * fixture with user-interface undo off, make changes, then compare the value of a Thing, the queue
 * size and a text log of signals. The last two build their own manager, one left uninitialised and
 * one with user-interface undo on, where tool sessions are collapsed. Initialization has to come
 * first, since without it transactions and undo leave the queue empty.
 */
#include "Framework/UI/akUIUndoManager.h"

#include "Framework/Transaction/akTXNManager.h"
#include "akUIUndoTestSupport.h"

#include <vector>

namespace {

using txntest::Thing;

// Records the queue's and the manager's signals as text.
class UndoSignalLog {
public:
    explicit UndoSignalLog(akUI::UndoManager& undo)
    {
        akUI::UndoQueue& queue = undo.getQueue();
        queue.sigStateDestroyed.addCallback(
            new vxRTB::FunctionArgMember<akTXN::State*, UndoSignalLog>(this, &UndoSignalLog::onDestroyed), client);
        queue.sigStatus.addCallback(new vxRTB::FunctionVoidMember<UndoSignalLog>(this, &UndoSignalLog::onStatus),
                                    client);
        undo.sigUndone.addCallback(new vxRTB::FunctionArgMember<bool, UndoSignalLog>(this, &UndoSignalLog::onUndone),
                                   client);
    }
    // Returns the text gathered so far and empties it, so each check sees just the signals since
    // the previous one.
    std::string take() { return std::exchange(log, std::string()); }

private:
    // The state is still readable while this signal is delivered, which is why its tag can be
    // logged here.
    void onDestroyed(akTXN::State* state) { log += "destroyed " + std::to_string(state->getTag()) + "; "; }
    void onStatus() { log += "status; "; }
    void onUndone(bool undone) { log += undone ? "undone; " : "redone; "; }

    std::string log;
    vxRTB::SignalClient client;
};

class UndoManagerTest : public undotest::UndoFixture {
protected:
    // With the first argument false, user-interface undo is off. Initializing also files a
    // starting entry, so the queue has size 1 before any change.
    UndoManagerTest() { undo.initialize(false, false); }
};

TEST_F(UndoManagerTest, ANewChangeClearsRedoAndReportsTheStatus)
{
    UndoSignalLog signals(undo);
    ASSERT_EQ(undo.getQueue().size(), 1);

    change(1);
    EXPECT_TRUE(undo.getQueue().canUndo());
    // Can-undo has just turned on. The second change flips neither flag and so adds no status, as
    // the empty text checked further down confirms.
    EXPECT_EQ(signals.take(), "status; ");
    change(2);
    const std::string afterChanges = entries();

    // A call that changes nothing records no entry.
    undo.startTransaction();
    undo.commitTransaction();
    EXPECT_EQ(entries(), afterChanges);
    EXPECT_EQ(signals.take(), "");

    undo.undo();
    undo.undo();
    EXPECT_EQ(thing->value, 0);
    EXPECT_FALSE(undo.getQueue().canUndo());
    EXPECT_TRUE(undo.getQueue().canRedo());
    // The first undo turns can-redo on and the second turns can-undo off, so each brings a status
    // before its own signal.
    EXPECT_EQ(signals.take(), "status; undone; status; undone; ");

    // Tags are collected now because the next change destroys these entries. The current entry is
    // the first one after two undos, so the redo branch starts at the second.
    std::string redoBranch;
    for (auto entry = ++undo.getQueue().begin(); entry != undo.getQueue().end(); ++entry)
        redoBranch += "destroyed " + std::to_string(entry->dm->getTag()) + "; ";
    change(3);
    EXPECT_EQ(thing->value, 3);
    EXPECT_EQ(undo.getQueue().size(), 2);
    EXPECT_FALSE(undo.getQueue().canRedo());
    // Erasing the redo branch turns can-redo off, the new entry can-undo on.
    EXPECT_EQ(signals.take(), redoBranch + "status; status; ");

    undo.undo();
    undo.redo();
    EXPECT_EQ(thing->value, 3);
}

TEST_F(UndoManagerTest, UndoAndRedoAtTheEndsRollNothingButStillSignal)
{
    UndoSignalLog signals(undo);
    const std::string only = entries();
    undo.undo();
    undo.redo();
    EXPECT_EQ(entries(), only);
    // Listeners hear of an attempt even where there is nothing to undo or redo, so the signal does
    // not prove that a value changed.
    EXPECT_EQ(signals.take(), "undone; redone; ");
}

TEST_F(UndoManagerTest, TheUndoLimitDropsTheOldestEntries)
{
    undo.setUndoLimit(12);
    for (int value = 1; value <= 11; ++value)
        change(value);
    // The starting entry and eleven changes fill the limit exactly, so the next change is the
    // first to push an entry out.
    ASSERT_EQ(undo.getQueue().size(), 12);
    const int oldest = undo.getQueue().begin()->dm->getTag();
    change(12);
    EXPECT_EQ(undo.getQueue().size(), 12);
    EXPECT_NE(undo.getQueue().begin()->dm->getTag(), oldest);
    EXPECT_TRUE(undo.getQueue().canUndo());
    for (int step = 0; step < 11; ++step)
        undo.undo();
    // The entry for value 0 was dropped, leaving values 1 to 12; eleven steps back from 12 reach
    // 1.
    EXPECT_EQ(thing->value, 1);
    EXPECT_FALSE(undo.getQueue().canUndo());
}

TEST_F(UndoManagerTest, TheMemoryLimitNeverErasesTheCurrentEntry)
{
    change(1);
    change(2);
    ASSERT_GT(dataModel->getMemoryOverhead(), 1u);
    // The overhead is already above this limit, so no number of erased entries can satisfy it and
    // trimming has to stop at the current one.
    undo.setMemoryLimit(1);
    change(3);
    EXPECT_EQ(undo.getQueue().size(), 1);
    EXPECT_EQ(undo.getQueue().cur(), undo.getQueue().begin());
    change(4);  // over budget with the current entry first: nothing to erase
    EXPECT_EQ(undo.getQueue().size(), 1);
    EXPECT_EQ(thing->value, 4);
}

TEST_F(UndoManagerTest, ATransientChangeIsRolledBackByTheNextCall)
{
    dataModel->startTransaction();
    Thing* other = new Thing(dataModel, 2);
    dataModel->commitTransaction();
    undo.storeCurrent(false);
    // Counted after the second Thing is committed and stored, so its creation does not disturb the
    // comparisons below.
    const int entriesBefore = undo.getQueue().size();

    undo.startTransientTransaction();
    thing->setValue(7);
    undo.commitTransientTransaction();
    EXPECT_EQ(thing->value, 7);
    EXPECT_EQ(undo.getQueue().size(), entriesBefore);

    undo.startTransaction();
    // Opening the next transaction has already undone the transient 7. Otherwise it would have
    // been recorded along with the change to the other Thing.
    EXPECT_EQ(thing->value, 0);
    other->setValue(5);
    undo.commitTransaction();
    EXPECT_EQ(undo.getQueue().size(), entriesBefore + 1);
    undo.undo();
    EXPECT_EQ(other->value, 0);
    EXPECT_EQ(thing->value, 0);
}

TEST_F(UndoManagerTest, EraseUndoStatesLeavesOnlyTheCurrentEntry)
{
    change(1);
    change(2);
    change(3);
    // Puts the current entry between older ones and a redo entry, so erasing has to work in both
    // directions.
    undo.undo();
    undo.eraseUndoStates();
    EXPECT_EQ(undo.getQueue().size(), 1);
    EXPECT_FALSE(undo.getQueue().canUndo());
    EXPECT_FALSE(undo.getQueue().canRedo());
    EXPECT_EQ(thing->value, 2);
}

// A change that belongs to the step before it joins that step: one undo
// takes both back, one redo brings both, and the joined entry's state goes.
TEST_F(UndoManagerTest, AJoinedEntryIsUndoneWithTheOneBeforeIt)
{
    change(1);
    // The reference keeps the state alive after its entry is gone, so its tag can still be read
    // for the comparison.
    const vx::Reference<akTXN::State> first = undo.currentDataModelState();
    change(2);
    UndoSignalLog signals(undo);
    undo.joinPreviousEntry();
    // No status appears, because can-undo stays on: the queue went from values 0, 1, 2 to 0, 2.
    EXPECT_EQ(signals.take(), "destroyed " + std::to_string(first->getTag()) + "; ");
    EXPECT_EQ(undo.getQueue().size(), 2);
    undo.undo();
    EXPECT_EQ(thing->value, 0);
    EXPECT_FALSE(undo.getQueue().canUndo());
    undo.redo();
    EXPECT_EQ(thing->value, 2);

    // The first entry has none before it to join.
    undo.undo();
    undo.joinPreviousEntry();
    // The entry for value 2 is still there to redo, so a join refused at the front must not remove
    // it either.
    EXPECT_EQ(undo.getQueue().size(), 2);
    EXPECT_EQ(thing->value, 0);
}

TEST(UndoManagerUninitialised, DoesNothingBeforeInitialize)
{
    restest::TestCache cache;
    akUI::UndoManager undo(new akTXN::Manager);
    undo.startTransaction();
    undo.commitTransaction();
    undo.undo();
    EXPECT_TRUE(undo.getQueue().empty());
    EXPECT_FALSE(undo.getUIManager()->isEnabled());
}

// With user-interface undo, a finished tool session keeps its data-model
// steps and loses the steps that only changed the user interface.
TEST(UndoManagerToolSessions, CollapseKeepsOnlyDataModelSteps)
{
    restest::TestCache cache;
    akTXN::Manager* dataModel = new akTXN::Manager;
    akUI::UndoManager undo(dataModel);
    undo.initialize(true, false);
    undo.startTransaction();
    Thing* model = new Thing(dataModel, 1);
    undo.commitTransaction();

    undo.startTransaction();
    undo.onInvokeTool();  // the first tool
    Thing* tool = new Thing(undo.getUIManager(), 2);
    undo.commitTransaction();
    // Later sizes are compared with this one, which already includes the step that started the
    // first tool.
    const int sessionStart = undo.getQueue().size();
    for (int step = 1; step <= 3; ++step) {
        undo.startTransaction();
        tool->setValue(step);
        // Steps 1 and 3 change both tool and model, step 2 the tool alone, which makes it the one
        // to be dropped.
        if (step != 2)
            model->setValue(step);
        undo.commitTransaction();
    }
    EXPECT_EQ(undo.getQueue().size(), sessionStart + 3);

    undo.startTransaction();
    // The old tool is destroyed inside the same transaction as the switch, so both belong to one
    // undo entry.
    tool->txnDestroy();
    undo.onInvokeTool();  // the next tool
    undo.commitTransaction();
    // Of the session remain its start, its first data-model step, and the
    // switch, which holds the last one; the step that changed only the tool
    // is gone.
    EXPECT_EQ(undo.getQueue().size(), sessionStart + 1);
    EXPECT_EQ(model->value, 3);
    // Goes from the switch, where the model is 3, to step 1 with value 1; the next undo reaches
    // the session start with 0.
    undo.undo();
    EXPECT_EQ(model->value, 1);
    undo.undo();
    EXPECT_EQ(model->value, 0);

    undo.finalize();
    dataModel->clear();
    undo.getUIManager()->clear();
    // Walks a copy, so the shared set may change while the Things are being deleted.
    for (Thing* t : std::set<Thing*>(Thing::all))
        delete t;
}

}  // namespace
