/*
 * Drives the home screen's account flow (sign-up, login, password reset, silent login and rating
 * prompt) against a test web service. A test sets the address and password on the screen or fills
 * them into an alert, then calls an action or presses a button. It judges the outcome by the alert
 * that shows, the requests the service recorded, the account kept in Constants and the user held
 * by the Zuvoroda singleton. Replies are either the service's own, from accounts added to it, or
 * scripted for one path. The scripts, the stored account and the signed-in user are shared state,
 * so they must be set before the action that reads them.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaHomeViewController.h"

#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "WebServer/akTestReplies.h"
#include "Zuvoroda/Classes/UI/StorefrontTestSupport.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QTest>

namespace {

using Kind = ZuvorodaHomeViewController::AlertKind;
using webtest::Reply;

// Counts the hooks the storefront's home fills in.
class CountingHome : public ZuvorodaHomeViewController {
public:
    using ZuvorodaHomeViewController::ZuvorodaHomeViewController;
    void loginDidStart() override { ++started; }
    void loginDidEnd() override { ++ended; }
    void registerLater() override { ++later; }
    // Switched by the rating test: with false no prompt shows, even when the reply asks for one.
    bool ratesApplication() const override { return rating; }
    void rateApplication() override { ++rated; }
    int started = 0, ended = 0, later = 0, rated = 0;
    bool rating = true;
};

// Puts a fresh home screen into the storefront window for a test and counts the login notices
// posted meanwhile.
class ZuvorodaHomeViewControllerTest : public storefronttest::StorefrontTest {
protected:
    void SetUp() override
    {
        // The base must go first, since the home screen is built on its window.
        StorefrontTest::SetUp();
        home = new CountingHome(window.get());
        home->resize(window->size());
        home->show();
        didLogin = akNotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(ZuvorodaHomeViewController::didLoginNotification),
            [this](const akNotification&) { ++logins; });
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it has to go before the fixture does; a later
        // notice would otherwise call into a destroyed object.
        akNotificationCenter::defaultCenter().removeObserver(didLogin);
        StorefrontTest::TearDown();
    }

    // Makes the account known to the service only. What the app remembers is set apart from it by
    // storeAccount, so a test can let the two disagree.
    int addAccount(const std::string& email, const std::string& password, bool tester = false)
    {
        webtest::TestZuvorodaServer::Account account;
        account.username = email;
        account.password = password;
        account.firstname = "Ada";
        account.lastname = "Byron";
        account.tester = tester;
        return service.addAccount(account);
    }
    void storeAccount(const QString& email, const QString& password)
    {
        Constants::setEmail(email);
        Constants::setPassword(password);
    }
    // Gives the alert only while it is visible, so a hidden one and one that does not exist both
    // come out as null. The result serves as a condition and as the widget to act on.
    QWidget* shown(Kind kind)
    {
        QWidget* alert = home->alert(kind);
        return alert && alert->isVisible() ? alert : nullptr;
    }
    /// The one alert showing is of that kind.
    bool onlyShowing(Kind kind) { return shown(kind) && shownAlerts().size() == 1; }
    /// Closes the alerts showing.
    void dismissAll()
    {
        // The cast needs the kinds to be numbered from 0 without gaps, up to alertKinds. Closing
        // an alert is not pressing Cancel: the retry test runs this in each round and still counts
        // just its three Cancels.
        for (int kind = 0; kind < ZuvorodaHomeViewController::alertKinds; ++kind)
            if (QWidget* alert = shown(Kind(kind)))
                alert->close();
    }
    // The extra text is spliced in before the closing brace, so it must be empty or begin with a
    // comma, as in ,"rate":true.
    static Reply loginReply(const std::string& extra)
    {
        return webtest::json(R"({"id":42,"username":"ada@example.org","firstname":"Ada","lastname":"Byron")" + extra +
                             "}");
    }

    CountingHome* home = nullptr;
    akNotificationCenter::Token didLogin = 0;
    // Counts login notices, not attempts: a refused login leaves it as it was.
    int logins = 0;
};

// One press of OK runs the whole chain: the sign-up, whose reply carries a password, then the
// login with that password, then the welcome.
TEST_F(ZuvorodaHomeViewControllerTest, aNewAddressSignsUpIsWelcomedAndLogsInWithTheMailedPassword)
{
    EXPECT_FALSE(home->loginCheck());
    ASSERT_TRUE(onlyShowing(Kind::email));
    EXPECT_EQ(shownAlerts().front().title, "Before you can start ...");
    EXPECT_EQ(shownAlerts().front().message, "Please enter your email and enjoy a great experience.");
    savePicture(home->alert(Kind::email), "account-email-prompt");

    fill(home->alert(Kind::email), {"new@example.org"});
    ASSERT_TRUE(press(home->alert(Kind::email), "OK"));

    ASSERT_EQ(requestsOf("POST", "/en/account/signup/").size(), 1u);
    EXPECT_EQ(requestsOf("POST", "/en/account/signup/")[0].params.at("ios"), "1");
    // This local hides the fixture's counter of the same name, which is why the notice count below
    // is read through this->logins.
    const auto logins = requestsOf("POST", "/en/account/login/");
    ASSERT_EQ(logins.size(), 1u);
    const int id = Zuvoroda::singleton().user_id();
    ASSERT_NE(id, 0);
    // The service makes up the password, so it is read back from the account there and compared
    // with what the login sent and what was stored.
    const std::string mailed = service.account(id).password;
    EXPECT_EQ(logins[0].params.at("username"), "new@example.org");
    EXPECT_EQ(logins[0].params.at("password"), mailed);
    EXPECT_EQ(Constants::getEmail(), "new@example.org");
    EXPECT_EQ(Constants::getPassword(), QString::fromStdString(mailed));
    EXPECT_FALSE(Constants::userDefaults().allKeys().join(' ').contains(QString::fromStdString(mailed)))
        << "the password stays out of the settings file";
    EXPECT_TRUE(shown(Kind::welcomeMessage));
    EXPECT_EQ(this->logins, 1);
    // Sign-up and the login that follows it make one start and one end, not a pair for each
    // request.
    EXPECT_EQ(home->started, 1);
    EXPECT_EQ(home->ended, 1);
}

// Registering a known address returns false and leads to the password prompt, with the address
// already filled in. Only the login from that prompt stores the account.
TEST_F(ZuvorodaHomeViewControllerTest, aRegisteredAddressAsksForItsPasswordThenLogsIn)
{
    addAccount("ada@example.org", "secret");
    home->setEmail("ada@example.org");
    EXPECT_FALSE(home->registerEmail());
    ASSERT_TRUE(onlyShowing(Kind::password));
    EXPECT_EQ(fields(home->alert(Kind::password)), QStringList({"ada@example.org", ""}));
    savePicture(home->alert(Kind::password), "account-password-prompt");

    fill(home->alert(Kind::password), {"ada@example.org", "secret"});
    ASSERT_TRUE(press(home->alert(Kind::password), "Login"));
    EXPECT_FALSE(Zuvoroda::isAnonymous());
    EXPECT_EQ(Constants::getFirstName(), "Ada");
    EXPECT_EQ(Constants::getPassword(), "secret");
}

TEST_F(ZuvorodaHomeViewControllerTest, anInvalidAddressSaysSoAndAsksAgain)
{
    home->setEmail("not-an-address");
    EXPECT_FALSE(home->registerEmail());
    ASSERT_TRUE(onlyShowing(Kind::badEmail));
    EXPECT_EQ(shownAlerts().front().title, "Invalid e-mail");
    ASSERT_TRUE(press(home->alert(Kind::badEmail), "OK"));
    EXPECT_TRUE(onlyShowing(Kind::email));
}

// Both buttons start from the same refusal: one leads back to the address, the other to the
// password.
TEST_F(ZuvorodaHomeViewControllerTest, aRefusedLoginOffersANewAccountOrAnotherTry)
{
    addAccount("ada@example.org", "secret");
    // Three different passwords are in play: "secret" at the service, "stored" in the app and
    // "wrong" in the attempt. The check at the end can thus tell an untouched account from one
    // overwritten by the attempt.
    storeAccount("ada@example.org", "stored");
    for (const auto& [button, next] : {std::pair{"New account", Kind::email}, {"Retry", Kind::password}}) {
        home->setEmail("ada@example.org");
        home->setPassword("wrong");
        EXPECT_FALSE(home->login());
        ASSERT_TRUE(onlyShowing(Kind::invalidPassword)) << button;
        ASSERT_TRUE(press(home->alert(Kind::invalidPassword), button));
        EXPECT_TRUE(onlyShowing(next)) << button;
        // The prompt opened by the button must go, or the next round would find two alerts and
        // onlyShowing would fail.
        dismissAll();
    }
    EXPECT_EQ(Constants::getPassword(), "stored") << "a refused login keeps the stored account";
    EXPECT_TRUE(Zuvoroda::isAnonymous());
}

TEST_F(ZuvorodaHomeViewControllerTest, retryOfANetworkErrorRepeatsTheActionThatFailed)
{
    addAccount("ada@example.org", "secret");
    struct Case {
        const char* path;
        std::function<bool()> action;
        int lastAction;
    };
    const Case cases[] = {
        {"/en/account/signup/", [this] { return home->registerEmail(); }, ZuvorodaHomeViewController::signUpAction},
        {"/en/account/login/", [this] { return home->login(); }, ZuvorodaHomeViewController::loginAction},
        {"/en/account/password_reset/", [this] { return home->forgotPassword(); },
         ZuvorodaHomeViewController::passwordResetAction},
    };
    Reply reset;
    reset.reset = true;
    for (const Case& c : cases) {
        home->setEmail("someone@example.org");
        home->setPassword("secret");
        // Given without a count, the reset outlasts the first request, so the retry below fails as
        // well. The other tests pass 1 to script a single reply.
        service.script("POST", c.path, reset);
        EXPECT_FALSE(c.action()) << c.path;
        ASSERT_TRUE(onlyShowing(Kind::networkError)) << c.path;
        EXPECT_EQ(shownAlerts().front().title, "Network error");
        EXPECT_EQ(shownAlerts().front().message, "") << c.path;
        EXPECT_EQ(home->lastNetworkAction(), c.lastAction);
        // Taken after the first failure, so a higher count afterwards proves that Retry sent the
        // same action again, whatever number of requests it took.
        const size_t tries = requestsOf("POST", c.path).size();
        ASSERT_TRUE(press(home->alert(Kind::networkError), "Retry"));
        EXPECT_GT(requestsOf("POST", c.path).size(), tries) << c.path;
        ASSERT_TRUE(shown(Kind::networkError)) << c.path << ": the retry failed too";
        ASSERT_TRUE(press(home->alert(Kind::networkError), "Cancel"));
        service.script("POST", c.path, reset, 0);
        dismissAll();
    }
    // Three cases with one Cancel each make 3.
    EXPECT_EQ(home->later, 3) << "Cancel is registering later";
    EXPECT_FALSE(Constants::getEmail().has_value());
}

TEST_F(ZuvorodaHomeViewControllerTest, theRatingPromptFollowsTheReplyAndTheStoredFlag)
{
    struct Case {
        const char* extra;
        bool rated;
        bool prompt;
        bool rating = true;
    };
    // The prompt needs three things: a reply that does not refuse it, a screen that rates and no
    // stored flag. A reply without "rate" counts as true, so the first two rows prompt. The last
    // row must stay last, because the flag it stores is not cleared in the loop and would silence
    // rows after it.
    const Case cases[] = {
        {R"(,"rate":true)", false, true},
        {"", false, true},
        {R"(,"rate":false)", false, false},
        {R"(,"rate":true)", false, false, false},
        {R"(,"rate":true)", true, false},
    };
    for (const Case& c : cases) {
        home->rating = c.rating;
        if (c.rated)
            Constants::setRateApplication();
        service.script("POST", "/en/account/login/", loginReply(c.extra), 1);
        home->setEmail("ada@example.org");
        home->setPassword("secret");
        ASSERT_TRUE(home->login()) << c.extra;
        EXPECT_EQ(bool(shown(Kind::rate)), c.prompt) << c.extra << (c.rated ? " rated" : "");
        if (c.prompt) {
            EXPECT_EQ(shownAlerts().front().title, "Welcome back!");
            savePicture(home->alert(Kind::rate), "account-rate-prompt");
            // Yes reaches the counting hook, which stores no flag, so the second row can still
            // prompt after the first was answered. Two prompts make the 2 checked at the end.
            ASSERT_TRUE(press(home->alert(Kind::rate), "Yes"));
        }
        dismissAll();
    }
    EXPECT_EQ(home->rated, 2);
}

TEST_F(ZuvorodaHomeViewControllerTest, theLoginKeepsTheReplysSettingsAndSendsTheLastExitOnce)
{
    // Currency is stored as 1 and answered as 2, while no unit is stored and 1 is answered. The
    // first request therefore carries currency 1 and no unit, and the second carries the unit
    // learned from the first reply.
    Constants::setCurrencySettings(1);
    Constants::setLastExit(QStringLiteral("featured"));
    service.script("POST", "/en/account/login/", loginReply(R"(,"rate":false,"unit":1,"currency":2,"ios_tester":true)"),
                   1);
    home->setEmail("ada@example.org");
    home->setPassword("secret");
    ASSERT_TRUE(home->login());
    // The scripted reply is used up and no account was added, so the result is ignored; the call
    // is made for the parameters it sends.
    home->login();

    const auto sent = requestsOf("POST", "/en/account/login/");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].params.at("lastview"), "featured");
    EXPECT_EQ(sent[0].params.at("currency"), "1");
    EXPECT_EQ(sent[0].params.count("unit"), 0u) << "no unit stored";
    EXPECT_EQ(sent[1].params.count("lastview"), 0u) << "sent once";
    EXPECT_EQ(sent[1].params.at("unit"), "1");
    EXPECT_EQ(Constants::getUnitSettings(), 1);
    EXPECT_EQ(Constants::getCurrencySettings(), 2);
    EXPECT_EQ(Zuvoroda::singleton().user_id(), 42);
    EXPECT_EQ(Zuvoroda::singleton().username(), "ada@example.org");
    EXPECT_TRUE(Zuvoroda::singleton().tester());
    EXPECT_EQ(Constants::getLastName(), "Byron");
}

// Early login needs a stored address and a user id of 0; id 7 counts as signed in and sends
// nothing.
TEST_F(ZuvorodaHomeViewControllerTest, earlyLoginLogsInSilentlyOnlyWhenNeeded)
{
    addAccount("ada@example.org", "secret");
    home->earlyLogin();
    EXPECT_TRUE(service.web().requests().empty()) << "no address stored";

    storeAccount("ada@example.org", "secret");
    Zuvoroda::singleton().setUser_id(7);
    home->earlyLogin();
    EXPECT_TRUE(service.web().requests().empty()) << "already signed in";

    Zuvoroda::singleton().setUser_id(0);
    home->earlyLogin();
    // The call returns while the login still runs, so the outcome has to be awaited.
    EXPECT_TRUE(home->loginRunning());
    ASSERT_TRUE(QTest::qWaitFor([this] { return logins == 1; }, 60000));
    EXPECT_FALSE(Zuvoroda::isAnonymous());
    EXPECT_FALSE(home->loginRunning());

    // A silent login that fails says nothing.
    Zuvoroda::singleton().setUser_id(0);
    storeAccount("ada@example.org", "wrong");
    home->tryLoginAsync();
    // Waits for the run to end rather than for a notice, as logins already stands at 1 from the
    // login before.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !home->loginRunning(); }, 60000));
    EXPECT_TRUE(shownAlerts().empty());
    EXPECT_EQ(Constants::getPassword(), "wrong");
}

TEST_F(ZuvorodaHomeViewControllerTest, aScreenGoneDuringTheSilentLoginHearsNothing)
{
    addAccount("ada@example.org", "secret");
    storeAccount("ada@example.org", "secret");
    service.delayNext("POST", "/en/account/login/", 300);
    home->tryLoginAsync();
    // Deleting only once the request has arrived puts the deletion inside the 300 ms before the
    // answer. The later wait of 1000 ms outlasts that delay, and the observer belongs to the
    // fixture, so a notice posted after all would still be counted.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !service.web().requests().empty(); }, 60000));
    delete home;
    home = nullptr;
    // The answer would have come by now.
    EXPECT_FALSE(QTest::qWaitFor([this] { return logins > 0; }, 1000));
    EXPECT_TRUE(Zuvoroda::isAnonymous());
}

TEST_F(ZuvorodaHomeViewControllerTest, aRefusedPasswordResetSaysItFailed)
{
    home->setEmail("ada@example.org");
    EXPECT_TRUE(home->forgotPassword());
    ASSERT_TRUE(onlyShowing(Kind::passwordEmailSent));
    EXPECT_EQ(shownAlerts().front().message, "An email has been sent to allow you to reset your password.");
    ASSERT_TRUE(press(home->alert(Kind::passwordEmailSent), "OK"));
    EXPECT_TRUE(onlyShowing(Kind::password));
    dismissAll();

    // A refusal and a server failure are treated alike: both show the network error and neither
    // claims that a mail was sent.
    for (int status : {400, 500}) {
        service.script("POST", "/en/account/password_reset/", webtest::json(R"({"error":"no"})", status), 1);
        EXPECT_FALSE(home->forgotPassword()) << status;
        EXPECT_TRUE(onlyShowing(Kind::networkError)) << status;
        EXPECT_FALSE(shown(Kind::passwordEmailSent)) << status;
        dismissAll();
    }
}

TEST_F(ZuvorodaHomeViewControllerTest, hostileRepliesKeepTheStoredAccountAndOfferARetry)
{
    addAccount("ada@example.org", "secret");
    struct Case {
        const char* path;
        Reply reply;
        bool signUp;
    };
    // Replies that arrive but cannot be used, such as an array, plain text or a password that is
    // null or a number, must end like a lost connection.
    const Case cases[] = {
        {"/en/account/login/", webtest::json("[1,2,3]"), false},
        {"/en/account/login/", webtest::json("not json at all"), false},
        {"/en/account/login/", webtest::json(R"({"error":"down"})", 503), false},
        {"/en/account/signup/", webtest::json(R"({"password":null})"), true},
        {"/en/account/signup/", webtest::json(R"({"password":12})"), true},
        {"/en/account/signup/", webtest::json("<html>oops</html>"), true},
        {"/en/account/signup/", webtest::json(R"({"error":"down"})", 500), true},
    };
    for (const Case& c : cases) {
        // Stored anew in each round, under an address other than the one tried, so that a partial
        // overwrite shows in the case that caused it.
        storeAccount("kept@example.org", "kept");
        Constants::setFirstName(QStringLiteral("Kept"));
        service.script("POST", c.path, c.reply, 1);
        home->setEmail("ada@example.org");
        home->setPassword("secret");
        EXPECT_FALSE(c.signUp ? home->registerEmail() : home->login()) << c.reply.body;
        EXPECT_TRUE(onlyShowing(Kind::networkError)) << c.reply.body;
        EXPECT_EQ(shownAlerts().front().message, "") << c.reply.body;
        EXPECT_EQ(Constants::getEmail(), "kept@example.org");
        EXPECT_EQ(Constants::getPassword(), "kept");
        EXPECT_EQ(Constants::getFirstName(), "Kept");
        EXPECT_TRUE(Zuvoroda::isAnonymous());
        dismissAll();
    }
}

// Badly typed fields do not fail the login: it returns true and posts its notice. The id "x"
// becomes 0, the username 7 becomes none and the null first name clears "Old", while the unit
// "metric" leaves the stored 0 alone.
TEST_F(ZuvorodaHomeViewControllerTest, wrongTypesInALoginReplyFallBackToTheirAbsence)
{
    service.script("POST", "/en/account/login/",
                   webtest::json(R"({"id":"x","username":7,"firstname":null,"unit":"metric","rate":false})"), 1);
    Constants::setFirstName(QStringLiteral("Old"));
    Constants::setUnitSettings(0);
    home->setEmail("ada@example.org");
    home->setPassword("secret");
    ASSERT_TRUE(home->login());
    EXPECT_EQ(Zuvoroda::singleton().user_id(), 0);
    EXPECT_FALSE(Zuvoroda::singleton().username().has_value());
    EXPECT_EQ(Constants::getFirstName().value_or(QString()), "") << "a missing name clears the stored one";
    EXPECT_EQ(Constants::getUnitSettings(), 0);
    EXPECT_EQ(logins, 1);
}

// The prompt opens with both fields empty, and Cancel closes it without a request. Login then
// takes the address and password from the fields, with none set on the screen beforehand.
TEST_F(ZuvorodaHomeViewControllerTest, changeAccountAsksForLoginAndCancelDoesNothing)
{
    addAccount("bob@example.org", "pw");
    home->changeAccount();
    ASSERT_TRUE(onlyShowing(Kind::login));
    EXPECT_EQ(fields(home->alert(Kind::login)), QStringList({"", ""}));
    ASSERT_TRUE(press(home->alert(Kind::login), "Cancel"));
    EXPECT_TRUE(shownAlerts().empty());
    EXPECT_TRUE(service.web().requests().empty());

    home->changeAccount();
    fill(home->alert(Kind::login), {"bob@example.org", "pw"});
    ASSERT_TRUE(press(home->alert(Kind::login), "Login"));
    EXPECT_EQ(Constants::getEmail(), "bob@example.org");
    EXPECT_FALSE(Zuvoroda::isAnonymous());
}

}  // namespace
