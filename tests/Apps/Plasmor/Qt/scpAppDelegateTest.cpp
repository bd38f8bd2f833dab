#include "Apps/Plasmor/Qt/scpAppDelegate.h"

#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Framework/Platform/Bridge/akBridgeTestSupport.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/UI/startup/akUIStartup.h"
#include "vxTestTools.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

namespace {

TEST(AppWindow, OneWindowOnTheFirstDocumentDrawnAndAnsweringTheMouse)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (vxTest::inCI())
            FAIL() << "the window needs a display: run the test under xvfb-run";
        GTEST_SKIP() << "no display";
    }
    akTestUserFolders home;
    scpAppDelegate delegate(&akUI::initialize);
    delegate.didFinishLaunching();
    ASSERT_NE(delegate.uiApp().getCurrentDocument(), nullptr);
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("Plasmor"))).exists()) << "the library folder";
    EXPECT_EQ(delegate.window()->size(), QSize(768, 1024));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate.window()));
    akGLView& view = *delegate.mainVC()->glView();
    EXPECT_EQ(view.size(), QSize(768, 1024));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return view.framesDrawn() > 0; }));

    // The engine drew its background into the view's framebuffer.
    const QImage picture = view.grabFramebuffer();
    ASSERT_EQ(picture.size(), QSize(768, 1024) * view.devicePixelRatio());
    EXPECT_NE(picture.pixelColor(10, 10), QColor(Qt::black));
    if (const char* path = std::getenv("PLASMOR_WINDOW_PICTURE"))
        picture.save(QString::fromLocal8Bit(path));

    // A drag with the mouse turns the camera: the view draws again.
    const int framesBefore = view.framesDrawn();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(384, 512));
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&view, QPoint(384 + 20 * step, 512));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(584, 512));
    const akEV::TouchEvent* last = view.translator().lastEvent();
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->find(0), nullptr);
    EXPECT_EQ(last->find(0)->getPhase(), akEV::TouchPhase::TouchEnded);
    EXPECT_EQ(last->find(0)->getPosition().y, int(512 * view.devicePixelRatio()));
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return view.framesDrawn() > framesBefore; }));
}

TEST(NewFileName, TheTimesDigitsWithTheZonesSignWhenWestOfUTC)
{
    const struct {
        int offsetSeconds;
        const char* name;
    } cases[] = {
        {0, "202612130932050000.kpf"},
        {3600, "202612130932050100.kpf"},
        {5 * 3600 + 30 * 60, "202612130932050530.kpf"},
        {5 * 3600, "202612130932050500.kpf"},
        {-5 * 3600, "20261213093205-0500.kpf"},
    };
    for (const auto& c : cases) {
        const QDateTime time(QDate(2026, 12, 13), QTime(9, 32, 5), QTimeZone(c.offsetSeconds));
        EXPECT_EQ(scpAppDelegate::generateNewFileName(time, {}).toStdString(), c.name);
    }
}

TEST(NewFileName, ANameMadeWithinTheSameSecondIsAnother)
{
    const QDateTime time(QDate(2026, 12, 13), QTime(9, 32, 5), QTimeZone(0));
    QStringList taken;
    for (const char* expected : {"202612130932050000.kpf", "202612130932050000_2.kpf", "202612130932050000_3.kpf"}) {
        taken.append(scpAppDelegate::generateNewFileName(time, taken));
        EXPECT_EQ(taken.last().toStdString(), expected);
    }

    // The project flow saves a new project under its name at once.
    akTestUserFolders home;
    const QString first = scpAppDelegate::generateNewFileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{14}-?[0-9]{4}\\.kpf$")).match(first).hasMatch())
        << first.toStdString();
    ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, first, "project"));
    EXPECT_NE(scpAppDelegate::generateNewFileName(), first);
}

}  // namespace
