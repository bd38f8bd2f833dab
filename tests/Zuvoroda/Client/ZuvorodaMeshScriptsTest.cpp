#include "Zuvoroda/Client/ZuvorodaMeshScripts.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"
#include "Zuvoroda/Client/ZuvorodaScriptProcess.h"
#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"
#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/ZuvorodaScriptHangGuard.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "vxAllocationWatch.h"
#include "vxQStringPrint.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace scripts = ZuvorodaMeshScripts;

// A tetrahedron with corners at the origin and at 2 on each axis.
const char* const kTetrahedron = R"({"v":[0,0,0, 2,0,0, 0,2,0, 0,0,2],"f":[0,1,2, 0,1,3, 0,2,3, 1,2,3]})";

const char* const kMoveX = "for (var i = 0; i < this.v.length; i += 3) this.v[i] += 10;";
const char* const kForever = "while (true) {}";
// Longer than one poll of the page.
const char* const kSlowMoveX = "var until = Date.now() + 300; while (Date.now() < until) {}"
                               "for (var i = 0; i < this.v.length; i += 3) this.v[i] += 10;";
// Many seconds in one built-in, which the engine's interrupt does not reach,
// from the script's start.
const char* const kLongSort = "Array(1000000).fill(7).sort();";
// What a script may map in its runner, in these tests.
constexpr qint64 kMemoryLimit = qint64(256) << 20;
// Far more than a stopped script takes, far less than those below run unstopped.
constexpr qint64 kStopBoundMs = 20000;

// Time for a slow machine to run what a case does not mean to stop: only
// what a case tests may stop its scripts.
constexpr std::chrono::minutes kRoomyTime{2};

// The time limit of the cases about a script stopped at it, while it lives.
struct Stopping {
    Stopping() { ZuvorodaScriptEngine::shared().setTimeLimit(std::chrono::seconds(1)); }
    ~Stopping() { ZuvorodaScriptEngine::shared().setTimeLimit(kRoomyTime); }
};

// Room in the runner for an answer past the limit, as the program gives, while
// it lives.
struct Roomy {
    Roomy() { ZuvorodaScriptEngine::shared().setMemoryLimit(ZuvorodaScriptProcess::defaultMemoryLimit); }
    ~Roomy() { ZuvorodaScriptEngine::shared().setMemoryLimit(kMemoryLimit); }
};

struct Recorder : ZuvorodaMeshDelegate {
    void zuvorodaMeshReady(ZuvorodaMesh&) override {}
    void zuvorodaMeshError(ZuvorodaMesh&, const std::string&) override {}
    void zuvorodaMeshDidExecScript(ZuvorodaMesh&, const std::string& error) override { reports.push_back(error); }
    std::vector<std::string> reports;
};

// The mesh's model coordinates, as a script sees them.
std::vector<double> modelVertices(const ZuvorodaMesh& mesh)
{
    std::vector<double> v;
    const QJsonArray array =
        QJsonDocument::fromJson(QByteArray::fromStdString(mesh.toDictJSON())).object().value("v").toArray();
    for (const QJsonValue value : array)
        v.push_back(value.toDouble());
    return v;
}

class ZuvorodaMeshScriptsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ZuvorodaScriptEngine::shared().setTimeLimit(kRoomyTime);
        ZuvorodaScriptEngine::shared().setMemoryLimit(kMemoryLimit);
    }

    void SetUp() override
    {
        ASSERT_TRUE(mesh->fromJSON(kTetrahedron));
        mesh->setDelegate(&recorder);
        before = modelVertices(*mesh);
    }

    void expectKept() const
    {
        EXPECT_EQ(modelVertices(*mesh), before);
        EXPECT_EQ(mesh->face_count, 4u);
    }

    bool waitForReports(std::size_t count)
    {
        return webtest::waitFor([&] { return recorder.reports.size() >= count; }, kRoomyTime + std::chrono::minutes(1));
    }

    // The mesh's files, as a run in the background leaves them for the page.
    bool writeMeshFiles()
    {
        scripts::exec_js_async(*mesh, "");
        return waitForReports(1);
    }

    // What the page posts a worker to run a script on the mesh's files.
    static QJsonObject workerMessage(const char* script)
    {
        const QString folder = zuvorodaScriptFolder();
        return {{"mesh", QJsonObject{{"v_file", folder + "/vertex.bin"},
                                     {"f_file", folder + "/face.bin"},
                                     {"__matIndex_file", folder + "/material.bin"},
                                     {"__flag_file", folder + "/flag.bin"}}},
                {"script", script}};
    }

    vx::Reference<ZuvorodaMesh> mesh{new ZuvorodaMesh};
    Recorder recorder;
    std::vector<double> before;
};

TEST_F(ZuvorodaMeshScriptsTest, AScriptMovesAndScalesTheMeshWithItsContext)
{
    EXPECT_EQ(scripts::exec_js(*mesh, kMoveX), std::nullopt);
    EXPECT_EQ(modelVertices(*mesh), (std::vector<double>{10, 0, 0, 12, 0, 0, 10, 2, 0, 10, 0, 2}));

    // The context's keys are the script's globals and the mesh's fields.
    EXPECT_EQ(scripts::exec_js(*mesh, "for (var i = 0; i < this.v.length; i++) this.v[i] *= factor * this.factor;",
                               QJsonObject{{"factor", 2}}),
              std::nullopt);
    EXPECT_EQ(modelVertices(*mesh), (std::vector<double>{40, 0, 0, 48, 0, 0, 40, 8, 0, 40, 0, 8}));
    EXPECT_FLOAT_EQ(mesh->scale, 8);
}

TEST_F(ZuvorodaMeshScriptsTest, ContextTextsReachTheScriptWhole)
{
    // Line and paragraph separators end lines in script text.
    const QJsonObject context{{"label", QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "\"'\\"}};
    const char* const check = "if (label.length != 7 || this.label != label) throw new Error('changed');";
    EXPECT_EQ(scripts::exec_js(*mesh, check, context), std::nullopt);
    scripts::exec_js_async(*mesh, check, context);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(recorder.reports, std::vector<std::string>{""});
}

TEST_F(ZuvorodaMeshScriptsTest, AFailedScriptAnswersItsErrorAndKeepsTheMesh)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"throw new Error('x')", "Error: x"},
        {"undefinedFunction()", "ReferenceError: undefinedFunction is not defined"},
        {"return {message: 'told'}", "told"},
        {"throw '';", "Error: the script failed without a message"},
        {"return {message: {}};", "Error: the script failed without a message"},
        {"return;", "Error: the script answered no mesh"},
        {"return 5;", "Error: the script answered no mesh"},
        // Arrays that disagree or point past the vertices, and coordinates no
        // float holds.
        {"this.f = [0, 1, 99];",
         "Error: the script's mesh does not hold together (a triangle names a vertex past the 4 vertices)"},
        {"this.v.pop();",
         "Error: the script's mesh does not hold together (the coordinates or vertex numbers are not in threes)"},
        {"this.v[0] = 1e39;", "Error: the script's mesh does not hold together (the coordinate 1e+39 is beyond the "
                              "range of a float)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scripts::exec_js(*mesh, c.script).value_or("none"), c.error) << c.script;
        expectKept();
    }
}

TEST_F(ZuvorodaMeshScriptsTest, ReachingForFilesNetworkOrTimersIsAnError)
{
    const char* reaches[] = {"new XMLHttpRequest()", "setTimeout(function() {}, 0)", "Qt.include('/etc/hostname')",
                             "require('fs')", "import('/etc/hostname')"};
    for (const char* script : reaches) {
        EXPECT_NE(scripts::exec_js(*mesh, script), std::nullopt) << script;
        expectKept();
    }
}

TEST_F(ZuvorodaMeshScriptsTest, MissingScriptsAndResources)
{
    EXPECT_EQ(scripts::exec_js(*mesh, QString()), "null script");
    EXPECT_EQ(scripts::exec_js_resource(*mesh, "no-such-script"), "null script");
    expectKept();
    // Names never reach outside the resource folder.
    EXPECT_TRUE(scripts::getJSResource("../Zuvoroda/prologue").isNull());
    EXPECT_TRUE(scripts::getJSResource("/etc/hostname").isNull());
    EXPECT_FALSE(scripts::getJSResource("prologue").isEmpty());

    const vx::Reference<ZuvorodaMesh> none = scripts::fromJSResource("no-such-script");
    ASSERT_TRUE(none.get());
    EXPECT_EQ(none->face_count, 0u);
}

TEST_F(ZuvorodaMeshScriptsTest, AScriptResourceBuildsAMesh)
{
    const QString path = Zuvoroda::resourcePath("test-triangle.js");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the geometry: the flags and materials follow the triangles.
    file.write("this.v = [0, 0, 0, size, 0, 0, 0, size, 0]; this.f = [0, 1, 2];");
    file.close();
    const vx::Reference<ZuvorodaMesh> built = scripts::fromJSResource("test-triangle", QJsonObject{{"size", 4}});
    QFile::remove(path);
    EXPECT_EQ(built->face_count, 1u);
    EXPECT_EQ(modelVertices(*built), (std::vector<double>{0, 0, 0, 4, 0, 0, 0, 4, 0}));
}

TEST_F(ZuvorodaMeshScriptsTest, AWorkerScriptLongerThanAPollChangesTheMesh)
{
    scripts::exec_js_async(*mesh, kSlowMoveX);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(recorder.reports, std::vector<std::string>{""});
    EXPECT_EQ(modelVertices(*mesh), (std::vector<double>{10, 0, 0, 12, 0, 0, 10, 2, 0, 10, 0, 2}));
}

TEST_F(ZuvorodaMeshScriptsTest, AWorkerErrorIsReportedOnceAndKeepsTheMesh)
{
    scripts::exec_js_async(*mesh, "throw new Error('x')");
    ASSERT_TRUE(waitForReports(1));
    expectKept();
    // A second report of the first script would come before this one's.
    scripts::exec_js_async(*mesh, kMoveX, QJsonObject{{"unused", true}});
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(recorder.reports, (std::vector<std::string>{"Error: x", ""}));
}

TEST_F(ZuvorodaMeshScriptsTest, DeepRecursionIsAnError)
{
    const char* const recurse = "(function down() { down(); })();";
    EXPECT_EQ(scripts::exec_js(*mesh, recurse).value_or("none"), "RangeError: Maximum call stack size exceeded.");
    scripts::exec_js_async(*mesh, recurse);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(recorder.reports, std::vector<std::string>{"RangeError: Maximum call stack size exceeded."});
    expectKept();
}

TEST_F(ZuvorodaMeshScriptsTest, AScriptThatNeverEndsIsStopped)
{
    const Stopping stopping;
    EXPECT_EQ(scripts::exec_js(*mesh, kForever).value_or("none"),
              "Error: the script ran longer than 1000 ms and was stopped");
    expectKept();
    scripts::exec_js_async(*mesh, kForever);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(recorder.reports, std::vector<std::string>{"Error: the script ran longer than 1000 ms and was stopped"});
    expectKept();
}

TEST_F(ZuvorodaMeshScriptsTest, DroppingAMeshMidRunEndsItsWorkerAndItsReports)
{
    Recorder dropped;
    {
        vx::Reference<ZuvorodaMesh> doomed(new ZuvorodaMesh);
        ASSERT_TRUE(doomed->fromJSON(kTetrahedron));
        doomed->setDelegate(&dropped);
        scripts::exec_js_async(*doomed, kSlowMoveX);
    }
    // A mesh dropped by its own report.
    {
        vx::Reference<ZuvorodaMesh> selfDropping(new ZuvorodaMesh);
        ASSERT_TRUE(selfDropping->fromJSON(kTetrahedron));
        struct DropOnReport : Recorder {
            vx::Reference<ZuvorodaMesh>* held = nullptr;
            void zuvorodaMeshDidExecScript(ZuvorodaMesh& m, const std::string& error) override
            {
                Recorder::zuvorodaMeshDidExecScript(m, error);
                *held = nullptr;
            }
        } dropper;
        dropper.held = &selfDropping;
        selfDropping->setDelegate(&dropper);
        scripts::exec_js_async(*selfDropping, kMoveX);
        ASSERT_TRUE(webtest::waitFor([&] { return !dropper.reports.empty(); }));
        EXPECT_FALSE(selfDropping.get());
    }
    scripts::exec_js_async(*mesh, kMoveX);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_TRUE(dropped.reports.empty());
}

TEST_F(ZuvorodaMeshScriptsTest, BuiltInsAndConversionsOfResultsEndAtTheLimitWithinTheMemoryCap)
{
    const ZuvorodaScriptHangGuard guard(std::chrono::minutes(5));
    const Stopping stopping;
    const char* hostile[] = {
        "'x'.repeat(1073741000);",
        "this.v = 'ab'.repeat(20000000).split('');",
        kLongSort,
        // The result's text and the wrappers' own calls run the script's code.
        "JSON.stringify = function() { return {toString: function() { for (;;) {} }}; };",
        "throw {toString: function() { for (;;) {} }};",
    };
    for (const char* script : hostile) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_NE(scripts::exec_js(*mesh, script), std::nullopt) << script;
        EXPECT_LT(clock.elapsed(), kStopBoundMs) << script;
        expectKept();

        recorder.reports.clear();
        clock.restart();
        scripts::exec_js_async(*mesh, script);
        ASSERT_TRUE(waitForReports(1)) << script;
        EXPECT_NE(recorder.reports.front(), "") << script;
        EXPECT_LT(clock.elapsed(), kStopBoundMs) << script;
        expectKept();
    }
    // The largest runner, measured by the system; under the address
    // sanitizer its resident size counts the shadow too.
    rusage children{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(qint64(children.ru_maxrss) * 1024, 3 * kMemoryLimit);
}

TEST_F(ZuvorodaMeshScriptsTest, DroppingAMeshWhoseScriptIsInABuiltInWaitsOnNothing)
{
    const ZuvorodaScriptHangGuard guard(std::chrono::minutes(5));
    vx::Reference<ZuvorodaMesh> stuck(new ZuvorodaMesh);
    ASSERT_TRUE(stuck->fromJSON(kTetrahedron));
    scripts::exec_js_async(*stuck, kLongSort);
    // By the time a script of 300 ms has run to its end, the sort is under way.
    EXPECT_EQ(scripts::exec_js(*mesh, kSlowMoveX), std::nullopt);
    QElapsedTimer clock;
    clock.start();
    stuck = nullptr;
    // A kill and the runner's exit, with room for a busy machine.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(ZuvorodaMeshScriptsTest, MeshesRunningScriptsAtOnceKeepTheirOwnResults)
{
    vx::Reference<ZuvorodaMesh> other(new ZuvorodaMesh);
    ASSERT_TRUE(other->fromJSON(R"({"v":[0,0,0, 4,0,0, 0,4,0],"f":[0,1,2]})"));
    Recorder otherRecorder;
    other->setDelegate(&otherRecorder);
    // The first one ends last.
    scripts::exec_js_async(*mesh, kSlowMoveX);
    scripts::exec_js_async(*other, "for (var i = 1; i < this.v.length; i += 3) this.v[i] += 20;");
    ASSERT_TRUE(waitForReports(1));
    ASSERT_TRUE(webtest::waitFor([&] { return !otherRecorder.reports.empty(); }));
    EXPECT_EQ(recorder.reports, std::vector<std::string>{""});
    EXPECT_EQ(otherRecorder.reports, std::vector<std::string>{""});
    EXPECT_EQ(modelVertices(*mesh), (std::vector<double>{10, 0, 0, 12, 0, 0, 10, 2, 0, 10, 0, 2}));
    EXPECT_EQ(modelVertices(*other), (std::vector<double>{0, 20, 0, 4, 20, 0, 0, 24, 0}));
}

TEST_F(ZuvorodaMeshScriptsTest, TheWorkerFilesLieInAPrivateFolder)
{
    std::string tenVertices = R"({"v":[)";
    for (int i = 0; i < 30; ++i)
        tenVertices += std::to_string(i) + (i < 29 ? "," : "");
    tenVertices += R"(],"f":[0,1,2, 3,4,5, 6,7,8, 9,0,1]})";
    ASSERT_TRUE(mesh->fromJSON(tenVertices));
    ASSERT_TRUE(writeMeshFiles());

    const QString folder = zuvorodaScriptFolder();
    struct stat status {};
    ASSERT_EQ(stat(folder.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const struct {
        const char* name;
        qint64 size;
    } files[] = {{"vertex.bin", 120}, {"face.bin", 48}, {"material.bin", 16}, {"flag.bin", 4}};
    for (const auto& f : files)
        EXPECT_EQ(QFileInfo(folder + '/' + f.name).size(), f.size) << f.name;
}

// A mesh whose files cannot be written fails its run: its worker would read
// the files the mesh before it left, and take its triangles for its own.
TEST_F(ZuvorodaMeshScriptsTest, AFailedWriteOfTheMeshsFilesFailsTheRun)
{
    ASSERT_TRUE(writeMeshFiles());
    vx::Reference<ZuvorodaMesh> other(new ZuvorodaMesh);
    ASSERT_TRUE(other->fromJSON(R"({"v":[0,0,0, 4,0,0, 0,4,0],"f":[0,1,2]})"));
    Recorder otherRecorder;
    other->setDelegate(&otherRecorder);
    // No file may grow past nothing: the vertices' file is emptied and the
    // others stay the tetrahedron's. Even for a privileged user.
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &own), 0);
    const rlimit none{0, own.rlim_max};
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    scripts::exec_js_async(*other, "this.v = [0,0,0, 1,0,0, 0,1,0, 0,0,1];");
    const bool reported = webtest::waitFor([&] { return !otherRecorder.reports.empty(); });
    setrlimit(RLIMIT_FSIZE, &own);
    std::signal(SIGXFSZ, ignored);
    ASSERT_TRUE(reported);
    EXPECT_EQ(otherRecorder.reports, std::vector<std::string>{"Error: the mesh's files could not be written"});
    EXPECT_EQ(other->face_count, 1u);
}

// The files of a script's run on a large mesh take megabytes: starting the
// run makes nothing of their size on the main thread, where, at a script's
// limits, they would hold the window some 50 ms; and the run still takes the
// mesh as it was.
TEST_F(ZuvorodaMeshScriptsTest, StartingAScriptOnALargeMeshMakesNoFileOnTheMainThread)
{
    const Roomy roomy;
    const std::uint32_t most = 1 << 16;
    ZuvorodaScriptGeometry geometry;
    geometry.vertex.assign(3 * std::size_t(most), 0.0f);
    geometry.vertex[0] = 1;
    for (std::uint32_t i = 0; i < most; ++i)
        geometry.indices.insert(geometry.indices.end(), {i, (i + 1) % most, (i + 2) % most});
    mesh->takeGeometry(std::move(geometry));
    ASSERT_EQ(mesh->face_count, most);
    const float first = mesh->tempFileContents().vertices[0];

    const bool watching = vxTest::AllocationWatch::start();
    scripts::exec_js_async(*mesh, kMoveX);
    if (watching) {
        EXPECT_LT(vxTest::AllocationWatch::largestHere(), std::size_t(most) * sizeof(float));
    }
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(recorder.reports, std::vector<std::string>{""});
    EXPECT_EQ(mesh->face_count, most);
    EXPECT_FLOAT_EQ(mesh->tempFileContents().vertices[0], first + 10);
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

// A mesh larger than a script's answer may hold goes to no runner: what a
// script made of it could not come back.
TEST_F(ZuvorodaMeshScriptsTest, AMeshPastTheScriptLimitsGoesToNoScript)
{
    vx::Reference<ZuvorodaMesh> large(new ZuvorodaMesh);
    large->vertex.assign(3 * (std::size_t(ZuvorodaMesh::MaxScriptVertices) + 1), 0.0f);
    large->vertex_count = ZuvorodaMesh::MaxScriptVertices + 1;
    Recorder largeRecorder;
    large->setDelegate(&largeRecorder);
    const std::string refusal = "Error: the mesh holds more than a script may take (262144 triangles and as many "
                                "vertices)";
    EXPECT_EQ(scripts::exec_js(*large, kMoveX).value_or("none").toStdString(), refusal);
    scripts::exec_js_async(*large, kMoveX);
    ASSERT_TRUE(webtest::waitFor([&] { return !largeRecorder.reports.empty(); }));
    EXPECT_EQ(largeRecorder.reports, std::vector<std::string>{refusal});
    EXPECT_EQ(large->vertex_count, ZuvorodaMesh::MaxScriptVertices + 1);
}

TEST_F(ZuvorodaMeshScriptsTest, ThePageRunsAFewWorkersAtOnce)
{
    ASSERT_TRUE(writeMeshFiles());
    const QJsonObject message = workerMessage(kForever);
    ZuvorodaScriptEngine& page = ZuvorodaScriptEngine::shared();
    page.evaluate(QString("var answers = [], crowd = [];"
                          "for (var i = 0; i <= %1; i++) {"
                          "  var w = new Worker('prologue.js'); crowd.push(w);"
                          "  w.onmessage = function(message) { answers.push(JSON.parse(message.data).message); };"
                          "  w.postMessage(JSON.stringify(%2)); }")
                      .arg(ZuvorodaScriptWorkers::maxRunning)
                      .arg(zuvorodaJSONCode(message)));
    ASSERT_TRUE(webtest::waitFor([&] { return page.evaluate("answers.length") != "0"; }));
    EXPECT_EQ(page.evaluate("answers.join()"), "Error: too many workers");
    page.evaluate("crowd.forEach(function(w) { w.terminate(); });");
}

// Meshes kept for receipts that the page never takes are bounded as the
// running workers are: a page cannot pile meshes up.
TEST_F(ZuvorodaMeshScriptsTest, MeshesKeptForTheirReceiptsAreBounded)
{
    ASSERT_TRUE(writeMeshFiles());
    const QJsonObject message = workerMessage("");
    ZuvorodaScriptEngine& page = ZuvorodaScriptEngine::shared();
    const QString post = QString("var w = new Worker('prologue.js'); keeping.push(w);"
                                 "w.onmessage = function(message) { answers.push(message.data); };"
                                 "w.postMessage(JSON.stringify(%1));")
                             .arg(zuvorodaJSONCode(message));
    page.evaluate("var answers = [], keeping = [];");
    for (std::size_t i = 0; i < ZuvorodaScriptWorkers::maxRunning; ++i)
        page.evaluate(post);
    ASSERT_TRUE(webtest::waitFor(
        [&] { return page.evaluate("answers.length") == QString::number(ZuvorodaScriptWorkers::maxRunning); }));
    EXPECT_EQ(page.evaluate("answers.filter(function(a) { return JSON.parse(a).mesh; }).length"),
              QString::number(ZuvorodaScriptWorkers::maxRunning));
    page.evaluate(post);
    ASSERT_TRUE(webtest::waitFor(
        [&] { return page.evaluate("answers.length") == QString::number(ZuvorodaScriptWorkers::maxRunning + 1); }));
    EXPECT_EQ(page.evaluate("JSON.parse(answers[answers.length - 1]).message"), "Error: too many workers");
    page.evaluate("keeping.forEach(function(w) { w.terminate(); });");
}

// A script's answer is taken no larger than a mesh needs, and its error no
// longer than an alert shows, in the background as at once.
TEST_F(ZuvorodaMeshScriptsTest, AnswersAndErrorsAreBoundedToWhatTheyServe)
{
    const QString longText(100000, QLatin1Char('x'));
    const struct {
        const char* script;
        QString error;
    } cases[] = {
        {"this.toJSON = function() { return 'x'.repeat(34000000); };",
         "Error: the script's answer is larger than 32 MiB"},
        {"throw new Error('x'.repeat(100000));", uiAlertText("Error: " + longText)},
        {"return {message: 'x'.repeat(100000)};", uiAlertText(longText)},
        // A refusal quotes the number it refuses by its start only.
        {"this.v = ['1' + '0'.repeat(1000000)];",
         QString::fromUtf8("Error: the script's mesh does not hold together (the number 100000000000000000000000\u2026 "
                           "is out of range)")},
    };
    // Only the cap may stop these.
    const Roomy roomy;
    for (const auto& c : cases) {
        EXPECT_EQ(scripts::exec_js(*mesh, c.script).value_or("none"), c.error) << c.script;
        expectKept();
        recorder.reports.clear();
        scripts::exec_js_async(*mesh, c.script);
        // Longer than a run may take: the answer, not the wait, decides.
        ASSERT_TRUE(waitForReports(1)) << c.script;
        EXPECT_EQ(QString::fromStdString(recorder.reports.front()), c.error) << c.script;
        expectKept();
    }
}

// The page's thread never takes a mesh's worth of text: a worker's mesh,
// read in the background, reaches the page as a receipt, taken once.
TEST_F(ZuvorodaMeshScriptsTest, AWorkersMeshReachesThePageAsAReceipt)
{
    // Written as the client writes them first: workers read only files it wrote.
    ASSERT_TRUE(writeMeshFiles());
    const QString folder = zuvorodaScriptFolder();
    const auto files = mesh->toTempFiles(folder.toStdString());
    ASSERT_EQ(files.size(), 4u);
    QJsonObject paths;
    for (const auto& [key, path] : files)
        paths.insert(QString::fromStdString(key), QString::fromStdString(path));
    ZuvorodaScriptEngine& page = ZuvorodaScriptEngine::shared();
    page.evaluate(QString("var receipt = null, w = new Worker('prologue.js');"
                          "w.onmessage = function(message) { receipt = message.data; };"
                          "w.postMessage(JSON.stringify(%1));")
                      .arg(zuvorodaJSONCode(QJsonObject{{"mesh", paths}, {"script", kMoveX}})));
    ASSERT_TRUE(webtest::waitFor([&] { return page.evaluate("receipt") != "null"; }));
    const QJsonObject answer = QJsonDocument::fromJson(page.evaluate("receipt").toUtf8()).object();
    ASSERT_EQ(answer.keys(), QStringList{"mesh"});
    const quint64 receipt = answer.value("mesh").toVariant().toULongLong();
    std::unique_ptr<ZuvorodaScriptGeometry> geometry = page.takeMesh(receipt);
    ASSERT_TRUE(geometry);
    EXPECT_FALSE(page.takeMesh(receipt));
    mesh->takeGeometry(std::move(*geometry));
    EXPECT_EQ(modelVertices(*mesh), (std::vector<double>{10, 0, 0, 12, 0, 0, 10, 2, 0, 10, 0, 2}));
    page.evaluate("w.terminate();");
}

// The runner is taken from beside the program only: a path of the build,
// should its folder go, could be made again by anyone.
TEST_F(ZuvorodaMeshScriptsTest, OnlyTheRunnerBesideTheProgramRuns)
{
    const zuvorodatest::ScriptRunnerAway away;
    EXPECT_EQ(scripts::exec_js(*mesh, kMoveX).value_or("none"), "Error: the script runner cannot start");
    expectKept();
}

// A script ended at its memory cap dies by a signal: its runner may leave no
// core, whatever limit it inherits.
TEST_F(ZuvorodaMeshScriptsTest, ARunnerLeavesNoCore)
{
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &own), 0);
    if (own.rlim_max == 0)
        GTEST_SKIP() << "no process here may dump a core";
    const rlimit allowed{own.rlim_max, own.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &allowed), 0);
    QProcess runner;
    runner.start(ZuvorodaScriptProcess::runnerPath(), {"10000", QString::number(kMemoryLimit)});
    setrlimit(RLIMIT_CORE, &own);
    ASSERT_TRUE(runner.waitForStarted());
    runner.write(R"(["while (true) {}"])");
    runner.closeWriteChannel();
    const QString limits = QString("/proc/%1/limits").arg(runner.processId());
    const auto noCore = [&] {
        QFile file(limits);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QString text = QString::fromLatin1(file.readAll());
        static const QRegularExpression none(R"(Max core file size\s+0\s+0\s)");
        return none.match(text).hasMatch();
    };
    EXPECT_TRUE(webtest::waitFor(noCore));
    runner.kill();
    runner.waitForFinished();
}

}  // namespace
