/*
 * Checks how changes to a configurable design travel to the print service. A test calls
 * updateOperation, commit, finish or reset on the design, waits for the event its delegate
 * records, then compares what the test service stored with what the design kept. Edits queue on
 * the device, go out in one session that is opened on demand, and are replayed into a new session
 * when the old one is lost or saved. Scripted replies stand in for the service's own where a test
 * needs a failure or a delay, and the recorded events pile up until a test clears them.
 */
#include "Zuvoroda/Designs/Design.h"

#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"
#include "Zuvoroda/Mesh/ZuvorodaSVMWriter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

using designtest::json;
using webtest::Reply;

// Requests carry the design's uuid after this prefix, so scripted replies name prefix plus uuid
// while the counts use the bare prefix.
const char* const editPrefix = "/en/design/x_edit_operations/";
const char* const modifyPath = "/en/design/customizable/x_modify_operation/";
const char* const savePath = "/en/design/x_save_operations/";

}  // namespace

// A configurable design on the print service and its record on the device.
class EditSessionTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // The client takes its host from the singleton, so it has to name the test service before
        // the design sends anything.
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        webtest::TestZuvorodaServer::Design served;
        // The first parameter's controls contain those of the second, and the third has none. An
        // edit for {"a":"x"} must therefore compare whole sets of controls: a match on part of
        // them would also change the first.
        served.oplist = R"([{"class":"ScriptOperation","temp_id":4,"text":"a",
            "__params__":[{"controls":{"a":"x","b":"y"},"v":0},{"controls":{"a":"x"},"v":1},{"controls":{},"v":2}]}])";
        // Every pass ends by fetching the session's model.
        served.mesh = zuvorodaTest::triangleSVM(1);
        uuid = service.addDesign(served);
        design = new Design;
        // The device's record gets the uuid and operations the service holds, so operation 4 means
        // the same on both sides.
        design->fromJSONDict(json((R"({"uuid":")" + uuid + R"(","oplist":)" + served.oplist + "}").c_str()));
        design->delegate = &told;
    }
    void TearDown() override
    {
        // A test may have dropped the design already. Otherwise the delegate is cleared here
        // because told, declared after design, is destroyed first and the design would be left
        // pointing at it.
        if (design)
            design->delegate = nullptr;
        ClientTest::TearDown();
    }

    // Matches by prefix, so longer paths under the given one are counted too.
    std::vector<webtest::Request> requestsOf(const std::string& path) { return service.web().requestsUnder(path); }
    bool waitForEvent(const QString& event)
    {
        // Looks through every event recorded so far. A test that waits for the same event a second
        // time has to clear told.events first, or the wait ends at once on the old one.
        return webtest::waitFor([&] { return told.events.contains(event); });
    }
    // Reads the session the design has now, or an empty string when it has none. Tests copy the
    // value before an edit that is expected to replace it.
    std::string session() const { return design->edit_session().value_or(QString()).toStdString(); }

    // Declared first and so destroyed last, after the design that talks to it.
    webtest::TestZuvorodaServer service;
    std::string uuid;
    vx::Reference<Design> design;
    designtest::Told told;
};

TEST_F(EditSessionTest, EditsGoOutOldestFirstWithTheirAgesInOneSession)
{
    // The three edits follow each other with no wait between them, so they share the one session
    // request counted below.
    design->updateOperation(4, json(R"({"text":"b","size":0.1,"on":true})"));
    design->updateOperation(4, json(R"({"list":[1,"x"],"__image__":"pixels"})"));
    design->updateOperation(4, json(R"({"__params__":[{"controls":{"a":"x"},"v":9}]})"));
    ASSERT_TRUE(waitForEvent("synced"));
    EXPECT_EQ(requestsOf(editPrefix).size(), 1u);
    const auto sent = service.editSession(session()).modifications;
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Ages count from 1 in the order the edits were made, here 1, 2 and 3, while seq repeats
        // the operation's temp_id.
        EXPECT_EQ(sent[i].age, i + 1);
        EXPECT_EQ(sent[i].seq, 4);
    }
    // Values are posted as text: the number 0.1 becomes "0.1", true becomes "1" and a string goes
    // without quotes. A list, as in the next edit, is posted as compact JSON.
    EXPECT_EQ(sent[0].values, (std::map<std::string, std::string>{{"text", "b"}, {"size", "0.1"}, {"on", "1"}}));
    EXPECT_EQ(sent[1].values, (std::map<std::string, std::string>{{"list", R"([1,"x"])"}})) << "no picture";
    // An edit of parameters alone still takes its place and its age in the session, only with no
    // values.
    EXPECT_TRUE(sent[2].values.empty()) << "parameters are never posted";
    EXPECT_TRUE(design->configured);
    EXPECT_TRUE(design->edited());
    EXPECT_FALSE(design->edit_syncing());

    // The parameter whose controls all agree was changed, no other.
    const QJsonObject operation = (*design->operations)[0].toObject();
    EXPECT_EQ(operation["text"].toString(), QStringLiteral("b"));
    const QJsonArray parameters = operation["__params__"].toArray();
    EXPECT_EQ(parameters[0].toObject()["v"].toInt(), 0);
    EXPECT_EQ(parameters[1].toObject()["v"].toInt(), 9);
    EXPECT_EQ(parameters[2].toObject()["v"].toInt(), 2);
}

TEST_F(EditSessionTest, AnEditOfAnUnknownOperationIsStillSent)
{
    const QJsonArray before = *design->operations;
    // No operation in the list has temp_id 7, so nothing changes on the device, yet the service
    // receives the edit under seq 7.
    design->updateOperation(7, json(R"({"text":"z"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    EXPECT_EQ(*design->operations, before);
    ASSERT_EQ(service.editSession(session()).modifications.size(), 1u);
    EXPECT_EQ(service.editSession(session()).modifications[0].seq, 7);
}

TEST_F(EditSessionTest, AnExpiredSessionIsReplayedIntoAFreshOne)
{
    design->updateOperation(4, json(R"({"text":"b"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    const std::string first = session();
    // The service forgets the session while the design still holds its name, so the design learns
    // of it only from the reply to its next request.
    service.expireEditSession(first);
    told.events.clear();
    design->updateOperation(4, json(R"({"text":"c"})"));
    // With "b" from the expired session this makes three edits to replay, and their ages start
    // again at 1 in the new session.
    design->updateOperation(4, json(R"({"text":"d"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    EXPECT_NE(session(), first);
    const auto sent = service.editSession(session()).modifications;
    ASSERT_EQ(sent.size(), 3u) << "every edit since the last reset";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i].age, i + 1);
    EXPECT_EQ(sent[0].values.at("text"), "b");
    EXPECT_EQ(sent[2].values.at("text"), "d");
    // The lost session is mended within the pass and is not reported as a failure.
    EXPECT_FALSE(told.events.contains("failSync"));
}

TEST_F(EditSessionTest, ASaveMakesANewDesignThatCanBeFinished)
{
    design->updateOperation(4, json(R"({"text":"b"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    // The session's model, fetched as the pass ended, may come in while the
    // save waits for its reply: the save is made after it here.
    ASSERT_TRUE(waitForEvent("mesh"));
    vx::Reference<Design> saved;
    design->commit([&](Design& source, Design& copy) {
        EXPECT_EQ(&source, design.get());
        // The reference taken here keeps the new design alive after the callback returns.
        saved = &copy;
    });
    ASSERT_TRUE(saved) << "the save returns after its reply";
    EXPECT_EQ(told.events.last(), QStringLiteral("committed"));
    // The copy points at the session it was saved from but has no session of its own.
    EXPECT_EQ(saved->render_uuid, design->edit_session());
    EXPECT_EQ(saved->edit_session(), std::nullopt);
    EXPECT_EQ(saved->printingOptions, design->printingOptions);
    const auto stored = service.design(saved->uuid->toStdString());
    EXPECT_EQ(stored.savedFromSession, session());
    ASSERT_EQ(stored.modifications.size(), 1u);
    EXPECT_TRUE(saved->orderURL()->startsWith(QStringLiteral("https://") + Zuvoroda::singleton().server()));

    int finishedCalls = 0;
    saved->delegate = &told;
    // The second argument reaches the service as the wait parameter checked below.
    saved->finish([&](Design&) { ++finishedCalls; }, true);
    ASSERT_TRUE(waitForEvent("finished"));
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(service.design(saved->uuid->toStdString()).finished);
    EXPECT_EQ(requestsOf("/en/gallery/3D/x_design_finish/").back().params.at("wait"), "1");
    // TearDown clears only the fixture design's delegate, so the copy's is cleared here.
    saved->delegate = nullptr;

    // The next edit opens a new session and resends everything.
    const std::string first = session();
    told.events.clear();
    design->updateOperation(4, json(R"({"text":"c"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    EXPECT_NE(session(), first);
    // The saved edit "b" and the new edit "c": the new session starts from nothing and needs both.
    EXPECT_EQ(service.editSession(session()).modifications.size(), 2u);
}

TEST_F(EditSessionTest, TheSessionsModelStillComingWhenASaveIsMadeArrives)
{
    Reply model{200, {{"Content-Type", "application/octet-stream"}}, zuvorodaTest::triangleSVM(2)};
    // The delay lets the pass report "synced" and the save complete while the model is still on
    // its way. Without it the model could arrive first and the test would not cover the overlap.
    model.delayMs = 300;
    service.script("GET", "/en/design/3D/x_refresh/", model);
    design->updateOperation(4, json(R"({"text":"b"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    design->commit([](Design&, Design&) {});
    EXPECT_TRUE(told.events.contains("committed"));
    ASSERT_TRUE(waitForEvent("mesh"));
    // The save must neither cancel the running download nor turn it into a failure.
    EXPECT_EQ(told.events.filter("failMesh"), QStringList());
    ASSERT_EQ(told.meshes.size(), 1u);
    EXPECT_EQ(design->bbox_x, told.meshes[0]->getBBox()[0]);
}

TEST_F(EditSessionTest, ASaveWithoutASessionStandsForItsOwnCopy)
{
    int calls = 0;
    design->commit([&](Design& source, Design& copy) {
        ++calls;
        EXPECT_EQ(&source, design.get());
        EXPECT_EQ(&copy, design.get());
    });
    // No wait is needed: without a session there is nothing to send, and the callback runs inside
    // commit with the design as both source and copy.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(told.events, QStringList{"committed"});
    EXPECT_TRUE(requestsOf(savePath).empty());
}

TEST_F(EditSessionTest, ASaveInAnExpiredSessionReplaysOnceThenSaves)
{
    design->updateOperation(4, json(R"({"text":"b"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    service.expireEditSession(session());
    told.events.clear();
    int calls = 0;
    design->commit([&](Design&, Design&) { ++calls; });
    ASSERT_TRUE(waitForEvent("committed"));
    EXPECT_EQ(calls, 1);
    // The first save meets the expired session; the second follows the replay of the edit into a
    // new one.
    EXPECT_EQ(requestsOf(savePath).size(), 2u);
    EXPECT_EQ(service.editSession(session()).modifications.size(), 1u);
}

TEST_F(EditSessionTest, ASaveTheServiceKeepsLosingFailsAfterOneReplay)
{
    design->updateOperation(4, json(R"({"text":"b"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    // Given without a count, the reply answers every save, so the one after the replay is lost as
    // well. The text with status 200 is how the service reports a session it no longer has.
    service.script("GET", savePath, Reply{200, {{"Content-Type", "text/plain"}}, "Design not found"});
    told.events.clear();
    int calls = 0;
    design->commit([&](Design&, Design&) { ++calls; });
    ASSERT_TRUE(waitForEvent("failCommit"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(requestsOf(savePath).size(), 2u);
    // One session for the edit and one for the replay. A third would mean that the design keeps
    // retrying.
    EXPECT_EQ(requestsOf(editPrefix).size(), 2u);
}

TEST_F(EditSessionTest, ASessionRequestAnsweredDesignNotFoundIsASyncFailure)
{
    service.script("GET", editPrefix + uuid, Reply{200, {{"Content-Type", "text/plain"}}, "Design not found"});
    design->updateOperation(4, json(R"({"text":"b"})"));
    ASSERT_TRUE(waitForEvent("failSync"));
    // Gives a follow-up request the chance to go out before the count is taken.
    QCoreApplication::processEvents();
    // The same text that causes a replay elsewhere does not cause one here, since opening another
    // session would meet the same answer.
    EXPECT_EQ(requestsOf(editPrefix).size(), 1u);
    EXPECT_FALSE(design->edit_syncing());
}

TEST_F(EditSessionTest, HostileRepliesFailTheSyncAndTheNextEditGoesOn)
{
    // In turn: an error status, a body that is not JSON, a uuid of the wrong type, a body of the
    // wrong type and a connection that is reset.
    const Reply replies[] = {
        Reply{500, {}, "{}"},
        Reply{200, {}, "not json"},
        Reply{200, {}, R"({"body":{"uuid":7}})"},
        Reply{200, {}, R"({"body":[]})"},
        [] {
            Reply reply;
            reply.reset = true;
            return reply;
        }(),
    };
    // Every request of the path answered so: the network layer sends a
    // request again when its connection closes early.
    for (const Reply& reply : replies) {
        service.script("GET", editPrefix + uuid, reply);
        told.events.clear();
        design->updateOperation(4, json(R"({"text":"b"})"));
        ASSERT_TRUE(waitForEvent("failSync")) << reply.body;
        EXPECT_FALSE(design->edit_syncing());
        EXPECT_EQ(design->edit_session(), std::nullopt);
    }
    // A count of 0 ends the scripting of this path, so the service answers by itself again.
    service.script("GET", editPrefix + uuid, Reply{}, 0);
    told.events.clear();
    design->updateOperation(4, json(R"({"text":"c"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    // Each of the five failed rounds left one edit queued and the last call adds another: 5 + 1 =
    // 6.
    EXPECT_EQ(service.editSession(session()).modifications.size(), 6u) << "the edits the failures left queued";

    // A session is open by now, so this failure hits the posting of an edit and no longer the
    // opening of the session.
    service.script("POST", modifyPath, Reply{502, {}, ""});
    told.events.clear();
    design->updateOperation(4, json(R"({"text":"d"})"));
    ASSERT_TRUE(waitForEvent("failSync"));
    EXPECT_FALSE(design->edit_syncing());
}

TEST_F(EditSessionTest, AModificationWhoseRequestFailedGoesOutFirstWithTheNextPass)
{
    design->updateOperation(4, json(R"({"text":"b"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    // Asks for the current session at each call, so the list follows the design when a new session
    // replaces the old.
    const auto textsSent = [&] {
        QStringList texts;
        for (const auto& modification : service.editSession(session()).modifications)
            texts << QString::fromStdString(modification.values.at("text"));
        return texts;
    };
    // Returns the result of the wait instead of asserting, because a gtest ASSERT can only stand
    // in a function that returns void.
    const auto failOneEdit = [&](const char* values) {
        // The count of 1 fails the next post only; the one after it gets through.
        service.script("POST", modifyPath, Reply{502, {}, ""}, 1);
        told.events.clear();
        design->updateOperation(4, json(values));
        return waitForEvent("failSync");
    };

    // The next edit.
    ASSERT_TRUE(failOneEdit(R"({"text":"c"})"));
    EXPECT_EQ(design->edit_queue().size(), 1) << "still queued";
    design->updateOperation(4, json(R"({"text":"d"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    EXPECT_EQ(textsSent(), (QStringList{"b", "c", "d"}));

    // A save: the modification reaches the service before it.
    ASSERT_TRUE(failOneEdit(R"({"text":"e"})"));
    QStringList sentAtSave;
    // The texts are read inside the callback, which shows that "e" had arrived by the time the
    // save was reported.
    design->commit([&](Design&, Design&) { sentAtSave = textsSent(); });
    ASSERT_TRUE(waitForEvent("committed"));
    EXPECT_EQ(sentAtSave, (QStringList{"b", "c", "d", "e"}));

    // A save whose modification fails again is not made, and says so.
    ASSERT_TRUE(failOneEdit(R"({"text":"f"})"));
    // The edit has failed once in the helper. This second failure meets the pass that the save
    // starts.
    service.script("POST", modifyPath, Reply{502, {}, ""}, 1);
    told.events.clear();
    bool saved = false;
    design->commit([&](Design&, Design&) { saved = true; });
    ASSERT_TRUE(waitForEvent("failCommit"));
    EXPECT_FALSE(saved);
    // After a save the pass replays every edit into a new session.
    EXPECT_EQ(design->edit_queue().size(), design->full_queue().size()) << "nothing dropped";
}

TEST_F(EditSessionTest, ResetReturnsToTheDesignAsReceived)
{
    const QJsonArray received = *design->operations;
    // A reset with nothing edited sends no request.
    design->reset();
    EXPECT_TRUE(requestsOf(editPrefix).empty());
    design->updateOperation(4, json(R"({"text":"b"})"));
    // Comes straight after the edit, while its session request is still unanswered.
    design->reset();
    EXPECT_FALSE(design->edited());
    EXPECT_EQ(*design->operations, received);
    EXPECT_TRUE(design->edit_queue().isEmpty());
    EXPECT_TRUE(design->full_queue().isEmpty());
    EXPECT_FALSE(design->edit_syncing());
    EXPECT_FALSE(design->configured);
    // The cancelled session request tells nobody.
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.events.isEmpty());
}

TEST_F(EditSessionTest, AModificationTheServiceKeepsLosingFailsAfterOneReplay)
{
    service.script("POST", modifyPath, Reply{200, {{"Content-Type", "text/plain"}}, "Design not found"});
    // The last one queued: the restart waits for the next edit.
    design->updateOperation(4, json(R"({"text":"b"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    design->updateOperation(4, json(R"({"text":"c"})"));
    ASSERT_TRUE(waitForEvent("failSync"));
    // The first edit opens a session and loses its post. The second opens another and loses its
    // post too, which ends the attempt: two of each.
    EXPECT_EQ(requestsOf(editPrefix).size(), 2u);
    EXPECT_EQ(requestsOf(modifyPath).size(), 2u);
    EXPECT_FALSE(design->edit_syncing());
}

TEST_F(EditSessionTest, HostileSaveAndFinishRepliesFailThem)
{
    design->updateOperation(4, json(R"({"text":"b"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    // The 403 carries the text that means a lost session in a 200 reply; with this status the save
    // has to fail.
    const Reply replies[] = {Reply{500, {}, "{}"}, Reply{200, {}, "not json"}, Reply{200, {}, R"({"uuid":5})"},
                             Reply{403, {}, "Design not found"}};
    for (const Reply& reply : replies) {
        service.script("GET", savePath, reply);
        told.events.clear();
        bool called = false;
        design->commit([&](Design&, Design&) { called = true; });
        // Checked without a wait, as commit returns after its reply. The filter is case-sensitive
        // and does not pick "committed", which the callback flag covers.
        EXPECT_EQ(told.events.filter("Commit"), QStringList{"failCommit"}) << reply.body;
        EXPECT_FALSE(called);
    }
    service.script("GET", "/en/gallery/3D/x_design_finish/" + uuid, Reply{502, {}, ""});
    told.events.clear();
    bool finished = false;
    design->finish([&](Design&) { finished = true; }, false);
    ASSERT_TRUE(waitForEvent("failFinish"));
    EXPECT_FALSE(finished);
    // The one reference left is the fixture's.
    EXPECT_EQ(design->refCount(), 1) << "the design no longer keeps itself";
}

TEST_F(EditSessionTest, ADesignDroppedMidSessionLeavesNoRequestTellingIt)
{
    // Gives updateMesh an address, so that a model download and a session request are both under
    // way when the design is dropped.
    design->url =
        "https://" + Zuvoroda::singleton().server() + "/gallery/3D/x_get_model/?uuid=" + QString::fromStdString(uuid);
    design->updateMesh();
    design->updateOperation(4, json(R"({"text":"b"})"));
    // The delegate is still set at this point, so a late reply that reached the dropped design
    // would show up in told.
    design = nullptr;
    // Another design's whole round trip, long after the dropped one's replies.
    vx::Reference<Design> other(new Design);
    other->fromJSONDict(json((R"({"uuid":")" + uuid + R"(","oplist":[]})").c_str()));
    other->delegate = &told;
    other->updateOperation(4, json(R"({"text":"c"})"));
    ASSERT_TRUE(waitForEvent("synced"));
    // "ync" matches both "synced" and "failSync", so the single entry shows that only the second
    // design reported.
    EXPECT_EQ(told.events.filter("ync"), QStringList{"synced"});
    other->delegate = nullptr;
}
