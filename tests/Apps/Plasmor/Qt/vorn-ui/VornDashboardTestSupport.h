// The project browser against the community's model on this machine: the
// launched application, its browser and profile, a member "Ann Lee".
#pragma once

#include "Apps/Plasmor/Qt/community/scpCommunitySession.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/ZelkDashboard/ZelkDashboardTestSupport.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Keyring/akKeyring.h"
#include "WebServer/akTestCommunityServer.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace browsertest {

using Params = std::map<std::string, std::string>;

/// The launched application with its project browser.
class BrowserTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, as the launch already shows the browser and asks this maker
        // for it.
        scpMainViewController::setDashboardMaker(
            [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        // The maker is static and would outlast the test. It is emptied after the application has
        // gone down, so it stays in place for as long as the application might use it.
        scpMainViewController::setDashboardMaker({});
    }
    scpMainViewController& workspace() const { return *delegate->mainVC(); }
};

// The browser against a community server run by the test. SetUp leaves it launched, idle and
// signed out, with the member known to the server; a test that needs a session calls signIn()
// itself.
class CommunityBrowserTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        akKeyring::setSecretServiceEnabled(false);
        community = std::make_unique<webtest::TestCommunityServer>();
        {
            // The block matters: QSettings writes its pending values out when destroyed, so the
            // file is complete before the launch reads it.
            QSettings defaults(home.settingsFile(), QSettings::IniFormat);
            const QString host = QString::fromStdString(community->host());
            defaults.setValue(QStringLiteral("communityDomain"), host);
            defaults.setValue(QStringLiteral("communityAPIDomain"), host);
            defaults.setValue(QStringLiteral("communityCABundle"),
                              QString::fromStdString(webtest::TestWebServer::caBundlePath()));
        }
        scpMainViewController::setDashboardMaker(
            [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
        scpMainViewController::setProfileMaker([](scpMainViewController&) { return new VornProfileViewController; });
        // Registered before the launch, so a notification posted during it is not missed. The
        // closure writes into this fixture, hence the removal by token in TearDown.
        readyToken = akNotificationCenter::defaultCenter().addObserver(
            QLatin1String(VornDashboardViewController::readyForMarketplaceRequestsNotification),
            [this](const akNotification&) { ready = true; });
        ShellTest::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so it is checked
        // here before `delegate` is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Whatever the launch asked of the community has ended.
        ASSERT_TRUE(bridgetest::processEventsUntil(
            [&] { return delegate->mainVC()->dashboard() && ready && !client().processingRequest(); }));
        // The unchecked cast holds because the maker set above returns this very type.
        browser = static_cast<VornDashboardViewController*>(delegate->mainVC()->dashboard());
        zelkTest::finishAnimations(*browser);
        member = community->addMember("Ann Lee");
    }
    void TearDown() override
    {
        // The observer goes first, then the shared client is stopped and the session dropped; the
        // server goes last, after everything that might still talk to it.
        akNotificationCenter::defaultCenter().removeObserver(readyToken);
        client().cancelRequest();
        scpCommunitySession::forget(client());
        ShellTest::TearDown();
        scpMainViewController::setDashboardMaker({});
        scpMainViewController::setProfileMaker({});
        community.reset();
    }

    static vxMarketplace& client() { return vxMarketplace::sharedInstance(); }
    void signIn()
    {
        // Opens the session on the server directly, then gives the client the session, name and
        // id. No sign-in form or request is involved, and `member` must be set already.
        const std::string session = community->openSession("Ann Lee");
        client().setSessionID(QString::fromStdString(session));
        client().setUser(QStringLiteral("Ann Lee"));
        client().setUserID(QString::fromStdString(member));
        scpCommunitySession::keep(QString::fromStdString(session));
    }
    void addAssets(int count, bool published = true)
    {
        // addAssets(3) makes "figure 0" to "figure 2"; a second call starts at 0 again, so names
        // repeat.
        for (int i = 0; i < count; ++i)
            community->addAsset("Ann Lee", "figure " + std::to_string(i), published);
    }
    // The listings' requests, without the "Community" button's preview.
    std::vector<webtest::Request> listings() const
    {
        std::vector<webtest::Request> found;
        for (const webtest::Request& request : community->web().requests()) {
            // Compared as text: "20" counts as a listing, while "1" and a missing page_size do
            // not.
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
        // Counted first, so earlier listings cannot end the wait: with 2 before, it takes a third.
        // If none comes within 20 seconds the test fails but goes on, and the result is the last
        // older listing or an empty request.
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
        // findChild also finds hidden boxes, so this waits until the alert is deleted, not merely
        // closed.
        QTRY_VERIFY(browser->findChild<QMessageBox*>() == nullptr);
    }
    // The browser shown anew, as after a launch from it.
    void showBrowserAgain()
    {
        delegate->mainVC()->showDashboard();
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return delegate->mainVC()->dashboard() != nullptr; }));
        // The earlier pointer may belong to a browser already deleted, so it is replaced before
        // anything uses it.
        browser = static_cast<VornDashboardViewController*>(delegate->mainVC()->dashboard());
        zelkTest::finishAnimations(*browser);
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
        // Content height less viewport height is the offset at the very end. With 1000 and 400
        // that is 600, and the loader is told 750. The release must follow, as it acts on the
        // offset last set.
        loader.setContentOffset(gallery.widget()->height() - gallery.viewport()->height() + 150);
        loader.tableViewReleased();
    }

    std::unique_ptr<webtest::TestCommunityServer> community;
    int readyToken = 0;
    bool ready = false;
    std::string member;
    // Not owned: it belongs to the application and is null until SetUp has finished its wait.
    VornDashboardViewController* browser = nullptr;
};

}  // namespace browsertest
