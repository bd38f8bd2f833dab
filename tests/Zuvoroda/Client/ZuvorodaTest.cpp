/*
 * Checks the service's client against local web servers: the addresses it builds, the alerts its
 * synchronous calls raise, the way its requests treat statuses, long answers and time-outs, and
 * the pictures it puts into views. Most tests script replies on the fixture's server, make their
 * calls, then read which requests arrived and which alerts were raised. The tests that fetch
 * remote pictures share one application delegate, made once for their suite, because such pictures
 * come through it.
 */
#include "Zuvoroda/Client/Zuvoroda.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Framework/UI/akUIInitialize.h"
#include "WebServer/akTestPNG.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "vxAllocationWatch.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using webtest::Reply;
using webtest::TestWebServer;
using ZuvorodaTest = zuvorodatest::ClientTest;

// Looks the header up with find, so a request without it gives false and a failed check instead of
// an exception.
bool askedAsXMLHttpRequest(const webtest::Request& request)
{
    const auto header = request.headers.find("X-Requested-With");
    return header != request.headers.end() && header->second == "XMLHttpRequest";
}

// An address where nothing answers.
QString closedAddress()
{
    // Listening without naming a port lets the system choose a free one. The probe closes when the
    // function returns, which leaves a port number where nobody listens.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1/none").arg(probe.serverPort());
}

// Counts the two ends apart, so one object can serve several requests and still show how each
// ended.
struct Ends : uiHTTPRequestDelegate {
    int finished = 0, failed = 0;
    void requestFinished(uiHTTPRequest&) override { ++finished; }
    void requestFailed(uiHTTPRequest&) override { ++failed; }
};

}  // namespace

TEST_F(ZuvorodaTest, AddressesFollowTheirBuilders)
{
    const QString host = QString::fromStdString(server.host());
    // The space becomes %20 and the ampersand %26. Left bare, the ampersand would end the value of
    // q after "a b".
    EXPECT_EQ(Zuvoroda::URLWithFormat(QStringLiteral("/en/cart/?q=%1").arg(uiHTTPRequest::percentEncoded("a b&c"))),
              QUrl(QStringLiteral("https://%1/en/cart/?q=a%20b%26c").arg(host)));

    VevodavoDUZODuzirid secure(QStringLiteral("/en/account/"), true);
    EXPECT_TRUE(secure.secure());
    EXPECT_EQ(secure.url(), QUrl(QStringLiteral("https://%1/en/account/").arg(host)));
    // Leaving out the second argument changes only what secure() reports; the address built is
    // https in both cases.
    VevodavoDUZODuzirid plain(QStringLiteral("/en/account/"));
    EXPECT_FALSE(plain.secure());
    // The session cookie never travels in the clear.
    EXPECT_EQ(plain.url().scheme(), QStringLiteral("https"));
    const auto form = ZuvorodaFormDataRequest::requestWithString(QStringLiteral("/up"), true);
    EXPECT_EQ(form->url(), QUrl(QStringLiteral("https://%1/up").arg(host)));
    EXPECT_EQ(form->numberOfTimesToRetryOnTimeout(), 3);
}

TEST_F(ZuvorodaTest, SyncGETPutsPathsOnTheServerAndTakesAddressesAsTheyAre)
{
    server.script("GET", "/en/design/", Reply{200, {}, "design"});
    server.script("GET", "/go", Reply{200, {}, "went"});
    // A second server on its own address shows that a whole address is used as given: its request
    // must arrive here and not at the fixture's server.
    TestWebServer secure;
    secure.script("GET", "/elsewhere", Reply{200, {}, "far"});

    EXPECT_EQ(Zuvoroda::syncGET(QStringLiteral("/en/design/")), QStringLiteral("design"));
    // "http" later in the path is still a path.
    EXPECT_EQ(Zuvoroda::syncGET(QStringLiteral("/go?to=http://x.test/")), QStringLiteral("went"));
    EXPECT_EQ(Zuvoroda::syncGET(zuvorodatest::address(secure, "/elsewhere", true)), QStringLiteral("far"));

    const std::vector<webtest::Request> seen = server.requests();
    // Only the two paths reached the fixture's server; the whole address went to the other one.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].path, "/go");
    // The address inside the query arrives whole as the value of "to" and is not taken for the
    // place to ask.
    EXPECT_EQ(seen[1].params.at("to"), "http://x.test/");
    for (const webtest::Request& request : seen)
        EXPECT_TRUE(askedAsXMLHttpRequest(request));
    EXPECT_TRUE(askedAsXMLHttpRequest(secure.requests().at(0)));
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(ZuvorodaTest, SyncCallsAnswerNoneAfterTheirAlerts)
{
    server.script("GET", "/missing", Reply{404, {}, "no"});
    server.script("POST", "/broken", Reply{500, {}, "oops"});
    // The call to this server must fail while connecting, before a request is sent, so its
    // scripted answer should never be served.
    TestWebServer untrusted(true, true);
    untrusted.script("GET", "/x", Reply{200, {}, "spoofed"});

    struct Case {
        // Each call is kept as a function and made inside the loop, so the alert it raises can be
        // taken before the next row runs.
        std::function<std::optional<QString>()> call;
        // Null: any message from the network layer.
        QString title, message;
    } const cases[] = {
        // The plain request has already turned the status into an error.
        {[] { return Zuvoroda::syncGET(QStringLiteral("/missing")); }, QStringLiteral("Network Error"),
         QStringLiteral("Server error 404")},
        // The generic form request keeps the status for the client to see.
        {[] { return Zuvoroda::syncPOST(QStringLiteral("/broken"), {}); }, QStringLiteral("Server Error"),
         QStringLiteral("")},
        {[&] { return Zuvoroda::syncGET(zuvorodatest::address(untrusted, "/x", true)); }, QStringLiteral("Network Error"), {}},
        {[] { return Zuvoroda::syncGET(closedAddress()); }, QStringLiteral("Network Error"), {}},
    };
    for (const Case& c : cases) {
        // The row number comes from the element's place in the array, which works only while c is
        // a reference and not a copy.
        const size_t row = &c - cases;
        // A failed call gives no value at all, which callers can tell from an empty answer.
        EXPECT_FALSE(c.call()) << row;
        const std::vector<zuvorodatest::Alert> alerts = takeAlerts();
        ASSERT_EQ(alerts.size(), 1u) << row;
        EXPECT_EQ(alerts[0].title, c.title) << row;
        // A null string and an empty one differ here: {} accepts whatever message comes as long as
        // there is one, while the empty literal of the "/broken" row demands an empty message.
        if (c.message.isNull())
            EXPECT_FALSE(alerts[0].message.isEmpty()) << row;
        else
            EXPECT_EQ(alerts[0].message, c.message) << row;
    }
    // Not even the request's headers may have reached this server.
    EXPECT_TRUE(untrusted.requests().empty());
}

TEST_F(ZuvorodaTest, SyncPOSTPostsItsFieldsInOrder)
{
    server.script("POST", "/en/save/", Reply{200, {}, "{\"ok\":1}"});
    // The values hold "&" and "=", which a form's body uses as separators, and a letter outside
    // ASCII. They match on the server only if they were encoded on the way.
    const auto answer = Zuvoroda::syncPOST(QStringLiteral("/en/save/"),
                                           {{QStringLiteral("z"), QStringLiteral("last?")},
                                            {QStringLiteral("a"), QStringLiteral("é & =")}});
    EXPECT_EQ(answer, QStringLiteral("{\"ok\":1}"));
    const webtest::Request seen = server.requests().at(0);
    EXPECT_TRUE(askedAsXMLHttpRequest(seen));
    EXPECT_EQ(seen.params.at("z"), "last?");
    EXPECT_EQ(seen.params.at("a"), "é & =");
}

TEST_F(ZuvorodaTest, AStatusOf400OrMoreFailsEitherRequest)
{
    server.script("GET", "/gone", Reply{404, {}, "no"});
    server.script("POST", "/full", Reply{503, {}, "later"});
    server.script("GET", "/fine", Reply{302, {{"Location", "/fine2"}}, ""});
    server.script("GET", "/fine2", Reply{200, {}, "here"});

    // Shared by the failing and the succeeding request below: the first must raise only failed,
    // the second only finished.
    Ends ends;
    VevodavoDUZODuzirid gone(QStringLiteral("/gone"));
    gone.setDelegate(&ends);
    gone.startAsynchronous();
    ASSERT_TRUE(webtest::waitFor([&] { return gone.isFinished(); }));
    EXPECT_EQ(ends.failed, 1);
    ASSERT_TRUE(gone.error());
    EXPECT_EQ(gone.error()->domain, QStringLiteral("Zuvoroda"));
    EXPECT_EQ(gone.error()->code, 404);
    EXPECT_EQ(gone.error()->description, QStringLiteral("Server error 404"));

    // No delegate is set on this one; a synchronous request leaves its error to be read once it
    // returns.
    const auto full = ZuvorodaFormDataRequest::requestWithString(QStringLiteral("/full"));
    full->setPostValue(QStringLiteral("k"), QStringLiteral("v"));
    full->startSynchronous();
    ASSERT_TRUE(full->error());
    EXPECT_EQ(full->error()->code, 503);
    EXPECT_EQ(full->error()->description, QStringLiteral("Server error 503"));

    VevodavoDUZODuzirid fine(QStringLiteral("/fine"));
    fine.setDelegate(&ends);
    // A 302 lies below 400, so it is no failure: the request follows it to "/fine2" and ends with
    // that answer.
    fine.startSynchronous();
    EXPECT_EQ(ends.finished, 1);
    EXPECT_EQ(fine.responseString(), QStringLiteral("here"));

    // The list includes the request made after the redirect, so the header has to be sent again
    // there.
    for (const webtest::Request& request : server.requests())
        EXPECT_TRUE(askedAsXMLHttpRequest(request)) << request.path;
}

// A request of the service takes a record's answer unless it says it serves
// more: a longer one fails, the synchronous calls' too.
TEST_F(ZuvorodaTest, AnAnswerPastTheServicesDefaultLimitFails)
{
    // Exactly the limit, which must still pass; "/longer" adds a single byte and must fail.
    const std::string record(std::size_t(ZuvorodaRequestConventions::answerLimit), 'r');
    server.script("GET", "/record", Reply{200, {}, record});
    server.script("GET", "/longer", Reply{200, {}, record + "r"});
    VevodavoDUZODuzirid fits(QStringLiteral("/record"));
    fits.startSynchronous();
    EXPECT_FALSE(fits.error());
    VevodavoDUZODuzirid longer(QStringLiteral("/longer"));
    longer.startSynchronous();
    ASSERT_TRUE(longer.error());
    EXPECT_EQ(longer.error()->code, uiHTTPRequest::TooLong);
    EXPECT_EQ(Zuvoroda::syncGET(QStringLiteral("/longer")), std::nullopt);
    // The failed syncGET raised an alert, which is taken here so that it does not stay behind.
    takeAlerts();
}

TEST_F(ZuvorodaTest, ATimeOutIsRetriedThreeTimes)
{
    // Each try waits long enough for its request to reach the server on a
    // loaded machine; the answer comes later than any try waits.
    server.script("GET", "/slow", Reply{200, {}, "late", 600'000});
    VevodavoDUZODuzirid slow(QStringLiteral("/slow"));
    slow.setTimeOutSeconds(2);
    slow.startSynchronous();
    ASSERT_TRUE(slow.error());
    EXPECT_EQ(slow.error()->code, uiHTTPRequest::TimedOut);
    // The first try and three retries make four requests. At two seconds each they need about
    // eight seconds, well inside the minute allowed.
    EXPECT_TRUE(server.waitForRequests(4, std::chrono::minutes(1)));
    // Counted after the request has given up, so a fifth try would show.
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(ZuvorodaTest, TheUserIsAnonymousUntilSignedIn)
{
    EXPECT_TRUE(Zuvoroda::isAnonymous());
    // Having a user id is all it takes for the client to count as signed in.
    Zuvoroda::singleton().setUser_id(42);
    EXPECT_FALSE(Zuvoroda::isAnonymous());
}

TEST_F(ZuvorodaTest, UUIDsAreUpperCaseHexInTheirGroups)
{
    // The pattern is anchored at both ends, so lower-case letters or braces around the UUID would
    // fail it.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString one = ZuvorodaUUID(), two = ZuvorodaUUID();
    EXPECT_TRUE(form.match(one).hasMatch()) << one.toStdString();
    EXPECT_TRUE(form.match(two).hasMatch()) << two.toStdString();
    EXPECT_NE(one, two);
}

TEST_F(ZuvorodaTest, ImageViewsShowResourcesOrThePlaceholder)
{
    // Checked first because the comparison with the placeholder further down would mean little if
    // it were null.
    ASSERT_FALSE(Zuvoroda::singleton().placeholderImage().isNull());
    // Its 10 x 10 size differs from the resource's 72 x 72, so the size alone tells which picture
    // a view took.
    QPixmap given(10, 10);
    given.fill(Qt::red);
    QLabel view;

    Zuvoroda::setImageViewURL(&view, QStringLiteral("file://72x72.png"), given);
    EXPECT_EQ(view.pixmap().size(), QSize(72, 72));
    // Without an address the view takes the picture given by the caller; without that as well, the
    // client's own placeholder.
    Zuvoroda::setImageViewURL(&view, QString(), given);
    EXPECT_EQ(view.pixmap().size(), QSize(10, 10));
    Zuvoroda::setImageViewURL(&view, QString());
    // Compared as images, so the pixels decide and not whether both are the same pixmap object.
    EXPECT_EQ(view.pixmap().toImage(), Zuvoroda::singleton().placeholderImage().toImage());
    // A name may not reach outside the client's resources.
    Zuvoroda::setImageViewURL(&view, QStringLiteral("file://../Zuvoroda/72x72.png"), given);
    EXPECT_EQ(view.pixmap().size(), QSize(10, 10));
    // Without the application, a remote picture leaves the placeholder.
    Zuvoroda::setImageViewURL(&view, QStringLiteral("http://127.0.0.1:9/p.png"), given);
    EXPECT_EQ(view.pixmap().size(), QSize(10, 10));
}

TEST(ZuvorodaNamedAddress, WholeAddressesOfTheServiceGoOverHttpsOnly)
{
    // Plain http is raised to https with its port and query kept. Other schemes, a bare path and
    // an address without a host give an empty URL, so nothing is fetched for them.
    const struct {
        const char* given;
        const char* fetched;
    } cases[] = {
        {"https://cdn.example/p.png", "https://cdn.example/p.png"},
        {"http://cdn.example:8080/p.png?s=1", "https://cdn.example:8080/p.png?s=1"},
        {"ftp://cdn.example/p.png", ""},
        {"file:///home/someone/.ssh/id_rsa", ""},
        {"data:image/png;base64,AAAA", ""},
        {"/media/p.png", ""},
        {"https:///p.png", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZuvorodaRequestConventions::namedAddress(QLatin1String(c.given)).toString(), QLatin1String(c.fetched))
            << c.given;
}

/// Remote pictures come through the application, here one never launched.
class ZuvorodaPictureTest : public zuvorodatest::ClientTest {
protected:
    // Made once for the suite and kept in a static member, so the tests share one application.
    static void SetUpTestSuite() { delegate = std::make_unique<scpAppDelegate>(&akUI::initializeFramework, false); }
    // Dropped explicitly when the suite ends, rather than left to the destruction of statics at
    // program exit.
    static void TearDownTestSuite() { delegate.reset(); }

    static inline std::unique_ptr<scpAppDelegate> delegate;
};

// The service names a picture in the clear: it comes over https all the
// same, trusting the service's authorities (the server speaks only TLS).
TEST_F(ZuvorodaPictureTest, APlainHttpPictureAddressIsFetchedOverHttps)
{
    // 8 x 4 differs from the given 10 x 10, so the picture's arrival shows in the view's size.
    Reply picture{200, {{"Content-Type", "image/png"}}, webtest::solidPNG(8, 4, 0xff0000ff)};
    server.script("GET", "/p.png", picture);

    QPixmap given(10, 10);
    QLabel view;
    // The view is larger than the picture, so the size awaited below is the picture's own.
    view.resize(16, 16);
    view.show();
    Zuvoroda::setImageViewURL(&view, zuvorodatest::address(server, "/p.png", false), given);
    // The given picture stands in until the remote one has arrived.
    EXPECT_EQ(view.pixmap().size(), QSize(10, 10));
    ASSERT_TRUE(webtest::waitFor([&] { return view.pixmap().size() == QSize(8, 4); }));
    EXPECT_EQ(server.requestsUnder("/p.png").size(), 1u);
}

// A design's pictures, each a flat 4096 x 4096 PNG sent interlaced (82 KB
// of 64 MiB of pixels), come at the size their views draw them, within the
// pictures' budget of 128 MiB together.
TEST_F(ZuvorodaPictureTest, LargePicturesComeAtTheSizeTheirViewsDrawThem)
{
    // Six such pictures decoded whole and held together would take 384 MiB, three times the
    // budget.
    const std::string large = webtest::solidPNG(4096, 4096, 0x4080c0ff, true);
    std::vector<std::unique_ptr<QLabel>> views;
    // The watch may be unable to start; the sizes are checked all the same and only the memory
    // bound is left out.
    const bool watching = vxTest::AllocationWatch::start();
    for (int i = 0; i < 6; ++i) {
        // Each view gets a path of its own, so one fetched picture cannot serve them all.
        const std::string path = "/designs/" + std::to_string(i) + ".png";
        server.script("GET", path, Reply{200, {{"Content-Type", "image/png"}}, large});
        views.push_back(std::make_unique<QLabel>());
        views.back()->resize(72, 72);
        views.back()->show();
        Zuvoroda::setImageViewURL(views.back().get(), zuvorodatest::address(server, path.c_str(), false));
    }
    // The views start with the placeholder, so a different cache key means that a view's own
    // picture has come.
    const qint64 placeholder = Zuvoroda::singleton().placeholderImage().cacheKey();
    ASSERT_TRUE(webtest::waitFor([&] {
        return std::all_of(views.begin(), views.end(),
                           [&](const auto& view) { return view->pixmap().cacheKey() != placeholder; });
    }));
    for (const auto& view : views)
        EXPECT_EQ(view->pixmap().size(), QSize(72, 72));
    if (watching)
        EXPECT_LT(vxTest::AllocationWatch::peak(), 128ll << 20);
    // Skipping leaves the test at once, so it stands after the checks that need no watch.
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}
