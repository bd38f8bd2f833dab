/*
 * Paints one colour swatch: a checkerboard if the colour is not opaque, the colour itself, then a
 * dark rounded outline with a faint light line inside it.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorChipView.h"

#include <QPainter>

iPColorChipView::iPColorChipView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void iPColorChipView::setColor(const QColor& colour)
{
    mColor = colour;
    update();
}

void iPColorChipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inset = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A transparent colour shows a checkerboard through it.
    if (mColor.alpha() < 255) {
        painter.fillRect(inset, Qt::white);
        painter.fillRect(inset, QBrush(QColor(200, 200, 200), Qt::Dense4Pattern));
    }
    painter.fillRect(inset, mColor);
    const qreal radius = wearsBarFrame() ? 6 : 5;
    painter.setPen(QPen(QColor(30, 30, 30), 2));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path: the 2 wide outline at inset 1 covers 0 to 2 from the edge, and the
    // 1 wide light line at inset 2.5 covers 2 to 3, so they touch without overlapping.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), radius - 1, radius - 1);
}
