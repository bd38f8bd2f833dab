/*
 * Exercises what a user can do with someone's design: favour, rate, delete, mail and share it. The
 * real client talks to a test service, so a test can compare three views of one action: the
 * service's state, the local design and lists, and the alerts or notices raised. Sharing ends in a
 * URL or a mail command, which are captured by a URL handler and a fake mail program and then
 * taken apart. The client, the design lists, the settings and the sharing delegate are shared by
 * the whole process, so the fixture resets them around each test.
 */
#include "Zuvoroda/Designs/Design.h"

#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignDelegate.h"
#include "Zuvoroda/Designs/DesignSharingTextDelegate.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

/// The addresses handed to the browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

// Decodes the value fully, so tests compare plain text: "Tom%20%26%20Jerry" comes back as "Tom &
// Jerry". A missing key gives an empty string.
QString item(const QUrl& url, const char* key)
{
    return QUrlQuery(url).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

struct TweetWatcher : DesignDelegate {
    int cancelled = 0, tweeted = 0;
    void didTweet(Design&) override { ++tweeted; }
    void cancelledTweet(Design&) override { ++cancelled; }
};

}  // namespace

// A signed-in user, a design "Ring" of someone else's on the service, the
// favourite list never read, and every opened address recorded.
class DesignActionsTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        // Has to come first: it clears the settings and points the client at the base fixture's
        // server, which the next line replaces with this service.
        ClientTest::SetUp();
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        webtest::TestZuvorodaServer::Account account;
        account.username = "ada@example.org";
        account.password = "secret";
        userId = service.addAccount(account);
        webtest::TestZuvorodaServer::Design served;
        served.name = "Ring";
        uuid = service.addDesign(served);
        design = new Design(QString::fromStdString(uuid));
        design->name = QStringLiteral("Ring");
        // An unset list means "never read", which is not the same as an empty one. The lists are a
        // singleton, so a list left by an earlier test would otherwise show through.
        ZuvorodaDesignLists::singleton().favorite_designs.reset();
        token = akNotificationCenter::defaultCenter().addObserver("refreshDesignList",
                                                                  [this](const akNotification&) { ++listNotices; });
        // Both schemes go to `opened`, so no sharing test starts a real browser.
        for (const char* scheme : {"https", "http"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &opened, "open");
    }
    void TearDown() override
    {
        for (const char* scheme : {"https", "http"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        // The observer captures this fixture, so it must be gone before the fixture is destroyed.
        akNotificationCenter::defaultCenter().removeObserver(token);
        ZuvorodaDesignLists::singleton().favorite_designs.reset();
        // The delegate is held statically, while the one a test installs lives on that test's
        // stack and is already gone by now.
        Design::setDesignSharingTextDelegate(nullptr);
        ClientTest::TearDown();
    }

    // SetUp only creates the account, so a test that needs a session calls this itself. A failed
    // ASSERT here leaves this helper but does not stop the calling test; the test's own
    // expectations then fail.
    void signIn()
    {
        ASSERT_TRUE(Zuvoroda::syncPOST(QStringLiteral("/en/account/login/"),
                                       {{QStringLiteral("username"), QStringLiteral("ada@example.org")},
                                        {QStringLiteral("password"), QStringLiteral("secret")}}));
    }
    bool favouredOnService() const { return service.design(uuid).favouredBy.count(userId) != 0; }
    QString shareUrl() const
    {
        return QStringLiteral("https://%1/en/gallery/design/shared/%2")
            .arg(QString::fromStdString(service.host()), QString::fromStdString(uuid));
    }

    webtest::TestZuvorodaServer service;
    int userId = 0;
    std::string uuid;
    vx::Reference<Design> design;
    OpenedUrls opened;
    akNotificationCenter::Token token{};
    int listNotices = 0;
};

TEST_F(DesignActionsTest, AFavouriteIsFoundByUuidWhicheverObjectTheListHolds)
{
    // With the list unset the answer is simply false.
    EXPECT_FALSE(design->favorite());
    // A second object with the same uuid. Only this one is put in the list, so the first can be
    // found by its uuid but not by its address.
    vx::Reference<Design> same = new Design(QString::fromStdString(uuid));
    ZuvorodaDesignLists::singleton().favorite_designs = ZuvorodaDesignLists::Designs{same};
    EXPECT_TRUE(design->favorite());
    EXPECT_TRUE(same->favorite());
    EXPECT_FALSE(vx::Reference<Design>(new Design(QStringLiteral("other")))->favorite());
}

TEST_F(DesignActionsTest, TogglingAFavouriteFollowsTheServiceAndTellsTheLists)
{
    signIn();
    // Chosen before the list was ever read: the list starts with the design.
    design->toggleFavorite();
    EXPECT_TRUE(favouredOnService());
    // A reference to the singleton's own list, not a copy: the assignment further down replaces
    // what the next toggle sees, and the checks after it read the result.
    auto& favourites = ZuvorodaDesignLists::singleton().favorite_designs;
    ASSERT_TRUE(favourites);
    ASSERT_EQ(favourites->size(), 1);
    EXPECT_EQ(favourites->front().get(), design.get());
    EXPECT_EQ(listNotices, 1);

    // Another object with the same uuid goes when the favourite is undone.
    favourites = ZuvorodaDesignLists::Designs{vx::Reference<Design>(new Design(QString::fromStdString(uuid)))};
    design->toggleFavorite();
    EXPECT_FALSE(favouredOnService());
    // The list held only the other object, so removal by address would have left one entry.
    EXPECT_TRUE(favourites->isEmpty());
    EXPECT_EQ(listNotices, 2);
}

TEST_F(DesignActionsTest, ActionsThatTheServiceRefusesChangeNothing)
{
    // Not signed in: the service answers 401.
    design->toggleFavorite();
    // The list is still unset. A refused favourite must not even create an empty list, which would
    // pass for one that had been read.
    EXPECT_FALSE(ZuvorodaDesignLists::singleton().favorite_designs);
    EXPECT_EQ(listNotices, 0);
    // Gives the refused vote something to keep: the rating must stay 2, neither becoming 5 nor
    // being cleared.
    design->rating = 2;
    design->setVote(5);
    EXPECT_EQ(design->rating, 2);
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(DesignActionsTest, AVoteTakesTheNewRatingAndShowsTheServicesMessage)
{
    signIn();
    design->setVote(4);
    EXPECT_EQ(design->rating, 4);
    const auto alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Design Rating");
    EXPECT_EQ(alerts[0].message, "Thank you for rating this design.");
}

TEST_F(DesignActionsTest, OnlyItsDesignerDeletesADesign)
{
    signIn();
    EXPECT_FALSE(design->erase());
    // The service gives a design with an empty uuid when it holds none, so a filled uuid means the
    // design is still there.
    EXPECT_FALSE(service.design(uuid).uuid.empty());
    const auto alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Server Error");

    webtest::TestZuvorodaServer::Design own;
    // Ownership is the only thing that matters here: the same signed-in user who was refused above
    // may delete this one.
    own.ownerId = userId;
    const std::string ownUuid = service.addDesign(own);
    EXPECT_TRUE(vx::Reference<Design>(new Design(QString::fromStdString(ownUuid)))->erase());
    EXPECT_TRUE(service.design(ownUuid).uuid.empty());
}

TEST_F(DesignActionsTest, AMailWithoutPictureIsTheDesignsOwnAndAttachesNothing)
{
    // Has to exist before composeMail runs, since it takes the place of the mail program and
    // records the arguments it is started with.
    designtest::FakeMailProgram mail;
    design->name = QStringLiteral("Tom & Jerry");
    design->composeMail(QImage(), nullptr, false);
    const QStringList arguments = mail.arguments();
    EXPECT_EQ(designtest::FakeMailProgram::value(arguments, "--subject"), "Tom & Jerry");
    EXPECT_FALSE(arguments.contains("--attach"));
    // The body is plain text for the mail program, the link beside its name.
    const QString body = designtest::FakeMailProgram::value(arguments, "--body");
    EXPECT_TRUE(body.startsWith("Hello,\n\nI found the design 'Tom & Jerry (" + shareUrl() + ")'"))
        << body.toStdString();
    // No markup may remain, and the "&" in the name must appear as itself, not as an HTML entity.
    EXPECT_FALSE(body.contains('<'));
}

TEST_F(DesignActionsTest, ACustomizedMailAttachesTheRenderInAPrivateFolder)
{
    designtest::FakeMailProgram mail;
    // An uneven size, so that reading the attachment back as 4 × 3 also shows that width and
    // height were not swapped.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    design->composeMail(picture, nullptr, true);
    const QStringList arguments = mail.arguments();
    EXPECT_EQ(designtest::FakeMailProgram::value(arguments, "--subject"),
              "Someone shared a Personal collaborative design with you");
    EXPECT_TRUE(designtest::FakeMailProgram::value(arguments, "--body")
                    .contains("personal version of 'Ring (" + shareUrl() + ")'"));
    const QFileInfo attachment(designtest::FakeMailProgram::value(arguments, "--attach"));
    EXPECT_EQ(attachment.fileName(), "render.png");
    EXPECT_EQ(QImage(attachment.filePath()).size(), QSize(4, 3));
    // The permissions checked are those of the folder, not of the picture: neither the group nor
    // others may list it.
    EXPECT_EQ(QFileInfo(attachment.path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(DesignActionsTest, WithoutAMailProgramTheUserIsTold)
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    // With PATH naming only an empty folder, no mail program can be found by name. The old value
    // is put back straight after the call, before any assertion could leave the test early.
    qputenv("PATH", empty.path().toLocal8Bit());
    design->composeMail(QImage(), nullptr, false);
    qputenv("PATH", path);
    const auto alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Error");
    EXPECT_EQ(alerts[0].message, "Unable to send mail.");
}

TEST_F(DesignActionsTest, TheFeedDialogCarriesEveryValueEncodedOnItsOwn)
{
    // The application's name becomes the last part of redirect_uri, so it is fixed here to make
    // that address predictable.
    QCoreApplication::setApplicationName(QStringLiteral("Plasmor"));
    // Unencoded, the "&" would end the value after "Tom " and start a further field, and the "#"
    // in the description would cut off the rest of the query. The eight fields counted below are
    // exactly the eight read one by one.
    design->name = QStringLiteral("Tom & Jerry=1");
    design->descr = QStringLiteral("a?b#c");
    design->shareFacebook();
    ASSERT_EQ(opened.urls.size(), 1);
    const QUrl& url = opened.urls[0];
    EXPECT_EQ(url.host(), "www.facebook.com");
    EXPECT_EQ(url.path(), "/dialog/feed");
    // A name cannot add fields of its own.
    EXPECT_EQ(QUrlQuery(url).queryItems().size(), 8);
    EXPECT_EQ(item(url, "app_id"), "3f9e27ac41d8b6055c2ea9f0d7b31c86");
    EXPECT_EQ(item(url, "display"), "touch");
    EXPECT_EQ(item(url, "link"), shareUrl());
    // This field does not carry the design's own name, which appears in the caption instead.
    EXPECT_EQ(item(url, "name"), "Dirurezi Radudidedarav Uzurev Ariri");
    EXPECT_EQ(item(url, "caption"),
              "I'm becoming an inspired designer ! This is my personal version of 'Tom & Jerry=1'");
    EXPECT_EQ(item(url, "message"), item(url, "caption"));
    EXPECT_EQ(item(url, "description"), "a?b#c");
    EXPECT_EQ(item(url, "redirect_uri"), "https://www.print.plasmor.app/en/app_redirect/Plasmor/");
    // item() decodes what it reads, so the encoding itself is checked on the raw address.
    EXPECT_TRUE(url.toEncoded().contains("Tom%20%26%20Jerry%3D1"));
}

TEST_F(DesignActionsTest, TheSharingAddressesFollowTheirSettings)
{
    // These settings need no undoing here, since the next test's SetUp clears them all.
    Constants::setFeedDialogKey(QStringLiteral("0123456789abcdef0123456789abcdef"));
    Constants::setFeedDialogHost(QStringLiteral("feed.example.org"));
    Constants::setPublicSite(QStringLiteral("shop.example.org"));
    Constants::setSocialAccount(QStringLiteral("printers"));
    Constants::setSocialMobileSite(QStringLiteral("short.example.org"));
    design->shareFacebook();
    design->shareTwitter(nullptr);
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[0].host(), "feed.example.org");
    EXPECT_EQ(item(opened.urls[0], "app_id"), "0123456789abcdef0123456789abcdef");
    // Only the start is compared, because the address ends in the application's name, which this
    // test does not set.
    EXPECT_TRUE(item(opened.urls[0], "redirect_uri").startsWith("https://shop.example.org/en/app_redirect/"));
    EXPECT_EQ(opened.urls[1].host(), "short.example.org");
    EXPECT_EQ(item(opened.urls[1], "text"), "Ring\n@printers");
}

TEST_F(DesignActionsTest, ATweetOpensTheComposePageWithTheShareAddress)
{
    TweetWatcher screen;
    design->name = QStringLiteral("Ring & co");
    design->shareTwitter(&screen);
    ASSERT_EQ(opened.urls.size(), 1);
    const QUrl& url = opened.urls[0];
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "mobile.twitter.com");
    EXPECT_EQ(item(url, "text"), "Ring & co\n@PlasmorPrint");
    EXPECT_EQ(item(url, "url"), shareUrl());
    // Whether the user posts in the browser is not known here.
    EXPECT_EQ(screen.cancelled + screen.tweeted, 0);
}

TEST_F(DesignActionsTest, TheOlderTweetSharesAShortAddress)
{
    // Sends the request for a short address to the test service, which records what it was asked
    // to shorten.
    Constants::setShortLinkHost(QString::fromStdString(service.host()));
    design->name = QStringLiteral("Ring & co");
    design->shareTwitterOld();
    EXPECT_EQ(service.shortened(), std::vector<std::string>{shareUrl().toStdString()});
    ASSERT_EQ(opened.urls.size(), 1);
    const QByteArray shortUrl = QUrl::toPercentEncoding(QString::fromStdString(service.origin() + "/s/1"));
    // The whole tweet is one status value: the short address, the name and the account, joined by
    // spaces. The "&" in the name has to travel as %26, or the status would end at "Ring".
    EXPECT_EQ(opened.urls[0].toEncoded(),
              "https://mobile.twitter.com/home?status=" + shortUrl + "%20Ring%20%26%20co%20%40PlasmorPrint");
}

TEST_F(DesignActionsTest, TheSharingTextDelegateReplacesTheDefaults)
{
    struct Texts : DesignSharingTextDelegate {
        bool getMailSharingText(Design&, bool customized, QString& subject, QString& body) override
        {
            // Two subjects, so that the test also sees whether composeMail passes its `customized`
            // flag on: it is called with true and must yield "mine".
            subject = customized ? "mine" : "theirs";
            // Given as HTML but expected as plain "Look", so a delegate's body goes through the
            // same conversion to text as the default one.
            body = "<p>Look</p>";
            return true;
        }
        std::optional<QString> getTweetText(Design& design) override { return "See " + *design.name; }
        // Sets the caption alone. Caption and message are equal by default, so the unchanged
        // message shows that each is replaced on its own.
        void getFacebookText(Design&, QString&, QString& caption, QString&, QString&) override { caption = "New"; }
    } texts;
    Design::setDesignSharingTextDelegate(&texts);
    designtest::FakeMailProgram mail;
    design->composeMail(QImage(), nullptr, true);
    const QStringList arguments = mail.arguments();
    EXPECT_EQ(designtest::FakeMailProgram::value(arguments, "--subject"), "mine");
    EXPECT_EQ(designtest::FakeMailProgram::value(arguments, "--body"), "Look");
    design->shareTwitter(nullptr);
    design->shareFacebook();
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(item(opened.urls[0], "text"), "See Ring");
    EXPECT_EQ(item(opened.urls[1], "caption"), "New");
    EXPECT_EQ(item(opened.urls[1], "message"),
              "I'm becoming an inspired designer ! This is my personal version of 'Ring'");
}

#include "DesignActionsTest.moc"
