/*
 * Runs sign-in and sign-out against a community server local to the test and compares the outcome,
 * the client's session and user, the keyring's copy, the notifications and the alerts. The client
 * is one instance shared by the process, so the fixture empties its session and user before a test
 * and takes back its request, delegate and observer afterwards. A test puts a session in the
 * keyring or leaves it empty, calls start(), and waits while the callbacks append to outcomes and
 * notices. The first group needs no working web view. The second loads the sign-in page in the web
 * engine and is skipped where the engine's sandbox does not run.
 */
#include "Apps/Plasmor/Qt/community/scpMarketplaceSignIn.h"

#include "Apps/Plasmor/Qt/community/scpCommunitySession.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiWebEngineSandbox.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Keyring/akKeyring.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "WebServer/akTestCommunityServer.h"
#include "WebServer/akTestWaitFor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSslCertificate>
#include <QTcpServer>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A presenter that reports the community's errors itself.
class ReportingPresenter : public QWidget, public scpMarketplaceErrorHandler {
public:
    // Codes are kept in order of arrival, so comparing the whole vector shows both which error
    // came and that it came once.
    void handleMarketplaceError(const vxMarketplaceError& error) override { codes.push_back(error.code); }
    std::vector<int> codes;
};

// The members hold everything the callbacks write to. They are destroyed in reverse order, so the
// presenter and any page under it go before the server they talk to.
class scpMarketplaceSignInTest : public testing::Test {
protected:
    scpMarketplaceSignInTest()
    {
        // With the secret service off, the keyring keeps its secrets in files under the test's own
        // user folder, where a test can look for them. The destructor turns it on again for
        // whatever runs next in the process.
        akKeyring::setSecretServiceEnabled(false);
        client.setDomain(QString::fromStdString(server.host()));
        client.setCABundle(QString::fromStdString(webtest::TestWebServer::caBundlePath()));
        client.setAffiliateCode(QStringLiteral("AFC"));
        // The shared client may still hold what an earlier test signed in with. Emptied here, a
        // user name found later can only have come from this test.
        client.setSessionID({});
        client.setUser({});
        client.setUserID({});
        server.addMember("alice");
        presenter.resize(768, 1024);
        presenter.show();
        // The observer captures this, so it has to be removed before the fixture goes. It records
        // the sender, which lets a test tell which sign-in object announced the change.
        token = akNotificationCenter::defaultCenter().addObserver(
            QLatin1String(scpMarketplaceSignIn::didLogInOutNotification),
            [this](const akNotification& note) { notices.push_back(note.sender); });
    }
    ~scpMarketplaceSignInTest() override
    {
        akNotificationCenter::defaultCenter().removeObserver(token);
        // A test may end with a request running or a delegate set. Both are cleared in the
        // destructor's body, while the server and the presenter still exist.
        client.cancelRequest();
        client.setDelegate(nullptr);
        akKeyring::setSecretServiceEnabled(true);
    }

    void start(const std::shared_ptr<scpMarketplaceSignIn>& signIn)
    {
        // Each completion appends rather than overwrites, so a sign-in that completed twice would
        // show as two entries. The block captures the fixture, and this helper keeps no reference
        // to the sign-in.
        signIn->startWithCompletionBlock([this](bool success) { outcomes.push_back(success); });
    }
    // Long enough for the web engine's page to answer on a loaded machine.
    bool waitForOutcome()
    {
        // Returns at the first outcome. A test that waits a second time must clear outcomes first,
        // or the old entry satisfies the wait at once.
        return webtest::waitFor([&] { return !outcomes.empty(); });
    }
    // Searches the presenter's whole tree and gives null when there is no box. A closed box that
    // is not yet deleted is still found.
    QMessageBox* alert() const { return presenter.findChild<QMessageBox*>(); }

    // A reference to the process-wide client, not one of the fixture's own: whatever a test sets
    // on it outlasts the fixture unless it is undone.
    vxMarketplace& client = vxMarketplace::sharedInstance();
    akTestUserFolders user;
    webtest::TestCommunityServer server;
    QWidget presenter;
    akNotificationCenter::Token token = 0;
    std::vector<bool> outcomes;
    std::vector<const void*> notices;
};

TEST_F(scpMarketplaceSignInTest, AnAcceptedStoredSessionSignsInWithoutThePage)
{
    // The session is opened on the server first, so the check of the stored value is accepted.
    const std::string session = server.openSession("alice");
    ASSERT_TRUE(akKeyring::write("sessionID", QString::fromStdString(session)));
    const auto signIn = scpMarketplaceSignIn::marketplaceSignIn(&presenter);
    start(signIn);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(client.sessionID().toStdString(), session);
    EXPECT_EQ(client.user(), QStringLiteral("alice"));
    // The sender is compared by address. The local shared pointer keeps the sign-in alive, so that
    // address still belongs to it.
    EXPECT_EQ(notices, std::vector<const void*>{signIn.get()});
    EXPECT_EQ(signIn->marketplaceSignInViewController(), nullptr);
    EXPECT_EQ(client.delegate(), nullptr) << "the client is let go";
    // The last request the server saw is the check, and it carried the stored session in its
    // header.
    EXPECT_EQ(server.web().requests().back().headers.find("X-Session")->second, session);
}

// The service no longer knows the session: it is forgotten by the client and
// the keyring alike, and the page is shown; the outcome waits for the page,
// which keeps the sign-in alive however its maker let it go.
TEST_F(scpMarketplaceSignInTest, ARejectedStoredSessionIsForgottenEverywhereAndThePageShown)
{
    // No such session was opened on the server, which therefore rejects it.
    ASSERT_TRUE(akKeyring::write("sessionID", QStringLiteral("expired")));
    start(scpMarketplaceSignIn::marketplaceSignIn(&presenter));
    // Looked up afresh on each call, because the page appears only after the check fails and is
    // destroyed after the cancel. A null result stands for both "not yet" and "gone".
    const auto shownPage = [&] { return presenter.findChild<vxMarketplaceSignInViewController*>(); };
    ASSERT_TRUE(webtest::waitFor([&] { return shownPage() != nullptr; }));
    EXPECT_EQ(scpCommunitySession::stored(), QString());
    EXPECT_EQ(client.sessionID(), QString());
    EXPECT_EQ(client.user(), QString());
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(alert(), nullptr) << "forgotten silently";

    vxMarketplaceSignInViewController* page = shownPage();
    EXPECT_EQ(page->parentWidget(), &presenter);
    EXPECT_TRUE(page->isVisible());
    // Without the web engine's sandbox no remote page is shown, and the
    // member is told why.
    EXPECT_EQ(page->webView() == nullptr, !uiWebEngineSandboxRuns());
    // The refusal may be null, so the pointer is tested before its visibility. The two sides then
    // agree in both cases: shown without the sandbox, absent or hidden with it.
    EXPECT_EQ(page->refusal() && page->refusal()->isVisible(), !uiWebEngineSandboxRuns());
    page->cancelButton()->click();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    // Cancelling changes nobody's signed-in state, so no notification is sent, although the
    // completion does arrive with false.
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(webtest::waitFor([&] { return shownPage() == nullptr; })) << "the page goes";
}

// Any other failure of the check keeps the session and is reported: by the
// presenter when it reports errors itself, else by the sign-in's own alert.
TEST_F(scpMarketplaceSignInTest, AStoredSessionTheServiceFailsToCheckIsKeptAndReported)
{
    ASSERT_TRUE(akKeyring::write("sessionID", QStringLiteral("kept")));
    // Applies to the next matching request only, which is why it is set again for the second half
    // of the test.
    server.failNext("GET", "/API/v1/Member", 500);
    start(scpMarketplaceSignIn::marketplaceSignIn(&presenter));
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(scpCommunitySession::stored(), QStringLiteral("kept"));
    // The fixture's presenter is a plain QWidget with no error handler, so the sign-in has to show
    // its own alert on it.
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->windowTitle(), QStringLiteral("Communication Error"));
    EXPECT_EQ(alert()->text(), QStringLiteral("Unable to communicate with the Gallery. Make sure you have an internet "
                                              "connection and try again."));
    EXPECT_TRUE(notices.empty());

    ReportingPresenter reporting;
    // Without this the wait below would return at once on the first half's outcome.
    outcomes.clear();
    server.failNext("GET", "/API/v1/Member", 500);
    start(scpMarketplaceSignIn::marketplaceSignIn(&reporting));
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(reporting.codes, std::vector<int>{vxMarketplaceError::ServerFailure});
    // Searched in the second presenter, as the first still has the alert of the first half.
    EXPECT_EQ(reporting.findChild<QMessageBox*>(), nullptr);
}

// Signed out locally whatever the service answers.
TEST_F(scpMarketplaceSignInTest, SignOutForgetsTheSessionOnSuccessAndOnError)
{
    // With 200 the server handles the request itself and drops the session; with 500 it is made to
    // refuse and keeps it. The local state must come out the same.
    for (const int status : {200, 500}) {
        SCOPED_TRACE(status);
        outcomes.clear();
        notices.clear();
        const std::string session = server.openSession("alice");
        ASSERT_TRUE(akKeyring::write("sessionID", QString::fromStdString(session)));
        // The signed-in state is built by hand in all three places that sign-out has to clear: the
        // keyring, the client's session and the client's user.
        client.setSessionID(QString::fromStdString(session));
        client.setUser(QStringLiteral("alice"));
        if (status != 200)
            server.failNext("DELETE", "/API/v1/Session", status);
        ReportingPresenter reporting;
        const auto signOut = scpMarketplaceSignIn::marketplaceSignOut(&reporting);
        start(signOut);
        ASSERT_TRUE(waitForOutcome());
        // The outcome reports what the service answered, not whether the member is signed out
        // here: after a 500 it is false, yet the stored session is gone.
        EXPECT_EQ(outcomes, std::vector<bool>{status == 200});
        EXPECT_EQ(scpCommunitySession::stored(), QString());
        EXPECT_EQ(client.sessionID(), QString());
        EXPECT_EQ(client.user(), QString());
        // After a 500 the session still exists on the server, which shows that the local copies
        // were cleared without its consent.
        EXPECT_EQ(server.hasSession(session), status != 200);
        // The notification goes with success only, so observers hear nothing of a sign-out the
        // service refused.
        EXPECT_EQ(notices, status == 200 ? std::vector<const void*>{signOut.get()} : std::vector<const void*>{});
        EXPECT_EQ(reporting.codes.size(), status == 200 ? 0u : 1u);
    }
}

// The page's session is the member's secret: the keyring keeps it, and no
// other file of the user's holds it.
TEST_F(scpMarketplaceSignInTest, ASessionFromThePageIsKeptInTheKeyringAloneAndChecked)
{
    const auto signIn = scpMarketplaceSignIn::marketplaceSignIn(&presenter);
    start(signIn);
    // Read straight after start(), with no event loop in between: with nothing stored there is no
    // check to wait for.
    vxMarketplaceSignInViewController* page = signIn->marketplaceSignInViewController();
    ASSERT_NE(page, nullptr) << "no kept session: the page is shown at once";
    const QString session = QString::fromStdString(server.openSession("alice"));
    // The test plays the page's part without submitting a form: the client gets the session first,
    // then the sign-in is told of it.
    client.setSessionID(session);
    signIn->marketplaceSignInViewControllerDidSignIn(*page, session);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    // The fixture emptied the user and the page passed none, so the name must come from the check
    // made with the new session.
    EXPECT_EQ(client.user(), QStringLiteral("alice"));
    EXPECT_EQ(scpCommunitySession::stored(), session);
    EXPECT_EQ(signIn->marketplaceSignInViewController(), nullptr);

    QStringList holders;
    // Hidden files and all subfolders are included, so a copy in a settings or cache file under
    // the user's folder would be found as well.
    QDirIterator files(user.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(session.toUtf8()))
            holders << QDir(user.path()).relativeFilePath(file.fileName());
    }
    // An exact list: an empty one would mean the session was not kept, and a longer one that it
    // had leaked into another file. The path is that of the keyring's file store, chosen in the
    // constructor.
    EXPECT_EQ(holders, QStringList{QStringLiteral("Plasmor/secrets/sessionID")});
}

// Another request keeps the client: the sign-in neither takes it over nor
// disturbs the session, and ends quietly with false.
TEST_F(scpMarketplaceSignInTest, ABusyClientIsLeftToItsRequest)
{
    ASSERT_TRUE(akKeyring::write("sessionID", QStringLiteral("kept")));
    const auto other = std::make_shared<vxMarketplaceDelegate>();
    // Set before the request starts, so that the client is busy on behalf of a delegate the test
    // can recognise afterwards.
    client.setDelegate(other);
    client.getAssets({});
    // Confirms the precondition: were the request already over, the sign-in and the sign-out would
    // find a free client and the test would prove nothing.
    ASSERT_TRUE(client.processingRequest());
    for (const auto& signIn :
         {scpMarketplaceSignIn::marketplaceSignIn(&presenter), scpMarketplaceSignIn::marketplaceSignOut(&presenter)})
        start(signIn);
    // waitForOutcome() would return after the first of the two, so the count is awaited instead.
    ASSERT_TRUE(webtest::waitFor([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false}));
    EXPECT_EQ(client.delegate(), other);
    // The stored session was not even loaded into the client, where it would have changed the
    // requests of the other owner.
    EXPECT_EQ(client.sessionID(), QString());
    EXPECT_EQ(scpCommunitySession::stored(), QStringLiteral("kept"));
    EXPECT_EQ(alert(), nullptr);
}

// The sign-in page in the real web view, served by the community model.
class scpMarketplaceSignInPageTest : public scpMarketplaceSignInTest {
protected:
    // A skip in SetUp leaves out the test's body, while the fixture's constructor and destructor
    // still run. The tests can therefore rely on webView() being there.
    void SetUp() override
    {
        if (!uiWebEngineSandboxRuns())
            GTEST_SKIP() << "the web engine's sandbox does not run here: the sign-in page shows no web view";
    }

    // The web engine trusts the system's authorities only; the test trusts
    // its own server's certificate, and nothing else.
    vxMarketplaceSignInViewController* showPage(const std::shared_ptr<scpMarketplaceSignIn>& signIn)
    {
        // Expects an empty keyring, since the page is there on return only when no stored session
        // has to be checked first. The certificate handler is connected before the event loop runs
        // again.
        start(signIn);
        vxMarketplaceSignInViewController* page = signIn->marketplaceSignInViewController();
        EXPECT_NE(page, nullptr);
        const QSslCertificate fixture =
            QSslCertificate::fromPath(QStringLiteral(PLASMOR_TEST_DATA "/WebServer/server.pem")).value(0);
        // The page is the context object, so the connection ends with it. The certificate is
        // captured by value because the handler runs after this function has returned.
        QObject::connect(page->webView()->page(), &QWebEnginePage::certificateError, page,
                         [fixture](QWebEngineCertificateError error) {
                             // The first certificate of a chain is the server's own, so the
                             // comparison is with exactly that one and not with an authority that
                             // might have signed others.
                             if (error.certificateChain().value(0) == fixture)
                                 error.acceptCertificate();
                             else
                                 error.rejectCertificate();
                         });
        return page;
    }
    static bool showsPage(vxMarketplaceSignInViewController& page, const QString& path)
    {
        // The address can change before the load is over, so the indicator must have stopped too.
        // Scripts run on the page afterwards then find its form.
        return webtest::waitFor(
            [&] { return page.webView()->url().path() == path && !page.activityIndicator()->isAnimating(); });
    }
    static void submit(vxMarketplaceSignInViewController& page, const QString& member)
    {
        // Runs asynchronously: the call returns before the form is sent, so the caller has to wait
        // for an outcome or for the next page. The name is pasted between single quotes and must
        // contain none.
        page.webView()->page()->runJavaScript(
            QStringLiteral("document.forms[0].member.value = '%1'; document.forms[0].submit();").arg(member));
    }
};

TEST_F(scpMarketplaceSignInPageTest, SigningInOnThePageKeepsTheSessionAndChecksIt)
{
    const auto signIn = scpMarketplaceSignIn::marketplaceSignIn(&presenter);
    vxMarketplaceSignInViewController* page = showPage(signIn);
    ASSERT_TRUE(showsPage(*page, QStringLiteral("/TokenAPI/login.cfm")));
    // The affiliate code is the one the fixture gave the client.
    EXPECT_EQ(page->webView()->url().query(), QStringLiteral("afc=AFC&display=mobile"));
    EXPECT_TRUE(outcomes.empty()) << "the sign-in form carries no session";

    submit(*page, QStringLiteral("alice"));
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    // The server makes up this session's value, so the test knows only its first letter and asks
    // the server whether it is one of its own.
    EXPECT_TRUE(client.sessionID().startsWith(QLatin1Char('S')));
    EXPECT_EQ(scpCommunitySession::stored(), client.sessionID());
    EXPECT_TRUE(server.hasSession(client.sessionID().toStdString()));
    EXPECT_EQ(client.user(), QStringLiteral("alice"));
    EXPECT_EQ(notices, std::vector<const void*>{signIn.get()});
    EXPECT_EQ(signIn->marketplaceSignInViewController(), nullptr);
    EXPECT_EQ(alert(), nullptr);
}

// The page trusts the authorities the client is configured with, as the
// client's own requests do, and no others. Under the server's other name:
// the web engine remembers certificates accepted for a host until exit.
TEST_F(scpMarketplaceSignInPageTest, ThePageLoadsFromAServerOfTheConfiguredAuthoritiesOnly)
{
    client.setDomain(QStringLiteral("localhost:%1").arg(server.web().port()));
    // An empty bundle leaves the page with the system's authorities, which did not issue the test
    // server's certificate.
    client.setCABundle({});
    const auto refused = scpMarketplaceSignIn::marketplaceSignIn(&presenter);
    // start() is used here and not showPage(), whose handler would accept the certificate and hide
    // the very refusal this test looks for.
    start(refused);
    ASSERT_NE(refused->marketplaceSignInViewController(), nullptr);
    ASSERT_TRUE(webtest::waitFor([&] { return alert() != nullptr; }))
        << "the system's authorities alone know nothing of the test's";
    EXPECT_EQ(alert()->windowTitle(), QStringLiteral("Communication Error"));
    alert()->close();
    // Closing only hides the box, and alert() would still find it. Deleted, it cannot be mistaken
    // for an alert of the second sign-in.
    delete alert();
    refused->marketplaceSignInViewController()->cancelButton()->click();
    ASSERT_TRUE(waitForOutcome());

    // Set before the second sign-in is made, so that its page starts with the test's authority. No
    // certificate handler is connected, so the login page can appear only through this bundle.
    client.setCABundle(QString::fromStdString(webtest::TestWebServer::caBundlePath()));
    const auto signIn = scpMarketplaceSignIn::marketplaceSignIn(&presenter);
    start(signIn);
    vxMarketplaceSignInViewController* page = signIn->marketplaceSignInViewController();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(showsPage(*page, QStringLiteral("/TokenAPI/login.cfm")));
    EXPECT_EQ(alert(), nullptr);
}

// "SecureSession=" holds "Session=" as text, but is no session value: the
// page stays, and nothing is signed in or kept.
TEST_F(scpMarketplaceSignInPageTest, AnAddressWithOnlyASecureSessionSignsNothingIn)
{
    // Makes the address reached after the login carry a "SecureSession=" value and no plain
    // "Session=" one.
    server.setFinalAddressSecureOnly(true);
    const auto signIn = scpMarketplaceSignIn::marketplaceSignIn(&presenter);
    vxMarketplaceSignInViewController* page = showPage(signIn);
    ASSERT_TRUE(showsPage(*page, QStringLiteral("/TokenAPI/login.cfm")));
    submit(*page, QStringLiteral("alice"));
    ASSERT_TRUE(showsPage(*page, QStringLiteral("/TokenAPI/welcome.cfm")));
    EXPECT_TRUE(page->webView()->url().query().contains(QLatin1String("SecureSession=")));
    // Gives a completion that is already queued the chance to run, so that an empty list means
    // none was on its way.
    QCoreApplication::processEvents();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(client.sessionID(), QString());
    EXPECT_EQ(scpCommunitySession::stored(), QString());
    EXPECT_TRUE(page->isVisible());
    // Ends the sign-in, which would otherwise still be waiting for its page when the fixture is
    // torn down.
    page->cancelButton()->click();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

// A load that is stopped shows no alert; a load that fails does, and the
// page stays.
TEST_F(scpMarketplaceSignInPageTest, OnlyALoadThatFailsShowsTheAlert)
{
    webtest::Reply slow;
    // Two seconds leave time to stop the load while the answer is still outstanding.
    slow.delayMs = 2000;
    server.web().script("GET", "/slow", slow);
    const auto signIn = scpMarketplaceSignIn::marketplaceSignIn(&presenter);
    vxMarketplaceSignInViewController* page = showPage(signIn);
    ASSERT_TRUE(showsPage(*page, QStringLiteral("/TokenAPI/login.cfm")));

    const size_t before = server.web().requests().size();
    page->webView()->load(QUrl(QString::fromStdString("https://" + server.host() + "/slow")));
    // Waits until the request has reached the server, so that stop() interrupts a running load and
    // not one that has yet to begin.
    ASSERT_TRUE(webtest::waitFor([&] { return server.web().requests().size() > before; }));
    page->webView()->stop();
    // The stopped indicator shows that the page has dealt with the end of the load. Checked
    // earlier, a missing alert would prove nothing.
    ASSERT_TRUE(webtest::waitFor([&] { return !page->activityIndicator()->isAnimating(); }));
    EXPECT_EQ(alert(), nullptr);

    webtest::Reply gone;
    // The connection is broken off instead of answered, so this load fails by itself, unlike the
    // stopped one above.
    gone.reset = true;
    server.web().script("GET", "/gone", gone);
    page->webView()->load(QUrl(QString::fromStdString("https://" + server.host() + "/gone")));
    ASSERT_TRUE(webtest::waitFor([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->windowTitle(), QStringLiteral("Communication Error"));
    EXPECT_EQ(alert()->text(), QStringLiteral("Unable to communicate with the Community. Make sure you have an "
                                              "internet connection and try again."));
    EXPECT_FALSE(page->activityIndicator()->isAnimating());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(outcomes.empty());
}

// Offline: the page's one alert and a way to try again, and nothing of the
// web engine's own error page. A failure reported again while the alert is
// up (the engine's reload) adds none, and each retry after OK shows one.
TEST_F(scpMarketplaceSignInPageTest, AnUnreachableServiceShowsOneAlertAndARetryStacksNone)
{
    QTcpServer closed;
    // Listening without naming a port lets the system pick a free one. Closed again before the
    // page loads, it gives an address where connections are refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    client.setDomain(QStringLiteral("127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    const auto signIn = scpMarketplaceSignIn::marketplaceSignIn(&presenter);
    vxMarketplaceSignInViewController* page = showPage(signIn);
    // Counts failed loads alone. The boolean comparison adds 1 for a failure and 0 for any other
    // change, such as the start of a load.
    int failures = 0;
    QObject::connect(page->webView()->page(), &QWebEnginePage::loadingChanged, page,
                     [&](const QWebEngineLoadingInfo& info) {
                         failures += info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
                     });
    // A closed alert goes when the event loop next returns to the top.
    const auto shownAlerts = [&] {
        QList<QMessageBox*> alerts = presenter.findChildren<QMessageBox*>();
        // Closed boxes that still await deletion are left out, so the count is of what the member
        // can see.
        alerts.removeIf([](const QMessageBox* alert) { return !alert->isVisible(); });
        return alerts;
    };
    const auto alerts = [&] { return shownAlerts().size(); };
    // The count is taken on entry, so call this right after the action that loads, before events
    // are processed. With one failure behind it, it waits for the second. An alert already on
    // screen does not satisfy it alone.
    const auto failOnce = [&] {
        const int before = failures;
        return webtest::waitFor([&] { return failures > before && alerts() > 0; });
    };
    ASSERT_TRUE(failOnce());
    // Reloads while the first alert is still up: the second failure must be counted, but no second
    // box may appear.
    page->webView()->reload();
    ASSERT_TRUE(failOnce());
    EXPECT_EQ(alerts(), 1);
    EXPECT_EQ(shownAlerts().value(0)->windowTitle(), QStringLiteral("Communication Error"));
    EXPECT_FALSE(page->webView()->isVisible());
    // The page's text arrives through a callback. The placeholder tells an answer that has not
    // come yet from the empty text the test hopes for.
    QString text = QStringLiteral("unread");
    page->webView()->page()->toPlainText([&](const QString& plain) { text = plain; });
    ASSERT_TRUE(webtest::waitFor([&] { return text != QLatin1String("unread"); }));
    EXPECT_EQ(text, QString()) << "the web engine's error page";
    for (const QWebEnginePage::WebAction deadEnd : {QWebEnginePage::SavePage, QWebEnginePage::ViewSource})
        EXPECT_FALSE(page->webView()->pageAction(deadEnd)->isVisible()) << "a context menu entry that would do nothing";

    for (int retry = 0; retry < 2; ++retry) {
        SCOPED_TRACE(retry);
        // Presses the button of the visible alert. It must be gone before the retry, or the single
        // alert counted below could be the old one.
        shownAlerts().value(0)->buttons().value(0)->click();
        ASSERT_TRUE(webtest::waitFor([&] { return alerts() == 0; }));
        EXPECT_TRUE(page->isVisible()) << "the page stays";
        ASSERT_TRUE(page->retryButton()->isVisible());
        page->retryButton()->click();
        ASSERT_TRUE(failOnce());
        EXPECT_EQ(alerts(), 1);
        EXPECT_TRUE(page->retryButton()->isVisible());
    }
    // Neither the failures nor the retries end the sign-in, which goes on waiting for the member.
    EXPECT_TRUE(outcomes.empty());
}

}  // namespace
