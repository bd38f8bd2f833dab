/*
 * Checks the two ways a design gets its mesh: downloading it from the service with updateMesh, and
 * replaying its list of operations on the device with generateMesh. Both report to the delegate,
 * which records a "mesh" event and the mesh itself, or a "failMesh" event with a message. Replays
 * made of plain resource loads finish inside the call, while scripts run in the background and
 * have to be waited for. A newer download or replay takes the place of an older one, whose result
 * must not be reported.
 */
#include "Zuvoroda/Designs/Design.h"

#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"
#include "Zuvoroda/Mesh/ZuvorodaSVMWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <string>

namespace {

using designtest::json;
using webtest::Reply;

}  // namespace

class DesignMeshTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        design = new Design;
        design->delegate = &told;
    }
    void TearDown() override
    {
        // The delegate belongs to the fixture and is destroyed before the design, so the pointer
        // is cleared first.
        design->delegate = nullptr;
        ClientTest::TearDown();
    }
    bool waitForEvents(qsizetype count)
    {
        // Counts all events since the test began, so a later wait names the running total and not
        // the number of new events.
        return webtest::waitFor([&] { return told.events.size() >= count; });
    }
    void setOperations(const char* oplist) { design->operations = QJsonDocument::fromJson(oplist).array(); }

    webtest::TestZuvorodaServer service;
    vx::Reference<Design> design;
    designtest::Told told;
};

TEST_F(DesignMeshTest, TheModelOrTheSessionsMeshIsDownloaded)
{
    webtest::TestZuvorodaServer::Design served;
    served.mesh = zuvorodaTest::triangleSVM(2);
    served.oplist = R"([{"class":"ScriptOperation","temp_id":1}])";
    const std::string uuid = service.addDesign(served);
    design->fromJSONDict(json((R"({"uuid":")" + uuid + R"(","src":{"uuid":")" + uuid + R"("}})").c_str()));
    design->updateMesh();
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(told.events, QStringList{"mesh"});
    EXPECT_EQ(design->bbox_x, told.meshes[0]->getBBox()[0]);
    EXPECT_GT(*design->bbox_x, 0);
    EXPECT_FALSE(design->updatingMesh());

    // With a session, its refreshed mesh.
    design->updateOperation(1, json(R"({"text":"a"})"));
    // The first mesh plus the "synced" and "mesh" of the edit make three.
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(told.events, (QStringList{"mesh", "synced", "mesh"}));
    bool refreshed = false;
    // The refresh names the session and not the design in its uuid parameter. The path is compared
    // first because params.at throws for a request that has no such parameter.
    for (const auto& request : service.web().requests())
        refreshed |= request.path == "/en/design/3D/x_refresh/"
                     && request.params.at("uuid") == design->edit_session()->toStdString();
    EXPECT_TRUE(refreshed);
}

TEST_F(DesignMeshTest, OnlyTheLastDownloadReports)
{
    service.web().script("GET", "/first.svm",
                         Reply{200, {{"Content-Type", "application/octet-stream"}}, zuvorodaTest::triangleSVM(1)});
    Reply later{200, {{"Content-Type", "application/octet-stream"}}, zuvorodaTest::triangleSVM(4)};
    // The second reply is held back, so the first one, if it were still listened to, would arrive
    // and be reported before it.
    later.delayMs = 200;
    service.web().script("GET", "/second.svm", later);
    design->url = "https://" + Zuvoroda::singleton().server() + "/first.svm";
    design->updateMesh();
    design->url = "https://" + Zuvoroda::singleton().server() + "/second.svm";
    design->updateMesh();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(told.events, QStringList{"mesh"});
    // The scale tells the two models apart: the first would give 1.
    EXPECT_EQ(told.meshes[0]->scale, 4.0f);
}

TEST_F(DesignMeshTest, AFailedDownloadReachesTheScreenWithItsMessage)
{
    design->url = "https://" + Zuvoroda::singleton().server() + "/gallery/3D/x_get_model/?uuid=gone&viewer=ios";
    design->updateMesh();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(told.events, QStringList{"failMesh: Model not found, or edit-session expired."});
    EXPECT_FALSE(design->updatingMesh());
}

TEST_F(DesignMeshTest, AReplayLoadsItsResourceThenRunsItsScriptsWithTheirContext)
{
    const designtest::Resource ring(QStringLiteral("ringtest.svm"), zuvorodaTest::triangleSVM(2));
    design->smooth = true;
    // The control names label, so the script sees it with its value 3 and multiplies each
    // coordinate by it. The field other is named by no control, and the script throws if it can
    // see it.
    setOperations(R"([{"class":"LoadOperation","file":"file://ringtest.svm"},
        {"class":"ScriptOperation","label":3,"other":99,"__params__":[{"controls":{"text":"label"}}],
         "script":"if (typeof other != 'undefined') throw new Error('leak'); for (var i = 0; i < this.v.length; i++) this.v[i] *= label;"}])");
    design->generateMesh();
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(told.events, QStringList{"mesh"});
    const ZuvorodaMesh& mesh = *told.meshes[0];
    EXPECT_TRUE(mesh.smooth);
    // Loads the same resource directly as the yardstick: the replayed mesh must be three times as
    // wide.
    const auto loaded = ZuvorodaMesh::initFromFile(Zuvoroda::resourcePath("ringtest.svm").toStdString(), nullptr);
    EXPECT_NEAR(mesh.getBBox()[0], 3 * loaded->getBBox()[0], 1e-3) << "scaled by the script";
    EXPECT_EQ(design->bbox_x, mesh.getBBox()[0]);
}

TEST_F(DesignMeshTest, AReplayWithoutOperationsReportsAnEmptyMeshAtOnce)
{
    design->generateMesh();
    // Checked without a wait, as nothing in an empty list runs in the background.
    ASSERT_EQ(told.events, QStringList{"mesh"});
    EXPECT_EQ(told.meshes[0]->face_count, 0u);
}

TEST_F(DesignMeshTest, AFailingScriptEndsTheReplayWithItsMessage)
{
    // The raw string needs its own delimiter, because the script contains a parenthesis followed
    // by a quote, which would end a plain one.
    setOperations(R"j([{"class":"ScriptOperation","script":"throw new Error('bad')"},{"class":"ScriptOperation","script":""}])j");
    design->generateMesh();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(told.events, QStringList{"failMesh: Error: bad"});
}

TEST_F(DesignMeshTest, OperationsThatCannotBeReplayedEndItSilently)
{
    const designtest::Resource ring(QStringLiteral("ringtest.svm"), zuvorodaTest::triangleSVM(2));
    for (const char* operation : {R"({"class":"LoadOperation","file":"ringtest.svm"})",
                                  R"({"class":"LoadOperation","file":"file://ringtest.obj"})",
                                  R"({"class":"LoadOperation","file":"file://../Zuvoroda/ringtest.svm"})",
                                  R"({"class":"LoadOperation"})", R"({"class":"CutOperation"})"}) {
        design->operations = QJsonArray{json(operation)};
        design->generateMesh();
        EXPECT_TRUE(told.events.isEmpty()) << operation;
        // Each replay starts counting afresh and moves past its single operation, though it
        // reports nothing.
        EXPECT_EQ(design->generate_index, 1) << operation;
    }
}

TEST_F(DesignMeshTest, ANewReplayAbandonsTheOlderOne)
{
    const designtest::Resource ring(QStringLiteral("ringtest.svm"), zuvorodaTest::triangleSVM(2));
    // Keeps a worker busy for 300 ms, so this replay is still running when the next one starts.
    setOperations(R"([{"class":"ScriptOperation","script":"var until = Date.now() + 300; while (Date.now() < until) {}"}])");
    design->generateMesh();
    setOperations(R"([{"class":"LoadOperation","file":"file://ringtest.svm"}])");
    design->generateMesh();
    ASSERT_EQ(told.events, QStringList{"mesh"});
    // The older script's end would take the newer replay's place and report
    // its own mesh; the next replay's script ends after it would have.
    setOperations(R"([{"class":"ScriptOperation","script":"var until = Date.now() + 400; while (Date.now() < until) {}"}])");
    design->generateMesh();
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(told.events, (QStringList{"mesh", "mesh"}));
    // This replay loads nothing and so has no faces, unlike the ring.
    EXPECT_EQ(told.meshes[1]->face_count, 0u) << "the last replay's mesh";
}

// A list as long as an answer may make it is replayed one operation after
// another, not each inside the one before, which would run out of stack.
TEST_F(DesignMeshTest, AReplayOfManyLoadsTakesNoDeeperStack)
{
    const designtest::Resource ring(QStringLiteral("ringtest.svm"), zuvorodaTest::triangleSVM(2));
    QJsonArray list;
    // The missing files are passed over, and the replay still reaches the one resource that
    // exists, all within the call.
    for (int i = 0; i < 20000; ++i)
        list.append(json(R"({"class":"LoadOperation","file":"file://missingtest.svm"})"));
    list.append(json(R"({"class":"LoadOperation","file":"file://ringtest.svm"})"));
    design->operations = list;
    design->generateMesh();
    ASSERT_EQ(told.events, QStringList{"mesh"});
    EXPECT_GT(told.meshes[0]->face_count, 0u);
}

// A script resource that builds the loaded mesh runs in a worker, as a
// script operation does: the replay goes on when it ends, and its error
// only reaches the log.
TEST_F(DesignMeshTest, AScriptResourceLoadBuildsItsMeshInTheBackground)
{
    // Three corners and one face, 4 wide along x, which are the figures checked at the end.
    const designtest::Resource built(QStringLiteral("triangletest.js"),
                                     "this.v = [0, 0, 0, 4, 0, 0, 0, 4, 0]; this.f = [0, 1, 2];");
    const designtest::Resource broken(QStringLiteral("brokentest.js"), "throw new Error('broken');");
    // The broken resource comes first, so the mesh arrives only if the replay goes on past the
    // error.
    setOperations(R"([{"class":"LoadOperation","file":"file://brokentest.js"},
        {"class":"LoadOperation","file":"file://triangletest.js"}])");
    design->generateMesh();
    EXPECT_TRUE(told.events.isEmpty()) << "the main thread waited on a runner";
    ASSERT_TRUE(waitForEvents(1));
    // The error of the broken resource adds no "failMesh", whereas a failing script operation ends
    // its replay with one.
    ASSERT_EQ(told.events, QStringList{"mesh"});
    EXPECT_EQ(told.meshes[0]->face_count, 1u);
    EXPECT_NEAR(told.meshes[0]->getBBox()[0], 4, 1e-4);
}
