/*
 * Paints two half discs, the committed colour and the edited one, under one grey outline; each
 * setter only stores its colour and schedules a repaint.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPRGBView.h"

#include <QPainter>
#include <QPainterPath>

iPRGBView::iPRGBView(QWidget* parent) : QWidget(parent)
{
    // Presses on the disc go to the parent widget.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void iPRGBView::setColor(float red, float green, float blue)
{
    mRed = red, mGreen = green, mBlue = blue;
    update();
}

void iPRGBView::setNewColor(float red, float green, float blue)
{
    mRedN = red, mGreenN = green, mBlueN = blue;
    update();
}

void iPRGBView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal w = bounds.width();
    const QRectF disc(bounds.x(), bounds.y(), w, w);
    QPainterPath left;
    left.moveTo(w / 2, bounds.y());
    // From the top, a positive sweep runs counter-clockwise down the left side; the right half
    // uses -180.
    left.arcTo(disc, 90, 180);
    left.closeSubpath();
    painter.fillPath(left, QColor::fromRgbF(mRed, mGreen, mBlue));
    QPainterPath right;
    right.moveTo(w / 2, bounds.y());
    right.arcTo(disc, 90, -180);
    right.closeSubpath();
    painter.fillPath(right, QColor::fromRgbF(mRedN, mGreenN, mBlueN));
    painter.setPen(QPen(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.9f), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(bounds.adjusted(1, 1, -1, -1));
}
