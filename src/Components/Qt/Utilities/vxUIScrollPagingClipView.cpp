#include "Components/Qt/Utilities/vxUIScrollPagingClipView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QWheelEvent>

namespace {

constexpr qreal clipViewCornerRadius = 4;

QPainterPath clipViewShape(const QRectF& rect)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, clipViewCornerRadius, clipViewCornerRadius);
    return shape;
}

}  // namespace

vxUIScrollPagingClipView::vxUIScrollPagingClipView(QWidget* parent) : QWidget(parent) {}

// Events that reach this view fell outside the scroll view (those inside go
// to it directly): they are handed to its viewport in the viewport's
// coordinates, as the scroll view handles its own there. An event the scroll
// view leaves unaccepted comes back up through this view and is not handed
// on again.
bool vxUIScrollPagingClipView::event(QEvent* event)
{
    QWidget* viewport = mScrollView ? mScrollView->viewport() : nullptr;
    if (!viewport || mForwarding)
        return QWidget::event(event);
    const QScopedValueRollback forwarding(mForwarding, true);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QMouseEvent forwarded(mouse->type(), viewport->mapFrom(this, mouse->position()), mouse->scenePosition(),
                              mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                              mouse->pointingDevice());
        QCoreApplication::sendEvent(viewport, &forwarded);
        event->setAccepted(forwarded.isAccepted());
        return true;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QWheelEvent forwarded(viewport->mapFrom(this, wheel->position()), wheel->globalPosition(), wheel->pixelDelta(),
                              wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                              wheel->inverted(), wheel->source(), wheel->pointingDevice());
        QCoreApplication::sendEvent(viewport, &forwarded);
        event->setAccepted(forwarded.isAccepted());
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

// The border is drawn under the children, which the rounded mask keeps
// inside the corners.
void vxUIScrollPagingClipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawPath(clipViewShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
}

void vxUIScrollPagingClipView::resizeEvent(QResizeEvent* event)
{
    setMask(QRegion(clipViewShape(rect()).toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}
