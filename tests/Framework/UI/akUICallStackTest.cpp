/*
 * Checks how the call stack turns opened and closed contexts into transactions, animation ticks,
 * updates, redraws and undo steps. The fixture writes a word for each signal it hears; a test
 * opens a Context, changes the thing, lets the scope close and compares take() with the expected
 * words in order. Because take() also empties the log, words not taken run on into the next
 * comparison. Tests of interactions and events send the dispatcher's signals by hand inside an
 * Undecided call, which stands in for the platform's call around an event.
 */
#include "Components/Base/Utility/vxUtilIdleTask.h"
#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "akUICallStackTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using akSupport::Context;
using callstacktest::CallStackFixture;

class CallStackTest : public CallStackFixture {
protected:
    CallStackTest()
    {
        // The first outermost call draws whatever its mode: the document
        // has not been drawn yet.
        { Context warmUp(&controller, Context::Const); }
        // Empties the log and leaves the document drawn, so a test starts from nothing and a later
        // Const call can be expected to log no draw.
        EXPECT_EQ(take(), "ci+ ci- draw");
    }
    // The queue already holds one entry before a test changes anything, so one committed change
    // reads as 2 and an unchanged queue as 1.
    int undoSteps() const { return undo.getQueue().size(); }
};

TEST_F(CallStackTest, EachModeDecidesTransactionUpdateAndRedraw)
{
    struct Case {
        Context::Mode mode;
        const char* log;
        int undoSteps;
    };
    const Case cases[] = {
        {Context::InteractionPerform, "ci+ anim update ci- draw", 0},
        {Context::Momentary, "ci+ txn anim update ci- draw", 1},
        {Context::Transient, "ci+ transient anim update ci- draw", 0},
        {Context::Const, "ci+ ci-", 0},
        {Context::ConstWithRedraw, "ci+ update ci- draw", 0},
        {Context::NoTxn, "ci+ anim update ci- draw", 0},
        {Context::Undecided, "ci+ ci-", 0},
    };
    int value = 10;
    for (const Case& c : cases) {
        // Steps pile up over the rows, so each row is measured against the count just before it.
        const int before = undoSteps();
        {
            Context context(&controller, c.mode);
            // The same body serves every mode, since it leaves the thing alone when no transaction
            // is open. The value still grows in each pass, so a transacting row never writes a
            // value that is already there.
            changeIfTransacting(++value);
        }
        EXPECT_EQ(take(), c.log) << Context::kModeNames[c.mode];
        EXPECT_EQ(undoSteps() - before, c.undoSteps) << Context::kModeNames[c.mode];
        EXPECT_FALSE(stack.transactionOpen());
        EXPECT_TRUE(controller.contextStack().empty());
    }
}

TEST_F(CallStackTest, NestedCallsJoinTheOutermostOperation)
{
    {
        Context outer(&controller, Context::Momentary);
        thing->setValue(1);
        // Whatever its mode, a nested call adds no word to the log and no step: five writes under
        // one outer call take the queue from 1 to 2.
        for (Context::Mode inner : {Context::Momentary, Context::Transient, Context::NoTxn, Context::Const}) {
            Context nested(&controller, inner);
            thing->setValue(2);
        }
    }
    EXPECT_EQ(take(), "ci+ txn anim update ci- draw");
    EXPECT_EQ(undoSteps(), 2);
    // Inside a passive outer call the inner one is the first active one.
    {
        Context outer(&controller, Context::Undecided);
        // The Undecided outer call has started no operation, so this one opens the transaction and
        // logs the same words as a lone Momentary call.
        Context inner(&controller, Context::Momentary);
        thing->setValue(3);
    }
    EXPECT_EQ(take(), "ci+ txn anim update ci- draw");
    EXPECT_EQ(undoSteps(), 3);
}

TEST_F(CallStackTest, NoTxnCommitsTheTransactionItFinds)
{
    // A transaction left open by a claimed interaction, ended by a NoTxn call.
    callstacktest::IdleClient client(dispatcher);
    dispatcher.sigInteractionStarted.send(client);
    thing->setValue(5);
    {
        // The commit happens as the call opens, not as it closes: the transaction is already gone
        // inside the scope, and the queue has gone from 1 to 2.
        Context call(&controller, Context::NoTxn);
        EXPECT_FALSE(stack.transactionOpen());
    }
    EXPECT_EQ(undoSteps(), 2);
    dispatcher.sigInteractionEnded.send(client);
}

TEST_F(CallStackTest, ADispatchedDragIsOneUndoStep)
{
    callstacktest::IdleClient client(dispatcher);
    const akEV::MouseEvent press(akEV::EventType::MouseButtonPress, 1, 1, 0, 1, akEV::Point(0, 0));
    const akEV::MouseEvent move(akEV::EventType::MouseMove, 1, 1, 0, 0, akEV::Point(5, 0));
    const akEV::MouseEvent release(akEV::EventType::MouseButtonRelease, 1, 0, 0, 0, akEV::Point(9, 0));
    // Delivers one event as a platform call would. The context is Undecided so that the pre-event
    // signal chooses the operation, and the change has to fall between the two signals to belong
    // to it.
    auto dispatched = [&](const akEV::Event& event, int value) {
        Context platform(&controller, Context::Undecided);
        dispatcher.sigPreEvent.send(event);
        thing->setValue(value);
        dispatcher.sigPostEvent.send(event);
    };
    {
        Context platform(&controller, Context::Undecided);
        dispatcher.sigInteractionStarted.send(client);
        dispatcher.sigPreEvent.send(press);
        thing->setValue(1);
        dispatcher.sigPostEvent.send(press);
    }
    // Two operations share one call: starting the interaction gives "anim txn update", the press
    // itself "anim update". They still share one call info and one draw.
    EXPECT_EQ(take(), "ci+ anim txn update anim update ci- draw");
    dispatched(move, 2);
    EXPECT_EQ(take(), "ci+ anim update ci- draw");
    // The transaction spans the calls of the drag, so nothing has reached the queue yet.
    EXPECT_EQ(undoSteps(), 1);
    {
        Context platform(&controller, Context::Undecided);
        dispatcher.sigInteractionEnding.send(client);
        dispatcher.sigPreEvent.send(release);
        thing->setValue(3);
        dispatcher.sigPostEvent.send(release);
        // Sent after the post-event, so the value set during the release still belongs to the
        // drag's step.
        dispatcher.sigInteractionEnded.send(client);
    }
    EXPECT_EQ(take(), "ci+ anim update anim update ci- draw");
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_FALSE(stack.transactionOpen());
    // One undo goes from 3 straight back to 0, past the 1 and 2 set by the press and the move.
    undo.undo();
    EXPECT_EQ(thing->value, 0);
}

TEST_F(CallStackTest, InteractionContextsMakeOneUndoStep)
{
    {
        Context start(&controller, Context::InteractionStart);
        thing->setValue(1);
    }
    // Each value gets a call of its own, but these calls neither open nor commit a transaction;
    // they write into the one InteractionStart left open. The queue stays at 1 until
    // InteractionEnd makes it 2.
    for (int value : {2, 3}) {
        Context perform(&controller, Context::InteractionPerform);
        thing->setValue(value);
    }
    EXPECT_EQ(undoSteps(), 1);
    {
        Context end(&controller, Context::InteractionEnd);
        thing->setValue(4);
    }
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_FALSE(stack.interactionInProgress());
    undo.undo();
    EXPECT_EQ(thing->value, 0);
}

// A bake holds its interaction open from its start to its end, across turns
// of the event loop; a touch dispatched meanwhile joins it. The bake's end
// still closes the one step, and the changes after it are steps of their own.
TEST_F(CallStackTest, AnInteractionDispatchedInsideAnotherJoinsIt)
{
    callstacktest::IdleClient client(dispatcher);
    const akEV::MouseEvent press(akEV::EventType::MouseButtonPress, 1, 1, 0, 1, akEV::Point(0, 0));
    const akEV::MouseEvent release(akEV::EventType::MouseButtonRelease, 1, 0, 0, 0, akEV::Point(0, 0));
    {
        Context start(&controller, Context::InteractionStart);
        thing->setValue(1);
    }
    {
        Context platform(&controller, Context::Undecided);
        // The touch runs its whole course, from started to ended, within this one call. Its end
        // must close only what the touch itself opened.
        dispatcher.sigInteractionStarted.send(client);
        dispatcher.sigPreEvent.send(press);
        thing->setValue(2);
        dispatcher.sigPostEvent.send(press);
        dispatcher.sigInteractionEnding.send(client);
        dispatcher.sigPreEvent.send(release);
        dispatcher.sigPostEvent.send(release);
        dispatcher.sigInteractionEnded.send(client);
    }
    EXPECT_TRUE(stack.interactionInProgress()) << "the touch ended the bake's interaction";
    EXPECT_EQ(undoSteps(), 1);
    {
        Context end(&controller, Context::InteractionEnd);
        thing->setValue(3);
    }
    EXPECT_FALSE(stack.interactionInProgress());
    EXPECT_FALSE(stack.transactionOpen());
    // Checked on the data model as well as on the stack: a nested level that neither end had
    // closed would keep it transacting.
    EXPECT_FALSE(undo.getDataModelManager()->isTransacting()) << "a level left open";
    EXPECT_EQ(undoSteps(), 2);
    {
        Context later(&controller, Context::Momentary);
        thing->setValue(4);
    }
    EXPECT_EQ(undoSteps(), 3) << "a later change is a step of its own";
    // Takes back only the later 4. The next undo takes back 3, 2 and 1 together, which shows that
    // the touch's change went into the bake's step.
    undo.undo();
    EXPECT_EQ(thing->value, 3);
    undo.undo();
    EXPECT_EQ(thing->value, 0);
}

TEST_F(CallStackTest, EventKindsDecideOperationAndRedraw)
{
    struct Case {
        const akEV::Event* event;
        const char* log;
    };
    const akEV::KeyEvent key(akEV::EventType::KeyPress, akEV::KeyCode(0), false, 0);
    const akEV::MouseEvent hover(akEV::EventType::MouseMotion, 0, 0, 0, 0, akEV::Point(1, 1));
    const akEV::MouseEvent move(akEV::EventType::MouseMove, 1, 1, 0, 0, akEV::Point(1, 1));
    // The key event starts no operation but still asks for a draw, the hover runs a transient one
    // without a draw, and the move runs one without a transaction, as no interaction was started.
    for (const Case& c : {Case{&key, "ci+ ci- draw"}, Case{&hover, "ci+ transient anim update ci-"},
                          Case{&move, "ci+ anim update ci- draw"}}) {
        {
            Context platform(&controller, Context::Undecided);
            dispatcher.sigPreEvent.send(*c.event);
            dispatcher.sigPostEvent.send(*c.event);
        }
        EXPECT_EQ(take(), c.log) << int(c.event->getType());
    }
}

TEST_F(CallStackTest, AnExceptionRollsTheEntrysTransactionBack)
{
    // The context is closed by stack unwinding, which takes the 7 back. The log shows the same
    // words as a successful call, so only the value and the undo count tell the two apart.
    EXPECT_THROW(
        {
            Context call(&controller, Context::Momentary);
            thing->setValue(7);
            throw std::runtime_error("failed half-way");
        },
        std::runtime_error);
    EXPECT_EQ(thing->value, 0);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(take(), "ci+ txn anim update ci- draw");
    EXPECT_TRUE(controller.contextStack().empty());
    // The call stack is whole again: the next call commits as usual.
    {
        Context call(&controller, Context::Momentary);
        thing->setValue(8);
    }
    EXPECT_EQ(undoSteps(), 2);
}

// Writes down the modes on the context stack at the moment it runs, which shows what calls the
// idle pass has put around it.
class RecordingIdleTask : public vxUtil::IdleTask {
public:
    RecordingIdleTask(callstacktest::ForwardingController& controller, std::string& seen)
        : mController(controller), mSeen(seen)
    {
    }
    void run() override
    {
        // The stack is read from the outermost call inwards, so the Transient entries come before
        // the ConstWithRedraw ones.
        for (Context::Mode mode : mController.contextStack())
            mSeen += std::string(Context::kModeNames[mode]) + " ";
        // Makes the task a one-time job; the idle timer is expected to stop once both tasks are
        // finished.
        setFinished();
    }

private:
    callstacktest::ForwardingController& mController;
    std::string& mSeen;
};

TEST_F(CallStackTest, IdleTasksRunOneAPassInsideATransientCall)
{
    std::string seen;
    vx::Reference<vxUtil::IdleTask> first(new RecordingIdleTask(controller, seen));
    vx::Reference<vxUtil::IdleTask> second(new RecordingIdleTask(controller, seen));
    {
        Context call(&controller, Context::Const);
        vxUtil::getIdleTasks().addTask(first);
        vxUtil::getIdleTasks().addTask(second);
    }
    EXPECT_TRUE(timers.idleTimerRunning());
    // Drops the words of the Const call above, so that the next take() shows the idle pass alone.
    take();
    EXPECT_TRUE(timers.runIdlePass());
    // The outer Transient call's operation updates; its end draws.
    EXPECT_EQ(seen, "Transient Transient ConstWithRedraw ConstWithRedraw ");
    EXPECT_EQ(take(), "ci+ transient anim update ci- draw");
    // The second pass serves the remaining task, after which the timer has no reason to run.
    EXPECT_TRUE(timers.runIdlePass());
    EXPECT_FALSE(timers.idleTimerRunning());
    EXPECT_EQ(undoSteps(), 1);
}

}  // namespace
