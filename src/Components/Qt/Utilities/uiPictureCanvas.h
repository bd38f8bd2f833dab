// uiPictureCanvas, where the screens draw their own pictures.
#pragma once

#include <QPixmap>

/// A transparent picture of `points` at the application's pixel ratio (1
/// before there is an application). Main thread only.
QPixmap uiPictureCanvas(const QSize& points);
