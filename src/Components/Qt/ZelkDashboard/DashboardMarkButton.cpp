/*
 * Paints the button in two passes when an ancestor cuts it off: the frame over the full rectangle,
 * then the label within the visible part.
 */
#include "Components/Qt/ZelkDashboard/DashboardMarkButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// Clear of the button's border on either side.
constexpr int titleMargin = 4;

}  // namespace

QRect DashboardMarkButton::shownRect() const
{
    QRect shown = rect();
    // The window itself is still intersected, then ends the walk.
    for (const QWidget* ancestor = parentWidget(); ancestor;
         ancestor = ancestor->isWindow() ? nullptr : ancestor->parentWidget())
        shown &= QRect(mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
    return shown;
}

void DashboardMarkButton::paintEvent(QPaintEvent* event)
{
    const QRect shown = shownRect();
    if (shown == rect() || shown.isEmpty()) {
        QToolButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionToolButton frame;
    initStyleOption(&frame);
    QStyleOptionToolButton label = frame;
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, frame);
    // With 28 of 87 pixels in view, the title gets 28 - 8 = 20 and is elided to that width.
    label.rect = shown.adjusted(titleMargin, 0, -titleMargin, 0);
    label.text = fontMetrics().elidedText(label.text, Qt::ElideRight, label.rect.width());
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);
}
