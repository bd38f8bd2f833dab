/*
 * Paints a push button as a translucent rounded body and leaves the label to the widget's style.
 * Setting a tint derives four gradient colours from it, which are kept until the tint changes;
 * paintEvent() reads them, while size, enabled and pressed state are taken afresh at each paint.
 */
#include "Zuvoroda/Classes/UI/Editors/CrystalButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace {

/// The tint moved by `fraction` toward saturation 0.1 and brightness 0.9,
/// never away from them.
QColor lightened(const QColor& tint, float fraction)
{
    const float s = tint.hsvSaturationF();
    const float b = tint.valueF();
    // For pure blue and a fraction of 0.25, saturation falls from 1 to 0.775, while brightness
    // stays at 1 because it is already above 0.9.
    return QColor::fromHsvF(tint.hsvHueF(), s - std::max(0.0f, fraction * (s - 0.1f)),
                            b + std::max(0.0f, fraction * (0.9f - b)), tint.alphaF());
}

}  // namespace

CrystalButton::CrystalButton(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setTintColor(QColor::fromRgbF(0, 0, 1));
}

void CrystalButton::setTintColor(const QColor& color)
{
    // The member starts as an invalid colour, so the constructor's first call gets past this test
    // and fills the gradient.
    if (color == mTintColor)
        return;
    mTintColor = color;
    mGradientColors = gradientColors(color);
    update();
}

QRect CrystalButton::bodyFrame() const
{
    return QRect(4, 2, width() - 8, height() - 7);
}

std::array<QColor, 4> CrystalButton::gradientColors(const QColor& tint)
{
    return {QColor::fromHsvF(tint.hsvHueF(), 0, 1, tint.alphaF()), lightened(tint, 0.25f), tint,
            lightened(tint, 0.2f)};
}

void CrystalButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset puts the one-unit border on whole pixels instead of across two.
    const QRectF body = QRectF(bodyFrame()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(body, cornerRadius, cornerRadius);

    painter.setOpacity(bodyOpacity());
    painter.fillPath(outline.translated(0, 1), QColor::fromRgbF(0, 0, 0, 0.25));
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    // Two stops at half height make the gloss's hard edge.
    gradient.setColorAt(0, mGradientColors[0]);
    gradient.setColorAt(0.5, mGradientColors[1]);
    gradient.setColorAt(std::nextafter(0.5, 1.0), mGradientColors[2]);
    gradient.setColorAt(1, mGradientColors[3]);
    painter.fillPath(outline, gradient);
    painter.setPen(QPen(mTintColor, 1));
    painter.drawPath(outline);
    // Back to full opacity, so the pressed shade and the label do not fade with the body.
    painter.setOpacity(1);
    if (isDown())
        painter.fillPath(outline, QColor::fromRgbF(0, 0, 0, 0.4));

    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
