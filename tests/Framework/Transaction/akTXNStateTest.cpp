/*
 * Checks the tree of states that commits build: rolling along and between its branches, merging,
 * deleting objects along with the states that needed them, and reusing tags. A state counts as
 * kept while a test holds the reference that the commit or getCurrentState() returned. Which local
 * references are alive therefore decides what merges and what is deleted, and even an unused
 * `root` matters.
 */
#include "Framework/Transaction/akTXNManager.h"

#include "akTXNTestObjects.h"

#include <gtest/gtest.h>

using txntest::Thing;

namespace {

class akTXNState : public ::testing::Test {
protected:
    void SetUp() override { Thing::log.clear(); }
    void TearDown() override
    {
        mgr.clear();
        for (Thing* t : std::set<Thing*>(Thing::all))
            delete t;
        EXPECT_EQ(mgr.getMemoryOverhead(), 0u);
    }

    // The caller decides the fate of the new state: with the result held it stays a step of its
    // own, with the result dropped it is merged at a later commit.
    vx::Reference<akTXN::State> setTo(Thing* t, int value)
    {
        mgr.startTransaction();
        t->setValue(value);
        return mgr.commitTransaction();
    }

    akTXN::Manager mgr;
};

TEST_F(akTXNState, RollingToTheCurrentStateCallsNoHook)
{
    auto root = mgr.getCurrentState();
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    auto s1 = mgr.commitTransaction();
    Thing::log.clear();
    mgr.rollToState(s1.get());
    EXPECT_TRUE(Thing::log.empty());
    EXPECT_TRUE(t->isTxnExtant());
}

TEST_F(akTXNState, RollsBetweenBranchesThroughTheirCommonAncestor)
{
    auto root = mgr.getCurrentState();
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    auto s1 = mgr.commitTransaction();
    auto s2 = setTo(t, 2);
    auto s3 = setTo(t, 3);
    mgr.rollToState(s1.get());
    // Thing 1 was created with its default value 0, which is what s1 holds.
    EXPECT_EQ(t->value, 0);
    auto b2 = setTo(t, 20);  // a new branch from s1
    auto b3 = setTo(t, 30);

    Thing::log.clear();
    // The current state is b3, so the roll undoes b3 and b2 down to s1 and then redoes s2 and s3:
    // four steps, each logging one restored and one modified entry.
    mgr.rollToState(s3.get());
    EXPECT_EQ(t->value, 3);
    // Two transactions back, two forward, each closing with its own notice.
    EXPECT_EQ(std::count(Thing::log.begin(), Thing::log.end(), "modified 1"), 4);
    EXPECT_EQ(Thing::log, (std::vector<std::string>{"restored 1", "modified 1", "restored 1", "modified 1",
                                                    "restored 1", "modified 1", "restored 1", "modified 1"}));
    mgr.rollToState(b2.get());
    EXPECT_EQ(t->value, 20);
    // Goes back past the creation, so the Thing turns non-extant but stays allocated; the roll to
    // b3 then makes the same object extant with 30.
    mgr.rollToState(root.get());
    EXPECT_FALSE(t->isTxnExtant());
    mgr.rollToState(b3.get());
    EXPECT_EQ(t->value, 30);
    EXPECT_TRUE(t->isTxnExtant());
}

TEST_F(akTXNState, UnkeptStatesMergeIntoOneStep)
{
    auto root = mgr.getCurrentState();
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    mgr.commitTransaction();  // not kept
    setTo(t, 5);              // not kept
    auto last = setTo(t, 6);
    // The creation and the change to 5 were merged into the last step, so its previous state is
    // root, and a single roll crosses the creation and both changes.
    EXPECT_EQ(mgr.getPreviousState(last.get()).get(), root.get());
    EXPECT_FALSE(mgr.isPreviousTransactionEmpty(last.get()));
    mgr.rollToState(root.get());
    EXPECT_FALSE(t->isTxnExtant());
    mgr.rollToState(last.get());
    EXPECT_EQ(t->value, 6);
}

TEST_F(akTXNState, ReleasingTheOldestStateDeletesWhatItsNextStepDestroyed)
{
    auto root = mgr.getCurrentState();
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    auto s1 = mgr.commitTransaction();
    mgr.startTransaction();
    t->txnDestroy();
    auto s2 = mgr.commitTransaction();
    ASSERT_EQ(Thing::all.size(), 1u);
    root.reset();
    EXPECT_EQ(Thing::all.size(), 1u);  // s1 is still kept: undo can bring it back
    // With s1 gone, no kept state has the Thing extant, so its destruction can no longer be undone
    // and the object is deleted. The state s2 is now the oldest and has no previous one.
    s1.reset();
    EXPECT_TRUE(Thing::all.empty());
    EXPECT_FALSE(mgr.getPreviousState(s2.get()));
}

TEST_F(akTXNState, ReleasingTheEndOfAnUndoneBranchDeletesWhatItCreated)
{
    auto root = mgr.getCurrentState();
    mgr.startTransaction();
    new Thing(&mgr, 1);
    auto s1 = mgr.commitTransaction();
    mgr.rollToState(root.get());
    ASSERT_EQ(Thing::all.size(), 1u);
    // The branch was undone and ends in this state; once it is released nothing can redo the
    // creation, so the Thing goes too.
    s1.reset();
    EXPECT_TRUE(Thing::all.empty());
}

TEST_F(akTXNState, TagsAreReusedMostRecentlyFreedFirst)
{
    auto root = mgr.getCurrentState();
    EXPECT_EQ(root->getTag(), 0);
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    auto s1 = mgr.commitTransaction();
    auto s2 = setTo(t, 2);
    auto s3 = setTo(t, 3);
    EXPECT_EQ(s3->getTag(), 3);
    s1.reset();  // merged away: tag 1 freed
    s2.reset();  // tag 2 freed
    // Tags 1 and 2 were freed in that order, so 2 is handed out first. The next commit takes the
    // remaining 1 before its merge frees 2, and the one after that takes 2 again.
    EXPECT_EQ(setTo(t, 4)->getTag(), 2);
    // Each commit below merges the unkept state before it, freeing its tag.
    EXPECT_EQ(setTo(t, 5)->getTag(), 1);
    EXPECT_EQ(setTo(t, 6)->getTag(), 2);
}

TEST_F(akTXNState, HandlesOutliveClearAndTheManager)
{
    auto root = mgr.getCurrentState();
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    auto s1 = mgr.commitTransaction();
    auto s2 = setTo(t, 2);
    // Clearing detaches the held states, which keep their tags, and starts over with a current
    // state tagged 0. The live Thing keeps its value.
    mgr.clear();
    EXPECT_EQ(s1->getTag(), 1);
    EXPECT_EQ(mgr.getCurrentState()->getTag(), 0);
    EXPECT_EQ(t->value, 2);
    s1.reset();  // detached: deletes itself without the manager

    vx::Reference<akTXN::State> survivor;
    {
        akTXN::Manager other;
        // Held beyond the end of its manager, so the tag has to be readable from the state alone.
        survivor = other.getCurrentState();
        other.startTransaction();
        other.commitTransaction();
    }
    EXPECT_EQ(survivor->getTag(), 0);
}

}  // namespace
