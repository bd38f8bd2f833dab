/*
 * Paints one image fitted to the widget, with a transform applied about a movable centre, and
 * repaints when any of the three changes.
 */
#include "Zuvoroda/Classes/UI/Editors/FamilyHandView.h"

#include <QPainter>

FamilyHandView::FamilyHandView(QWidget* parent) : QWidget(parent) {}

void FamilyHandView::setImage(const QImage& image)
{
    mImage = image;
    update();
}

void FamilyHandView::setTransform(const QTransform& transform)
{
    mTransform = transform;
    update();
}

QPointF FamilyHandView::center() const
{
    // Until a centre is set, this follows the widget's middle through resizes.
    return mCenter.value_or(QRectF(rect()).center());
}

void FamilyHandView::setCenter(const QPointF& center)
{
    mCenter = center;
    update();
}

QPointF FamilyHandView::toPicture(const QPointF& screenVector) const
{
    // A vector has no position, so the translation is left out. At scale 2, (10, 0) on screen
    // becomes (5, 0).
    const QTransform linear(mTransform.m11(), mTransform.m12(), mTransform.m21(), mTransform.m22(), 0, 0);
    return linear.inverted().map(screenVector);
}

void FamilyHandView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (mImage.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture fits the view, as an image view scales its content.
    const QSizeF fitted = QSizeF(mImage.size()).scaled(size(), Qt::KeepAspectRatio);
    painter.translate(center());
    // Combined after the translation, the transform acts on the picture first, so it turns and
    // scales about the picture's middle.
    painter.setTransform(mTransform, true);
    painter.drawImage(QRectF(QPointF(-fitted.width() / 2, -fitted.height() / 2), fitted), mImage);
}
