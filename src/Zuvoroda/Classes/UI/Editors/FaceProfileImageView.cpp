/*
 * Keeps one image and paints it stretched into a centred square worked out anew from the widget's
 * size at each paint.
 */
#include "Zuvoroda/Classes/UI/Editors/FaceProfileImageView.h"

#include <QPainter>

FaceProfileImageView::FaceProfileImageView(QWidget* parent) : QWidget(parent) {}

void FaceProfileImageView::setImage(const QImage& image)
{
    mImage = image;
    update();
}

QRectF FaceProfileImageView::displaySquare() const
{
    const double w = width(), h = height();
    // A view 300 wide and 500 high gives a 300 square at y 100.
    if (h >= w)
        return QRectF(0, (h - w) / 2, w, w);
    return QRectF((w - h) / 2, 0, h, h);
}

void FaceProfileImageView::paintEvent(QPaintEvent*)
{
    if (mImage.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(displaySquare(), mImage);
}
