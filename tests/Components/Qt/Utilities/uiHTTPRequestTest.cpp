/*
 * Runs requests against local scripted web servers, over https or in the clear, and checks both
 * what the caller gets and what the server saw. A test scripts a reply for a method and path, sets
 * the request up, runs it synchronously or waits for its delegate, then reads the error, the
 * status, the body and the server's log. A request over https needs the fixture's authorities
 * before it starts, or verification fails. Cookies outlive a single request, as the requests share
 * one network client.
 */
#include "Components/Qt/Utilities/uiHTTPRequest.h"
#include "Components/Qt/Utilities/uiFormDataRequest.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"

#include "WebServer/akTestHeldInReplies.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestWebServer.h"
#include "vxAllocationWatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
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
    // Waiting on either kind of end lets a test go on at once when the wrong one comes, and fail
    // on the counts instead of on a time-out.
    int ends() const { return finished + failed; }
};

// No port is added here, unlike in otherHostAddress(), so host() has to bring it along.
QUrl address(const TestWebServer& server, const char* path, bool tls = true)
{
    return QUrl(QStringLiteral("%1://%2%3")
                    .arg(tls ? "https" : "http", QString::fromStdString(server.host()), QLatin1String(path)));
}

QString fixtureAuthorities()
{
    return QString::fromStdString(TestWebServer::caBundlePath());
}

/// The fixture's certificate names this machine twice: the server under its
/// other name is another host.
QUrl otherHostAddress(const TestWebServer& server, const char* path)
{
    return QUrl(QStringLiteral("https://localhost:%1%2").arg(server.port()).arg(QLatin1String(path)));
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
    // Asked for in lower case though the server sent "X-Note": header names compare without regard
    // to case.
    EXPECT_EQ(request.responseHeader("x-note"), "kept");
    ASSERT_FALSE(delegate.progress.empty());
    EXPECT_FLOAT_EQ(delegate.progress.back(), 1.0f);
    // A header named twice is sent once, with its last value.
    const webtest::Request asked = server.requests().at(0);
    const auto sent = asked.headers.equal_range("X-Asked");
    // The server's log can hold a name several times, so the range is counted to show that the two
    // additions did not become two headers.
    ASSERT_EQ(std::distance(sent.first, sent.second), 1);
    EXPECT_EQ(sent.first->second, "two");

    uiHTTPRequest missing(address(server, "/missing"));
    missing.setCABundle(fixtureAuthorities());
    missing.startSynchronous();
    EXPECT_TRUE(missing.isFinished());
    // A 404 is an answer, not an error: error() is kept for requests that got no usable answer,
    // and the caller has to look at the status.
    EXPECT_FALSE(missing.error());
    EXPECT_EQ(missing.responseStatusCode(), 404);
    EXPECT_EQ(missing.responseString(), QStringLiteral("gone"));
}

TEST(uiHTTPRequestTest, ATimeOutIsRetriedThenFails)
{
    TestWebServer server(false);
    // The reply is held back well beyond the time-out of 0.2 seconds, so each attempt times out.
    server.script("GET", "/slow", Reply{200, {}, "late", 1500});
    uiHTTPRequest request(address(server, "/slow", false));
    request.setTimeOutSeconds(0.2);
    request.setNumberOfTimesToRetryOnTimeout(2);
    request.startSynchronous();
    ASSERT_TRUE(request.error());
    EXPECT_EQ(request.error()->code, uiHTTPRequest::TimedOut);
    EXPECT_EQ(request.retryCount(), 2);
    EXPECT_TRUE(server.waitForRequests(3, std::chrono::seconds(5)));
    // Two retries come on top of the first attempt, which makes three requests at the server.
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
        // The distance from the start of the array prints the index of the failing case.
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
    // The cut reply announces its whole body but stops short of it, so the connection ends with
    // bytes still owed.
    server.script("GET", "/cut", Reply{200, {}, std::string(4096, 'x'), 0, Reply::Body::Cut});

    // Its delegate drops the request as it fails, as owners do.
    struct Dropping : uiHTTPRequestDelegate {
        std::unique_ptr<uiHTTPRequest> request;
        int code = 0;
        void requestFinished(uiHTTPRequest&) override { request.reset(); }
        void requestFailed(uiHTTPRequest& failed) override
        {
            // The code is read before the reset, because the reference names the very request that
            // the reset destroys.
            code = failed.error()->code;
            request.reset();
        }
    } dropping;
    dropping.request = std::make_unique<uiHTTPRequest>(address(server, "/big", false));
    dropping.request->setMaximumLength(1000);
    dropping.request->setDelegate(&dropping);
    dropping.request->startAsynchronous();
    // The delegate empties the pointer from inside the callback, so an empty pointer means that
    // the request has ended and is gone.
    ASSERT_TRUE(webtest::waitFor([&] { return !dropping.request; }));
    EXPECT_EQ(dropping.code, uiHTTPRequest::TooLong);

    uiHTTPRequest cut(address(server, "/cut", false));
    cut.startSynchronous();
    ASSERT_TRUE(cut.error());
    EXPECT_EQ(cut.error()->code, uiHTTPRequest::ConnectionFailure);
}

// A large answer goes away from the main thread with its request: handing
// tens of megabytes back to the system there held the window.
TEST(uiHTTPRequestTest, ALargeAnswerIsLetGoAwayFromTheMainThread)
{
    TestWebServer server(false);
    server.script("GET", "/large", Reply{200, {}, std::string(4 << 20, 'x')});
    auto request = std::make_unique<uiHTTPRequest>(address(server, "/large", false));
    // The limit of 8 MiB leaves room for the body of 4 MiB.
    request->setMaximumLength(8 << 20);
    request->startSynchronous();
    ASSERT_EQ(request->responseData().size(), 4 << 20);
    if (!vxTest::AllocationWatch::start())
        GTEST_SKIP() << "no allocation hooks outside the sanitizers";
    request.reset();
    // The body is one block of 4 MiB, so letting it go on this thread would exceed the bound of 1
    // MiB.
    EXPECT_LT(vxTest::AllocationWatch::largestFreedHere(), 1u << 20);
    // Waits for the pool, so that work handed to it does not run on into the next test.
    QThreadPool::globalInstance()->waitForDone();
}

// Whatever the request sends, with a body or without, the network's thread
// runs no more than a slice of the answer ahead of what is taken (and a few
// of its blocks past it at times).
TEST(uiHTTPRequestTest, TheReplyHoldsAboutASliceOfTheAnswerAhead)
{
    const std::string answer(32 << 20, 'x');
    TestWebServer server;
    for (const char* method : {"GET", "POST"})
        server.script(method, "/large",
                      Reply{200, {{"Content-Type", "application/octet-stream"}}, answer, 0, Reply::Body::Chunked});
    for (const char* method : {"GET", "POST"}) {
        SCOPED_TRACE(method);
        // Created before the request, so that it watches the transfer from the first byte.
        const webtest::MostHeldInReplies mostHeld;
        uiHTTPRequest request(address(server, "/large"));
        request.setCABundle(fixtureAuthorities());
        request.setMaximumLength(qint64(64) << 20);
        request.setRequestMethod(method);
        if (QByteArray(method) == "POST")
            request.setPostBody("sent");
        request.startSynchronous();
        ASSERT_FALSE(request.error());
        EXPECT_EQ(request.responseData().size(), qsizetype(answer.size()));
        // Guards the upper bound below: a watch that measured nothing would meet it as well.
        EXPECT_GT(mostHeld.bytes(), 0);
        // Two slices of 256 KiB, 524288 bytes, a sixty-fourth of the 32 MiB answer. A reply that
        // buffered the answer freely could go far beyond that.
        EXPECT_LE(mostHeld.bytes(), 2 * 256 * 1024);
    }
}

TEST(uiHTTPRequestTest, AnAnswerAnnouncedLongerThanTheLimitIsRefusedUnread)
{
    // Announces 8192 bytes and sends 4096, fewer than the limit: only the
    // announced length can refuse it as too long.
    TestWebServer server(false);
    const Reply announced{
        200, {{"Content-Type", "application/octet-stream"}}, std::string(8192, 'x'), 0, Reply::Body::Cut};
    server.script("GET", "/announced", announced);
    uiHTTPRequest request(address(server, "/announced", false));
    // Lies between the 4096 bytes sent and the 8192 announced, so the count of received bytes
    // never reaches it.
    request.setMaximumLength(6000);
    request.startSynchronous();
    ASSERT_TRUE(request.error());
    EXPECT_EQ(request.error()->code, uiHTTPRequest::TooLong);
    EXPECT_TRUE(request.responseData().isEmpty());
}

TEST(uiHTTPRequestTest, CancelTellsTheDelegateUnlessDetached)
{
    TestWebServer server(false);
    server.script("GET", "/slow", Reply{200, {}, "late", 1000});
    // Each request is cancelled once the server holds it: the server's stop
    // does not reach a listener that has not started yet.
    auto arrived = [&](size_t n) {
        // The server's log keeps growing, so the second request waits for a count of 2.
        return webtest::waitFor([&] { return server.requests().size() >= n; });
    };

    RecordingDelegate told;
    uiHTTPRequest cancelled(address(server, "/slow", false));
    cancelled.setDelegate(&told);
    cancelled.startAsynchronous();
    ASSERT_TRUE(arrived(1));
    cancelled.cancel();
    // Checked without running the event loop: cancel() tells the delegate before it returns.
    EXPECT_EQ(told.failed, 1);
    EXPECT_EQ(cancelled.error()->code, uiHTTPRequest::Cancelled);

    RecordingDelegate detached;
    auto request = std::make_unique<uiHTTPRequest>(address(server, "/slow", false));
    request->setDelegate(&detached);
    request->startAsynchronous();
    ASSERT_TRUE(arrived(2));
    request->clearDelegatesAndCancel();
    request.reset();
    // Gives a report still queued for the deleted request its chance to arrive, which the count
    // below would show.
    QCoreApplication::processEvents();
    EXPECT_EQ(detached.ends(), 0);
}

// An answer read away from the main thread reaches the delegate with what
// the reading made; a cancel while it is read ends the request as during
// the transfer, and the reading's end tells nothing more.
TEST(uiHTTPRequestTest, AnAnswerIsReadOffTheMainThreadBeforeTheDelegateHearsOfIt)
{
    TestWebServer server(false);
    server.script("GET", "/list", Reply{200, {}, R"({"body":[1,2,3]})"});
    const std::thread::id mainThread = std::this_thread::get_id();

    RecordingDelegate told;
    uiHTTPRequest request(address(server, "/list", false));
    std::thread::id readOn;
    request.setReadsJSON(true);
    // Runs on another thread and writes to locals of the test. That works because
    // startSynchronous() returns after the reading is done, and readOn is looked at only then.
    request.setAnswerReader([&](const QByteArray& body) {
        readOn = std::this_thread::get_id();
        EXPECT_EQ(body, R"({"body":[1,2,3]})");
    });
    request.setDelegate(&told);
    request.startSynchronous();
    EXPECT_EQ(told.finished, 1);
    EXPECT_NE(readOn, mainThread);
    EXPECT_EQ(request.responseJSON().object().value("body").toArray().size(), 3);

    RecordingDelegate cancelled;
    uiHTTPRequest overtaken(address(server, "/list", false));
    // Atomic, as the reader's thread and the main thread both use them: the first says that the
    // reading has begun, the second lets it end.
    std::atomic<bool> reading = false, go = false;
    overtaken.setAnswerReader([&](const QByteArray&) {
        reading = true;
        while (!go)
            std::this_thread::yield();
    });
    overtaken.setDelegate(&cancelled);
    overtaken.startAsynchronous();
    ASSERT_TRUE(webtest::waitFor([&] { return bool(reading); }));
    overtaken.cancel();
    // Has to come before waitForDone(), which would otherwise wait forever for a reader still
    // spinning on this flag.
    go = true;
    EXPECT_EQ(cancelled.failed, 1);
    QThreadPool::globalInstance()->waitForDone();
    // The end of the reading may have queued a report for the main thread; once it is delivered,
    // the count of ends must still be 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelled.ends(), 1);
}

TEST(uiHTTPRequestTest, FormPostsFieldsInOrderAndFilesUnderTheirNames)
{
    TestWebServer server(false);
    server.script("POST", "/form", Reply{200, {}, "{}"});
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("model.zip"));
    {
        // The inner scope closes the file, so its bytes are on disk before the request adds it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("zip bytes");
    }

    uiFormDataRequest request(address(server, "/form", false));
    request.setPostValue(QStringLiteral("first"), QStringLiteral("1"));
    request.setPostValue(QStringLiteral("name \"quoted\""), QStringLiteral("é & ="));
    // Setting a field again replaces its value instead of sending the field twice.
    request.setPostValue(QStringLiteral("first"), QStringLiteral("replaced"));
    EXPECT_TRUE(request.addFile(file, QStringLiteral("file")));
    // A file that cannot be read is refused when it is added, and the form still goes out without
    // a part for it.
    EXPECT_FALSE(request.addFile(folder.filePath(QStringLiteral("absent")), QStringLiteral("other")));
    request.addData("raw", QStringLiteral("raw.bin"), QStringLiteral("application/octet-stream"),
                    QStringLiteral("data"));
    request.startSynchronous();
    ASSERT_FALSE(request.error()) << request.error()->description.toStdString();

    const webtest::Request seen = server.requests().at(0);
    EXPECT_EQ(seen.params.at("first"), "replaced");
    // The quotes arrive as %22, since a bare quote would end the name in the part's header. The
    // value needs no such care and arrives unchanged.
    EXPECT_EQ(seen.params.at("name %22quoted%22"), "é & =");
    EXPECT_EQ(seen.fileContents.at("file"), "zip bytes");
    EXPECT_EQ(seen.fileContents.at("data"), "raw");
    EXPECT_EQ(seen.fileContents.count("other"), 0u);
}

TEST(uiHTTPRequestTest, QueryValuesArePercentEncoded)
{
    // The space becomes %20 and not a plus sign, while a real plus becomes %2B. The é is encoded
    // byte by byte from its UTF-8 form, C3 A9.
    EXPECT_EQ(uiHTTPRequest::percentEncoded(QStringLiteral("a b&c=d/é?#+")),
              QStringLiteral("a%20b%26c%3Dd%2F%C3%A9%3F%23%2B"));
}

// A redirect carries the cookies already attached and, after a 307, the
// body: it is followed only on the request's own host over https.
TEST(uiHTTPRequestTest, RedirectsAreFollowedOnlyOnTheirOwnHostOverHttps)
{
    TestWebServer server;
    TestWebServer plain(false);
    const std::string elsewhere = otherHostAddress(server, "/landed").toString().toStdString();
    // A 307 asks the client to repeat the method and the body at the new address, so following it
    // would hand over the password.
    server.script("POST", "/away", Reply{307, {{"Location", elsewhere}}, ""});
    server.script("POST", "/clear", Reply{307, {{"Location", "http://" + plain.host() + "/landed"}}, ""});
    server.script("POST", "/stay", Reply{307, {{"Location", "https://" + server.host() + "/landed"}}, ""});
    server.script("POST", "/landed", Reply{200, {}, "landed"});
    plain.script("POST", "/landed", Reply{200, {}, "landed"});
    const struct {
        const char* path;
        bool followed;
    } cases[] = {{"/away", false}, {"/clear", false}, {"/stay", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Empties the log, so that requests under /landed can only come from this case.
        server.clearRequests();
        uiHTTPRequest request(address(server, c.path));
        request.setCABundle(fixtureAuthorities());
        request.setRequestMethod("POST");
        request.addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
        request.setPostBody("password=secret");
        request.startSynchronous();
        const std::vector<webtest::Request> landed = server.requestsUnder("/landed");
        if (c.followed) {
            ASSERT_FALSE(request.error()) << request.error()->description.toStdString();
            EXPECT_EQ(request.responseString(), QStringLiteral("landed"));
            ASSERT_EQ(landed.size(), 1u);
            EXPECT_EQ(landed[0].body, "password=secret");
        } else {
            // A refused redirect is an error for the caller, not a finished request with status
            // 307.
            ASSERT_TRUE(request.error());
            EXPECT_EQ(request.error()->code, uiHTTPRequest::ConnectionFailure);
            EXPECT_TRUE(landed.empty());
        }
    }
    // Nothing reached the plain server, so the redirect to http was stopped before any request
    // went out.
    EXPECT_TRUE(plain.requests().empty());
}

// A session cookie goes back only over https to the host that set it,
// whatever its attributes ask; one set by a plain answer, which anyone on its
// path could plant, is not kept.
TEST(uiHTTPRequestTest, CookiesGoBackOnlyOverHttpsToTheHostThatSetThem)
{
    TestWebServer server;
    TestWebServer plain(false);
    server.script("GET", "/login", Reply{200, {{"Set-Cookie", "testSession=abc; Path=/"}}, "in"});
    server.script("GET", "/me", Reply{200, {}, "me"});
    plain.script("GET", "/me", Reply{200, {}, "me"});
    plain.script("GET", "/plant", Reply{200, {{"Set-Cookie", "testPlanted=evil; Path=/"}}, "planted"});
    uiHTTPRequest login(address(server, "/login"));
    login.setCABundle(fixtureAuthorities());
    login.startSynchronous();
    ASSERT_FALSE(login.error());
    // The same host as the https server's, on a port of its own: cookies do
    // not tell ports apart.
    uiHTTPRequest plant(address(plain, "/plant", false));
    plant.startSynchronous();
    ASSERT_FALSE(plant.error());

    const struct {
        const char* name;
        QUrl url;
        const TestWebServer* at;
        bool sent;
    } cases[] = {
        {"its host over https", address(server, "/me"), &server, true},
        {"its host in the clear", address(plain, "/me", false), &plain, false},
        {"another host", otherHostAddress(server, "/me"), &server, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases ask the same server for /me, so the growth of the log is checked and its last
        // entry read.
        const size_t before = c.at->requestsUnder("/me").size();
        uiHTTPRequest request(c.url);
        request.setCABundle(fixtureAuthorities());
        request.startSynchronous();
        ASSERT_FALSE(request.error()) << request.error()->description.toStdString();
        const std::vector<webtest::Request> seen = c.at->requestsUnder("/me");
        ASSERT_EQ(seen.size(), before + 1);
        const auto& headers = seen.back().headers;
        const auto cookie = headers.find("Cookie");
        const bool sent = cookie != headers.end() && cookie->second.find("testSession=abc") != std::string::npos;
        EXPECT_EQ(sent, c.sent);
        // Holds for each case, the plain server that set the cookie included.
        EXPECT_TRUE(cookie == headers.end() || cookie->second.find("testPlanted") == std::string::npos);
    }

    // A cookie naming a wider domain stays with its own host all the same.
    QNetworkCookieJar& jar = *uiNetworkAccess().cookieJar();
    QNetworkCookie wide("testWide", "1");
    wide.setDomain(QStringLiteral(".plasmor.app"));
    ASSERT_TRUE(jar.setCookiesFromUrl({wide}, QUrl(QStringLiteral("https://print.plasmor.app/login"))));
    // The cookie is accepted and goes back to the host that set it, while the two checks after it
    // show that neither a sibling host nor plain http gets it.
    EXPECT_EQ(jar.cookiesForUrl(QUrl(QStringLiteral("https://print.plasmor.app/me"))).size(), 1);
    EXPECT_TRUE(jar.cookiesForUrl(QUrl(QStringLiteral("https://community.plasmor.app/me"))).isEmpty());
    EXPECT_TRUE(jar.cookiesForUrl(QUrl(QStringLiteral("http://print.plasmor.app/me"))).isEmpty());
}

// A file of authorities is read once for all the requests that name it, and
// read again only once it has changed.
TEST(uiHTTPRequestTest, AFileOfAuthoritiesIsReadOnceUntilItChanges)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("authorities.pem"));
    const QString untrusted = QStringLiteral(PLASMOR_TEST_DATA "/WebServer/untrusted-server.pem");
    ASSERT_TRUE(QFile::copy(fixtureAuthorities(), path));
    // Builds a fresh request on each call, so anything remembered between calls lies behind
    // uiTrustOnly() and not in the request.
    const auto trusted = [&path] {
        QNetworkRequest request;
        uiTrustOnly(request, path);
        return request.sslConfiguration().caCertificates();
    };
    const QList<QSslCertificate> first = QSslCertificate::fromPath(fixtureAuthorities());
    const QList<QSslCertificate> second = QSslCertificate::fromPath(untrusted);
    ASSERT_FALSE(first.isEmpty());
    // The two sets have to differ, or the checks below could not tell which file was read.
    ASSERT_NE(first, second);
    EXPECT_EQ(trusted(), first);

    // Other authorities written under the same time are not read.
    QFile file(path);
    // Taken before the file is replaced, to be put on the new one.
    const QDateTime written = QFileInfo(path).lastModified();
    // The old file is removed first, because QFile::copy() does not overwrite.
    ASSERT_TRUE(file.remove() && QFile::copy(untrusted, path));
    // Setting a file's time needs the file open, and the copy has just given it a new one.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(trusted(), first);

    // The content stays as it is and just the time moves on by 10 seconds, which shows that the
    // time of change triggers the new reading.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(written.addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(trusted(), second);
}
