#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/ui/News/OnlineNewsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardPictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornGalleryCell.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalMenuTestSupport.h"
#include "Components/Qt/ZelkDashboard/ZelkDashboardTestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

class DashboardTest : public browsertest::BrowserTest {
protected:
    bool dashboardActive() const
    {
        return delegate->userDefaults().value(QStringLiteral("DashboardStateActive")).toBool();
    }
    // The browser, shown anew so that it lists the folder as it is now.
    VornDashboardViewController& shownDashboard()
    {
        if (workspace().dashboard())
            workspace().dashboard()->hide();
        workspace().showDashboard();
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return workspace().dashboard() != nullptr; }));
        auto* dashboard = static_cast<VornDashboardViewController*>(workspace().dashboard());
        zelkTest::finishAnimations(*dashboard);
        return *dashboard;
    }
    static void touch(const QString& name, const QDateTime& time)
    {
        QFile file(FileIO::getPathInDir(FileIO::FormFolder, name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    static QStringList names(const VornDashboardViewController& dashboard)
    {
        QStringList listed;
        for (const scpLocalAsset& asset : dashboard.localAssets())
            listed << asset.filename();
        return listed;
    }
    static QImage background(const QAbstractButton& button)
    {
        return VornDashboardViewController::backgroundPicture(button);
    }
    static QImage named(const char* name) { return vornDashboardPicture(QLatin1String(name)); }
};

// Shown with its gallery standing at its full height, the browser's
// completion runs once the call has returned, on the next turn.
TEST_F(DashboardTest, ABrowserShownWithItsGalleryCompletesOnTheNextTurn)
{
    VornDashboardViewController& dashboard = shownDashboard();
    ASSERT_GE(dashboard.projectsCollectionView()->height(), 250);
    bool completed = false;
    workspace().showDashboard([&] { completed = true; });
    EXPECT_FALSE(completed) << "at once";
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return completed; }));
}

// A first start shows the browser; a new project takes it away, and the
// browser shown again lists that project with its picture, whose card
// opens it.
TEST_F(DashboardTest, TheBrowserStartsNewProjectsAndOpensStoredOnes)
{
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return workspace().dashboard() != nullptr; }));
    EXPECT_TRUE(dashboardActive());
    QPointer<VornDashboardViewController> first = static_cast<VornDashboardViewController*>(workspace().dashboard());
    zelkTest::finishAnimations(*first);
    first->createNewButton()->click();
    EXPECT_EQ(workspace().dashboard(), nullptr);
    // Deleted later, as a click's own handler cannot delete its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(dashboardActive());
    const QString project = workspace().currentAsset().filename();
    ASSERT_FALSE(project.isEmpty());

    VornDashboardViewController& dashboard = shownDashboard();
    ASSERT_EQ(names(dashboard), QStringList{project});
    EXPECT_TRUE(dashboard.emptyGalleryMessage()->isHidden());
    dashboard.recentButton()->click();
    zelkTest::finishAnimations(dashboard);
    EXPECT_EQ(dashboard.collectionExpanded(), DashboardViewController::Expanded);
    auto* cell = static_cast<VornGalleryCell*>(dashboard.projectsCollectionView()->cellForItemAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return !cell->image()->pixmap().isNull(); }))
        << "the project's stored picture";
    EXPECT_FALSE(dashboard.cache().objectForKey(project).isNull());

    VornDetailsViewController* card = localmenutest::pickLocalProject(dashboard, 0);
    ASSERT_NE(card, nullptr);
    zelkTest::finishAnimations(dashboard);
    ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Open")));
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return workspace().dashboard() == nullptr; }));
    EXPECT_EQ(workspace().currentAsset().filename(), project);
    EXPECT_EQ(dashboard.cache().count(), 0) << "emptied as a project opens";
}

// Only project files are listed, newest first: a project's picture and a
// stray file are not projects, and the copies an interrupted upload left
// are removed. The newest project's picture goes on "My Projects", or the
// default picture when it has none.
TEST_F(DashboardTest, TheFolderListsItsProjectsNewestFirst)
{
    VornDashboardViewController& empty = shownDashboard();
    EXPECT_TRUE(empty.localAssets().isEmpty());
    EXPECT_FALSE(empty.emptyGalleryMessage()->isHidden());
    EXPECT_EQ(empty.emptyGalleryMessage()->text(), QStringLiteral("You haven't saved any projects yet."));
    // The pictures are read off the main thread.
    const QImage defaultPicture = named(VornDashboardViewController::defaultMyProjectsPicture);
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return background(*empty.recentButton()) == defaultPicture; }));

    workspace().startNewProject();
    const QString pictured = workspace().currentAsset().filename();
    const QDateTime now = QDateTime::currentDateTime();
    for (const char* name : {"plain.kpf", "plainz.zlxg", "notes.txt"})
        ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, QLatin1String(name), "no picture"));
    ASSERT_TRUE(FileIO::saveThumbToDir(FileIO::FormFolder, QStringLiteral("plain.kpf"), QImage(4, 4, QImage::Format_RGB32)));
    touch(pictured, now.addSecs(-60));
    touch(QStringLiteral("plain.kpf"), now.addSecs(-120));

    VornDashboardViewController& dashboard = shownDashboard();
    EXPECT_EQ(names(dashboard), QStringList({pictured, QStringLiteral("plain.kpf")}));
    EXPECT_FALSE(FileIO::fileExistInDir(FileIO::FormFolder, QStringLiteral("plainz.zlxg")));
    EXPECT_TRUE(FileIO::fileExistInDir(FileIO::FormFolder, QStringLiteral("plain.png")));
    EXPECT_TRUE(dashboard.emptyGalleryMessage()->isHidden());
    EXPECT_TRUE(bridgetest::processEventsUntil([&] {
        const QImage shown = background(*dashboard.recentButton());
        return !shown.isNull() && shown != defaultPicture;
    })) << "the newest project's picture";

    touch(QStringLiteral("plain.kpf"), now);
    VornDashboardViewController& again = shownDashboard();
    EXPECT_EQ(names(again), QStringList({QStringLiteral("plain.kpf"), pictured}));
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return background(*again.recentButton()) == defaultPicture; }));
}

// The frame drawn over a header tile, found by its light border in a
// picture of the tile: its sides on a row through its upper third, its top
// and bottom on a column just inside its left side, clear of the rounded
// corner and of the title below.
QRect tileFrame(const QImage& tile)
{
    const auto light = [&](int x, int y) { return qGray(tile.pixel(x, y)) > 150; };
    const int row = tile.height() / 3;
    int left = 0;
    int right = tile.width() - 1;
    while (left < right && !light(left, row))
        ++left;
    while (right > left && !light(right, row))
        --right;
    const int column = left + 14;
    int top = 0;
    while (top < tile.height() - 1 && !light(column, top))
        ++top;
    // Past the top border's own lines.
    int bottom = top + 4;
    while (bottom < tile.height() - 1 && !light(column, bottom))
        ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The header tiles' default pictures keep their symbols inside the frame
// drawn over them, clear of the title below it.
TEST_F(DashboardTest, TheTilesSymbolsStandInsideTheirFrames)
{
    VornDashboardViewController& dashboard = shownDashboard();
    for (QAbstractButton* tile : std::initializer_list<QAbstractButton*>{
             dashboard.createNewButton(), dashboard.recentButton(), dashboard.communityButton()}) {
        SCOPED_TRACE(tile->objectName().toStdString());
        const QImage picture = background(*tile);
        const QImage shown = tile->grab().toImage();
        dashboard.setBackgroundPicture(*tile, named(VornDashboardViewController::modelBackgroundPicture));
        const QImage plain = tile->grab().toImage();
        dashboard.setBackgroundPicture(*tile, picture);
        const QRect frame = tileFrame(plain);
        ASSERT_GT(frame.width(), tile->width() / 2);
        ASSERT_GT(frame.height(), tile->height() / 2);
        int symbol = 0;
        int outside = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor a = shown.pixelColor(x, y);
                const QColor b = plain.pixelColor(x, y);
                if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())}) <= 24)
                    continue;
                ++symbol;
                if (!frame.adjusted(3, 3, -3, -3).contains(x, y))
                    ++outside;
            }
        }
        EXPECT_GT(symbol, 500);
        EXPECT_EQ(outside, 0) << "of " << symbol << " pixels of the symbol, inside " << frame.x() << "," << frame.y()
                              << " " << frame.width() << "x" << frame.height();
    }
}

// Pictures are cached by the project's name (a project without one is not
// cached); a memory warning empties the cache, and the cells shown keep
// their pictures.
TEST_F(DashboardTest, CellPicturesAreCachedUntilMemoryRunsShort)
{
    workspace().startNewProject();
    const QString project = workspace().currentAsset().filename();
    ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, QStringLiteral("plain.kpf"), "no picture"));
    VornDashboardViewController& dashboard = shownDashboard();
    dashboard.recentButton()->click();
    zelkTest::finishAnimations(dashboard);
    ASSERT_EQ(dashboard.localAssets().size(), 2);
    // Read off the main thread: the project without a picture stays out.
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return dashboard.cache().count() == 1; }));
    EXPECT_FALSE(dashboard.cache().objectForKey(project).isNull());

    delegate->didReceiveMemoryWarning();
    EXPECT_EQ(dashboard.cache().count(), 0);
    const int item = names(dashboard).indexOf(project);
    auto* cell = static_cast<VornGalleryCell*>(dashboard.projectsCollectionView()->cellForItemAtIndexPath({0, item}));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->image()->pixmap().isNull());
    dashboard.projectsCollectionView()->reloadData();
    EXPECT_EQ(dashboard.cache().count(), 0) << "read on the window's thread";
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return dashboard.cache().count() == 1; }))
        << "cells shown again fetch their pictures again";
}

// A community picture that arrives after its cell went to another item is
// cached but stays out of that cell; the cell's own picture goes in.
TEST_F(DashboardTest, ALatePictureStaysOutOfAReusedCell)
{
    VornDashboardViewController& dashboard = shownDashboard();
    VornGalleryCell cell;
    cell.setThumbnailURL(QStringLiteral("http://127.0.0.1:1/second.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    int shown = 0;
    dashboard.communityPictureArrived(&cell, QStringLiteral("http://127.0.0.1:1/first.png"), picture, [&] { ++shown; });
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(dashboard.cache().objectForKey(QStringLiteral("http://127.0.0.1:1/first.png")).isNull());
    dashboard.communityPictureArrived(&cell, QStringLiteral("http://127.0.0.1:1/second.png"), picture, [&] { ++shown; });
    EXPECT_EQ(shown, 1);
    dashboard.communityPictureArrived(nullptr, QStringLiteral("http://127.0.0.1:1/third.png"), picture, [&] { ++shown; });
    EXPECT_EQ(shown, 1) << "a cell gone meanwhile";
}

// The community's items leave out those deleted from their card in this
// run, also when a later page lists them again.
TEST_F(DashboardTest, DeletedCommunityItemsStayHidden)
{
    VornDashboardViewController& dashboard = shownDashboard();
    dashboard.communityButton()->click();
    zelkTest::finishAnimations(dashboard);
    ASSERT_FALSE(dashboard.showsLocalAssets());
    const auto page = [](std::initializer_list<int> ids) {
        QList<scpCloudAsset> items;
        for (const int id : ids)
            items.append(scpCloudAsset(QVariantMap{{QStringLiteral("ASSET_ID"), id}}));
        return items;
    };
    dashboard.cloudAssets() = page({1, 2, 3});
    dashboard.blackListedDeletedAssets().append(2);
    CollectionView& gallery = *dashboard.projectsCollectionView();
    EXPECT_EQ(dashboard.collectionViewNumberOfItemsInSection(gallery, 0), 2);
    dashboard.cloudAssets() = page({2, 4});
    EXPECT_EQ(dashboard.collectionViewNumberOfItemsInSection(gallery, 0), 1);
    EXPECT_EQ(dashboard.cloudAssets().front().assetId().value_or(0), 4);
}

// A local project's card flies out of its cell, the cell's place left
// empty, and back into it.
TEST_F(DashboardTest, ACardFliesOutOfItsCellAndBack)
{
    workspace().startNewProject();
    VornDashboardViewController& dashboard = shownDashboard();
    dashboard.recentButton()->click();
    zelkTest::finishAnimations(dashboard);
    QPointer<DetailsViewController> card = localmenutest::pickLocalProject(dashboard, 0);
    ASSERT_TRUE(card);
    zelkTest::finishAnimations(dashboard);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(dashboard.selectedProjectIndex() == (IndexPath{0, 0}));

    // A tap beside the card.
    card->handleTapToDismiss(QPoint(5, 5));
    zelkTest::finishAnimations(dashboard);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull() || !card->isVisible());
    EXPECT_EQ(workspace().dashboard(), &dashboard) << "the browser stays";
    CollectionViewCell* cell = dashboard.projectsCollectionView()->cellForItemAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->contentView()->isVisible());
}

// Without a usable address the news button says so in a user's words and
// opens nothing; presses while the alert is up reach nothing. (The page
// itself, with its web engine, has its own test.)
TEST_F(DashboardTest, TheNewsButtonNeedsAnAddress)
{
    VornDashboardViewController& dashboard = shownDashboard();
    // The community's header, with the news button on screen.
    dashboard.communityButton()->click();
    zelkTest::finishAnimations(dashboard);
    QAbstractButton& news = *dashboard.newsButton();
    QGraphicsProxyWidget* proxy = news.window()->graphicsProxyWidget();
    ASSERT_TRUE(proxy && !proxy->scene()->views().isEmpty()) << "the browser shows in the letterbox";
    QGraphicsView& view = *proxy->scene()->views().first();
    for (const char* address : {"", "file:///etc/passwd", "news.plasmor.app", "http://"}) {
        delegate->userDefaults().setValue(QLatin1String(VornDashboardViewController::newsHomePageKey),
                                          QLatin1String(address));
        zelkTest::finishAnimations(dashboard);
        ASSERT_TRUE(news.isVisible());
        const QPointF inScene = proxy->mapToScene(QPointF(news.mapTo(news.window(), news.rect().center())));
        const QPoint inWindow = view.viewport()->mapTo(view.window(), view.mapFromScene(inScene));
        for (int press = 0; press < 4; ++press)
            QTest::mouseClick(view.window()->windowHandle(), Qt::LeftButton, {}, inWindow);
        ASSERT_TRUE(waitForAlert()) << address;
        const QList<QMessageBox*> shown = dashboard.findChildren<QMessageBox*>();
        ASSERT_EQ(shown.size(), 1) << address;
        EXPECT_EQ(shown.front()->windowTitle() + "|" + shown.front()->text(), "News|No news is available.");
        EXPECT_EQ(dashboard.findChild<QWidget*>(QLatin1String(OnlineNewsViewController::objectNameOfPage)), nullptr);
        shown.front()->buttons().front()->click();
        QTRY_VERIFY(dashboard.findChild<QMessageBox*>() == nullptr);
    }
}

}  // namespace
