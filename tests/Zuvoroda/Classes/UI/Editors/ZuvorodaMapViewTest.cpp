/*
 * Checks a map view's geometry, its gestures and its tiles. A region asked for is widened to the
 * view's proportions, and the region read back is the one shown; the gesture tests compare such
 * readings before and after each input. The tile test starts with no tile address, then sets one
 * that leads to the test service and redraws until the served picture appears.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaMapView.h"

#include "Zuvoroda/Classes/UI/Editors/EditorsTestSupport.h"
#include "Zuvoroda/Client/Constants.h"
#include "vxAllocationWatch.h"

#include <QBuffer>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ZuvorodaMapViewTest = editorstest::EditorsTest;

/// A shown parent: a shown child's resizes reach it at once.
struct Host : QWidget {
    // The framework's ASSERT macros return from the function, which a constructor does not allow,
    // hence EXPECT.
    Host()
    {
        resize(768, 1024);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }
};

TEST_F(ZuvorodaMapViewTest, ARegionIsFittedToTheViewAroundItsCentre)
{
    Host host;
    ZuvorodaMapView map(&host);
    map.show();
    struct Case {
        QSize size;
        ZuvorodaMapRegion asked;
    };
    // A wide, a tall and a square view, each of which may be bound by a different direction, and
    // finally nearly the whole world.
    const Case cases[] = {
        {{600, 400}, {48.86, 2.34, 0.02, 0.02}},
        {{400, 600}, {48.86, 2.34, 0.02, 0.02}},
        {{500, 500}, {-33.9, 151.2, 0.5, 3}},
        {{500, 500}, {0, 0, 170, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        // Set before the view has its size, as an editor does before its
        // layout runs.
        map.resize(100, 30);
        map.setRegion(c.asked);
        // The view must remember the region asked for. If it kept the one widened to fit 100 by
        // 30, this resize would show far too much.
        map.resize(c.size);
        const ZuvorodaMapRegion shown = map.region();
        EXPECT_NEAR(shown.latitude, c.asked.latitude, 1e-6);
        EXPECT_NEAR(shown.longitude, c.asked.longitude, 1e-6);
        // At least what was asked, and exactly that in one direction.
        EXPECT_GE(shown.latitudeDelta, c.asked.latitudeDelta * 0.999);
        EXPECT_GE(shown.longitudeDelta, c.asked.longitudeDelta * 0.999);
        EXPECT_TRUE(std::abs(shown.latitudeDelta / c.asked.latitudeDelta - 1) < 0.01 ||
                    std::abs(shown.longitudeDelta / c.asked.longitudeDelta - 1) < 0.01);
        EXPECT_EQ(map.pointForCoordinate(c.asked.latitude, c.asked.longitude),
                  QPointF(c.size.width() / 2.0, c.size.height() / 2.0));
    }
}

TEST_F(ZuvorodaMapViewTest, DragsPanWheelAndPinchZoomAndATapOnAPinShowsItsCallout)
{
    Host host;
    ZuvorodaMapView map(&host);
    map.resize(400, 400);
    map.setRegion({10, 20, 1, 1});
    map.show();
    // Read back rather than taken from the request, since fitting may have widened the spans.
    const ZuvorodaMapRegion before = map.region();

    QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(&map, QPoint(300, 200));
    QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(300, 200));
    // Dragging 100 of 400 pixels to the right moves the centre a quarter of the span to the west.
    // The pan that follows undoes it, so the later checks can still compare with the starting
    // centre.
    EXPECT_NEAR(map.region().longitude, before.longitude - before.longitudeDelta / 4, 1e-6);
    map.panBy(QPointF(-100, 0));

    map.zoomBy(2, QPointF(200, 200));
    EXPECT_NEAR(map.region().longitudeDelta, before.longitudeDelta / 2, 1e-9);
    EXPECT_NEAR(map.region().longitude, before.longitude, 1e-9);

    const std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
    // Each statement sends one touch event when its temporary is destroyed. The fingers go from
    // 100 to 200 pixels apart, doubling the zoom again: a quarter of the first span.
    QTest::touchEvent(&map, touchScreen.get()).press(0, QPoint(150, 200)).press(1, QPoint(250, 200));
    QTest::touchEvent(&map, touchScreen.get()).move(0, QPoint(100, 200)).move(1, QPoint(300, 200));
    QTest::touchEvent(&map, touchScreen.get()).release(0, QPoint(100, 200)).release(1, QPoint(300, 200));
    EXPECT_NEAR(map.region().longitudeDelta, before.longitudeDelta / 4, 1e-9);

    map.addAnnotation({10, 20, "Address", "Here"});
    map.addAnnotation({10.05, 20.05, "Address", "There"});
    EXPECT_FALSE(map.selectedAnnotation());
    // The click goes 22 pixels above the coordinate because a pin's head stands over its point. At
    // this zoom the two pins are about 80 pixels apart sideways.
    const QPoint head = (map.pointForCoordinate(10.05, 20.05) - QPointF(0, 22)).toPoint();
    QTest::mouseClick(&map, Qt::LeftButton, {}, head);
    // Annotations are numbered from 0 in the order they were added.
    EXPECT_EQ(map.selectedAnnotation(), 1);
    QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(map.selectedAnnotation());
}

TEST_F(ZuvorodaMapViewTest, TilesComeFromTheTileAddressSettingAndOnlyWhenOneIsSet)
{
    EXPECT_EQ(ZuvorodaMapView::tileAddress("https://t.example/{z}/{x}/{y}.png?k=1", 3, 4, 5),
              "https://t.example/3/4/5.png?k=1");
    ZuvorodaMapView map;
    map.resize(256, 256);
    map.setRegion({0, 0, 170, 360});
    // With no address set the view shows its plain background. The same pixel is probed again once
    // the tile is there.
    EXPECT_EQ(map.grab().toImage().pixelColor(95, 90), QColor(0xe8, 0xe4, 0xd8));

    // A tile of a dense screen's size, decoded away from the main thread.
    QImage red(512, 512, QImage::Format_RGB32);
    red.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    red.save(&png, "PNG");
    service.script("GET", "/tiles/0/0/0.png", {200, {{"Content-Type", "image/png"}}, png.data().toStdString()});
    Constants::userDefaults().setValue(ZuvorodaMapView::tileAddressKey,
                                       QString::fromStdString(service.origin()) + "/tiles/{z}/{x}/{y}.png");
    // Where the watch cannot start, the memory check at the end is skipped and the rest still
    // counts.
    const bool watching = vxTest::AllocationWatch::start();
    map.grab();
    // Drawing is what asks for the tile, so each poll draws the view again until the picture has
    // come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.grab().toImage().pixelColor(95, 90) == QColor(Qt::red); }, 60000));
    if (watching) {
        // The decoded tile takes 512 * 512 * 4 = 1,048,576 bytes; an allocation that large on this
        // thread would mean it was decoded here.
        EXPECT_LT(vxTest::AllocationWatch::largestHere(), std::size_t(512 * 512 * 4));
    }
}

}  // namespace
