#include "Components/Qt/Utilities/uiViewFade.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// A sheet over a button: while the sheet fades in, a tap where the button
// lies is the sheet's, as it will be once shown; while it fades out the tap
// reaches the button, the sheet being on its way off.
TEST(uiViewFade, ClicksUnderAViewFadingInAreHeldAndUnderOneFadingOutPass)
{
    QWidget screen;
    screen.resize(200, 200);
    auto* button = new QPushButton(QStringLiteral("Under"), &screen);
    button->setGeometry(50, 50, 100, 100);
    QSignalSpy clicked(button, &QPushButton::clicked);
    auto* sheet = new QWidget(&screen);
    sheet->setGeometry(screen.rect());
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    uiViewOpacity& fade = uiViewOpacity::of(*sheet);

    const struct {
        const char* stage;
        std::vector<double> opacities;
        int clicks;
    } stages[] = {
        {"fading in", {0, 0.2, 0.4}, 0},
        {"fading out", {0.3, 0.1}, 1},
        {"faded out", {0}, 2},
    };
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.stage);
        for (const double opacity : stage.opacities)
            fade.setOpacity(opacity);
        QTest::mouseClick(screen.childAt(100, 100), Qt::LeftButton, {},
                          screen.childAt(100, 100)->mapFrom(&screen, QPoint(100, 100)));
        EXPECT_EQ(clicked.count(), stage.clicks);
    }
}

// In a scaled scene, as in the letterboxed window, a view fading far from
// its window's corner is drawn whole and where it lies; so is a view whose
// own mask starts away from its corner.
TEST(uiViewFade, AFadingViewInAScaledSceneIsDrawnWholeWhereItLies)
{
    auto* screen = new QWidget;
    screen->resize(400, 400);
    screen->setStyleSheet(QStringLiteral("background: black;"));
    auto* sheet = new QWidget(screen);
    sheet->setGeometry(200, 240, 160, 120);
    sheet->setStyleSheet(QStringLiteral("background: white;"));
    auto* masked = new QWidget(screen);
    masked->setGeometry(20, 20, 100, 100);
    masked->setStyleSheet(QStringLiteral("background: white;"));
    masked->setMask(QRegion(40, 40, 60, 60));
    QGraphicsScene scene;
    QGraphicsProxyWidget* proxy = scene.addWidget(screen);
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scene.setSceneRect(proxy->boundingRect());
    view.resize(600, 600);
    view.setTransform(QTransform::fromScale(1.5, 1.5));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (QWidget* faded : {sheet, masked})
        uiViewOpacity::of(*faded).setOpacity(0.5);

    // As the screen shows it, painted through the window's own painter.
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    const QImage shown = view.screen()->grabWindow(view.winId()).toImage();
    const auto grey = [&](int x, int y) { return qGray(shown.pixel(x, y)); };
    // Half of white over black, at the corners of the sheet's place.
    for (const QPoint at : {QPoint(303, 363), QPoint(537, 363), QPoint(303, 537), QPoint(537, 537)})
        EXPECT_NEAR(grey(at.x(), at.y()), 128, 16) << "sheet at " << at.x() << ", " << at.y();
    // The masked view: its mask's corners, and nothing above and left of them.
    for (const QPoint at : {QPoint(93, 93), QPoint(177, 177)})
        EXPECT_NEAR(grey(at.x(), at.y()), 128, 16) << "masked view at " << at.x() << ", " << at.y();
    EXPECT_LT(grey(60, 60), 16) << "the masked view's picture is shifted to its corner";
}

// A sheet faded out and at once faded in again, as the profile sheet is
// when opened right after its dismissal: the second fade takes over, the
// first one's continuation still runs at once, told it was cut short, and
// the sheet ends fully shown. Shown whole at once, a sheet's fade ends there.
TEST(uiViewFade, ANewFadeTakesOverAndTheOneItCutShortStillEnds)
{
    QWidget screen;
    screen.resize(200, 200);
    auto* sheet = new QWidget(&screen);
    sheet->setGeometry(20, 20, 100, 100);
    screen.show();
    std::vector<std::pair<std::string, bool>> ends;
    uiFadeView(sheet, 1, 0, 40, [&](bool finished) {
        ends.emplace_back("out", finished);
        if (finished)
            sheet->hide();
    });
    uiFadeView(sheet, 0, 1, 40, [&](bool finished) { ends.emplace_back("in", finished); });
    EXPECT_EQ(ends, (std::vector<std::pair<std::string, bool>>{{"out", false}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() == 2; }, 60000));
    EXPECT_EQ(ends.back(), std::make_pair(std::string("in"), true));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(uiViewOpacity::opacityOf(*sheet), 1);

    uiFadeView(sheet, 1, 0, 60000, [&](bool finished) { ends.emplace_back("out again", finished); });
    uiShowFadedView(*sheet);
    EXPECT_EQ(ends.back(), std::make_pair(std::string("out again"), false));
    EXPECT_EQ(uiViewOpacity::opacityOf(*sheet), 1);
}

// A view that goes mid-fade still ends its fade once, told it was cut
// short, after it has gone whole, so that a guard on it answers truly: as
// the project card does when a second close takes over and the first one's
// end deletes the card. A view that goes with its screen takes its fade's
// end with it: what that end would carry on went too.
TEST(uiViewFade, AViewThatGoesMidFadeEndsItOnceUnlessItsScreenGoesToo)
{
    QWidget window;
    window.resize(200, 200);
    auto* screen = new QWidget(&window);
    screen->setGeometry(window.rect());
    auto* sheet = new QWidget(screen);
    sheet->setGeometry(20, 20, 100, 100);
    window.show();
    std::vector<std::pair<bool, bool>> ends;  // finished, the sheet still there
    QPointer<QWidget> guard(sheet);
    uiFadeView(sheet, 1, 0, 60000, [&](bool finished) { ends.emplace_back(finished, !guard.isNull()); });
    sheet->deleteLater();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.empty(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, (std::vector<std::pair<bool, bool>>{{false, false}}));

    auto* gone = new QWidget(screen);
    bool heard = false;
    uiFadeView(gone, 0, 1, 60000, [&](bool) { heard = true; });
    delete screen;
    bool markerRan = false;
    QMetaObject::invokeMethod(qApp, [&] { markerRan = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return markerRan; }, 60000));
    EXPECT_FALSE(heard);
}
