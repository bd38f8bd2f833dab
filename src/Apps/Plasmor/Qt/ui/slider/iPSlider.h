// iPSlider, the colour picker's slider: a gradient along its track and
// touch handling that slows down as the finger leaves the track.
#pragma once

#include <QColor>
#include <QGradientStops>
#include <QWidget>

#include <functional>

/// A slider on a float range whose track shows the range of the colour
/// component it edits. A press puts the value under the finger; while
/// dragging, moving the finger away from the track's line vertically makes
/// horizontal movement change the value up to twenty times more slowly, for
/// fine adjustment. Its owner listens to the control events through the
/// callbacks. Main thread only.
class iPSlider : public QWidget {
public:
    enum class ControlEvent { TouchDown, ValueChanged, TouchUpInside };

    explicit iPSlider(QWidget* parent = nullptr);

    /// Places the slider so that the thumb's centre reaches both ends of
    /// `track`: the frame grows by the thumb's width and takes its height,
    /// centred on the track.
    void setFrameAroundTrack(const QRect& track);

    /// Held within [minimum, maximum].
    void setValue(float value);
    float value() const { return mValue; }
    void setRange(float minimum, float maximum);
    float minimum() const { return mMinimum; }
    float maximum() const { return mMaximum; }

    void setAction(ControlEvent event, std::function<void()> action);

    /// Black to `colour`.
    void setGradientWithColor(const QColor& colour);
    /// The hue spectrum, one stop per hue knot of the wheel.
    void setGradientWithSpectrum();
    /// Empty until a gradient is set; then each call only replaces the stops.
    const QGradientStops& gradientStops() const { return mGradientStops; }
    /// Where the gradient is drawn: the track inset by 5 left and right and
    /// 4 top and bottom.
    QRectF gradientRect() const;

    QRectF trackRectForBounds(const QRectF& bounds) const;
    QRectF thumbRectForBounds(const QRectF& bounds, float value) const;

    static constexpr QSize thumbSize{28, 28};
    static constexpr int trackHeight = 24;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void send(ControlEvent event);
    float ratioAt(float x) const;

    float mValue = 0;
    float mMinimum = 0;
    float mMaximum = 1;
    float mYStart = 0;
    float mPreviousRatio = 0;
    QGradientStops mGradientStops;
    std::function<void()> mActions[3];
};
