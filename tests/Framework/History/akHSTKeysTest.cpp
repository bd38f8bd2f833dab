/*
 * Checks how a manager numbers, frees and merges keys, how its parent-child hierarchy follows, and
 * how an editor chooses a function from the locked and modified keys. The KeysTest cases work on
 * managers directly; computeActiveKeys() gives them the sorted keys in use, and a bit set handed
 * to an editor is indexed by position in that list, not by key number. The DecisionTest cases go
 * through build(), where position and number agree, and must call it before they question the
 * editor.
 */
#include "Framework/History/akHSTKeyHierarchy.h"
#include "Framework/History/akHSTKeyState.h"
#include "akHSTTestSupport.h"

namespace {

using namespace hsttest;
using akHST::EditorBase;

using KeysTest = HistoryTest;

TEST_F(KeysTest, HierarchyKeepsBothDirectionsInStep)
{
    akHST::KeyHierarchy& h = newManager().keyHierarchy();
    h.addLink(1, 2);
    h.addLink(1, 3);
    h.addLink(4, 3);
    // A repeated link changes nothing: key 1 keeps the two children 2 and 3.
    h.addLink(1, 2);
    EXPECT_EQ(h.getParentChildMap().find(1)->second.size(), 2);
    EXPECT_TRUE(h.isAChild(3));

    // Removing a parent takes its links out of the child direction as well, so 2 has no parent
    // left.
    h.removeKey(1);
    EXPECT_FALSE(h.isAChild(2));
    EXPECT_TRUE(h.isAChild(3));  // still a child of 4
    // Key 3 was the last child of 4. The entry for 4 must go with it instead of staying as a
    // parent with no children, hence the empty map.
    h.removeKey(3);
    EXPECT_TRUE(h.getParentChildMap().empty());
    EXPECT_FALSE(h.isAChild(3));
}

TEST_F(KeysTest, HierarchyMergeJoinsParentsMappedToOneKey)
{
    akHST::KeyHierarchy& into = newManager().keyHierarchy();
    akHST::KeyHierarchy& other = newManager().keyHierarchy();
    other.addLink(0, 2);
    other.addLink(1, 2);
    other.addLink(5, 6);  // 5 has no new number: dropped
    // Links 0-2 and 1-2 both turn into 7-8, so one parent with one child remains. Link 5-6 is lost
    // although 6 has a new number, because both ends need one.
    into.merge(other, vx::map<int, int>{{0, 7}, {1, 7}, {2, 8}, {6, 9}});
    ASSERT_EQ(into.getParentChildMap().size(), 1);
    EXPECT_EQ(into.getParentChildMap().find(7)->second.size(), 1);
    EXPECT_TRUE(into.isAChild(8));
}

TEST_F(KeysTest, FreedKeysAreReusedHighestFirst)
{
    akHST::Manager& m = newManager();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.allocateKey(), i);
    m.removeKey(3);  // the highest lowers nextKey
    EXPECT_EQ(m.nextKey(), 3);
    EXPECT_TRUE(m.freeKeys().empty());
    // Keys 0 and 1 lie below nextKey 3, with 2 still live, so they go on the free list instead of
    // lowering nextKey.
    m.removeKey(0);
    m.removeKey(1);
    EXPECT_EQ(m.freeKeys(), keys({0, 1}));
    // Takes the highest free key first, 1 and then 0. Only when the list is empty does allocation
    // go back to nextKey, which is 3.
    EXPECT_EQ(m.allocateKey(), 1);
    EXPECT_EQ(m.allocateKey(), 0);
    EXPECT_EQ(m.allocateKey(), 3);
}

TEST_F(KeysTest, MergeRenumbersLiveKeysAndMovesRelations)
{
    akHST::Manager& m = newManager();
    akHST::Manager& other = newManager();
    m.allocateKey();
    for (int i = 0; i < 3; ++i)
        other.allocateKey();
    // Leaves keys 0 and 2 live with 1 free, so the merge meets a gap in the numbering.
    other.removeKey(1);
    akHST::Relation* r = addRelation(other, "t", keys({0, 2}));
    other.keyHierarchy().addLink(0, 2);

    vx::map<int, int> renumber;
    // The receiver already uses key 0, so the live keys 0 and 2 become 1 and 2. The free key 1
    // gets no entry in renumber.
    m.merge(other, renumber);
    ASSERT_EQ(renumber.size(), 2);
    EXPECT_EQ(renumber[0], 1);
    EXPECT_EQ(renumber[2], 2);
    EXPECT_EQ(r->keys(), keys({1, 2}));
    // The relation object itself moves: r stays valid and now belongs to m, with its keys
    // rewritten from 0, 2 to 1, 2.
    EXPECT_EQ(r->manager(), &m);
    EXPECT_EQ(m.numRelations(1), 1);
    EXPECT_TRUE(m.keyHierarchy().isAChild(2));
}

TEST_F(KeysTest, RemoveKeyDropsItsRelationsEverywhere)
{
    akHST::Manager& m = newManager();
    for (int i = 0; i < 3; ++i)
        m.allocateKey();
    addRelation(m, "t", keys({0, 1}));
    addRelation(m, "t", keys({1, 2}));
    // Key 1 is in both relations, so both go. Keys 0 and 2 stay allocated but are no longer
    // active, since a key counts as active only while it takes part in a relation.
    m.removeKey(1);
    EXPECT_TRUE(m.relations().empty());
    EXPECT_EQ(m.numRelations(0), 0);
    EXPECT_EQ(m.numRelations(2), 0);
    vx::vector<int> active;
    m.computeActiveKeys(active);
    EXPECT_TRUE(active.empty());
}

TEST_F(KeysTest, RelationKeyListedTwiceCountsOnce)
{
    akHST::Manager& m = newManager();
    akHST::Relation* r = addRelation(m, "t", keys({2, 0, 2}));
    vx::vector<int> unique;
    r->uniqueKeys(unique);
    EXPECT_EQ(unique, keys({0, 2}));

    TestEditor editor([](EditorBase::FunctionData&, const akHST::Relation&) {}, nullptr);
    vx::vector<int> active;
    m.computeActiveKeys(active);
    editor.generateFunctions(*r, active, {});
    // The active keys are 0 and 2, so key 2 is bit 1 and the set is two bits long although the
    // relation lists three keys.
    EXPECT_EQ(editor.objectBits(), bits(2, {0, 1}));
}

TEST_F(KeysTest, GeneratedOutputsIncludeChildrenTheFunctionDoesNotRead)
{
    akHST::Manager& m = newManager();
    akHST::Relation* r = addRelation(m, "t", keys({0, 1}));
    // Makes 5 and 6 active through the relation without adding them to its own key list.
    m.associate(5, r);  // 5 and 6: children of 1
    m.associate(6, r);
    m.keyHierarchy().addLink(1, 5);
    m.keyHierarchy().addLink(1, 6);
    vx::vector<int> active;
    m.computeActiveKeys(active);
    ASSERT_EQ(active, keys({0, 1, 5, 6}));
    vx::map<int, akHST::Bits> childBits;
    m.computeKeyChildBitsMap(active, childBits);

    TestEditor editor([](EditorBase::FunctionData& d,
                         const akHST::Relation&) { d.functions.push_back(makeFunction("f", 2, {0}, {1}, {})); },
                      nullptr);
    editor.generateFunctions(*r, active, childBits);
    // The function is declared over the relation's two keys and writes key 1 only. Generating it
    // widens the sets to the four active keys and adds the children of 1: keys 5 and 6 sit at
    // positions 2 and 3.
    EXPECT_EQ(editor.function(0)->outputBits(), bits(4, {1, 2, 3}));
    EXPECT_EQ(editor.objectBits(), bits(4, {0, 1, 2, 3}));
}

TEST_F(KeysTest, UndoingDestructionBringsTheHierarchyBackInUse)
{
    akHST::Manager& m = newManager();
    for (int i = 0; i < 3; ++i)
        m.allocateKey();
    addRelation(m, "t", keys({0, 1}));
    m.keyHierarchy().addLink(0, 1);
    // Commits the transaction that is already open when the test body starts, to have a state to
    // roll back to.
    const vx::Reference<akTXN::State> built = txn.commitTransaction();

    txn.startTransaction();
    m.txnDestroy();
    txn.commitTransaction();
    txn.rollToState(built.get());

    EXPECT_TRUE(m.isTxnExtant());
    EXPECT_TRUE(m.keyHierarchy().isAChild(1));
    vx::vector<int> active;
    m.computeActiveKeys(active);
    // Key 2 is allocated but has no relation, so it is not among the active keys.
    EXPECT_EQ(active, keys({0, 1}));

    // Used after the undo, then destroyed and brought back once more.
    txn.startTransaction();
    m.keyHierarchy().addLink(1, 2);
    // Removes the parent of 1, leaving only the new link 1-2. The second undo must bring back this
    // later hierarchy, not the one first built.
    m.removeKey(0);
    EXPECT_FALSE(m.keyHierarchy().isAChild(1));
    EXPECT_TRUE(m.keyHierarchy().isAChild(2));
    const vx::Reference<akTXN::State> used = txn.commitTransaction();
    txn.startTransaction();
    m.txnDestroy();
    txn.commitTransaction();
    txn.rollToState(used.get());
    EXPECT_TRUE(m.keyHierarchy().isAChild(2));
    txn.startTransaction();  // the fixture closes it
}

/// An editor over relation keys 0..n-1 with its functions generated.
class DecisionTest : public HistoryTest {
protected:
    // Passes the same list as relation keys and as active keys, so bit i stands for key i in these
    // tests. A test may call it again: each call makes a new manager and relation and replaces the
    // editor.
    void build(int n, TestEditor::Builder builder)
    {
        vx::vector<int> k;
        for (int i = 0; i < n; ++i)
            k.push_back(i);
        akHST::Manager& m = newManager();
        relation = addRelation(m, "t", k);
        editor = new TestEditor(builder, nullptr);
        editor->generateFunctions(*relation, k, {});
    }

    akHST::Relation* relation = nullptr;
    vx::Reference<TestEditor> editor;
    // Filled in by findBestFunction() along with index, the chosen function's position. Its return
    // value is 2 when a function was chosen, 1 when none is needed and 0 when none fits.
    unsigned penalty = 0, mismatch = 0;
    int index = -1;
};

TEST_F(DecisionTest, EqualFunctionsChooseTheFirst)
{
    build(2, [](EditorBase::FunctionData& d, const akHST::Relation&) {
        d.functions.push_back(makeFunction("a", 2, {0}, {1}, {}));
        d.functions.push_back(makeFunction("b", 2, {0}, {1}, {}));
    });
    EXPECT_EQ(editor->findBestFunction(bits(2, {0}), bits(2, {0}), penalty, mismatch, index), 2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(mismatch, 0u);
    EXPECT_EQ(penalty, 0u);
}

TEST_F(DecisionTest, FewerMismatchesWinOverLowerPenalty)
{
    build(3, [](EditorBase::FunctionData& d, const akHST::Relation&) {
        // Of the two locked keys this one reads only 0, and it would write the other, 1.
        d.functions.push_back(makeFunction("reads0", 3, {0}, {1, 2}, {}));
        d.functions.push_back(makeFunction("reads01", 3, {0, 1}, {2}, {}));
    });
    // Keys 0 and 1 locked, 0 modified: the function reading both fits exactly.
    EXPECT_EQ(editor->findBestFunction(bits(3, {0, 1}), bits(3, {0}), penalty, mismatch, index), 2);
    EXPECT_EQ(index, 1);
}

TEST_F(DecisionTest, NoFunctionOKOnlyWhenEveryKeyIsLocked)
{
    // No functions are added, so the result rests on the flag alone: 0 while key 1 is unlocked, 1
    // once both keys are locked.
    build(2, [](EditorBase::FunctionData& d, const akHST::Relation&) { d.noFunctionOK = true; });
    EXPECT_EQ(editor->findBestFunction(bits(2, {0}), bits(2, {0}), penalty, mismatch, index), 0);
    EXPECT_EQ(editor->findBestFunction(bits(2, {0, 1}), bits(2, {0}), penalty, mismatch, index), 1);
}

TEST_F(DecisionTest, LockGroupsRejectAModifiedAndAnUnmodifiedLockedKey)
{
    build(2, [](EditorBase::FunctionData& d, const akHST::Relation&) {
        d.lockGroups.push_back(new akHST::LockGroup("g", keys({0, 1})));
        d.functions.push_back(makeFunction("f", 2, {0}, {1}, {}));
    });
    // Both keys of the group are locked but only 0 is modified, so the group refuses, and the
    // search then returns 0 without choosing f. With both modified the group agrees.
    EXPECT_EQ(editor->analyseLockGroups(bits(2, {0, 1}), bits(2, {0})), 0);
    EXPECT_EQ(editor->findBestFunction(bits(2, {0, 1}), bits(2, {0}), penalty, mismatch, index), 0);
    EXPECT_EQ(editor->analyseLockGroups(bits(2, {0, 1}), bits(2, {0, 1})), 1);
}

TEST_F(DecisionTest, KeepsLocksSkipsAFunctionWritingALockedKey)
{
    build(2, [](EditorBase::FunctionData& d, const akHST::Relation&) {
        d.functions.push_back(makeFunction("f", 2, {0}, {1}, {}));
        d.functions.back()->setKeepsLocks(true);
    });
    // Key 1 is the function's output. While it is locked the function is passed over; with only
    // key 0 locked it is chosen.
    EXPECT_EQ(editor->findBestFunction(bits(2, {0, 1}), bits(2, {0}), penalty, mismatch, index), 0);
    EXPECT_EQ(editor->findBestFunction(bits(2, {0}), bits(2, {0}), penalty, mismatch, index), 2);
}

TEST_F(DecisionTest, TriggeringNeedsEveryInputGroupOnlyWithTwoOrMore)
{
    vx::Reference<akHST::Function> f = makeFunction("f", 3, {0, 1}, {2}, {});
    // With a single input group any one of its keys is enough, here 0 out of 0 and 1.
    EXPECT_TRUE(f->triggered(bits(3, {0})));
    f->inputs().insert(new akHST::KeyGroup("second", bits(3, {1})));
    // Key 0 touches the first group but not the second, which holds only key 1. Keys 0 and 1
    // together touch both.
    EXPECT_FALSE(f->triggered(bits(3, {0})));
    EXPECT_TRUE(f->triggered(bits(3, {0, 1})));
}

TEST_F(DecisionTest, TerminalNeedsExactlyOneTerminalFunction)
{
    build(3, [](EditorBase::FunctionData& d, const akHST::Relation&) {
        d.functions.push_back(makeFunction("a", 3, {0}, {2}, {}));
        d.functions.push_back(makeFunction("b", 3, {1, 2}, {0}, {}));
    });
    // The result is the position of the one terminal function. Here that is a, which writes key 2,
    // while b reads it. In the second build both functions write key 2, so there is no single
    // answer and the result is -1.
    EXPECT_EQ(editor->isRelationTerminal(bits(3, {2}), bits(3, {2})), 0);

    build(3, [](EditorBase::FunctionData& d, const akHST::Relation&) {
        d.functions.push_back(makeFunction("a", 3, {0}, {2}, {}));
        d.functions.push_back(makeFunction("b", 3, {1}, {2}, {}));
    });
    EXPECT_EQ(editor->isRelationTerminal(bits(3, {2}), bits(3, {2})), -1);
}

TEST_F(DecisionTest, AppliedStateLocksLockGroupsBeforeMarkingOutputs)
{
    build(3, [](EditorBase::FunctionData& d, const akHST::Relation&) {
        d.lockGroups.push_back(new akHST::LockGroup("g", keys({1, 2})));
        d.functions.push_back(makeFunction("f", 3, {0}, {1, 2}, {}));
    });
    akHST::KeyState before;
    before.locked = bits(3, {0, 1});
    before.modified = bits(3, {0});
    akHST::KeyState after;
    after.init(before, *editor, *editor->function(0));
    // Key 1 was locked and shares a group with 2, so 2 becomes locked as well.
    EXPECT_EQ(after.locked, bits(3, {0, 1, 2}));
    EXPECT_EQ(after.modified, bits(3, {0}));  // its outputs were locked first
    // Positions are printed as the key numbers passed in, with brackets around the modified one.
    EXPECT_STREQ(after.debugString("> ", keys({10, 11, 12})).asChar(), "> [10] 11 12 \n");
}

}  // namespace
