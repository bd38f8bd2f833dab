#include "Apps/Plasmor/Qt/community/scpMarketplaceUpload.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetUser.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/UI/akUIInitialize.h"
#include "scpCommunityTestSupport.h"

#include <QApplication>
#include <QJsonObject>
#include <QMessageBox>

#include <atomic>

namespace {

/// The community's side of an upload: ids in order, and a failure or a
/// missing id at the request of a given index.
struct Service {
    // Requests are numbered from 0, so in a public upload 0 asks for the upload server, 1 to 3
    // send files, 4 creates the asset and 8 publishes.
    std::atomic<int> seen{0};
    // Here and in the two fields below, -1 matches no index, so a fresh service answers everything
    // normally and at once.
    std::atomic<int> failAt{-1};
    std::atomic<int> withoutIdAt{-1};
    std::atomic<int> delayAt{-1};
    // Incremented before use: the project gets 101 and the two thumbnails 102 and 103. A test that
    // repeats uploads sets it back to 100.
    std::atomic<int> fileId{100};
    // Returned as the upload server in answer to the first request, so changing it redirects the
    // files that follow.
    std::string host;

    webtest::Reply answer(const webtest::Request& request)
    {
        // Every request takes an index, including those that are then failed or delayed.
        const int index = seen++;
        webtest::Reply reply;
        reply.delayMs = index == delayAt ? 1000 : 0;
        // Only the status changes. The body is still filled in below, so the upload has to judge
        // by the status and not by a missing id.
        if (index == failAt)
            reply.status = 500;
        // The reply keeps its success status but holds an empty object, which tells apart a failed
        // request and an answer that cannot be used.
        if (index == withoutIdAt)
            reply.body = "{}";
        else if (request.path == "/API/v1/Server/upload")
            reply.body = R"({"UPLOAD": ")" + host + R"("})";
        else if (request.path == "/v1/Upload")
            reply.body = R"({"FILEITEMIDS": )" + std::to_string(++fileId) + "}";
        else if (request.path == "/Vorn/v1/CreateAsset")
            reply.body = R"({"ASSETID": 555})";
        else
            reply.body = "{}";
        return reply;
    }
};

/// How an upload went, as its blocks told it.
struct Report {
    int begun = 0;
    std::vector<std::pair<int, int>> steps;
    std::vector<int> percents;
    std::vector<bool> completions;
    // Steps are reported from 1, so -1 stops at none of them.
    int stopAtStep = -1;
    bool stopOnFileProgress = false;
    // Called from inside the progress block at step 1, the moment between two requests when the
    // client is free for another owner.
    std::function<void()> atFirstStep;
};

}  // namespace

/// An application delegate that is never launched serves the engine's named
/// functions; the ones an upload calls are stand-ins that record their calls.
class UploadTest : public communitytest::CommunityTest {
protected:
    // The folders are made before the delegate, so that it starts with the test's user folders in
    // place. TearDownTestSuite goes the opposite way.
    static void SetUpTestSuite()
    {
        CommunityTest::SetUpTestSuite();
        suiteHome = std::make_unique<akTestUserFolders>();
        delegate = std::make_unique<scpAppDelegate>(&akUI::initializeFramework, false);
        // The engine's functions run in a context of the current document.
        delegate->uiApp().newDocument();
        // Copies the project instead of compressing it: argument 0 is the source and argument 1
        // the target. QFile::copy refuses to overwrite, so a copy left behind by one upload would
        // make the next one fail.
        akDynamicDispatch::registerFunction(QStringLiteral("compressFile"), [](const QVariantList& arguments) {
            if (!compresses)
                return QVariant(false);
            return QVariant(QFile::copy(arguments.value(0).toString(), arguments.value(1).toString()));
        });
        akDynamicDispatch::registerFunction(QStringLiteral("declareMemoryUsageToCache"),
                                            [](const QVariantList& arguments) {
                                                declared.push_back(arguments.value(0).toDouble());
                                                return QVariant();
                                            });
        // With no parent set the map is empty, as for a document that did not come from the
        // community; otherwise it holds the one key.
        akDynamicDispatch::registerFunction(QStringLiteral("getDocumentFileMetadata"), [](const QVariantList&) {
            return parentAssetID.isEmpty() ? QVariant(QVariantMap())
                                           : QVariant(QVariantMap{{QStringLiteral("parentAssetID"), parentAssetID}});
        });
    }
    static void TearDownTestSuite()
    {
        // The delegate goes first, while the folders it was started with still exist.
        delegate.reset();
        suiteHome.reset();
        CommunityTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        CommunityTest::SetUp();
        compresses = true;
        parentAssetID.clear();
        declared.clear();
        // A new service starts its counters afresh. The handlers capture nothing and look the
        // static pointer up on each request, so they answer from the current one.
        service = std::make_unique<Service>();
        service->host = server->host();
        for (const char* path : {"/API/v1/Server/upload", "/Vorn/v1/CreateAsset", "/Vorn/v1/AddVornFile",
                                 "/Vorn/v1/AddAssetThumbnail", "/Vorn/v1/PublishAsset"})
            server->handle("GET", path, [](const webtest::Request& request) { return service->answer(request); });
        server->handle("POST", "/v1/Upload", [](const webtest::Request& request) { return service->answer(request); });
        // The project is written again for each test, as the uploads read it by name from this
        // folder.
        ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, QStringLiteral("Robot.kpf"), "the project"));
    }
    void TearDown() override
    {
        CommunityTest::TearDown();
        // Closes what a test left open, so that the next one does not count it as its own.
        closeAlerts();
    }

    /// Runs an upload of "Robot.kpf" to its end.
    std::shared_ptr<scpMarketplaceUpload> run(bool publish, Report& report)
    {
        // The blocks below hold the report by reference. Callers declare it before they take the
        // returned upload, so the upload is released first.
        auto upload = scpMarketplaceUpload::uploadFile(QStringLiteral("Robot.kpf"));
        upload->title = QStringLiteral("Robot");
        upload->description = QStringLiteral("My first");
        // The spacing is uneven on purpose: the service should receive "red,blue,green".
        upload->tags = QStringLiteral("red, blue,  green");
        upload->camera = QStringLiteral("cam");
        upload->publish = publish;
        // Both thumbnails are set, which together with the project makes three file uploads and
        // two requests to attach a thumbnail.
        upload->thumbnail = upload->thumbnailAlt = QImage(4, 4, QImage::Format_RGB32);
        upload->beginBlock = [&report] { ++report.begun; };
        // The stop flag is written on every call, so it is true at the chosen step and false at
        // the others.
        upload->progressBlock = [&report](int step, int total, bool* stop) {
            report.steps.emplace_back(step, total);
            if (step == 1 && report.atFirstStep)
                report.atFirstStep();
            *stop = step == report.stopAtStep;
        };
        upload->fileUploadProgressBlock = [&report](int percent, bool* stop) {
            report.percents.push_back(percent);
            *stop = report.stopOnFileProgress;
        };
        upload->completionBlock = [&report](bool success) { report.completions.push_back(success); };
        upload->start();
        // Waits for the first completion, whether success or failure.
        EXPECT_TRUE(webtest::waitFor([&] { return !report.completions.empty(); }));
        // Lets a second, unwanted completion or a late alert turn up before the tests compare the
        // report.
        QCoreApplication::processEvents();
        return upload;
    }

    static std::vector<std::string> paths()
    {
        // In the order the server received them, repeats included, so a request sent twice or out
        // of turn shows in a comparison.
        std::vector<std::string> paths;
        for (const webtest::Request& request : server->requests())
            paths.push_back(request.path);
        return paths;
    }
    /// The failure alerts shown, closed.
    static int closeAlerts()
    {
        // Counts visible boxes with the failure title and closes them as it goes. A loop can
        // therefore call it once per case and get that case's alerts alone; a second call in a row
        // gives 0.
        int alerts = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->windowTitle() == QStringLiteral("Communication Error")) {
                ++alerts;
                box->close();
            }
        }
        return alerts;
    }
    // The temporary copy lies beside the project. Tests use this path to check that it is removed
    // however the upload ends.
    static QString copyPath() { return FileIO::getPathInDir(FileIO::FormFolder, QStringLiteral("Robotz.zlxg")); }

    static inline std::unique_ptr<akTestUserFolders> suiteHome;
    static inline std::unique_ptr<scpAppDelegate> delegate;
    static inline std::unique_ptr<Service> service;
    static inline bool compresses = true;
    static inline QString parentAssetID;
    static inline std::vector<double> declared;
};

namespace {

// The position of a path here is also its index in Service, so a failure at 4 means the first five
// entries were requested. A private upload makes the same requests without the last.
const std::vector<std::string> publicPaths{"/API/v1/Server/upload",
                                           "/v1/Upload",
                                           "/v1/Upload",
                                           "/v1/Upload",
                                           "/Vorn/v1/CreateAsset",
                                           "/Vorn/v1/AddVornFile",
                                           "/Vorn/v1/AddAssetThumbnail",
                                           "/Vorn/v1/AddAssetThumbnail",
                                           "/Vorn/v1/PublishAsset"};

std::string param(const webtest::Request& request, const std::string& key)
{
    // A missing parameter gives an empty string, so a comparison with an expected value fails
    // instead of the lookup.
    const auto found = request.params.find(key);
    return found == request.params.end() ? std::string() : found->second;
}

}  // namespace

TEST_F(UploadTest, APublicUploadMakesItsNineRequestsInOrderAndEndsOnceWithSuccess)
{
    parentAssetID = QStringLiteral("4711");
    Report report;
    const auto upload = run(true, report);
    EXPECT_EQ(report.completions, std::vector<bool>{true});
    EXPECT_EQ(report.begun, 1);
    EXPECT_EQ(paths(), publicPaths);
    std::vector<std::pair<int, int>> steps;
    // Builds (1, 9) to (9, 9): the total is known from the first step and does not change on the
    // way.
    for (int step = 1; step <= 9; ++step)
        steps.emplace_back(step, 9);
    EXPECT_EQ(report.steps, steps);
    EXPECT_FALSE(report.percents.empty());
    EXPECT_EQ(declared, std::vector<double>{8388608});
    EXPECT_FALSE(QFile::exists(copyPath()));
    EXPECT_EQ(closeAlerts(), 0);
    // The finished upload no longer holds the client, which is free for the next owner.
    EXPECT_EQ(client().delegate(), nullptr);

    const std::vector<webtest::Request> requests = server->requests();
    // The copy goes under its own name, never under its path.
    EXPECT_EQ(requests[1].files, (std::vector<std::pair<std::string, std::string>>{{"Robotz.zlxg", "Robotz.zlxg"}}));
    // The metadata travels as JSON text in one parameter of the create request. Text that does not
    // parse gives an empty object, and the comparisons below then fail.
    const QJsonObject metadata =
        QJsonDocument::fromJson(QByteArray::fromStdString(param(requests[4], "metadata"))).object();
    EXPECT_EQ(metadata.value("title"), QStringLiteral("Robot"));
    EXPECT_EQ(metadata.value("tags"), QStringLiteral("red,blue,green"));
    EXPECT_EQ(metadata.value("category"), QStringLiteral("vorn"));
    EXPECT_EQ(metadata.value("parentAssetId"), QStringLiteral("4711"));
    // The ids come from the service's answers: 101 was given to the project at request 1, and 102
    // and 103 to the thumbnails at requests 2 and 3. They must be attached in that order.
    EXPECT_EQ(param(requests[5], "fileItemId"), "101");
    EXPECT_EQ(param(requests[5], "assetId"), "555");
    EXPECT_EQ(param(requests[6], "fileItemId"), "102");
    EXPECT_EQ(param(requests[7], "fileItemId"), "103");
    EXPECT_EQ(param(requests[7], "thumbnailData"), "cam");
    EXPECT_EQ(param(requests[8], "assetId"), "555");
}

TEST_F(UploadTest, APrivateUploadMakesEightRequestsAndNeverPublishes)
{
    Report report;
    const auto upload = run(false, report);
    EXPECT_EQ(report.completions, std::vector<bool>{true});
    // The list without its last entry, the publishing request.
    EXPECT_EQ(paths(), std::vector<std::string>(publicPaths.begin(), publicPaths.end() - 1));
    ASSERT_EQ(report.steps.size(), 8u);
    // The total is lowered too, so progress ends at 8 of 8 and not at 8 of 9.
    EXPECT_EQ(report.steps.back(), std::make_pair(8, 8));
    const QJsonObject metadata =
        QJsonDocument::fromJson(QByteArray::fromStdString(param(server->requests()[4], "metadata"))).object();
    // With no parent the key is left out altogether and not sent empty.
    EXPECT_FALSE(metadata.contains("parentAssetId"));
}

// A failure at any request ends the upload once, with failure and the alert,
// and nothing more is asked of the service; so does an upload or creation
// answer without the id that the later steps name.
TEST_F(UploadTest, AFailureAtAnyStepEndsTheUploadOnceWithTheAlert)
{
    for (const bool withoutId : {false, true}) {
        for (int failing = 0; failing < 9; ++failing) {
            // Requests 1 to 4 are the ones whose answers carry an id. This makes nine runs with a
            // failed request and four with a missing id.
            if (withoutId && (failing < 1 || failing > 4))
                continue;
            SCOPED_TRACE(testing::Message() << "request " << failing << (withoutId ? " without its id" : ""));
            server->clearRequests();
            // The indices must start again at 0 for each run, or the chosen failure would fall on
            // another request or on none.
            service->seen = 0;
            service->fileId = 100;
            service->failAt = withoutId ? -1 : failing;
            service->withoutIdAt = withoutId ? failing : -1;
            Report report;
            const auto upload = run(true, report);
            EXPECT_EQ(report.completions, std::vector<bool>{false});
            // The failing request itself was sent, hence the + 1: a failure at 0 leaves one path
            // and a failure at 8 leaves all nine.
            EXPECT_EQ(paths(), std::vector<std::string>(publicPaths.begin(), publicPaths.begin() + failing + 1));
            // Also closes the alert, so the next run starts its count from none.
            EXPECT_EQ(closeAlerts(), 1);
            EXPECT_FALSE(QFile::exists(copyPath()));
            EXPECT_EQ(client().delegate(), nullptr);
        }
    }
}

// The upload server comes from an answer: the project and the member's
// session go there only when it is one of the service's hosts.
TEST_F(UploadTest, AnUploadServerOffTheServicesHostsEndsTheUploadWithTheAlert)
{
    // The same server under its other name is another host.
    const std::string elsewhere = "localhost:" + std::to_string(server->port());
    for (const bool uploadHost : {false, true}) {
        SCOPED_TRACE(uploadHost ? "the upload host" : "another host");
        server->clearRequests();
        service->seen = 0;
        service->host = elsewhere;
        // The one difference between the two runs: the client either knows this host as its upload
        // domain or has none set.
        client().setUploadDomain(uploadHost ? QString::fromStdString(elsewhere) : QString());
        Report report;
        const auto upload = run(true, report);
        // The client is shared, so the domain is taken back before the checks.
        client().setUploadDomain({});
        EXPECT_EQ(report.completions, std::vector<bool>{uploadHost});
        if (uploadHost) {
            EXPECT_EQ(paths(), publicPaths);
        } else {
            // The upload ends at the answer itself: no file was sent to the unknown host.
            EXPECT_EQ(paths(), std::vector<std::string>{"/API/v1/Server/upload"});
        }
        EXPECT_EQ(closeAlerts(), uploadHost ? 0 : 1);
        EXPECT_FALSE(QFile::exists(copyPath()));
    }
}

TEST_F(UploadTest, AStopBetweenRequestsEndsTheUploadQuietlyWithFailure)
{
    // The request index runs on from case to case here, which does no harm because no failure,
    // delay or missing id is set.
    for (int step = 1; step <= 9; ++step) {
        SCOPED_TRACE(step);
        server->clearRequests();
        service->fileId = 100;
        Report report;
        report.stopAtStep = step;
        const auto upload = run(true, report);
        // Holds for step 9 as well: all nine requests have been made by then, yet a stop still
        // ends the upload with false.
        EXPECT_EQ(report.completions, std::vector<bool>{false});
        EXPECT_EQ(server->requests().size(), size_t(step));
        EXPECT_EQ(report.steps.size(), size_t(step));
        // The member asked for the stop, so there is nothing to report.
        EXPECT_EQ(closeAlerts(), 0);
        EXPECT_FALSE(QFile::exists(copyPath()));
    }
}

TEST_F(UploadTest, AStopDuringTheProjectsUploadCancelsItAndEndsWithFailure)
{
    Report report;
    report.stopOnFileProgress = true;
    const auto upload = run(true, report);
    EXPECT_EQ(report.completions, std::vector<bool>{false});
    // The first progress report asks for the stop, and no other follows it.
    EXPECT_EQ(report.percents.size(), 1u);
    // Only the request for the upload server was completed; the project's upload was cut short
    // before its own step.
    EXPECT_EQ(report.steps.size(), 1u);
    EXPECT_FALSE(client().processingRequest());
    EXPECT_EQ(closeAlerts(), 0);
    EXPECT_FALSE(QFile::exists(copyPath()));
}

TEST_F(UploadTest, AProjectThatCannotBeCompressedSendsNothingAndFailsSayingSo)
{
    compresses = false;
    Report report;
    const auto upload = run(true, report);
    EXPECT_EQ(report.completions, std::vector<bool>{false});
    EXPECT_EQ(closeAlerts(), 1);
    // The file a case before stopped may still reach the shared server late;
    // an upload of this one would begin by asking for the upload server.
    for (const webtest::Request& request : server->requests())
        EXPECT_EQ(request.path, "/v1/Upload") << "sent " << request.method << ' ' << request.path;
    EXPECT_EQ(client().delegate(), nullptr);
}

// The card's background task may cancel the client's request when it
// expires: the upload then ends, neither repeating the request nor going on.
TEST_F(UploadTest, ARequestCancelledFromOutsideEndsTheUploadWithFailure)
{
    // Index 1 is the project's upload. Its answer is held back for a second, which leaves time to
    // cancel the request while it runs.
    service->delayAt = 1;
    Report report;
    // Set up by hand, as run() returns only after the completion and this test has to act before
    // it.
    auto upload = scpMarketplaceUpload::uploadFile(QStringLiteral("Robot.kpf"));
    upload->beginBlock = [] {};
    upload->progressBlock = [](int, int, bool*) {};
    upload->fileUploadProgressBlock = [](int, bool*) {};
    upload->completionBlock = [&report](bool success) { report.completions.push_back(success); };
    upload->start();
    // Two recorded requests mean that the project has reached the server and its delayed answer is
    // pending.
    ASSERT_TRUE(webtest::waitFor([] { return server->requests().size() == 2; }));
    client().cancelRequest();
    // Checked before any events are processed: the cancel completes the upload within the call
    // itself.
    EXPECT_EQ(report.completions, std::vector<bool>{false});
    QCoreApplication::processEvents();
    EXPECT_FALSE(client().processingRequest());
    EXPECT_EQ(server->requests().size(), 2u);
    EXPECT_FALSE(QFile::exists(copyPath()));
}

// A request of another owner, running as the upload starts or started while
// the upload waits between steps, keeps the client and completes to its
// owner; the upload ends rather than take it over or wait for good.
TEST_F(UploadTest, ARequestOfAnotherOwnerEndsTheUploadAndCompletesItself)
{
    server->script("GET", "/API/v1/Member", {200, {}, R"({"MEMBERID": 9})", 200});
    int userCompletions = 0;
    // The request object is started and then dropped by the caller, so the counter is the test's
    // one sign that it completed.
    const auto getUser = [&] {
        scpMarketplaceGetUser::getUserWithCompletion([&](const QVariant&, const scpMarketplaceRequest::Error& error) {
            // Counts successes alone, so a request that the upload had disturbed would leave the
            // count at 0.
            userCompletions += error ? 0 : 1;
        })->start();
    };
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "at the start" : "between steps");
        server->clearRequests();
        userCompletions = 0;
        Report report;
        // Started before the upload, it makes the client busy from the outset; handed to the first
        // step, it takes the client between two requests.
        if (atStart)
            getUser();
        else
            report.atFirstStep = getUser;
        const auto upload = run(true, report);
        EXPECT_EQ(report.completions, std::vector<bool>{false});
        // The other request may finish after the upload has ended, so its success is awaited
        // separately.
        ASSERT_TRUE(webtest::waitFor([&] { return userCompletions == 1; }));
        // At the start the upload sends nothing at all. Between steps it has made its first
        // request, and the other owner's comes second and last.
        const std::vector<std::string> expected =
            atStart ? std::vector<std::string>{"/API/v1/Member"}
                    : std::vector<std::string>{"/API/v1/Server/upload", "/API/v1/Member"};
        EXPECT_EQ(paths(), expected);
    }
}
