#include "Components/Qt/Utilities/uiFormDataRequest.h"
#include "Components/Qt/Utilities/uiHTTPRequest.h"

#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestWebServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using webtest::Reply;
using webtest::TestWebServer;

/// Records how each request ended and the progress it saw.
struct RecordingDelegate : uiHTTPRequestDelegate, uiHTTPProgressDelegate {
    int finished = 0, failed = 0;
    std::vector<float> progress;
    void requestFinished(uiHTTPRequest&) override { ++finished; }
    void requestFailed(uiHTTPRequest&) override { ++failed; }
    void setProgress(float value) override { progress.push_back(value); }
    int ends() const { return finished + failed; }
};

QUrl address(const TestWebServer& server, const char* path, bool tls = true)
{
    return QUrl(QStringLiteral("%1://%2%3")
                    .arg(tls ? "https" : "http", QString::fromStdString(server.host()), QLatin1String(path)));
}

QString fixtureAuthorities()
{
    return QString::fromStdString(TestWebServer::caBundlePath());
}

}  // namespace

TEST(uiHTTPRequestTest, AnyStatusFinishesWithItsBodyHeadersAndProgress)
{
    TestWebServer server;
    server.script("GET", "/thing", Reply{200, {{"X-Note", "kept"}}, std::string(5000, 'b')});
    server.script("GET", "/missing", Reply{404, {}, "gone"});

    RecordingDelegate delegate;
    uiHTTPRequest request(address(server, "/thing"));
    request.setCABundle(fixtureAuthorities());
    request.addRequestHeader("X-Asked", "one");
    request.addRequestHeader("x-asked", "two");
    request.setDelegate(&delegate);
    request.setDownloadProgressDelegate(&delegate);
    request.startAsynchronous();
    ASSERT_TRUE(webtest::waitFor([&] { return delegate.ends() > 0; }));
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(request.responseStatusCode(), 200);
    EXPECT_EQ(request.responseData(), QByteArray(5000, 'b'));
    EXPECT_EQ(request.responseHeader("x-note"), "kept");
    ASSERT_FALSE(delegate.progress.empty());
    EXPECT_FLOAT_EQ(delegate.progress.back(), 1.0f);
    // A header named twice is sent once, with its last value.
    const webtest::Request asked = server.requests().at(0);
    const auto sent = asked.headers.equal_range("X-Asked");
    ASSERT_EQ(std::distance(sent.first, sent.second), 1);
    EXPECT_EQ(sent.first->second, "two");

    uiHTTPRequest missing(address(server, "/missing"));
    missing.setCABundle(fixtureAuthorities());
    missing.startSynchronous();
    EXPECT_TRUE(missing.isFinished());
    EXPECT_FALSE(missing.error());
    EXPECT_EQ(missing.responseStatusCode(), 404);
    EXPECT_EQ(missing.responseString(), QStringLiteral("gone"));
}

TEST(uiHTTPRequestTest, ATimeOutIsRetriedThenFails)
{
    TestWebServer server(false);
    server.script("GET", "/slow", Reply{200, {}, "late", 1500});
    uiHTTPRequest request(address(server, "/slow", false));
    request.setTimeOutSeconds(0.2);
    request.setNumberOfTimesToRetryOnTimeout(2);
    request.startSynchronous();
    ASSERT_TRUE(request.error());
    EXPECT_EQ(request.error()->code, uiHTTPRequest::TimedOut);
    EXPECT_EQ(request.retryCount(), 2);
    EXPECT_TRUE(server.waitForRequests(3, std::chrono::seconds(5)));
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(uiHTTPRequestTest, CertificatesAreVerified)
{
    // A server of its own for each case: Qt reuses a connection to the same
    // host and port with the trust it was opened with.
    struct Case {
        bool untrustedServer;
        QString authorities;
        bool succeeds;
    } const cases[] = {
        {false, fixtureAuthorities(), true},
        {false, QString(), false},  // the system's authorities know no fixture
        {true, fixtureAuthorities(), false},
    };
    for (const Case& c : cases) {
        TestWebServer server(true, c.untrustedServer);
        server.script("GET", "/x", Reply{200, {}, "ok"});
        uiHTTPRequest request(address(server, "/x"));
        request.setCABundle(c.authorities);
        request.startSynchronous();
        EXPECT_EQ(!request.error(), c.succeeds) << (&c - cases);
        if (request.error()) {
            EXPECT_EQ(request.error()->code, uiHTTPRequest::ConnectionFailure);
        }
    }
}

TEST(uiHTTPRequestTest, BodiesAreBoundedAndCutAnswersFail)
{
    TestWebServer server(false);
    server.script("GET", "/big", Reply{200, {}, std::string(4096, 'x')});
    server.script("GET", "/cut", Reply{200, {}, std::string(4096, 'x'), 0, Reply::Body::Cut});

    // Its delegate drops the request as it fails, as owners do.
    struct Dropping : uiHTTPRequestDelegate {
        std::unique_ptr<uiHTTPRequest> request;
        int code = 0;
        void requestFinished(uiHTTPRequest&) override { request.reset(); }
        void requestFailed(uiHTTPRequest& failed) override
        {
            code = failed.error()->code;
            request.reset();
        }
    } dropping;
    dropping.request = std::make_unique<uiHTTPRequest>(address(server, "/big", false));
    dropping.request->setMaximumLength(1000);
    dropping.request->setDelegate(&dropping);
    dropping.request->startAsynchronous();
    ASSERT_TRUE(webtest::waitFor([&] { return !dropping.request; }));
    EXPECT_EQ(dropping.code, uiHTTPRequest::TooLong);

    uiHTTPRequest cut(address(server, "/cut", false));
    cut.startSynchronous();
    ASSERT_TRUE(cut.error());
    EXPECT_EQ(cut.error()->code, uiHTTPRequest::ConnectionFailure);
}

TEST(uiHTTPRequestTest, CancelTellsTheDelegateUnlessDetached)
{
    TestWebServer server(false);
    server.script("GET", "/slow", Reply{200, {}, "late", 1000});
    // Each request is cancelled once the server holds it: the server's stop
    // does not reach a listener that has not started yet.
    auto arrived = [&](size_t n) {
        return webtest::waitFor([&] { return server.requests().size() >= n; });
    };

    RecordingDelegate told;
    uiHTTPRequest cancelled(address(server, "/slow", false));
    cancelled.setDelegate(&told);
    cancelled.startAsynchronous();
    ASSERT_TRUE(arrived(1));
    cancelled.cancel();
    EXPECT_EQ(told.failed, 1);
    EXPECT_EQ(cancelled.error()->code, uiHTTPRequest::Cancelled);

    RecordingDelegate detached;
    auto request = std::make_unique<uiHTTPRequest>(address(server, "/slow", false));
    request->setDelegate(&detached);
    request->startAsynchronous();
    ASSERT_TRUE(arrived(2));
    request->clearDelegatesAndCancel();
    request.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(detached.ends(), 0);
}

TEST(uiHTTPRequestTest, FormPostsFieldsInOrderAndFilesUnderTheirNames)
{
    TestWebServer server(false);
    server.script("POST", "/form", Reply{200, {}, "{}"});
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("model.zip"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("zip bytes");
    }

    uiFormDataRequest request(address(server, "/form", false));
    request.setPostValue(QStringLiteral("first"), QStringLiteral("1"));
    request.setPostValue(QStringLiteral("name \"quoted\""), QStringLiteral("é & ="));
    request.setPostValue(QStringLiteral("first"), QStringLiteral("replaced"));
    EXPECT_TRUE(request.addFile(file, QStringLiteral("file")));
    EXPECT_FALSE(request.addFile(folder.filePath(QStringLiteral("absent")), QStringLiteral("other")));
    request.addData("raw", QStringLiteral("raw.bin"), QStringLiteral("application/octet-stream"),
                    QStringLiteral("data"));
    request.startSynchronous();
    ASSERT_FALSE(request.error()) << request.error()->description.toStdString();

    const webtest::Request seen = server.requests().at(0);
    EXPECT_EQ(seen.params.at("first"), "replaced");
    EXPECT_EQ(seen.params.at("name %22quoted%22"), "é & =");
    EXPECT_EQ(seen.fileContents.at("file"), "zip bytes");
    EXPECT_EQ(seen.fileContents.at("data"), "raw");
    EXPECT_EQ(seen.fileContents.count("other"), 0u);
}

TEST(uiHTTPRequestTest, QueryValuesArePercentEncoded)
{
    EXPECT_EQ(uiHTTPRequest::percentEncoded(QStringLiteral("a b&c=d/é?#+")),
              QStringLiteral("a%20b%26c%3Dd%2F%C3%A9%3F%23%2B"));
}
