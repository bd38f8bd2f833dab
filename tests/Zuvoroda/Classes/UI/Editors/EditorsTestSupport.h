// What the editors' tests share: a screen shown at the tablet window's
// size in a navigation stack, synthetic fingers, and saved pictures; for
// the editors that talk to the print service, its test server behind the
// client, empty clip folders and the alerts.
#pragma once

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QPointingDevice;
class QWidget;

namespace editorstest {

/// The screen as the root of a stack in a 768 by 1024 window, shown and
/// laid out.
std::unique_ptr<uiNavigationController> showInNavigation(QWidget* screen);

QPointingDevice* touchDevice();
/// One finger pressed, moved through the points, lifted, on `widget`.
void drag(QWidget* widget, const QList<QPointF>& points);
/// Two fingers: pressed at `from`, moved in `steps` to `to`, lifted.
void twoFingers(QWidget* widget, const QList<QPointF>& from, const QList<QPointF>& to, int steps = 4);

/// Saves the widget's picture under the build folder; its path.
QString savePicture(QWidget& widget, const QString& name);

/// The print test server behind the client and no clips stored or cached.
class EditorsTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Shows the screen as the root of `stack`, which owns it.
    void showOnStack(QWidget* screen) { stack = showInNavigation(screen); }
    std::vector<webtest::Request> requestsOf(const std::string& method, const std::string& path);
    /// An alert with that title (and message, when given) is showing, once
    /// one is, within seconds.
    static bool waitForAlert(const QString& title, const QString& message = {});
    /// A picture of the stack.
    void savePicture(const QString& name) const { editorstest::savePicture(*stack, name); }

    webtest::TestZuvorodaServer service;
    std::unique_ptr<uiNavigationController> stack;
};

}  // namespace editorstest
