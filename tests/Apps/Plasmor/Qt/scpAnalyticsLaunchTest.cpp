// The analytics over the application's launches on one user's defaults.
#include "Apps/Plasmor/Qt/analytics/AnalyticsTestServer.h"
#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"
#include "Apps/Plasmor/Qt/scpSettingsDialog.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Components/Qt/ZelkDashboard/ZelkDashboardTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

#include <memory>

namespace {

// Asked over the window from the second launch; the device's event of a
// launch follows the consent the launch before left. Going away with the
// question open (to the background, then quitting, which closes the
// windows) is no answer: asked again at the next launch.
TEST(AnalyticsLaunches, TheConsentOverTheWindowAndTheDevicesEventAfterIt)
{
    SCP_REQUIRE_DISPLAY();
    akTestUserFolders home;
    analyticstest::AnalyticsTestServer server;
    {
        QSettings defaults(home.settingsFile(), QSettings::IniFormat);
        server.configure(defaults);
    }
    auto launch = [] {
        auto delegate = std::make_unique<scpAppDelegate>(&akUI::initialize);
        delegate->didFinishLaunching();
        return delegate;
    };
    auto question = [](const scpAppDelegate& delegate) { return delegate.mainVC()->findChild<QMessageBox*>(); };

    EXPECT_EQ(question(*launch()), nullptr) << "the first launch asks nothing";
    {
        const auto second = launch();
        QMessageBox* asked = question(*second);
        ASSERT_NE(asked, nullptr);
        // Over the workspace, in its scaled layout.
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked->isVisible(); }, 60000));
        second->willResignActive();
        second->didEnterBackground();
        QApplication::closeAllWindows();
        QApplication::processEvents();
    }
    {
        const auto third = launch();
        QMessageBox* asked = question(*third);
        ASSERT_NE(asked, nullptr) << "asked again";
        QTest::mouseClick(asked->buttons().value(0), Qt::LeftButton);
    }
    QTest::qWait(200);
    EXPECT_TRUE(server.events().isEmpty()) << "nothing went before the consent";

    const auto fourth = launch();
    EXPECT_EQ(question(*fourth), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.events().isEmpty(); }, 60000));
    EXPECT_EQ(server.names(), QStringList({"device_info"}));
}

// The notice sends the user to the settings: the browser's logo opens them,
// and analytics switched off there stays off from the next start on, with
// no question asked again and no event sent.
TEST(AnalyticsLaunches, SwitchedOffInTheSettingsItStaysOffAtTheNextStart)
{
    SCP_REQUIRE_DISPLAY();
    akTestUserFolders home;
    analyticstest::AnalyticsTestServer server;
    {
        QSettings defaults(home.settingsFile(), QSettings::IniFormat);
        server.configure(defaults);
        // Asked and answered at an earlier start; no introduction.
        defaults.setValue(QStringLiteral("ToggleAnalyticsOn"), true);
        uiUserDefaultsAdditions::setAnalyticsStatus(defaults, 3);
        uiUserDefaultsAdditions::setLaunchCount(defaults, 2);
        defaults.setValue(QStringLiteral("SkipStartupSlideshow"), true);
    }
    scpMainViewController::setDashboardMaker(
        [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
    auto launch = [] {
        auto delegate = std::make_unique<scpAppDelegate>(&akUI::initialize);
        delegate->didFinishLaunching();
        return delegate;
    };
    // From the browser's logo, once "My Projects" has brought it in.
    auto openSettings = [](scpAppDelegate& delegate) -> scpSettingsDialog* {
        VornDashboardViewController* browser = nullptr;
        if (!bridgetest::processEventsUntil([&] {
                browser = static_cast<VornDashboardViewController*>(delegate.mainVC()->dashboard());
                return browser && browser->isVisible();
            }))
            return nullptr;
        zelkTest::finishAnimations(*browser);
        QTest::mouseClick(browser->recentButton(), Qt::LeftButton);
        zelkTest::finishAnimations(*browser);
        EXPECT_EQ(browser->mainLogoButton()->toolTip(), QStringLiteral("Settings"));
        QTest::mouseClick(browser->mainLogoButton(), Qt::LeftButton);
        for (QDialog* dialog : browser->findChildren<QDialog*>())
            if (auto* settings = dynamic_cast<scpSettingsDialog*>(dialog); settings && settings->isVisible())
                return settings;
        return nullptr;
    };

    {
        const auto first = launch();
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return server.names().contains("device_info"); }, 60000));
        scpSettingsDialog* settings = openSettings(*first);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->windowTitle(), QStringLiteral("Settings"));
        EXPECT_EQ(settings->versionLabel()->text(), first->userDefaults().value("aboutTitle").toString());
        EXPECT_EQ(settings->analyticsSwitch()->text(), QStringLiteral("Plasmor Analytics"));
        ASSERT_TRUE(settings->analyticsSwitch()->isChecked());
        QTest::mouseClick(settings->analyticsSwitch(), Qt::LeftButton);
        EXPECT_FALSE(uiUserDefaultsAdditions::analyticsEnabled(first->userDefaults())) << "off at once";
        settings->reject();
        first->willResignActive();
        first->didEnterBackground();
        QApplication::closeAllWindows();
        QApplication::processEvents();
    }
    const qsizetype sent = server.events().size();
    {
        const auto second = launch();
        EXPECT_EQ(second->mainVC()->findChild<QMessageBox*>(), nullptr) << "not asked again";
        EXPECT_FALSE(uiUserDefaultsAdditions::analyticsEnabled(second->userDefaults()));
        scpSettingsDialog* settings = openSettings(*second);
        ASSERT_TRUE(settings);
        EXPECT_FALSE(settings->analyticsSwitch()->isChecked());
        settings->reject();
    }
    QTest::qWait(200);
    EXPECT_EQ(server.events().size(), sent) << "nothing sent once switched off";
    scpMainViewController::setDashboardMaker({});
}

}  // namespace
