/*
 * Drives a transaction manager through small objects that log their hooks: transactions are
 * opened, nested, committed, rolled back or aborted, and the states that commits return are rolled
 * to for undo and redo. The static sets of live Things and Leaves tell an object that was deleted
 * from one that is merely kept non-extant for undo. Changes count as undoable when transact()
 * precedes them inside an open transaction. The fixture clears the manager after each test and
 * checks that no Leaf and no memory overhead remain.
 */
#include "Framework/Transaction/akTXNManager.h"

#include "akTXNTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using txntest::Leaf;
using txntest::Thing;

namespace {

class akTXNManager : public ::testing::Test {
protected:
    // The log is static, so entries from the test before would otherwise still be there.
    void SetUp() override { Thing::log.clear(); }
    void TearDown() override
    {
        // The history goes first, while the Things it refers to still exist; the loop then deletes
        // those that clear() left alive.
        mgr.clear();
        // Iterates over a copy, because each destructor erases its Thing from the set being
        // walked.
        for (Thing* t : std::set<Thing*>(Thing::all))
            delete t;
        EXPECT_TRUE(Leaf::all.empty());
        EXPECT_EQ(mgr.getMemoryOverhead(), 0u);
    }

    // A thing made and committed in a transaction of its own.
    Thing* made(int id, int value = 0)
    {
        mgr.startTransaction();
        Thing* t = new Thing(&mgr, id);
        // Assigned without transact(): the object is new in this transaction, and the first
        // transact() in a later one takes the snapshot that holds this value.
        t->value = value;
        mgr.commitTransaction();
        return t;
    }

    akTXN::Manager mgr;
};

TEST_F(akTXNManager, CreatedAndDestroyedInOneSetLeavesNoTrace)
{
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    EXPECT_FALSE(mgr.isTransactionOpenAndEmpty());
    // Creation and destruction fall in the same set and cancel out, so the Thing is deleted at
    // once instead of being kept for undo.
    t->txnDestroy();
    EXPECT_TRUE(Thing::all.empty());
    EXPECT_TRUE(mgr.isTransactionOpenAndEmpty());
    mgr.commitTransaction();
}

TEST_F(akTXNManager, ADestructionHookTransactingItsObjectLeavesNoTraceEither)
{
    class SelfTransacting : public Thing {
    public:
        using Thing::Thing;
        // Runs while the object is being destroyed, so this transact() could leave a record of an
        // object that is about to be deleted.
        void onTxnDestroyed() override { transact(); }
    };
    mgr.startTransaction();
    Thing* t = new SelfTransacting(&mgr, 1);
    t->txnDestroy();
    EXPECT_TRUE(Thing::all.empty());
    EXPECT_TRUE(mgr.isTransactionOpenAndEmpty());
    // Undoing must not meet a record of the deleted object.
    mgr.abortTransaction();
}

TEST_F(akTXNManager, CreatedThenDestroyedInSubTransactionIsDeletedAtSubCommit)
{
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    // The creation belongs to the outer transaction and the destruction to this one. They can
    // cancel only when the inner commit merges the two, so until then an abort could still bring
    // the Thing back.
    mgr.startTransaction();
    t->txnDestroy();
    EXPECT_EQ(Thing::all.size(), 1u);  // kept, non-extant, for the sub-transaction
    EXPECT_FALSE(t->isTxnExtant());
    mgr.commitTransaction();
    EXPECT_TRUE(Thing::all.empty());
    EXPECT_TRUE(mgr.isTransactionOpenAndEmpty());
    mgr.commitTransaction();
}

TEST_F(akTXNManager, SubCommitKeepsTheSnapshotFromBeforeTheFirstChange)
{
    Thing* t = made(1, 10);
    // Holding the reference keeps this state from being merged into the next, so it can be rolled
    // to later.
    auto before = mgr.getCurrentState();
    mgr.startTransaction();
    t->setValue(11);
    mgr.startTransaction();
    // The first change here snapshots 11, while the outer transaction already holds a snapshot of
    // 10. The merge has to keep the older one: rolling to `before` would otherwise give 11.
    t->setValue(12);
    t->setValue(13);
    mgr.commitTransaction();
    auto after = mgr.commitTransaction();
    ASSERT_TRUE(after);
    mgr.rollToState(before.get());
    EXPECT_EQ(t->value, 10);
    mgr.rollToState(after.get());
    EXPECT_EQ(t->value, 13);
}

TEST_F(akTXNManager, RollbackLeavesTheTransactionOpenAndEmpty)
{
    Thing* t = made(1, 5);
    mgr.startTransaction();
    t->setValue(6);
    // Created inside the transaction that is rolled back, so it is deleted and only Thing 1 is
    // counted below.
    new Thing(&mgr, 2);
    mgr.rollbackTransaction();
    EXPECT_TRUE(mgr.isTransactionOpenAndEmpty());
    EXPECT_TRUE(mgr.isTransacting());
    EXPECT_EQ(t->value, 5);
    EXPECT_EQ(Thing::all.size(), 1u);
    t->setValue(7);  // the transaction still records
    EXPECT_FALSE(mgr.isTransactionOpenAndEmpty());
    mgr.commitTransaction();
}

TEST_F(akTXNManager, AbortOfASubTransactionUndoesOnlyItsChanges)
{
    Thing* t = made(1, 1);
    Thing* u = made(2, 2);
    mgr.startTransaction();
    t->setValue(10);
    mgr.startTransaction();
    // Thing 1 goes 1, 10, 11 and Thing 2 goes 2, 20. The inner abort puts back 10 and 2, the
    // values at its start; the outer abort then returns Thing 1 to 1.
    t->setValue(11);
    u->setValue(20);
    mgr.abortTransaction();
    EXPECT_EQ(t->value, 10);
    EXPECT_EQ(u->value, 2);
    EXPECT_TRUE(mgr.isTransacting());
    mgr.abortTransaction();
    EXPECT_EQ(t->value, 1);
    EXPECT_FALSE(mgr.isTransacting());
}

TEST_F(akTXNManager, RecordingOffDeletesAtOnceAndCommitsNothing)
{
    // With recording off, starting a transaction opens nothing, the commit returns a null state,
    // and txnDestroy() deletes immediately because there is no history to keep the object for.
    mgr.enable(false);
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    t->setValue(3);
    EXPECT_FALSE(mgr.isTransacting());
    EXPECT_FALSE(mgr.commitTransaction());
    t->txnDestroy();
    EXPECT_TRUE(Thing::all.empty());
    mgr.enable(true);
}

TEST_F(akTXNManager, UndoRedoNotifiesRestoredDuringThePassAndModifiedAfter)
{
    Thing* a = made(1, 1);
    Thing* b = made(2, 2);
    auto before = mgr.getCurrentState();
    mgr.startTransaction();
    a->setValue(10);
    b->setValue(20);
    new Thing(&mgr, 3);
    auto after = mgr.commitTransaction();

    Thing::log.clear();
    mgr.rollToState(before.get());
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(b->value, 2);
    std::vector<std::string> log = Thing::log;
    ASSERT_EQ(log.size(), 5u);
    // The two modified notices close the pass; the undone creation only
    // hears that it is gone.
    std::vector<std::string> tail(log.end() - 2, log.end());
    // Sorted because the order of objects within each group is not part of what is checked; only
    // the split between the group during the pass and the one after it is.
    std::sort(tail.begin(), tail.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"modified 1", "modified 2"}));
    std::vector<std::string> head(log.begin(), log.end() - 2);
    std::sort(head.begin(), head.end());
    EXPECT_EQ(head, (std::vector<std::string>{"gone 3", "restored 1", "restored 2"}));

    Thing::log.clear();
    mgr.rollToState(after.get());
    EXPECT_EQ(a->value, 10);
    EXPECT_EQ(Thing::all.size(), 3u);
    EXPECT_EQ(std::count(Thing::log.begin(), Thing::log.end(), "extant 3"), 1);
    // A search that may match only at position 0, which makes it a test for the prefix: the last
    // entry of the redo is a modified notice.
    EXPECT_EQ(Thing::log.back().rfind("modified", 0), 0u);
}

TEST_F(akTXNManager, DestroyedObjectIsKeptEmptyAndComesBackOnUndo)
{
    Thing* t = made(1, 4);
    mgr.startTransaction();
    // The list and the leaf are changed directly, so the snapshot has to be taken by hand first.
    t->transact();
    t->list.push_back(9);
    t->leaf = new Leaf(&mgr, 7);
    mgr.commitTransaction();
    auto before = mgr.getCurrentState();

    mgr.startTransaction();
    t->txnDestroy();
    auto after = mgr.commitTransaction();
    EXPECT_FALSE(t->isTxnExtant());
    EXPECT_FALSE(t->leaf);  // members cleared
    EXPECT_GT(mgr.getMemoryOverhead(), 0u);

    // Destruction emptied the list and dropped the only reference to the leaf. The roll has to
    // refill the members from the snapshot and make the leaf extant again, not just the Thing.
    mgr.rollToState(before.get());
    EXPECT_TRUE(t->isTxnExtant());
    EXPECT_EQ(t->value, 4);
    ASSERT_EQ(t->list.size(), 1);
    ASSERT_TRUE(t->leaf);
    EXPECT_TRUE(t->leaf->isTxnExtant());
    EXPECT_EQ(t->leaf->value, 7);
}

TEST_F(akTXNManager, ReleasingTheLastReferenceDuringUndoNeitherRecordsNorDeletes)
{
    Thing* t = made(1);
    auto before = mgr.getCurrentState();
    mgr.startTransaction();
    t->transact();
    t->leaf = new Leaf(&mgr, 3);
    auto after = mgr.commitTransaction();
    // A plain pointer, so that the test can look the leaf up without holding a reference that
    // would keep it alive.
    Leaf* leaf = t->leaf.get();

    mgr.rollToState(before.get());  // the thing drops the leaf while rolling
    EXPECT_FALSE(t->leaf);
    ASSERT_EQ(Leaf::all.count(leaf), 1u);
    EXPECT_FALSE(leaf->isTxnExtant());

    // The redo puts the same leaf back by address, which works only because the undo left it
    // allocated when its count fell to zero.
    mgr.rollToState(after.get());
    EXPECT_EQ(t->leaf.get(), leaf);
    EXPECT_TRUE(leaf->isTxnExtant());
    EXPECT_EQ(leaf->value, 3);
}

TEST_F(akTXNManager, LastReferenceInsideATransactionDestroysUndoably)
{
    Thing* t = made(1);
    mgr.startTransaction();
    t->transact();
    t->leaf = new Leaf(&mgr, 8);
    mgr.commitTransaction();
    auto before = mgr.getCurrentState();
    Leaf* leaf = t->leaf.get();

    mgr.startTransaction();
    t->transact();
    // Dropping the last reference while a transaction is open becomes a recorded destruction: the
    // leaf turns non-extant but stays allocated, and the roll below finds it at the same address
    // with its value 8.
    t->leaf.reset();
    mgr.commitTransaction();
    ASSERT_EQ(Leaf::all.count(leaf), 1u);
    EXPECT_FALSE(leaf->isTxnExtant());

    mgr.rollToState(before.get());
    EXPECT_EQ(t->leaf.get(), leaf);
    EXPECT_EQ(leaf->value, 8);
}

TEST_F(akTXNManager, ReferencedObjectSurvivesBulletinDeletionUnlocked)
{
    auto root = mgr.getCurrentState();
    mgr.startTransaction();
    // This reference lives outside the transacted objects, so rolling does not release it.
    vx::Reference<Leaf> held(new Leaf(&mgr, 1));
    auto branch = mgr.commitTransaction();
    mgr.rollToState(root.get());  // the creation is undone; we still hold it
    EXPECT_FALSE(held->isTxnExtant());

    // Deleting the branch would delete the leaf with it, but the count is not zero. The leaf is
    // left to its holder, non-extant and unlocked.
    branch.reset();  // the undone branch goes, with the objects created in it
    ASSERT_EQ(Leaf::all.count(held.get()), 1u);
    EXPECT_FALSE(held->isTxnLocked());
    mgr.startTransaction();
    held.reset();  // now the last reference destroys it undoably
    mgr.commitTransaction();
}

TEST_F(akTXNManager, ChecksumSwitchRunsTheCheckerThroughTransactions)
{
    // Set before the local manager is constructed and unset after it is gone, so later tests run
    // without the variable.
    setenv("AK_TXN_CHECKSUM", "", 1);
    {
        akTXN::Manager checked;
        auto root = checked.getCurrentState();
        checked.startTransaction();
        Thing* t = new Thing(&checked, 1);
        t->setValue(2);
        checked.commitTransaction();
        checked.rollToState(root.get());
        checked.enable(false);
        checked.enable(true);
        checked.clear();
    }
    unsetenv("AK_TXN_CHECKSUM");
    EXPECT_TRUE(Thing::all.empty());
}

TEST_F(akTXNManager, AnAdoptedObjectArrivesAndChangesUndoablyHere)
{
    // A background job's manager, which records nothing.
    akTXN::Manager own;
    own.enable(false);
    Thing* kept = new Thing(&own, 1);
    // No transact() is needed, as this manager records nothing.
    kept->value = 5;
    Thing* dropped = new Thing(&own, 2);

    mgr.startTransaction();
    mgr.adopt(*kept);
    mgr.commitTransaction();
    EXPECT_EQ(kept->txnManager(), &mgr);
    mgr.startTransaction();
    // From here on the object records with the adopting manager: the value goes from 5 to 6, and
    // the abort brings back 5.
    kept->transact();
    kept->value = 6;
    mgr.abortTransaction();
    EXPECT_EQ(kept->value, 5);

    // Undoing the adoption deletes the object, as for one made here.
    mgr.startTransaction();
    mgr.adopt(*dropped);
    mgr.abortTransaction();
    EXPECT_EQ(Thing::all.count(dropped), 0u);
    EXPECT_EQ(Thing::all.count(kept), 1u);
}

TEST_F(akTXNManager, OnlyTheThreadThatOwnsTheManagerMayUseIt)
{
    // The threadsafe style runs the test anew in a child process instead of just forking, which
    // matters as the statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(std::thread([this] { mgr.startTransaction(); }).join(), "used off the thread");

    // Handed over, it is the next thread's, which hands it back.
    mgr.handOverThread();
    std::thread([this] {
        made(1);
        // Without this second handover the manager would still belong to the finished thread, and
        // the teardown on the main thread would be the wrong user.
        mgr.handOverThread();
    }).join();
    EXPECT_EQ(Thing::all.size(), 1u);
}

}  // namespace
