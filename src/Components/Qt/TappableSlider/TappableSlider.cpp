/*
 * Turns touch or mouse input into a value from 0 to 1 and paints the track and thumb for it. Touch
 * events and mouse handlers both lead into touchBegan, touchMoved and touchEnded, which between
 * them map the position with valueAt, store it through setValue and report to the delegate. mValue
 * is the value reported, while mShownValue is the one painted and may lag behind during an
 * animation. mTracking decides whether moves count, and mTouchesStarted whether an end is still
 * owed to the delegate.
 */
#include "Components/Qt/TappableSlider/TappableSlider.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int kTappableSliderThumbDiameter = 28;
constexpr qreal kTappableSliderTrackHeight = 6;

}  // namespace

TappableSlider::TappableSlider(QWidget* parent) : QWidget(parent), mThumbAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mThumbAnimation->setDuration(200);
    mThumbAnimation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(mThumbAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& shown) {
        mShownValue = shown.toFloat();
        update();
    });
}

TappableSlider::~TappableSlider() = default;

void TappableSlider::setValue(float value, bool animated)
{
    // A glide still running would go on writing mShownValue over the value set here.
    mThumbAnimation->stop();
    mValue = std::clamp(value, 0.0f, 1.0f);
    if (animated && isVisible()) {
        // Starts from where the thumb is drawn, not from the old mValue, so a tap in the middle of
        // a glide makes no jump.
        mThumbAnimation->setStartValue(mShownValue);
        mThumbAnimation->setEndValue(mValue);
        mThumbAnimation->start();
    } else {
        mShownValue = mValue;
    }
    update();
}

void TappableSlider::setSliderLabel(QLabel* label)
{
    mSliderLabel = label;
}

QLabel* TappableSlider::sliderLabel() const
{
    return mSliderLabel;
}

void TappableSlider::setControlFromProperty(const std::shared_ptr<akProperty>&)
{
    // The owner knows which engine property belongs to which tag and how to
    // scale it into the slider's fixed range.
    if (TappableSliderDelegate* owner = delegate())
        owner->setControlFromPropertyForViewWithTag(mTag);
}

QSize TappableSlider::sizeHint() const
{
    return {200, kTappableSliderThumbDiameter + 6};
}

bool TappableSlider::event(QEvent* event)
{
    // Touches are accepted even when ignored, so that no mouse press is made
    // up from a touch of several fingers.
    switch (event->type()) {
    case QEvent::TouchBegin: {
        const auto& points = static_cast<QTouchEvent*>(event)->points();
        // The lone finger is tested for at the start of the touch; the id kept here lets later
        // updates pick that finger out when more come down.
        if (points.size() == 1) {
            mTouchId = points.front().id();
            touchBegan(points.front().position().x());
        }
        event->accept();
        return true;
    }
    case QEvent::TouchUpdate:
        for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points()) {
            if (!mTracking || point.id() != mTouchId)
                continue;
            if (point.state() == QEventPoint::Released)
                touchEnded();
            else if (point.state() == QEventPoint::Updated)
                touchMoved(point.position().x());
        }
        event->accept();
        return true;
    case QEvent::TouchEnd:
        // Reports nothing more where a Released point has already ended the touch, as touchEnded
        // then finds mTouchesStarted false.
        touchEnded();
        event->accept();
        return true;
    case QEvent::TouchCancel:
        mTracking = false;
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TappableSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touchBegan(event->position().x());
}

void TappableSlider::mouseMoveEvent(QMouseEvent* event)
{
    touchMoved(event->position().x());
}

void TappableSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touchEnded();
}

void TappableSlider::touchBegan(qreal x)
{
    mTouchesStarted = true;
    mTracking = true;
    // Set before the report, so the delegate gets the new value although the thumb is still
    // gliding there.
    setValue(valueAt(x), true);
    if (TappableSliderDelegate* owner = delegate())
        owner->sliderTouchesBeganWithValue(mValue, mTag);
}

void TappableSlider::touchMoved(qreal x)
{
    if (!mTracking)
        return;
    // The report carries the value before this move: the final one arrives
    // with the end report.
    if (TappableSliderDelegate* owner = delegate())
        owner->sliderTouchesMovedWithValue(mValue, mTag);
    // Unanimated, so the thumb keeps up with the finger; this also cuts short the glide begun by
    // the press.
    setValue(valueAt(x), false);
}

void TappableSlider::touchEnded()
{
    if (mTouchesStarted) {
        if (TappableSliderDelegate* owner = delegate())
            owner->sliderTouchesEndedWithValue(mValue, mTag);
    }
    mTouchesStarted = false;
    mTracking = false;
}

// The whole width is the range, whatever the thumb's size: a tap at a
// quarter of the width gives a quarter.
float TappableSlider::valueAt(qreal x) const
{
    if (width() <= 0)
        return 0;
    return std::clamp(static_cast<float>(x / width()), 0.0f, 1.0f);
}

TappableSliderDelegate* TappableSlider::delegate() const
{
    // A cross-cast from QObject to the interface: null when the object has gone or does not derive
    // from TappableSliderDelegate, hence the test at each caller.
    return dynamic_cast<TappableSliderDelegate*>(mSliderDelegate.data());
}

void TappableSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Leaves a pixel above and below, so the thumb shrinks once the height falls under 30.
    const qreal diameter = std::min<qreal>(kTappableSliderThumbDiameter, height() - 2);
    const qreal radius = diameter / 2;
    const qreal middle = height() / 2.0;
    // Keeps the whole thumb inside the width: at width 200 and diameter 28 the centre runs from 14
    // to 186, and 0.25 is drawn at 14 + 0.25 * 172 = 57, though a tap gives 0.25 at x = 50.
    const qreal thumbX = radius + mShownValue * (width() - diameter);
    const qreal barTop = middle - kTappableSliderTrackHeight / 2;
    const qreal barRadius = kTappableSliderTrackHeight / 2;

    // Left of the thumb the track shows the "maximum" artwork (the filled
    // tone), right of it the "minimum" artwork.
    painter.setBrush(QColor(64, 140, 220));
    painter.drawRoundedRect(QRectF(0, barTop, thumbX, kTappableSliderTrackHeight), barRadius, barRadius);
    painter.setBrush(QColor(188, 192, 198));
    painter.drawRoundedRect(QRectF(thumbX, barTop, width() - thumbX, kTappableSliderTrackHeight), barRadius, barRadius);

    painter.setPen(QPen(QColor(150, 154, 160), 1));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawEllipse(QPointF(thumbX, middle), radius - 0.5, radius - 0.5);
}
