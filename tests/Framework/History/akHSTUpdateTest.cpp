/*
 * Drives a history manager's update over small relations whose function logs each call, and checks
 * the status, the call order and the lock and modified state left behind. A relation's type name
 * picks the registered factory, the factory's editor runs the test's builder, and the builder
 * pushes functions or lock groups. Positions in a builder index the relation's own key list, so
 * one builder serves relations over different keys. The function's answer decides the outcome: 1
 * gives OK, 3 removes the relation and -1 fails the update.
 */
#include "Framework/History/akHSTFunctionCall.h"
#include "Framework/History/akHSTRegisterRelationsMsg.h"
#include "Framework/History/akHSTStaticAnalysis.h"
#include "akHSTTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace hsttest;
using akHST::EditorBase;

/// A manager whose relations of type "t" read key position 0 and write
/// position 1 through a callable that logs and answers `answer`.
class UpdateTest : public HistoryTest {
protected:
    // The lambdas capture `this` and read `calls`, `m` and `answer` only when a function runs, so
    // a test can change `answer` after construction.
    UpdateTest()
        : factory(
              [this](EditorBase::FunctionData& d, const akHST::Relation&) {
                  // Logs the key, not the position: for a relation over {1, 2}, position 1 is key
                  // 2.
                  d.functions.push_back(makeFunction("f", 2, {0}, {1}, [this](akHST::Relation& r) {
                      calls.push_back(r.keys()[1]);
                      m.setModified(r.keys()[1]);  // the value it rewrote
                      return answer;
                  }));
              },
              &log),
          m(newManager())
    {
        // Registered by address, so a test can assign a new builder to `factory` before it adds
        // its relations.
        m.registerEditorFactory("t", &factory);
        for (int i = 0; i < 4; ++i)
            m.allocateKey();
    }

    EditorLog log;
    TestFactory factory;
    akHST::Manager& m;
    std::vector<int> calls;
    int answer = 1;
};

TEST_F(UpdateTest, NothingModifiedIsANoOp)
{
    addRelation(m, "t", keys({0, 1}));
    m.setLocked(0);
    EXPECT_TRUE(m.updateRequested());
    EXPECT_EQ(m.update(), akHST::kUpdateOK);
    EXPECT_FALSE(m.updateRequested());
    EXPECT_TRUE(m.isLocked(0));  // no pass ran, so states stay
    EXPECT_TRUE(calls.empty());
}

TEST_F(UpdateTest, RelationsChangedReportsAtLeastOne)
{
    m.setRelationsChanged();
    EXPECT_EQ(m.update(), akHST::kUpdateChanged);
    // The first update used up the flag, so the second has nothing to report.
    EXPECT_EQ(m.update(), akHST::kUpdateOK);
}

TEST_F(UpdateTest, ChainRunsInDependencyOrderAndFreesKeys)
{
    // Added against the dependency order: this relation reads key 1, which the next one writes.
    // Modifying key 0 must run {0, 1} first, so the log reads 1, then 2.
    addRelation(m, "t", keys({1, 2}));
    addRelation(m, "t", keys({0, 1}));
    m.setModified(0);
    EXPECT_EQ(m.update(), akHST::kUpdateOK);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    for (int key = 0; key < 3; ++key)
        EXPECT_FALSE(m.isLocked(key)) << key;
    EXPECT_FALSE(m.updateRequested());  // locks taken during the update do not ask again
}

TEST_F(UpdateTest, FailedFunctionFailsTheUpdate)
{
    answer = -1;
    addRelation(m, "t", keys({0, 1}));
    m.setModified(0);
    EXPECT_EQ(m.update(), akHST::kUpdateFailed);
    // Failure clears the modified flag too, so a retry has to set it again.
    EXPECT_FALSE(m.isModified(0));
}

TEST_F(UpdateTest, DegradeRemovesTheRelation)
{
    // An answer of 3 degrades the relation even though `canDegrade` is false here.
    answer = 3;
    addRelation(m, "t", keys({0, 1}));
    m.setModified(0);
    EXPECT_EQ(m.update(), akHST::kUpdateChanged);
    EXPECT_EQ(log.degrades, 1);
    EXPECT_TRUE(m.relations().empty());
    EXPECT_EQ(m.numRelations(0), 0);
}

TEST_F(UpdateTest, InvalidatedCallIsUndoneAndDegradedWhenAllowed)
{
    factory = TestFactory(
        [this](EditorBase::FunctionData& d, const akHST::Relation&) {
            d.functions.push_back(makeFunction("f", 2, {0}, {1}, [this](akHST::Relation&) {
                m.allocateKey();  // undone with the call
                m.invalidateCall();
                return 1;
            }));
        },
        &log);
    addRelation(m, "t", keys({0, 1}));
    m.setModified(0);
    EXPECT_EQ(m.update(), akHST::kUpdateFailed);
    // The callable allocated one key beyond the fixture's four. Had that survived the undo, the
    // next key would be 5.
    EXPECT_EQ(m.nextKey(), 4);

    // With the editor's consent the same invalidated call ends in a removed relation and Changed,
    // not in Failed.
    log.canDegrade = true;
    m.setModified(0);
    m.requestLock({0});
    EXPECT_EQ(m.update(), akHST::kUpdateChanged);
    EXPECT_EQ(log.degrades, 1);
}

TEST_F(UpdateTest, AnswerOfNothingLeavesKeysAndEditorAlone)
{
    answer = 0;
    akHST::Relation* r = addRelation(m, "t", keys({0, 1}));
    m.setModified(0);
    EditorBase* editor = m.getEditor(r);
    vx::vector<int> active;
    m.computeActiveKeys(active);
    // Generated by hand, because callFunction is used here without an update around it.
    editor->generateFunctions(*r, active, {});
    akHST::FunctionCall call(nullptr, r, editor, 0, 0, 0);
    EXPECT_EQ(m.callFunction(call), akHST::kUpdateOK);
    // The callable did run, as the log shows; its answer of 0 is what keeps the editor from
    // counting as updated.
    EXPECT_FALSE(editor->updated());
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(UpdateTest, CallForAnUntriggeredRelationCallsNothing)
{
    akHST::Relation* r = addRelation(m, "t", keys({0, 1}));
    akHST::FunctionCall call(nullptr, r, m.getEditor(r), 0, 0, 0);
    EXPECT_EQ(m.callFunction(call), akHST::kUpdateOK);
    EXPECT_TRUE(calls.empty());
}

TEST_F(UpdateTest, LockRequests)
{
    addRelation(m, "t", keys({0, 1}));
    m.update();
    m.requestLock({});
    EXPECT_FALSE(m.updateRequested());
    m.requestLock({1, 3});  // 3 has no record: requested, not locked
    EXPECT_TRUE(m.updateRequested());
    EXPECT_TRUE(m.isLocked(1));
    EXPECT_FALSE(m.isLocked(3));
}

TEST_F(UpdateTest, LockGroupsSpreadOnlyFromLockedUnmodifiedKeys)
{
    TestFactory grouped([](EditorBase::FunctionData& d, const akHST::Relation&) {
        d.lockGroups.push_back(new akHST::LockGroup("g", keys({0, 1, 2})));
    });
    m.registerEditorFactory("g", &grouped);
    akHST::Relation* r = addRelation(m, "g", keys({0, 1, 2}));
    EditorBase* editor = m.getEditor(r);
    editor->generateFunctions(*r, keys({0, 1, 2}), {});

    // Key 0 is modified, so it passes no lock on. Key 2, locked and unmodified, then spreads its
    // lock to key 1.
    m.setModified(0);
    m.enforceLockGroups(r, editor);
    EXPECT_FALSE(m.isLocked(1));
    m.setLocked(2);
    m.enforceLockGroups(r, editor);
    EXPECT_TRUE(m.isLocked(1));
}

TEST_F(UpdateTest, RegistrationIsBroadcastOnCreation)
{
    struct Listener {
        akHST::Manager* seen = nullptr;
        void on(akHST::RegisterRelationsMsg& msg) { seen = &msg.manager(); }
    } listener;
    vxRTB::SignalClient client;
    // Connected before newManager(), since the message is sent during creation.
    broadcaster.getSignal<akHST::RegisterRelationsMsg>(0).addCallback(
        new vxRTB::FunctionArgMember<akHST::RegisterRelationsMsg&, Listener>(&listener, &Listener::on), client);
    akHST::Manager& created = newManager();
    EXPECT_EQ(listener.seen, &created);
}

TEST_F(UpdateTest, RelationNeedingNoCallEndsTheBranchAtTheRoot)
{
    // No function is pushed; noFunctionOK makes that an acceptable result instead of a failure.
    TestFactory unchanged([](EditorBase::FunctionData& d, const akHST::Relation&) { d.noFunctionOK = true; });
    m.registerEditorFactory("n", &unchanged);
    addRelation(m, "n", keys({0, 1}));
    m.setModified(0);
    m.setLocked(1);

    vx::Reference<akHST::FunctionCall> best;
    akHST::CallLayers layers;
    akHST::StaticAnalysis analysis(m);
    analysis(best, layers);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->relation, nullptr);
    ASSERT_EQ(layers.size(), 1);
    EXPECT_TRUE(layers.back().empty());  // the peeling ends on an empty layer
    EXPECT_EQ(m.update(), akHST::kUpdateOK);
}

TEST_F(UpdateTest, AnalysisWithoutModifiedKeysFindsNothing)
{
    addRelation(m, "t", keys({0, 1}));
    // Starts non-null, so the check proves that the analysis clears it.
    vx::Reference<akHST::FunctionCall> best = akHST::FunctionCall::root();
    akHST::CallLayers layers;
    akHST::StaticAnalysis analysis(m);
    analysis(best, layers);
    EXPECT_FALSE(best);
    EXPECT_TRUE(layers.empty());
}

}  // namespace
