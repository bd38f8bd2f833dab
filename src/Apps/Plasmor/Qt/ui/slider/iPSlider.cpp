/*
 * Maps pointer positions along a track to a value between a minimum and a maximum, and paints the
 * track, the gradient and the thumb. A press or a move sets the value and then sends ValueChanged;
 * a release sends TouchUpInside. The rects for hit testing and painting are both derived from the
 * widget's bounds, which are one thumb wider than the track.
 */
#include "Apps/Plasmor/Qt/ui/slider/iPSlider.h"

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorConversions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Half the thumb's width, the inset that lets its centre reach the track's ends.
int iPSliderHalfThumb()
{
    return static_cast<int>(std::lround(iPSlider::thumbSize.width() / 2.0));
}

}  // namespace

iPSlider::iPSlider(QWidget* parent) : QWidget(parent)
{
    resize(200, thumbSize.height());
}

void iPSlider::setFrameAroundTrack(const QRect& track)
{
    // The frame adds half a thumb on each side, which trackRectForBounds takes off again.
    setGeometry(track.x() - iPSliderHalfThumb(), track.y() + (track.height() - thumbSize.height()) / 2,
                track.width() + thumbSize.width(), thumbSize.height());
}

void iPSlider::setValue(float value)
{
    // std::clamp needs ordered bounds, so a maximum below the minimum counts as the minimum. No
    // action is sent, so handlers may call this.
    mValue = std::clamp(value, mMinimum, std::max(mMinimum, mMaximum));
    update();
}

void iPSlider::setRange(float minimum, float maximum)
{
    mMinimum = minimum;
    mMaximum = maximum;
    setValue(mValue);
}

void iPSlider::setAction(ControlEvent event, std::function<void()> action)
{
    mActions[static_cast<int>(event)] = std::move(action);
}

void iPSlider::send(ControlEvent event)
{
    if (const auto& action = mActions[static_cast<int>(event)])
        action();
}

void iPSlider::setGradientWithColor(const QColor& colour)
{
    mGradientStops = {{0.0, Qt::black}, {1.0, colour}};
    update();
}

void iPSlider::setGradientWithSpectrum()
{
    mGradientStops.clear();
    for (const float hue : iPHueKnots) {
        float r = 0, g = 0, b = 0;
        getRGBFromHSL(hue, 100, 50, r, g, b);
        // Stops sit at hue / 360 because the slider's value is a fraction of the turn; the wheel's
        // ring spaces the same knots evenly instead.
        mGradientStops.append({hue / 360.0f, QColor::fromRgbF(r, g, b)});
    }
    update();
}

QRectF iPSlider::gradientRect() const
{
    QRectF area = trackRectForBounds(QRectF(rect())).adjusted(5, 4, -5, -4);
    area.moveCenter(QRectF(rect()).center());
    return area;
}

QRectF iPSlider::trackRectForBounds(const QRectF& bounds) const
{
    const int inset = iPSliderHalfThumb();
    return {bounds.x() + inset, bounds.y() + (bounds.height() - trackHeight) / 2, bounds.width() - 2 * inset,
            static_cast<qreal>(trackHeight)};
}

QRectF iPSlider::thumbRectForBounds(const QRectF& bounds, float value) const
{
    const int half = iPSliderHalfThumb();
    const QRectF inset = bounds.adjusted(half + 4, 0, -(half + 4), 0);
    const float span = mMaximum - mMinimum;
    qreal x = inset.x();
    // An empty range would divide by zero; the thumb then stays at the left end.
    if (span * (value - mMinimum) != 0)
        x += inset.width() / span * (value - mMinimum);
    return {x - half, (inset.height() - thumbSize.height()) / 2, static_cast<qreal>(thumbSize.width()),
            static_cast<qreal>(thumbSize.height())};
}

// Falls below 0 or above 1 when the pointer is off the track; setValue clamps the outcome.
float iPSlider::ratioAt(float x) const
{
    const QRectF track = trackRectForBounds(QRectF(rect()));
    return static_cast<float>((x - track.x()) / track.width());
}

void iPSlider::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    send(ControlEvent::TouchDown);
    const float ratio = ratioAt(static_cast<float>(at.x()));
    setValue(mMinimum + ratio * (mMaximum - mMinimum));
    mYStart = static_cast<float>(at.y());
    mPreviousRatio = ratio;
    send(ControlEvent::ValueChanged);
}

// The further the pointer strays vertically from the press, the finer the drag. Up to 12 pixels k
// is 1; at 112, m is 100 and k about 3.1; from 312 on k stays at about 20, so a sideways move
// changes the value a twentieth as much.
void iPSlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const float dy = std::abs(static_cast<float>(at.y()) - mYStart);
    float k = 1;
    if (dy >= 12) {
        const float m = std::min(300.0f, dy - 12);
        k = 1 + 0.00021111111f * m * m;
    }
    const float span = mMaximum - mMinimum;
    const float ratio = ratioAt(static_cast<float>(at.x()));
    // Near k = 1 the value follows the pointer's position; beyond that it moves by steps from the
    // last ratio.
    if (std::abs(k - 1) < 0.01f)
        setValue(mMinimum + span * ratio);
    else
        setValue(mValue + (span / k) * (ratio - mPreviousRatio));
    // Kept in both cases, so a switch to stepwise dragging starts from the last position without a
    // jump.
    mPreviousRatio = ratio;
    send(ControlEvent::ValueChanged);
}

void iPSlider::mouseReleaseEvent(QMouseEvent*)
{
    // Sent wherever the pointer is let go; the position isn't tested.
    send(ControlEvent::TouchUpInside);
}

void iPSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRectForBounds(QRectF(rect()));
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(60, 60, 60));
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), track.height() / 2, track.height() / 2);
    if (!mGradientStops.isEmpty()) {
        const QRectF area = gradientRect();
        QLinearGradient gradient(area.left(), 0, area.right(), 0);
        gradient.setStops(mGradientStops);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(area, 8, 8);
    }
    const QRectF thumb = thumbRectForBounds(QRectF(rect()), mValue).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(QColor(245, 245, 245));
    painter.drawEllipse(thumb);
}
