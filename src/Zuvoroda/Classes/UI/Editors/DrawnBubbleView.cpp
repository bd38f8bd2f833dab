#include "Zuvoroda/Classes/UI/Editors/DrawnBubbleView.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

/// The tablet screen's width in points.
constexpr double screenWidth = 768;
constexpr double shadowRadius = 5;
constexpr double borderWidth = 1.5;

}  // namespace

DrawnBubbleView::DrawnBubbleView(const QRectF& frame, const QRectF& activationFrame, QWidget* parent)
    : QAbstractButton(parent), mActivationFrame(activationFrame)
{
    setGeometry(frame.toRect());
    setupDefaultValuesAndLayers();
}

DrawnBubbleView* DrawnBubbleView::withHeight(double height, const QRectF& activationFrame, QWidget* parent)
{
    return new DrawnBubbleView(QRectF(0, activationFrame.bottom(), screenWidth, height), activationFrame, parent);
}

DrawnBubbleView* DrawnBubbleView::withTitle(const QString& title, const QPointF& position, QWidget* parent)
{
    auto* label = new QLabel(title);
    QFont font = label->font();
    font.setPixelSize(12);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->adjustSize();
    const double lw = label->width(), lh = label->height();
    const double x = std::max(position.x() - lw - 10, 0.0);
    auto* bubble = new DrawnBubbleView(QRectF(x, position.y() - 4, lw + 40, lh + 30),
                                       QRectF(position.x(), position.y() - 5, 1, 1), parent);
    label->setParent(bubble);
    label->setGeometry(20, 20, int(lw), int(lh));
    bubble->mTitleLabel = label;
    return bubble;
}

void DrawnBubbleView::setupDefaultValuesAndLayers()
{
    gradientStartColor = QColor::fromRgbF(0, 0.8f, 1, 0.5f);
    gradientEndColor = QColor::fromRgbF(0, 0, 0.8f, 0.5f);
    borderColor = QColor::fromRgbF(0.85f, 0.85f, 0.85f, 0.5f);
    mLayer = bubbleLayer();
}

QRectF DrawnBubbleView::bubbleFrame() const
{
    return QRectF(10, 15, width() - 20, height() - 20);
}

double DrawnBubbleView::arrowPosition() const
{
    if (mActivationFrame.isEmpty())
        return 60;
    return std::clamp(mActivationFrame.center().x(), minArrowPosition(), maxArrowPosition());
}

QPainterPath DrawnBubbleView::bubblePathWithRoundedCornerRadius(double r) const
{
    const QRectF body = bubbleFrame();
    const double a = arrowPosition(), top = body.top(), left = body.left(), right = body.right(),
                 bottom = body.bottom();
    QPainterPath path(QPointF(a - 10, top));
    path.lineTo(a, top - 10);
    path.lineTo(a + 10, top);
    path.lineTo(right - r, top);
    // Qt's angles run counter-clockwise from three o'clock with y upward.
    path.arcTo(QRectF(right - 2 * r, top, 2 * r, 2 * r), 90, -90);
    path.lineTo(right, bottom - r);
    path.arcTo(QRectF(right - 2 * r, bottom - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(left + r, bottom);
    path.arcTo(QRectF(left, bottom - 2 * r, 2 * r, 2 * r), 270, -90);
    path.lineTo(left, top + r);
    path.arcTo(QRectF(left, top, 2 * r, 2 * r), 180, -90);
    path.closeSubpath();
    return path;
}

DrawnBubbleLayer DrawnBubbleView::bubbleLayer() const
{
    return {bubblePathWithRoundedCornerRadius(10), gradientStartColor, gradientEndColor, borderColor};
}

void DrawnBubbleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The soft shadow: widening strokes of fading black, offset by (1, 1).
    painter.save();
    painter.translate(1, 1);
    for (double spread = shadowRadius; spread > 0; spread -= 1) {
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.75 / shadowRadius), 2 * spread));
        painter.drawPath(mLayer.path);
    }
    painter.fillPath(mLayer.path, QColor::fromRgbF(0, 0, 0, 0.75));
    painter.restore();

    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, mLayer.gradientStartColor);
    gradient.setColorAt(1, mLayer.gradientEndColor);
    painter.fillPath(mLayer.path, gradient);
    painter.setPen(QPen(mLayer.borderColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mLayer.path);
}
