/*
 * Uploads small files to a test service and checks what the delegate hears: progress read from
 * polls, then one outcome, a key or an error. The fixture points the client at its own server,
 * start() begins an upload that reports to the recorder, and a test waits until the recorder is
 * done. Whether a poll answers before or after the upload ends depends on the scripted delays, so
 * these have to be kept in step with the time of the first poll.
 */
#include "Zuvoroda/Client/ZuvorodaUploadFile.h"

#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

using webtest::Reply;
using webtest::waitFor;

constexpr char uploadPath[] = "/en/gallery/uploadfile/";
constexpr char progressPath[] = "/upload_progress/";

}  // namespace

// Records what reaches it; drops the upload on its outcome when told to, as
// an owner would.
struct UploadRecorder : ZuvorodaUploadFileDelegate {
    void zuvorodaUploadFileDidSucceedWithKey(ZuvorodaUploadFile&, const QString& k) override
    {
        // Stored before ended(), which may destroy the upload that is making this call.
        key = k;
        ended();
    }
    void zuvorodaUploadFileDidFailWithError(ZuvorodaUploadFile&, const uiHTTPError& e) override
    {
        error = e;
        ended();
    }
    void zuvorodaUploadFileDidProgress(ZuvorodaUploadFile&, float p) override { progress.push_back(p); }
    // Counts the outcome before it may drop the upload. The drop happens inside the upload's own
    // callback, so nothing here may use the upload afterwards; the recorder itself belongs to the
    // test and stays alive.
    void ended()
    {
        ++outcomes;
        if (dropOnOutcome)
            owner->reset();
    }
    bool done() const { return outcomes > 0; }

    std::optional<QString> key;
    std::optional<uiHTTPError> error;
    std::vector<float> progress;
    // A count and not a flag, so that a second report would show.
    int outcomes = 0;
    bool dropOnOutcome = false;
    // Points at the test's own pointer and must be set whenever dropOnOutcome is.
    std::unique_ptr<ZuvorodaUploadFile>* owner = nullptr;
};

class ZuvorodaUploadFileTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        // The base goes first, so that the server set after it is the one the client keeps using.
        ClientTest::SetUp();
        Zuvoroda::singleton().setServer(QString::fromStdString(print.host()));
    }

    // The caller has to hold the result for as long as the upload should run. The recorder is a
    // member of the fixture and so outlives an upload held inside a test.
    std::unique_ptr<ZuvorodaUploadFile> start(const QByteArray& data)
    {
        auto upload = std::make_unique<ZuvorodaUploadFile>(data, QStringLiteral("cat.png"), QStringLiteral("image/png"),
                                                           &recorder);
        upload->start();
        return upload;
    }

    /// The progress polls the server has answered.
    size_t polls()
    {
        size_t count = 0;
        // The comparison adds 1 for a poll and 0 for other requests, the upload itself among them.
        for (const auto& request : print.web().requests())
            count += request.path == progressPath;
        return count;
    }

    webtest::TestZuvorodaServer print;
    UploadRecorder recorder;
};

TEST(ZuvorodaUploadFileProgressTest, AReplyWithoutASizeGivesNoFraction)
{
    // The fraction is received over size: 256 of 1024 gives 0.25, and a missing received counts as
    // 0. A size that is missing, zero, negative or a string gives no fraction, nor does a reply
    // that is not a JSON object.
    struct Case {
        const char* reply;
        std::optional<float> progress;
    };
    const Case cases[] = {
        {R"({"received":256,"size":1024})", 0.25f},
        {R"({"size":1024})", 0.0f},
        {R"({})", std::nullopt},
        {R"({"received":5})", std::nullopt},
        {R"({"received":0,"size":0})", std::nullopt},
        {R"({"received":"256","size":"1024"})", std::nullopt},
        {R"({"received":1,"size":-4})", std::nullopt},
        {R"([256,1024])", std::nullopt},
        {"<html>busy</html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<float> progress = ZuvorodaUploadFile::progressOf(c.reply);
        EXPECT_EQ(progress, c.progress) << c.reply;
        // 0 divided by 0 would be NaN, so a size of 0 has to be caught before the division.
        EXPECT_FALSE(progress && std::isnan(*progress)) << c.reply;
    }
}

// A file from the user's folders: the server learns its name, not where it lies.
TEST_F(ZuvorodaUploadFileTest, UploadsTheFileUnderItsBaseNameReportingProgressAndItsKey)
{
    const QByteArray data(1024, 'x');
    auto upload = std::make_unique<ZuvorodaUploadFile>(data, QStringLiteral("/home/someone/Pictures/cat.png"),
                                                       QStringLiteral("image/png"), &recorder);
    // The id exists before start(), so an owner can know the key to expect from the beginning.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(upload->uuid())
                    .hasMatch())
        << upload->uuid().toStdString();
    // The upload lasts past the first tick, so that a poll sees it under way.
    print.script("GET", progressPath, Reply{200, {}, R"({"received":256,"size":1024})"});
    print.delayNext("POST", uploadPath, 1500);
    upload->start();

    ASSERT_TRUE(waitFor([&] { return recorder.done(); }));
    EXPECT_EQ(recorder.key, QStringLiteral("File") + upload->uuid());
    EXPECT_FALSE(recorder.error);
    // One value means that one poll answered while the upload ran: 256 / 1024 = 0.25.
    EXPECT_EQ(recorder.progress, std::vector<float>{0.25f});
    EXPECT_FALSE(upload->isRunning());
    EXPECT_EQ(print.uploadedFile(recorder.key->toStdString()), data.toStdString());

    const auto requests = print.web().requests();
    const auto sent =
        std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == uploadPath; });
    ASSERT_NE(sent, requests.end());
    EXPECT_EQ(sent->files, (std::vector<std::pair<std::string, std::string>>{{"file", "cat.png"}}));
    // The upload and its polls carry the same id, which is how a poll names the upload it asks
    // about.
    EXPECT_EQ(sent->params.at("X-Progress-ID"), upload->uuid().toStdString());
    for (const auto& request : requests) {
        if (request.path == progressPath) {
            EXPECT_EQ(request.params.at("X-Progress-ID"), upload->uuid().toStdString());
        }
    }
}

TEST_F(ZuvorodaUploadFileTest, APollAnsweringAfterTheUploadEndedReachesNothing)
{
    // The poll of the first tick answers after the upload has.
    print.delayNext("POST", uploadPath, 1300);
    print.script("GET", progressPath, Reply{200, {}, R"({"received":1,"size":2})", 700});
    // The first poll goes out before the upload's answer at 1300 ms, and its own answer, held back
    // for 700 ms, comes after that.
    const auto upload = start("data");
    ASSERT_TRUE(waitFor([&] { return recorder.done(); }));
    // Without exactly one poll on its way the checks below would pass without testing anything.
    ASSERT_EQ(polls(), 1u);

    // A request made now answers after the poll would have.
    print.script("GET", "/later", Reply{200, {}, "{}", 800});
    VevodavoDUZODuzirid later(QStringLiteral("/later"));
    later.startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return later.isFinished(); }));
    EXPECT_TRUE(recorder.progress.empty());
    EXPECT_FALSE(upload->isRunning());
}

// A poll that fails or says nothing useful costs a report, never the upload.
TEST_F(ZuvorodaUploadFileTest, HostilePollsLeaveTheUploadGoing)
{
    // A body that does not end: the poll has to be given up without holding back the upload's
    // outcome.
    Reply endless{200, {}, "0123456789"};
    endless.mode = Reply::Body::Endless;
    Reply reset;
    reset.reset = true;
    const std::pair<const char*, Reply> polls[] = {
        {"server error", Reply{503, {}, R"({"received":1,"size":2})"}},
        {"not JSON", Reply{200, {{"Content-Type", "text/html"}}, "<html>"}},
        {"no sizes", Reply{200, {}, "{}"}},
        {"endless", endless},
        {"reset", reset},
    };
    for (const auto& [name, reply] : polls) {
        // A fresh recorder sets outcomes back to 0; otherwise done() would be true at once from
        // the row before.
        recorder = UploadRecorder();
        // The delay leaves time for a poll to be sent and answered badly before the upload
        // succeeds.
        print.delayNext("POST", uploadPath, 1200);
        print.script("GET", progressPath, reply);
        const auto upload = start("data");
        ASSERT_TRUE(waitFor([&] { return recorder.done(); })) << name;
        EXPECT_TRUE(recorder.key) << name;
        EXPECT_TRUE(recorder.progress.empty()) << name;
        EXPECT_FALSE(upload->isRunning()) << name;
    }
}

TEST_F(ZuvorodaUploadFileTest, AFailedUploadReportsItsErrorOnceAndStopsPolling)
{
    Reply endless{200, {}, "0123456789"};
    endless.mode = Reply::Body::Endless;
    Reply reset;
    reset.reset = true;
    // The domain tells where a failure arose: a status from the service is reported under
    // "Zuvoroda", a broken connection or an answer that is too long under the request's own
    // domain.
    struct Case {
        const char* name;
        Reply reply;
        QString domain;
        int code;
    };
    const Case cases[] = {
        {"server error", Reply{500, {}, "oops"}, QStringLiteral("Zuvoroda"), 500},
        {"not found", Reply{404, {}, "no"}, QStringLiteral("Zuvoroda"), 404},
        {"reset", reset, QLatin1String(uiHTTPRequest::errorDomain), uiHTTPRequest::ConnectionFailure},
        {"endless", endless, QLatin1String(uiHTTPRequest::errorDomain), uiHTTPRequest::TooLong},
    };
    for (const Case& c : cases) {
        recorder = UploadRecorder();
        auto upload = std::make_unique<ZuvorodaUploadFile>("data", QStringLiteral("a.png"), QStringLiteral("image/png"),
                                                           &recorder);
        // The owner lets the upload go from its report.
        recorder.owner = &upload;
        recorder.dropOnOutcome = true;
        print.script("POST", uploadPath, c.reply);
        upload->start();
        ASSERT_TRUE(waitFor([&] { return recorder.done(); })) << c.name;
        ASSERT_TRUE(recorder.error) << c.name;
        EXPECT_EQ(recorder.error->domain, c.domain) << c.name;
        EXPECT_EQ(recorder.error->code, c.code) << c.name;
        // The wording is fixed only for statuses; for the other failures the domain and code are
        // enough.
        if (c.domain == QLatin1String("Zuvoroda")) {
            EXPECT_EQ(recorder.error->description, QStringLiteral("Server error %1").arg(c.code)) << c.name;
        }
        // An empty pointer shows that the upload was destroyed from within its own report.
        EXPECT_FALSE(upload) << c.name;
        EXPECT_EQ(recorder.outcomes, 1) << c.name;
    }
}

// A reply the upload does not read still means the file is kept.
TEST_F(ZuvorodaUploadFileTest, TheUploadSucceedsWhateverItsBodySays)
{
    print.script("POST", uploadPath, Reply{200, {{"Content-Type", "text/html"}}, "<html>thanks</html>"});
    const auto upload = start("data");
    ASSERT_TRUE(waitFor([&] { return recorder.done(); }));
    // The key is made from the upload's id and not read from the reply, so a page of HTML does no
    // harm.
    EXPECT_EQ(recorder.key, QStringLiteral("File") + upload->uuid());
}
