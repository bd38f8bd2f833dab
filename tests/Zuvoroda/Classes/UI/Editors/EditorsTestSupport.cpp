/*
 * Shows an editor in a navigation window, feeds it synthetic touches, saves pictures of it and
 * waits for message boxes. The fixture builds on the client's: it points the client at the test
 * server and empties the clip folders before a test, and drops the alerts and the stack after it.
 */
#include "EditorsTestSupport.h"

#include "Zuvoroda/Classes/UI/Editors/AudioRecord.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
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
    // Created once and shared, so that the press, moves and release of a gesture all come from the
    // same device.
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

void drag(QWidget* widget, const QList<QPointF>& points)
{
    // Each touchEvent() sends its points when the temporary ends with the statement, so these
    // arrive as separate events. The list must not be empty; a single point gives a press and a
    // release in place.
    QTest::touchEvent(widget, touchDevice()).press(0, points.first().toPoint());
    for (const QPointF& point : points.mid(1))
        QTest::touchEvent(widget, touchDevice()).move(0, point.toPoint());
    QTest::touchEvent(widget, touchDevice()).release(0, points.last().toPoint());
}

void twoFingers(QWidget* widget, const QList<QPointF>& from, const QList<QPointF>& to, int steps)
{
    QTest::touchEvent(widget, touchDevice()).press(0, from[0].toPoint()).press(1, from[1].toPoint());
    for (int step = 1; step <= steps; ++step) {
        // With 4 steps t runs 0.25, 0.5, 0.75, 1, so the last move already lands on `to`. Both
        // fingers share one event per step.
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

void EditorsTest::SetUp()
{
    ClientTest::SetUp();
    Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
    // Clips left by an earlier test or run would otherwise show up in this one.
    QDir(AudioRecord::audioDocumentDirectory()).removeRecursively();
    QDir(AudioRecord::cacheDirectory()).removeRecursively();
}

void EditorsTest::TearDown()
{
    takeAlerts();
    // The screens go while what the base fixture set up is still there.
    stack.reset();
    ClientTest::TearDown();
}

std::vector<webtest::Request> EditorsTest::requestsOf(const std::string& method, const std::string& path)
{
    std::vector<webtest::Request> found;
    for (const webtest::Request& request : service.web().requests())
        if (request.method == method && request.path == path)
            found.push_back(request);
    return found;
}

bool EditorsTest::waitForAlert(const QString& title, const QString& message)
{
    // A message box is a window of its own, so it is looked for among the top level widgets, again
    // and again while events are processed. An empty message matches any text, and after 60000 ms
    // the result is false.
    return QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() &&
                                                                    box->windowTitle() == title &&
                                                                    (message.isEmpty() || box->text() == message))
                    return true;
            return false;
        },
        60000);
}

}  // namespace editorstest
