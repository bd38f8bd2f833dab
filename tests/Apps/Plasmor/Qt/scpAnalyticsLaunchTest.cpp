// The analytics over the application's launches on one user's defaults.
#include "Apps/Plasmor/Qt/analytics/AnalyticsTestServer.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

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

}  // namespace
