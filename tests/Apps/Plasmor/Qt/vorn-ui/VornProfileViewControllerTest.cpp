#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"

#include "Apps/Plasmor/Qt/community/scpCommunitySession.h"
#include "Apps/Plasmor/Qt/community/scpCommunityTestSupport.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceMemberRequests.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfileViewCell.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
#include "Framework/Platform/Keyring/akKeyring.h"
#include "WebServer/akTestCommunityServer.h"
#include "WebServer/akTestWaitFor.h"

#include <QBuffer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QWindow>

namespace {

using webtest::waitFor;

// The browser's part towards the profile: it shows the sheet and notes what
// the profile asks of it.
class ProfileHost : public QWidget, public VornProfileDelegate {
public:
    void dismissProfile(std::function<void()> then) override
    {
        asked << QStringLiteral("dismiss");
        profile->hide();
        then();
    }
    void showAssetsByMember(const QString& name, const QVariant& memberId) override
    {
        asked << QStringLiteral("member %1 %2").arg(name, memberId.toString());
    }
    void openAssetCard(const QVariant& assetId, const QString& artistId, std::function<void()>) override
    {
        asked << QStringLiteral("card %1 %2").arg(assetId.toString(), artistId);
    }
    void openAssetComments(const QVariant& assetId, const QString& artistId, std::function<void()>) override
    {
        asked << QStringLiteral("comments %1 %2").arg(assetId.toString(), artistId);
    }
    void updateProfileHeaderButtons() override { asked << QStringLiteral("header"); }
    void showCommunityProjects() override { asked << QStringLiteral("community"); }

    VornProfileViewController* profile = nullptr;
    QStringList asked;
};

// The profile over a stand-in browser, against the community's state model;
// alice is signed in.
class ProfileTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<webtest::TestCommunityServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        SCP_REQUIRE_DISPLAY();
        akKeyring::setSecretServiceEnabled(false);
        vxMarketplace& client = communitytest::clientAt(server->host());
        client.setDelegate(nullptr);
        server->web().clearRequests();
        server->setFollowTotalsExtra(0);
        // Members of their own, as the service's state outlives the test.
        const std::string suffix = std::to_string(++run);
        alice = "alice" + suffix;
        bob = "bob" + suffix;
        carol = "carol" + suffix;
        aliceId = server->addMember(alice);
        bobId = server->addMember(bob);
        carolId = server->addMember(carol);
        signIn(alice, aliceId);

        host_.resize(1000, 800);
        profile = new VornProfileViewController(&host_);
        profile->move(121, 143);
        profile->hide();
        profile->setDelegate(&host_);
        host_.profile = profile;
        host_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
        dismissals = akNotificationCenter::defaultCenter().addObserver(
            QLatin1String(DashboardViewController::profileDismissedNotification),
            [this](const akNotification&) { host_.asked << QStringLiteral("dismissed"); });
    }
    void TearDown() override
    {
        akNotificationCenter::defaultCenter().removeObserver(dismissals);
        vxMarketplace& client = vxMarketplace::sharedInstance();
        client.cancelRequest();
        QCoreApplication::processEvents();
        client.setDelegate(nullptr);
        scpCommunitySession::forget(client);
    }

    void signIn(const std::string& name, const std::string& id)
    {
        vxMarketplace& client = vxMarketplace::sharedInstance();
        const QString session = QString::fromStdString(server->openSession(name));
        ASSERT_TRUE(scpCommunitySession::keep(session));
        client.setSessionID(session);
        client.setUser(QString::fromStdString(name));
        client.setUserID(QString::fromStdString(id));
    }
    std::vector<std::string> paths()
    {
        std::vector<std::string> out;
        for (const webtest::Request& request : server->web().requests())
            out.push_back(request.path);
        return out;
    }
    // Runs the full refresh and answers whether its completion ran.
    bool refreshFully()
    {
        bool done = false;
        profile->refreshUserData(true, [&done] { done = true; });
        EXPECT_TRUE(waitFor([&] { return done || alert(); })) << "the refresh neither ended nor failed";
        return done;
    }
    QMessageBox* alert() const { return profile->findChild<QMessageBox*>(); }
    void clickInWindow(const QPoint& windowPos)
    {
        QTest::mouseClick(host_.windowHandle(), Qt::LeftButton, {}, windowPos);
    }
    QPoint centreOf(const QWidget* widget) const { return widget->mapTo(&host_, widget->rect().center()); }

    static inline std::unique_ptr<webtest::TestCommunityServer> server;
    static inline int run = 0;
    akTestUserFolders home;
    std::string alice, bob, carol;
    std::string aliceId, bobId, carolId;
    ProfileHost host_;
    VornProfileViewController* profile = nullptr;
    akNotificationCenter::Token dismissals{};
};

// Info, activity, followers, following in turn; a failure stops the chain
// where it happened with the error alert, and the completion never runs.
TEST_F(ProfileTest, TheRefreshReadsInTurnAndStopsAtAFailure)
{
    server->follow(alice, bob);
    server->follow(carol, alice);
    server->addActivity(alice, "FOLLOW", carol);
    EXPECT_TRUE(refreshFully());
    EXPECT_EQ(paths(), (std::vector<std::string>{"/API/v1/Member", "/API/v1/Member/UserActivityStreamByType",
                                                 "/API/v1/Member/Followers", "/API/v1/Member/Following"}));
    EXPECT_EQ(profile->userNameText(), QString::fromStdString(alice));
    EXPECT_EQ(profile->followingCount()->text(), QStringLiteral("1"));
    EXPECT_EQ(profile->followersCount()->text(), QStringLiteral("1"));
    EXPECT_EQ(profile->notificationData().size(), 1);
    EXPECT_EQ(alert(), nullptr);

    const struct {
        const char* failing;
        size_t requests;
    } cases[] = {{"/API/v1/Member", 1},
                 {"/API/v1/Member/UserActivityStreamByType", 2},
                 {"/API/v1/Member/Followers", 3},
                 {"/API/v1/Member/Following", 4}};
    for (const auto& step : cases) {
        SCOPED_TRACE(step.failing);
        server->web().clearRequests();
        server->failNext("GET", step.failing, 500);
        // The following list ends the chain whatever its answer.
        EXPECT_EQ(refreshFully(), step.requests == 4);
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->windowTitle(), QStringLiteral("Communication Error"));
        EXPECT_EQ(alert()->text(), QLatin1String(VornProfileViewController::communicationErrorMessage));
        delete alert();
        EXPECT_EQ(paths().size(), step.requests);
        EXPECT_EQ(paths().back(), step.failing);
    }
}

// The service no longer accepts the session: it is forgotten, the browser's
// header follows, and the user hears of it.
TEST_F(ProfileTest, AnExpiredSessionDuringARefreshSignsOutLocally)
{
    server->failNext("GET", "/API/v1/Member/Followers", 401);
    EXPECT_FALSE(refreshFully());
    EXPECT_NE(alert(), nullptr);
    EXPECT_TRUE(scpCommunitySession::stored().isEmpty());
    EXPECT_TRUE(vxMarketplace::sharedInstance().userID().isEmpty());
    EXPECT_TRUE(host_.asked.contains(QStringLiteral("header")));
}

// The alert lets go of the community client only when no request needs it.
TEST_F(ProfileTest, TheErrorAlertLeavesARequestInFlightItsAnswer)
{
    bool answered = false;
    scpMarketplaceGetFollowers::getFollowers([&](const QVariant&, const scpMarketplaceRequest::Error&) {
        answered = true;
    })->start();
    ASSERT_TRUE(vxMarketplace::sharedInstance().processingRequest());
    profile->handleMarketplaceError();
    EXPECT_NE(alert(), nullptr);
    EXPECT_TRUE(waitFor([&] { return answered; }));
}

// A follow or unfollow from a cell decides until the next full refresh; ids
// compare as integers whether given as text or number.
TEST_F(ProfileTest, FollowOverridesLastUntilAFullRefreshAndIdsCompareAsIntegers)
{
    server->follow(alice, bob);
    ASSERT_TRUE(refreshFully());
    const qlonglong bob = std::stoll(bobId);
    for (const QVariant& id : {QVariant(bob), QVariant(QString::number(bob)), QVariant(double(bob))})
        EXPECT_TRUE(profile->isFollowingUser(id)) << id.toString().toStdString();
    EXPECT_FALSE(profile->isFollowingUser(QString::fromStdString(carolId)));

    profile->recentlyFollow().insert(QString::fromStdString(carolId), true);
    profile->recentlyUnfollow().insert(QString::fromStdString(bobId), true);
    EXPECT_TRUE(profile->isFollowingUser(QString::fromStdString(carolId)));
    EXPECT_FALSE(profile->isFollowingUser(bob));

    ASSERT_TRUE(refreshFully());
    EXPECT_TRUE(profile->recentlyFollow().isEmpty());
    EXPECT_TRUE(profile->recentlyUnfollow().isEmpty());
    EXPECT_FALSE(profile->isFollowingUser(QString::fromStdString(carolId)));
    EXPECT_TRUE(profile->isFollowingUser(bob));
}

// On appearing the activity shows first with 5 entries, then with 20 while
// the spinner under the list turns meanwhile; a pull brings the longer list.
TEST_F(ProfileTest, TheActivityShowsFiveThenTwentyWithTheSpinnerBetween)
{
    for (int i = 0; i < 25; ++i)
        server->addActivity(alice, "FOLLOW", bob);
    profile->show();
    EXPECT_EQ(profile->activeProfileSection(), VornProfileViewController::ActivitySection);
    EXPECT_EQ(profile->size(), QSize(758, 514));
    ASSERT_TRUE(waitFor([&] { return profile->footerSpinning(); }));
    EXPECT_EQ(profile->numberOfRows(), 5);
    EXPECT_TRUE(profile->footerView()->isVisible());
    ASSERT_TRUE(waitFor([&] { return !profile->footerSpinning(); }));
    EXPECT_EQ(profile->numberOfRows(), 20);
    EXPECT_FALSE(profile->footerView()->isVisible());
    EXPECT_FALSE(profile->loadingFullNotificationList());
    EXPECT_EQ(profile->dataTableView()->model()->rowCount(), 20);

    // A pull from the top of the list fetches the longer list again.
    server->web().clearRequests();
    QWidget* list = profile->dataTableView()->viewport();
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(list, QPoint(100, 120));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(100, 120));
    ASSERT_TRUE(waitFor([&] { return !paths().empty() && !profile->loadingFullNotificationList(); }));
    const std::vector<webtest::Request> requests = server->web().requests();
    EXPECT_NE(requests.at(0).query.find("limit=20"), std::string::npos) << requests.at(0).query;
}

// The counts keep the service's totals, but the lists show only the members
// received: a total above the list adds no rows.
TEST_F(ProfileTest, ListsShowTheMembersReceivedWhateverTheTotal)
{
    server->follow(alice, bob);
    server->follow(alice, carol);
    server->follow(bob, alice);
    server->setFollowTotalsExtra(40);
    ASSERT_TRUE(refreshFully());
    profile->showFollowingInfo();
    EXPECT_EQ(profile->numberOfRows(), 2);
    EXPECT_EQ(profile->dataTableView()->model()->rowCount(), 2);
    EXPECT_EQ(profile->followingCount()->text(), QStringLiteral("42"));
    profile->showFollowerInfo();
    EXPECT_EQ(profile->numberOfRows(), 1);
    EXPECT_EQ(profile->followersCount()->text(), QStringLiteral("41"));
    auto* cell = static_cast<VornProfileViewCell*>(
        profile->dataTableView()->indexWidget(profile->dataTableView()->model()->index(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(QTextDocumentFragment::fromHtml(cell->cellContentTextLabel()->text()).toPlainText(),
              QString::fromStdString(bob));
    EXPECT_FALSE(cell->cellBackgroundImage()->pixmap().isNull()) << "even rows lie on the strip";
}

// Captions and counts switch the list; the rest of the sheet does nothing;
// a tap outside closes the profile and shows the community's projects.
TEST_F(ProfileTest, TapsSwitchListsOrCloseTheProfile)
{
    profile->show();
    ASSERT_TRUE(waitFor([&] { return paths().size() == 5 && !profile->loadingFullNotificationList(); }));
    const struct {
        QWidget* target;
        int section;
    } taps[] = {{profile->followingCount(), VornProfileViewController::FollowingSection},
                {profile->followerLabel(), VornProfileViewController::FollowersSection},
                {profile->notificationLabel(), VornProfileViewController::ActivitySection},
                {profile->followingLabel(), VornProfileViewController::FollowingSection},
                {profile->followersCount(), VornProfileViewController::FollowersSection}};
    for (const auto& tap : taps) {
        clickInWindow(centreOf(tap.target));
        EXPECT_EQ(profile->activeProfileSection(), tap.section) << tap.target->objectName().toStdString();
    }
    EXPECT_EQ(profile->followersCount()->palette().color(QPalette::Window), QColor(33, 63, 115));
    EXPECT_TRUE(profile->followersCount()->autoFillBackground());
    EXPECT_FALSE(profile->followingCount()->autoFillBackground());

    clickInWindow(profile->mapTo(&host_, QPoint(10, 500)));
    EXPECT_EQ(profile->activeProfileSection(), VornProfileViewController::FollowersSection);
    EXPECT_TRUE(profile->isVisible());
    EXPECT_TRUE(host_.asked.isEmpty()) << host_.asked.join(", ").toStdString();

    clickInWindow(QPoint(5, 5));
    EXPECT_EQ(host_.asked, (QStringList{"dismissed", "header", "dismiss", "community"}));
    EXPECT_FALSE(profile->isVisible());
    // Gone, it watches the window no more.
    clickInWindow(QPoint(5, 5));
    EXPECT_EQ(host_.asked.size(), 4);
}

// A signed-in member continues at once, with no request.
TEST_F(ProfileTest, SigningInWhenSignedInRunsTheCompletionAtOnce)
{
    bool done = false, failed = false;
    profile->communitySignInWithCompletionBlock([&] { done = true; }, [&] { failed = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(failed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(paths().empty());
}

// The kept session is accepted, the member read, the header told; with no
// push token the registration sends nothing and the completion still runs.
TEST_F(ProfileTest, SigningInWithoutAPushTokenStillCompletes)
{
    vxMarketplace& client = vxMarketplace::sharedInstance();
    client.setUser({});
    client.setUserID({});
    bool done = false;
    profile->communitySignInWithCompletionBlock([&] { done = true; }, {});
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(profile->userNameText(), QString::fromStdString(alice));
    EXPECT_EQ(client.userID().toStdString(), aliceId);
    EXPECT_EQ(host_.asked, QStringList{"header"});
    for (const std::string& path : paths())
        EXPECT_EQ(path.find("/Device"), std::string::npos);
}

// The sign-out button closes the profile, ends the session on the service
// and here, then shows the community's projects.
TEST_F(ProfileTest, SigningOutClosesTheProfileAndForgetsTheSession)
{
    const std::string session = vxMarketplace::sharedInstance().sessionID().toStdString();
    profile->show();
    profile->signOutButton()->click();
    ASSERT_TRUE(waitFor([&] { return host_.asked.contains(QStringLiteral("community")); }));
    EXPECT_EQ(host_.asked, (QStringList{"dismiss", "dismissed", "header", "community"}));
    EXPECT_FALSE(server->hasSession(session));
    EXPECT_TRUE(scpCommunitySession::stored().isEmpty());
}

// The button follows on the service; the profile counts the member as
// followed at once, and the list shows the unfollow button.
TEST_F(ProfileTest, TheCellsButtonFollowsTheMember)
{
    server->follow(bob, alice);
    ASSERT_TRUE(refreshFully());
    profile->showFollowerInfo();
    QTableView* table = profile->dataTableView();
    auto cellAt = [&] { return static_cast<VornProfileViewCell*>(table->indexWidget(table->model()->index(0, 0))); };
    ASSERT_NE(cellAt(), nullptr);
    EXPECT_EQ(cellAt()->actionPictureName(), QStringLiteral("Card_Follow"));
    cellAt()->cellActionButton()->click();
    ASSERT_TRUE(waitFor([&] { return cellAt()->actionPictureName() == QLatin1String("Card_Unfollow"); }));
    EXPECT_TRUE(profile->recentlyFollow().contains(QString::fromStdString(bobId)));
    server->web().clearRequests();
    ASSERT_TRUE(refreshFully());
    EXPECT_TRUE(profile->isFollowingUser(QString::fromStdString(bobId))) << "the service holds the follow";
}

// At launch a kept session's member, with the picture, is read into the
// workspace's profile, which the workspace makes once and keeps.
class ProfileLaunchTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        SCP_REQUIRE_DISPLAY();
        akKeyring::setSecretServiceEnabled(false);
        server.addMember("dora");
        // The picture comes from a host of its own, as on the service.
        webtest::Reply picture;
        picture.headers = {{"Content-Type", "image/png"}};
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        image.save(&buffer, "PNG");
        picture.body = png.toStdString();
        pictures.script("GET", "/dora.png", picture);
        server.setAvatar("dora", "http://" + pictures.host() + "/dora.png");
        ASSERT_TRUE(scpCommunitySession::keep(QString::fromStdString(server.openSession("dora"))));
        scpMainViewController::setProfileMaker([](scpMainViewController&) { return new VornProfileViewController; });
        scpAppDelegate::setKeptSessionRefresher(&VornProfileViewController::refreshKeptMember);
        ShellTest::SetUp();
    }
    void beforeLaunch() override
    {
        QSettings& settings = delegate->userDefaults();
        settings.setValue(QStringLiteral("communityDomain"), QString::fromStdString(server.host()));
        settings.setValue(QStringLiteral("communityAPIDomain"), QString::fromStdString(server.host()));
        settings.setValue(QStringLiteral("communityCABundle"),
                          QString::fromStdString(webtest::TestWebServer::caBundlePath()));
    }
    void TearDown() override
    {
        vxMarketplace::sharedInstance().cancelRequest();
        scpCommunitySession::forget(vxMarketplace::sharedInstance());
        ShellTest::TearDown();
        scpAppDelegate::setKeptSessionRefresher({});
        scpMainViewController::setProfileMaker({});
    }
    webtest::TestCommunityServer server;
    webtest::TestWebServer pictures{false};
};

TEST_F(ProfileLaunchTest, AKeptSessionsMemberIsReadAtLaunch)
{
    VornProfileViewController* profile = VornProfileViewController::workspaceProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(delegate->mainVC()->profileViewController(), profile);
    EXPECT_FALSE(profile->isVisible());
    ASSERT_TRUE(waitFor([&] { return profile->userNameText() == QLatin1String("dora"); }));
    ASSERT_TRUE(waitFor([&] { return !profile->userImage().isNull(); }));
    EXPECT_EQ(profile->userImage().toImage().pixelColor(4, 4), QColor(Qt::red));
}

// The message overlay the browser shows while the profile loads goes once
// the data has come; a follow from a row says so in it.
TEST_F(ProfileLaunchTest, TheOverlayGoesAfterARefreshAndAFollowIsAnnounced)
{
    server.addMember("eve");
    server.follow("eve", "dora");
    VornProfileViewController* profile = VornProfileViewController::workspaceProfile();
    ASSERT_TRUE(waitFor([&] { return profile->userNameText() == QLatin1String("dora"); }));
    delegate->showAlertOverlay(QStringLiteral("Loading Profile Details"), true, false, QRect(0, 0, 300, 200), true);
    bool done = false;
    profile->refreshUserData(true, [&done] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done && !delegate->alertOverlay(); }));

    profile->showFollowerInfo();
    QTableView* table = profile->dataTableView();
    auto* cell = static_cast<VornProfileViewCell*>(table->indexWidget(table->model()->index(0, 0)));
    ASSERT_NE(cell, nullptr);
    cell->cellActionButton()->click();
    ASSERT_TRUE(waitFor([&] { return delegate->alertOverlay() != nullptr; }));
    EXPECT_EQ(shelltest::overlaysLastWords(*delegate, 10000), QStringLiteral("Followed"));
}

}  // namespace
