#include "EditorsTestSupport.h"

#include <QDir>
#include <QPointingDevice>
#include <QTest>

#include <gtest/gtest.h>

namespace editorstest {

std::unique_ptr<uiNavigationController> showInNavigation(QWidget* screen)
{
    auto navigation = std::make_unique<uiNavigationController>(screen);
    navigation->resize(768, 1024);
    navigation->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(navigation.get()));
    return navigation;
}

QPointingDevice* touchDevice()
{
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

void drag(QWidget* widget, const QList<QPointF>& points)
{
    QTest::touchEvent(widget, touchDevice()).press(0, points.first().toPoint());
    for (const QPointF& point : points.mid(1))
        QTest::touchEvent(widget, touchDevice()).move(0, point.toPoint());
    QTest::touchEvent(widget, touchDevice()).release(0, points.last().toPoint());
}

void twoFingers(QWidget* widget, const QList<QPointF>& from, const QList<QPointF>& to, int steps)
{
    QTest::touchEvent(widget, touchDevice()).press(0, from[0].toPoint()).press(1, from[1].toPoint());
    for (int step = 1; step <= steps; ++step) {
        const double t = double(step) / steps;
        QTest::touchEvent(widget, touchDevice())
            .move(0, (from[0] + (to[0] - from[0]) * t).toPoint())
            .move(1, (from[1] + (to[1] - from[1]) * t).toPoint());
    }
    QTest::touchEvent(widget, touchDevice()).release(0, to[0].toPoint()).release(1, to[1].toPoint());
}

QString savePicture(QWidget& widget, const QString& name)
{
    QDir().mkpath(EDITORS_PICTURES_DIR);
    const QString path = QStringLiteral(EDITORS_PICTURES_DIR "/") + name + QStringLiteral(".png");
    widget.grab().save(path);
    return path;
}

}  // namespace editorstest
