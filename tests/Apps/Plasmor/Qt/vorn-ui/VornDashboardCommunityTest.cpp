// The browser's community listings against the community's model on this
// machine.
#include "Apps/Plasmor/Qt/community/scpCommunitySession.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardPictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Components/Qt/ZelkDashboard/ZelkDashboardTestSupport.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Keyring/akKeyring.h"
#include "WebServer/akTestCommunityServer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

namespace {

using Params = std::map<std::string, std::string>;

class CommunityBrowserTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        akKeyring::setSecretServiceEnabled(false);
        community = std::make_unique<webtest::TestCommunityServer>();
        {
            QSettings defaults(home.settingsFile(), QSettings::IniFormat);
            const QString host = QString::fromStdString(community->host());
            defaults.setValue(QStringLiteral("communityDomain"), host);
            defaults.setValue(QStringLiteral("communityAPIDomain"), host);
            defaults.setValue(QStringLiteral("communityCABundle"),
                              QString::fromStdString(webtest::TestWebServer::caBundlePath()));
        }
        scpMainViewController::setDashboardMaker(
            [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
        readyToken = akNotificationCenter::defaultCenter().addObserver(
            QLatin1String(VornDashboardViewController::readyForMarketplaceRequestsNotification),
            [this](const akNotification&) { ready = true; });
        ShellTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Whatever the launch asked of the community has ended.
        ASSERT_TRUE(bridgetest::processEventsUntil(
            [&] { return delegate->mainVC()->dashboard() && ready && !client().processingRequest(); }));
        browser = static_cast<VornDashboardViewController*>(delegate->mainVC()->dashboard());
        zelkTest::finishAnimations(*browser);
        member = community->addMember("Ann Lee");
    }
    void TearDown() override
    {
        akNotificationCenter::defaultCenter().removeObserver(readyToken);
        client().cancelRequest();
        scpCommunitySession::forget(client());
        ShellTest::TearDown();
        scpMainViewController::setDashboardMaker({});
        community.reset();
    }

    static vxMarketplace& client() { return vxMarketplace::sharedInstance(); }
    void signIn()
    {
        const std::string session = community->openSession("Ann Lee");
        client().setSessionID(QString::fromStdString(session));
        client().setUser(QStringLiteral("Ann Lee"));
        client().setUserID(QString::fromStdString(member));
        scpCommunitySession::keep(QString::fromStdString(session));
    }
    void addAssets(int count, bool published = true)
    {
        for (int i = 0; i < count; ++i)
            community->addAsset("Ann Lee", "figure " + std::to_string(i), published);
    }
    // The listings' requests, without the "Community" button's preview.
    std::vector<webtest::Request> listings() const
    {
        std::vector<webtest::Request> found;
        for (const webtest::Request& request : community->web().requests()) {
            const auto size = request.params.find("page_size");
            if (request.path.starts_with("/API/v1/") && size != request.params.end() && size->second != "1")
                found.push_back(request);
        }
        return found;
    }
    // Runs `action`, then waits for the listing request it sends and for
    // its page to be shown.
    webtest::Request listingOf(const std::function<void()>& action)
    {
        const size_t before = listings().size();
        action();
        EXPECT_TRUE(bridgetest::processEventsUntil(
            [&] { return listings().size() > before && !client().processingRequest(); }, 20000));
        QCoreApplication::processEvents();
        return listings().empty() ? webtest::Request{} : listings().back();
    }
    static std::string param(const webtest::Request& request, const char* key)
    {
        const auto found = request.params.find(key);
        return found == request.params.end() ? "(none)" : found->second;
    }
    void closeAlert(const QString& expected)
    {
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return (alert = browser->findChild<QMessageBox*>()); }));
        EXPECT_EQ(alert->text(), expected);
        alert->buttons().front()->click();
        QTRY_VERIFY(browser->findChild<QMessageBox*>() == nullptr);
    }
    void openCommunity()
    {
        browser->communityButtonTapped();
        zelkTest::finishAnimations(*browser);
    }
    // Pulled past the end of the gallery and let go, as the loader sees it.
    void pullPastTheEnd()
    {
        PERManager& loader = *browser->pullEndRefreshManager();
        CollectionView& gallery = *browser->projectsCollectionView();
        loader.setContentOffset(gallery.widget()->height() - gallery.viewport()->height() + 150);
        loader.tableViewReleased();
    }

    std::unique_ptr<webtest::TestCommunityServer> community;
    int readyToken = 0;
    bool ready = false;
    std::string member;
    VornDashboardViewController* browser = nullptr;
};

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

    // A search term lists the search's results by date, even from the favourites.
    webtest::Request request = listingOf([this] {
        browser->projectsSearchBar()->setText(QStringLiteral("figure 1"));
        browser->searchBarSearchButtonClicked();
    });
    EXPECT_EQ(request.path, "/API/v1/Search");
    EXPECT_EQ(param(request, "keyword"), "figure+1");
    EXPECT_EQ(browser->searchTerm(), QStringLiteral("figure+1"));
    request = listingOf([this] { browser->showFavoriteProjects(); });
    EXPECT_EQ(request.path, "/API/v1/Search");
    EXPECT_EQ(param(request, "sort_by"), "date");
    EXPECT_EQ(param(request, "keyword"), "figure+1");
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

// A rejected session signs the member out without a word; any other
// failure says so in the overlay. Either leaves the list empty.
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
    EXPECT_TRUE(browser->cloudAssets().isEmpty());
    EXPECT_TRUE(browser->emptyGalleryMessage()->isHidden());
    ASSERT_NE(delegate->alertOverlay(), nullptr);
    EXPECT_EQ(delegate->alertOverlay()->message(), QLatin1String(VornDashboardViewController::communityErrorText));
    EXPECT_EQ(client().userID(), QString::fromStdString(member)) << "still signed in";

    community->failNext("GET", "/API/v1/Search", 401);
    listingOf([this] { browser->filterChanged(); });
    EXPECT_TRUE(client().userID().isEmpty());
    EXPECT_TRUE(client().sessionID().isEmpty());
    EXPECT_TRUE(scpCommunitySession::stored().isEmpty());
    const QIcon icon = browser->signInButton()->icon();
    ASSERT_FALSE(icon.availableSizes().isEmpty());
    EXPECT_EQ(icon.pixmap(icon.availableSizes().front()).toImage().convertToFormat(QImage::Format_ARGB32),
              vornDashboardPicture(QLatin1String(VornDashboardViewController::signedOutPicture))
                  .convertToFormat(QImage::Format_ARGB32));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));
    EXPECT_EQ(browser->findChild<QMessageBox*>(), nullptr);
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
    EXPECT_EQ(param(request, "include_artist"), "Ann+Lee");
    EXPECT_EQ(param(request, "page_num"), "1");
    EXPECT_EQ(browser->projectsSearchBar()->text(), QStringLiteral("user: Ann Lee"));
    EXPECT_EQ(browser->dashboardArea(), DashboardViewController::CommunityArea);
    EXPECT_EQ(browser->projectsFilter()->selectedSegmentIndex(), -1);
    ASSERT_TRUE(browser->needsPullRefresh());

    request = listingOf([this] { pullPastTheEnd(); });
    EXPECT_EQ(param(request, "include_artist"), "Ann+Lee");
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

}  // namespace
