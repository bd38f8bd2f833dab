#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"

#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/ui/News/OnlineNewsViewController.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>

namespace {

class DashboardTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        scpMainViewController::setDashboardMaker(
            [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        scpMainViewController::setDashboardMaker({});
    }
    scpMainViewController& workspace() const { return *delegate->mainVC(); }
    bool dashboardActive() const
    {
        return delegate->userDefaults().value(QStringLiteral("DashboardStateActive")).toBool();
    }
};

// A first start shows the browser; a new project takes it away, and the
// browser shown again lists that project, which opens.
TEST_F(DashboardTest, TheBrowserStartsNewProjectsAndOpensStoredOnes)
{
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return workspace().dashboard() != nullptr; }));
    EXPECT_TRUE(dashboardActive());
    QPointer<QWidget> first = workspace().dashboard();
    first->findChild<QPushButton*>(QStringLiteral("newVexling"))->click();
    EXPECT_EQ(workspace().dashboard(), nullptr);
    // Deleted later, as a click's own handler cannot delete its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(dashboardActive());
    const QString project = workspace().currentAsset().filename();
    ASSERT_FALSE(project.isEmpty());

    workspace().showDashboard();
    auto* tile = workspace().dashboard()->findChild<QToolButton*>(project);
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->icon().isNull()) << "the project's stored preview";
    tile->click();
    EXPECT_EQ(workspace().dashboard(), nullptr);
    EXPECT_EQ(workspace().currentAsset().filename(), project);
}

// Four tiles stand whole in a row; the list scrolls only downwards, and
// only once its rows pass the screen's bottom.
TEST_F(DashboardTest, ProjectTilesStandWholeInTheList)
{
    for (const int count : {5, 24}) {
        SCOPED_TRACE(count);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, QStringLiteral("Project %1.kpf").arg(i), "kpf"));
        workspace().showDashboard();
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return workspace().dashboard() != nullptr; }));
        auto* dashboard = static_cast<VornDashboardViewController*>(workspace().dashboard());
        dashboard->showLocalProjects();
        auto* list = dashboard->findChild<QScrollArea*>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return list->isVisible(); }));
        EXPECT_TRUE(bridgetest::processEventsUntil(
            [&] { return list->verticalScrollBar()->isVisible() == (count > 20); }))
            << "a scroll bar only for rows past the bottom";
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        const QList<QToolButton*> tiles = list->widget()->findChildren<QToolButton*>();
        ASSERT_EQ(tiles.size(), count);
        const QRect shown = list->viewport()->rect();
        for (const QToolButton* tile : tiles) {
            const QRect place(tile->mapTo(list->viewport(), QPoint()), tile->size());
            EXPECT_TRUE(shown.left() <= place.left() && place.right() <= shown.right())
                << tile->objectName().toStdString();
        }
        for (int i = 0; i < count; ++i)
            FileIO::deleteFileinDir(FileIO::FormFolder, QStringLiteral("Project %1.kpf").arg(i));
    }
}

// Without a usable address the news button says so and opens nothing; it
// shows selected exactly while the news page tells it is shown. (The page
// itself, with its web engine, has its own test.)
TEST_F(DashboardTest, TheNewsButtonNeedsAnAddressAndFollowsThePage)
{
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return workspace().dashboard() != nullptr; }));
    QWidget* dashboard = workspace().dashboard();
    auto* news = dashboard->findChild<QToolButton*>(QStringLiteral("news"));
    ASSERT_NE(news, nullptr);
    for (const char* address : {"", "file:///etc/passwd", "news.plasmor.app", "http://"}) {
        delegate->userDefaults().setValue(QLatin1String(VornDashboardViewController::newsHomePageKey),
                                          QLatin1String(address));
        news->click();
        auto* alert = dashboard->findChild<QMessageBox*>();
        ASSERT_NE(alert, nullptr) << address;
        EXPECT_TRUE(alert->text().contains(QLatin1String(VornDashboardViewController::newsHomePageKey)));
        EXPECT_EQ(dashboard->findChild<QWidget*>(QLatin1String(OnlineNewsViewController::objectNameOfPage)), nullptr);
        EXPECT_FALSE(news->isChecked());
        alert->buttons().front()->click();
        QTRY_VERIFY(dashboard->findChild<QMessageBox*>() == nullptr);
    }

    akNotificationCenter::defaultCenter().post(QLatin1String(OnlineNewsViewController::presentedNotification));
    EXPECT_TRUE(news->isChecked());
    akNotificationCenter::defaultCenter().post(QLatin1String(OnlineNewsViewController::dismissedNotification));
    EXPECT_FALSE(news->isChecked());
}

}  // namespace
