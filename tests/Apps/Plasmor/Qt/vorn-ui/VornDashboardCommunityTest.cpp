// The browser's community listings against the community's model on this
// machine.
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardPictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornRefreshControl.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "WebServer/akTestPNG.h"
#include "akOverlappingTexts.h"

#include <QBuffer>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using browsertest::CommunityBrowserTest;
using browsertest::Params;

// Each listing sends its own options over the requests' defaults, always
// for the service's first page; a search lists by date whatever was chosen.
TEST_F(CommunityBrowserTest, EachListingSendsItsOptions)
{
    signIn();
    addAssets(2);
    struct Case {
        int subArea;
        const char* path;
        Params params;
    };
    const Case cases[] = {
        {DashboardViewController::Popular, "/API/v1/Search", {{"sort_by", "favorite_count"}, {"display_filter", "(none)"}}},
        {DashboardViewController::Featured, "/API/v1/Search", {{"sort_by", "date"}, {"display_filter", "f"}}},
        {DashboardViewController::Recent, "/API/v1/Search", {{"sort_by", "date"}, {"display_filter", "(none)"}}},
        {VornDashboardViewController::FavoriteProjects, "/API/v1/Member/Favorites",
         {{"sort_by", "date"}, {"asset_status", "public"}}},
        {VornDashboardViewController::SharedProjects, "/API/v1/Member/Assets",
         {{"sort_by", "date"}, {"asset_status", "public"}}},
    };
    listingOf([this] { openCommunity(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subArea);
        const webtest::Request request = listingOf([&] {
            if (c.subArea == VornDashboardViewController::FavoriteProjects) {
                browser->showFavoriteProjects();
            } else if (c.subArea == VornDashboardViewController::SharedProjects) {
                browser->showSharedProjects();
            } else {
                browser->projectsFilter()->setSelectedSegmentIndex(c.subArea);
                browser->filterChanged();
            }
        });
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(param(request, "page_num"), "1");
        EXPECT_EQ(param(request, "page_size"), "52");
        EXPECT_EQ(param(request, "keyword"), "(none)");
        for (const auto& [key, value] : c.params)
            EXPECT_EQ(param(request, key.c_str()), value) << key;
        EXPECT_EQ(browser->dashboardCommunitySubArea(), c.subArea);
    }

    // A search term lists the search's results by date, even from the
    // favourites; its blank goes as "+", which the service reads as a blank.
    webtest::Request request = listingOf([this] {
        browser->projectsSearchBar()->setText(QStringLiteral("figure 1"));
        browser->searchBarSearchButtonClicked();
    });
    EXPECT_EQ(request.path, "/API/v1/Search");
    EXPECT_NE(request.query.find("keyword=figure+1"), std::string::npos) << request.query;
    EXPECT_EQ(param(request, "keyword"), "figure 1");
    EXPECT_EQ(browser->searchTerm(), QStringLiteral("figure+1"));
    ASSERT_EQ(browser->cloudAssets().size(), 1);
    EXPECT_EQ(browser->cloudAssets().front().name(), QStringLiteral("figure 1"));
    request = listingOf([this] { browser->showFavoriteProjects(); });
    EXPECT_EQ(request.path, "/API/v1/Search");
    EXPECT_EQ(param(request, "sort_by"), "date");
    EXPECT_EQ(param(request, "keyword"), "figure 1");
    EXPECT_EQ(browser->dashboardCommunitySubArea(), DashboardViewController::Recent);
}

// A listing of one page shows no loader; one of three shows it, and
// pulling past the end appends the same listing's second page.
TEST_F(CommunityBrowserTest, PullingPastTheEndFetchesTheNextPage)
{
    addAssets(2);
    listingOf([this] { openCommunity(); });
    EXPECT_EQ(browser->cloudAssets().size(), 2);
    EXPECT_FALSE(browser->needsPullRefresh());
    EXPECT_TRUE(browser->pullEndRefreshManager()->refreshView()->isHidden());
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));

    addAssets(110);
    listingOf([this] {
        browser->projectsFilter()->setSelectedSegmentIndex(DashboardViewController::Featured);
        browser->filterChanged();
        EXPECT_EQ(delegate->alertOverlay() ? delegate->alertOverlay()->message() : QString(),
                  QLatin1String(VornDashboardViewController::loadingCommunityText));
    });
    EXPECT_EQ(browser->cloudAssets().size(), 52);
    EXPECT_TRUE(browser->needsPullRefresh());
    EXPECT_FALSE(browser->pullEndRefreshManager()->refreshView()->isHidden());
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); })) << "gone 0.4 s later";

    const webtest::Request next = listingOf([this] { pullPastTheEnd(); });
    EXPECT_EQ(param(next, "page_num"), "2");
    EXPECT_EQ(param(next, "display_filter"), "f");
    EXPECT_EQ(param(next, "sort_by"), "date");
    EXPECT_EQ(browser->page(), 1);
    EXPECT_EQ(browser->cloudAssets().size(), 104);
    EXPECT_TRUE(browser->needsPullRefresh()) << "page 2 of 3";
}

// Projects without a real picture are left out; an empty first page says
// so in each listing's own words.
TEST_F(CommunityBrowserTest, EmptyListingsSaySo)
{
    community->web().handle("GET", "/API/v1/Search", [](const webtest::Request&) {
        webtest::Reply reply;
        reply.body = R"({"ASSETS":{"ASSET":[
            {"ASSET_ID":1,"THUMBNAIL_FILE":"Preview\\1\\nopicture.png"},
            {"ASSET_ID":2,"THUMBNAIL_FILE":"Preview\\2\\nopicture.gif"},
            {"ASSET_ID":3,"THUMBNAIL_FILE":"Preview\\3\\ThumbnailGradient_256.png"},
            {"ASSET_ID":4}]},"TOTAL_PAGE_COUNT":1})";
        return reply;
    });
    listingOf([this] { openCommunity(); });
    EXPECT_TRUE(browser->cloudAssets().isEmpty());
    closeAlert(QLatin1String(VornDashboardViewController::noResultsText));

    signIn();
    const auto showCloud = [this] {
        browser->showLocalProjects();
        browser->projectsFilter()->setSelectedSegmentIndex(DashboardViewController::PrivateCloudProjects);
        browser->filterChanged();
    };
    const std::pair<std::function<void()>, const char*> lists[] = {
        {[this] { browser->showSharedProjects(); }, VornDashboardViewController::noSharedText},
        {[this] { browser->showFavoriteProjects(); }, VornDashboardViewController::noFavoritesText},
        {showCloud, VornDashboardViewController::noUploadsText},
    };
    for (const auto& [show, text] : lists) {
        listingOf(show);
        EXPECT_TRUE(browser->cloudAssets().isEmpty());
        EXPECT_FALSE(browser->emptyGalleryMessage()->isHidden()) << text;
        EXPECT_EQ(browser->emptyGalleryMessage()->text(), QLatin1String(text));
    }
    EXPECT_EQ(browser->findChild<QMessageBox*>(), nullptr);
}

// The overlay saying that a listing failed, once it does.
QPointer<AlertOverlay> failureOverlay(const scpAppDelegate& delegate)
{
    const bool said = bridgetest::processEventsUntil([&] {
        return delegate.alertOverlay() &&
               delegate.alertOverlay()->message() == QLatin1String(VornDashboardViewController::communityErrorText);
    });
    return said ? delegate.alertOverlay() : nullptr;
}

// A failed listing says so one message at a time: the overlay's words, its
// spinner stopped, and only once it has gone the empty gallery's reason
// (`why`) with a way to try again; never an alert.
void expectFailureSaid(VornDashboardViewController& browser, const scpAppDelegate& delegate, const char* why)
{
    const QPointer<AlertOverlay> overlay = failureOverlay(delegate);
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->spinnerActive());
    EXPECT_TRUE(browser.emptyGalleryMessage()->isHidden()) << "not beside the overlay";
    EXPECT_TRUE(browser.retryButton()->isHidden());
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !browser.retryButton()->isHidden(); }));
    EXPECT_TRUE(overlay.isNull()) << "once the overlay has gone";
    EXPECT_TRUE(browser.cloudAssets().isEmpty());
    EXPECT_FALSE(browser.emptyGalleryMessage()->isHidden());
    EXPECT_EQ(browser.emptyGalleryMessage()->text(), QLatin1String(why));
    EXPECT_EQ(browser.retryButton()->text(), QLatin1String(VornDashboardViewController::retryText));
    EXPECT_EQ(browser.findChild<QMessageBox*>(), nullptr);
}

// A rejected session signs the member out without a word; any other
// failure says so. Either leaves the list empty.
TEST_F(CommunityBrowserTest, FailedPagesSignOutOrSaySo)
{
    signIn();
    addAssets(3);
    listingOf([this] { openCommunity(); });
    ASSERT_EQ(browser->cloudAssets().size(), 3);

    community->failNext("GET", "/API/v1/Search", 500);
    listingOf([this] {
        browser->projectsFilter()->setSelectedSegmentIndex(DashboardViewController::Recent);
        browser->filterChanged();
    });
    expectFailureSaid(*browser, *delegate, VornDashboardViewController::communityFailedText);
    EXPECT_EQ(client().userID(), QString::fromStdString(member)) << "still signed in";

    community->failNext("GET", "/API/v1/Search", 401);
    listingOf([this] { browser->filterChanged(); });
    EXPECT_TRUE(browser->retryButton()->isHidden());
    EXPECT_TRUE(client().userID().isEmpty());
    EXPECT_TRUE(client().sessionID().isEmpty());
    EXPECT_TRUE(scpCommunitySession::stored().isEmpty());
    const auto showsSignedOut = [this] {
        const QIcon icon = browser->signInButton()->icon();
        return !icon.availableSizes().isEmpty() &&
               icon.pixmap(icon.availableSizes().front()).toImage().convertToFormat(QImage::Format_ARGB32) ==
                   vornDashboardPicture(QLatin1String(VornDashboardViewController::signedOutPicture))
                       .convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_TRUE(showsSignedOut());
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));
    EXPECT_EQ(browser->findChild<QMessageBox*>(), nullptr);
    EXPECT_TRUE(browser->emptyGalleryMessage()->isHidden());

    // Signed in elsewhere (from a card over the workspace) while the browser
    // was away: it shows so when it comes back.
    browser->hide();
    signIn();
    browser->show();
    EXPECT_FALSE(showsSignedOut());
}

// A community that cannot be reached says so as often as the user tries
// again, and the retry lists the page once the community answers. A
// listing begun while the overlay still speaks leaves the failure's reason
// unsaid.
TEST_F(CommunityBrowserTest, AnUnreachableCommunitySaysSoAndOffersToTryAgain)
{
    addAssets(2);
    const QString site = client().domain(), service = client().plasticDomain();
    // A port of this machine that nothing listens on.
    QString closed;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    }
    client().setDomain(closed);
    client().setPlasticDomain(closed);
    openCommunity();
    expectFailureSaid(*browser, *delegate, VornDashboardViewController::communityUnreachableText);
    browser->retryButton()->click();
    expectFailureSaid(*browser, *delegate, VornDashboardViewController::communityUnreachableText);

    // Off to this machine's projects while the overlay speaks.
    browser->retryButton()->click();
    const QPointer<AlertOverlay> overlay = failureOverlay(*delegate);
    ASSERT_TRUE(overlay);
    browser->showLocalProjects();
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return overlay.isNull(); }));
    EXPECT_NE(browser->emptyGalleryMessage()->text(),
              QLatin1String(VornDashboardViewController::communityUnreachableText));
    EXPECT_TRUE(browser->retryButton()->isHidden());

    openCommunity();
    expectFailureSaid(*browser, *delegate, VornDashboardViewController::communityUnreachableText);
    client().setDomain(site);
    client().setPlasticDomain(service);
    const webtest::Request request = listingOf([this] { browser->retryButton()->click(); });
    EXPECT_EQ(param(request, "sort_by"), "favorite_count") << "the same listing";
    EXPECT_EQ(browser->cloudAssets().size(), 2);
    EXPECT_TRUE(browser->emptyGalleryMessage()->isHidden());
    EXPECT_TRUE(browser->retryButton()->isHidden());
    EXPECT_EQ(browser->findChild<QMessageBox*>(), nullptr);
}

// Signing out from the profile over the member's own list shows the
// signed-out browser: the public list and the header's signed-out picture,
// whether the service took the sign-out or refused it.
TEST_F(CommunityBrowserTest, SigningOutLeavesTheMembersOwnListForThePublicOne)
{
    addAssets(2);
    for (const int status : {200, 500}) {
        SCOPED_TRACE(status);
        signIn();
        listingOf([this] { openCommunity(); });
        const webtest::Request shared = listingOf([this] { browser->showSharedProjects(); });
        ASSERT_EQ(shared.path, "/API/v1/Member/Assets");

        browser->showProfile();
        ProfileViewController* profile = delegate->mainVC()->profileViewController();
        ASSERT_NE(profile, nullptr);
        ASSERT_TRUE(bridgetest::processEventsUntil([&] {
            return profile->isVisible() && !delegate->alertOverlay() && !client().processingRequest();
        }, 20000));
        if (status != 200)
            community->failNext("DELETE", "/API/v1/Session", status);
        const webtest::Request shown = listingOf([&] { profile->signOutButton()->click(); });
        EXPECT_EQ(shown.path, "/API/v1/Search");
        EXPECT_EQ(param(shown, "sort_by"), "favorite_count");
        EXPECT_TRUE(client().userID().isEmpty());
        EXPECT_EQ(browser->dashboardCommunitySubArea(), DashboardViewController::Popular);
        EXPECT_FALSE(browser->sharedButton()->isChecked());
        EXPECT_EQ(browser->cloudAssets().size(), 2);
        const QIcon icon = browser->signInButton()->icon();
        ASSERT_FALSE(icon.availableSizes().isEmpty());
        EXPECT_EQ(icon.pixmap(icon.availableSizes().front()).toImage().convertToFormat(QImage::Format_ARGB32),
                  vornDashboardPicture(QLatin1String(VornDashboardViewController::signedOutPicture))
                      .convertToFormat(QImage::Format_ARGB32));
        // The refusal's own word.
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* alert = qobject_cast<QMessageBox*>(widget))
                alert->close();
    }
}

// The member's cloud projects: signed out, an invitation to sign in over a
// gallery that takes no touches; signed in, the member's private projects
// newest first.
TEST_F(CommunityBrowserTest, TheCloudListsTheMembersPrivateProjects)
{
    addAssets(2, false);
    browser->showLocalProjects();
    zelkTest::finishAnimations(*browser);
    browser->projectsFilter()->setSelectedSegmentIndex(DashboardViewController::PrivateCloudProjects);
    browser->filterChanged();
    // As drawn: the invitation and its button each readable.
    zelkTest::finishAnimations(*browser);
    akLookForOverlappingTextsNow();
    EXPECT_EQ(browser->emptyGalleryMessage()->text(), QLatin1String(VornDashboardViewController::cloudSignedOutText));
    EXPECT_FALSE(browser->myCornerButton()->isHidden());
    EXPECT_EQ(browser->myCornerButton()->text(), QStringLiteral("Sign In"));
    EXPECT_FALSE(browser->emptyGalleryLogo()->isHidden());
    EXPECT_FALSE(browser->projectsCollectionView()->isEnabled());
    EXPECT_TRUE(listings().empty());

    signIn();
    const webtest::Request request = listingOf([this] { browser->filterChanged(); });
    EXPECT_EQ(request.path, "/API/v1/Member/Assets");
    EXPECT_EQ(param(request, "asset_status"), "private");
    EXPECT_EQ(param(request, "sort_by"), "date");
    EXPECT_TRUE(browser->projectsCollectionView()->isEnabled());
    EXPECT_TRUE(browser->myCornerButton()->isHidden());
    ASSERT_EQ(browser->cloudAssets().size(), 2);
    EXPECT_GT(browser->cloudAssets().front().assetId().value_or(0), browser->cloudAssets().back().assetId().value_or(0));
}

// A member's listing: the name with its blank as the search bar's text
// "user: ...", sent with "+"; its next page goes on with the same member.
// Editing the bar starts from an empty text.
TEST_F(CommunityBrowserTest, AMembersListingPagesOn)
{
    addAssets(60);
    community->addMember("Bo Ng");
    community->addAsset("Bo Ng", "other");
    // Nothing else in flight: a member's listing waits for no other request.
    ASSERT_TRUE(bridgetest::processEventsUntil([] { return !client().processingRequest(); }));
    webtest::Request request = listingOf([this] {
        browser->showAssetsByMember(QStringLiteral("Ann Lee"), QString::fromStdString(member));
        zelkTest::finishAnimations(*browser);
    });
    EXPECT_NE(request.query.find("include_artist=Ann+Lee"), std::string::npos) << request.query;
    EXPECT_EQ(param(request, "include_artist"), "Ann Lee");
    EXPECT_EQ(param(request, "page_num"), "1");
    EXPECT_EQ(browser->projectsSearchBar()->text(), QStringLiteral("user: Ann Lee"));
    EXPECT_EQ(browser->dashboardArea(), DashboardViewController::CommunityArea);
    EXPECT_EQ(browser->projectsFilter()->selectedSegmentIndex(), -1);
    ASSERT_TRUE(browser->needsPullRefresh());

    request = listingOf([this] { pullPastTheEnd(); });
    EXPECT_EQ(param(request, "include_artist"), "Ann Lee");
    EXPECT_EQ(param(request, "page_num"), "2");
    EXPECT_EQ(param(request, "keyword"), "(none)");
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return !browser->pullEndRefreshManager()->refreshView()->isLoading(); }))
        << "the loader does not spin on";

    browser->projectsSearchBar()->setFocus();
    browser->searchBarTextDidBeginEditing();
    EXPECT_TRUE(browser->projectsSearchBar()->text().isEmpty());
    browser->projectsSearchBar()->setText(QStringLiteral("figure"));
    browser->searchBarTextDidBeginEditing();
    EXPECT_EQ(browser->projectsSearchBar()->text(), QStringLiteral("figure"));
}

// A member's listing opened from My Projects leaves the community sub-area
// at 5, which has no listing of its own: a pull from the top keeps the list
// and ends, each time, and the listing still pages on.
TEST_F(CommunityBrowserTest, APullOnAMembersListingFromMyProjectsEnds)
{
    addAssets(60);
    browser->showLocalProjects();
    zelkTest::finishAnimations(*browser);
    listingOf([this] {
        browser->showAssetsByMember(QStringLiteral("Ann Lee"), QString::fromStdString(member));
        zelkTest::finishAnimations(*browser);
    });
    ASSERT_EQ(browser->dashboardCommunitySubArea(), DashboardViewController::NoCommunityQuery);
    ASSERT_EQ(browser->cloudAssets().size(), 52);
    VornRefreshControl& control = *browser->refreshControl();
    int pulls = 0;
    control.valueChanged = [this, &pulls] {
        ++pulls;
        browser->beginRefresh();
    };
    const size_t sent = listings().size();
    for (int pull = 1; pull <= 2; ++pull) {
        SCOPED_TRACE(pull);
        // Dragged down from the top by twice the control's height, and let go.
        QWidget* gallery = browser->projectsCollectionView()->viewport();
        QPoint finger(100, 20);
        QTest::mousePress(gallery, Qt::LeftButton, {}, finger);
        for (int step = 0; step < 12; ++step) {
            finger.ry() += VornRefreshControl::controlHeight / 6;
            QTest::mouseMove(gallery, finger);
        }
        QTest::mouseRelease(gallery, Qt::LeftButton, {}, finger);
        EXPECT_EQ(pulls, pull);
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return !control.isRefreshing(); }));
    }
    EXPECT_EQ(listings().size(), sent);
    EXPECT_EQ(browser->cloudAssets().size(), 52);

    const webtest::Request next = listingOf([this] { pullPastTheEnd(); });
    EXPECT_EQ(param(next, "include_artist"), "Ann Lee");
    EXPECT_EQ(param(next, "page_num"), "2");
}

// The "Community" button shows the most favoured project's picture, fitted
// into 180 x 180, from a request of its own; a placeholder leaves it as it was.
TEST_F(CommunityBrowserTest, TheCommunityButtonShowsTheFavouritePicture)
{
    webtest::TestWebServer pictures(false);
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    wide.save(&buffer, "PNG");
    webtest::Reply picture;
    picture.headers = {{"Content-Type", "image/png"}};
    picture.body = png.toStdString();
    pictures.script("GET", "/favourite.png", picture);
    // Read on the server's threads.
    std::atomic<bool> placeholder = true;
    community->web().handle("GET", "/API/v1/Search", [&placeholder, host = pictures.host()](const webtest::Request&) {
        const std::string thumbnail = "http://" + host + (placeholder ? "/nopicture.png" : "/favourite.png");
        webtest::Reply reply;
        reply.body = R"({"ASSETS":{"ASSET":[{"ASSET_ID":1,"THUMBNAIL_FILE":")" + thumbnail + R"("}]},"TOTAL_PAGE_COUNT":1})";
        return reply;
    });
    const QImage before = VornDashboardViewController::backgroundPicture(*browser->communityButton());

    browser->assignCommunityPreviewImage();
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !client().processingRequest(); }));
    const webtest::Request request = community->web().requests().back();
    EXPECT_EQ(param(request, "page_num"), "0");
    EXPECT_EQ(param(request, "page_size"), "1");
    EXPECT_EQ(param(request, "sort_by"), "favorite_count");

    placeholder = false;
    browser->assignCommunityPreviewImage();
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return VornDashboardViewController::backgroundPicture(*browser->communityButton()) != before; }));
    const QImage shown = VornDashboardViewController::backgroundPicture(*browser->communityButton());
    EXPECT_EQ(shown.size(), QSize(180, 180));
    EXPECT_EQ(QColor(shown.pixel(90, 90)), QColor(Qt::red));
    EXPECT_EQ(pictures.requests().size(), 1u) << "no picture fetched for the placeholder";
}

// Launched with the kept session of a member whose picture is held on its
// way until the test lets it go.
class KeptMemberBrowserTest : public CommunityBrowserTest {
protected:
    void beforeLaunch() override
    {
        hold = true;
        held = false;
        pictures.handle("GET", "/dora.png", [](const webtest::Request&) {
            held = true;
            for (int wait = 0; hold && wait < 3000; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            webtest::Reply reply;
            reply.headers = {{"Content-Type", "image/png"}};
            reply.body = webtest::solidPNG(8, 8, 0xff0000ff);
            return reply;
        });
        community->addMember("Dora");
        community->setAvatar("Dora", "http://" + pictures.host() + "/dora.png");
        ASSERT_TRUE(scpCommunitySession::keep(QString::fromStdString(community->openSession("Dora"))));
        scpAppDelegate::setKeptSessionRefresher(&VornProfileViewController::refreshKeptMember);
    }
    void TearDown() override
    {
        hold = false;
        CommunityBrowserTest::TearDown();
        scpAppDelegate::setKeptSessionRefresher({});
    }
    /// The sign-in button's picture; null while it shows its title.
    QImage headerPicture() const
    {
        const QIcon icon = browser->signInButton()->icon();
        if (icon.isNull() || icon.availableSizes().isEmpty())
            return {};
        return icon.pixmap(icon.availableSizes().front()).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // Read on the server's threads.
    static inline std::atomic<bool> hold, held;
    webtest::TestWebServer pictures{false};
};

// Signed in, the header shows a member from the start, whatever their
// picture, and the member's own picture once it has come.
TEST_F(KeptMemberBrowserTest, TheHeaderShowsTheMemberBeforeAndAfterThePictureComes)
{
    ASSERT_TRUE(bridgetest::processEventsUntil([] { return held.load(); }));
    ASSERT_EQ(client().user(), QStringLiteral("Dora"));
    const QImage before = headerPicture();
    EXPECT_FALSE(before.isNull()) << "the button would say \"Sign In\"";
    EXPECT_NE(before, vornDashboardPicture(QLatin1String(VornDashboardViewController::signedOutPicture))
                          .convertToFormat(QImage::Format_ARGB32));

    hold = false;
    ASSERT_TRUE(bridgetest::processEventsUntil([&] {
        const QImage shown = headerPicture();
        return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(Qt::red);
    }));
}

}  // namespace
