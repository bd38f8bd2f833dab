// What the editors' tests share: a screen shown at the tablet window's
// size in a navigation stack, synthetic fingers, and saved pictures.
#pragma once

#include "Components/Qt/Utilities/uiNavigationController.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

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

}  // namespace editorstest
