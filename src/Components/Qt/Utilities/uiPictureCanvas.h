// uiPictureCanvas, where the screens draw their own pictures.
#pragma once

#include <QPixmap>

class QPainter;
class QRectF;

/// A transparent picture of `points` at the application's pixel ratio (1
/// before there is an application). Main thread only.
QPixmap uiPictureCanvas(const QSize& points);

/// A folder's outline with its tab and the fold of its front, filling
/// `bounds`, in the painter's pen.
void uiPictureFolder(QPainter& painter, const QRectF& bounds);
