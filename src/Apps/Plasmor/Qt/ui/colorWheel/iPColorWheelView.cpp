/*
 * Turns presses, drags and slider moves into one edited colour held as RGB and HSL, and paints the
 * ring and the diamond. Each edit writes one model, derives the other from it and ends in
 * updateColor, which refreshes the comparison circle, the sliders and the markers. Letting go
 * hands the colour to the controller through setPaintCoreColor; in the other direction
 * updateCurrentColor reads the controller's colour and overwrites both models. The geometry works
 * in ring-centred points, so pointer positions pass through moveToOrigin first.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorWheelView.h"

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorConversions.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorPickerController.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSliderSet.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPRGBView.h"
#include "Apps/Plasmor/Qt/ui/slider/iPSlider.h"

#include <QConicalGradient>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

QColor iPWheelPureHue(float hue)
{
    float r = 0, g = 0, b = 0;
    getRGBFromHSL(hue, 100, 50, r, g, b);
    return QColor::fromRgbF(r, g, b);
}

void iPWheelShowValue(QLabel* label, float value)
{
    label->setText(QString::number(static_cast<int>(value)));
}

}  // namespace

iPColorWheelView::iPColorWheelView(QWidget* parent) : QWidget(parent), mRGBColorView(new iPRGBView(this))
{
    resize(size);
    mRGBColorView->setGeometry(300, 20, 80, 80);
}

// Both sets must be non-null, as their sliders are used at once. The saturation slider gets no
// gradient here: its colour depends on the hue, so updateColor sets it.
void iPColorWheelView::setSliderSets(iPColorSliderSet* rgb, iPColorSliderSet* hsl)
{
    mRGBSliders = rgb;
    mHSLSliders = hsl;
    hsl->slider(0)->setGradientWithSpectrum();
    hsl->slider(2)->setGradientWithColor(Qt::white);
    rgb->slider(0)->setGradientWithColor(QColor::fromRgbF(1, 0, 0));
    rgb->slider(1)->setGradientWithColor(QColor::fromRgbF(0, 1, 0));
    rgb->slider(2)->setGradientWithColor(QColor::fromRgbF(0, 0, 1));
    for (int i = 0; i < 3; ++i) {
        rgb->slider(i)->setAction(iPSlider::ControlEvent::ValueChanged, [this] { sliderChangedRGBColor(); });
        hsl->slider(i)->setAction(iPSlider::ControlEvent::ValueChanged, [this] { sliderChangedHSBColor(); });
        // Moves only edit; the commit waits for the release, so a drag reaches the controller
        // once.
        rgb->slider(i)->setAction(iPSlider::ControlEvent::TouchUpInside, [this] { setPaintCoreColor(); });
        hsl->slider(i)->setAction(iPSlider::ControlEvent::TouchUpInside, [this] { setPaintCoreColor(); });
    }
    updateColor();
}

void iPColorWheelView::updateCurrentColor()
{
    getPaintCoreColor();
}

void iPColorWheelView::getPaintCoreColor()
{
    if (!mController)
        return;
    const QColor colour = mController->getSelectedColor();
    const float r = colour.redF(), g = colour.greenF(), b = colour.blueF();
    // The left half of the circle is set here and not by a commit, so it keeps the old colour
    // until the controller's colour is read again.
    mRGBColorView->setColor(r, g, b);
    // The edited colour starts as the committed one in both models, else the
    // RGB sliders and the edited half would keep a colour from before.
    mRed = r, mGreen = g, mBlue = b;
    getHSLFromRGB(r, g, b, mHue, mSaturation, mLuminance);
    updateColor();
}

void iPColorWheelView::setPaintCoreColor()
{
    if (mController)
        mController->colorWasSelected(QColor::fromRgbF(mRed, mGreen, mBlue, 1));
}

// The ring's centre is (150, 165), so its top, (150, 35) in the view, becomes (0, 130).
QPointF iPColorWheelView::moveToOrigin(QPointF point) const
{
    const QPointF centre = ringRect.center();
    return {point.x() - centre.x(), centre.y() - point.y()};
}

// The band lies strictly between radii 90 and 130; the diamond's tips reach only 72, so no point
// is in both.
bool iPColorWheelView::pointInHueWheel(QPointF wheelPoint) const
{
    const double distance = std::hypot(wheelPoint.x(), wheelPoint.y());
    return mMinRadius < distance && distance < mMaxRadius;
}

bool iPColorWheelView::pointInDiamond(QPointF wheelPoint) const
{
    return std::abs(wheelPoint.x()) + std::abs(wheelPoint.y()) <= mDiamondSize / 2;
}

// The point must not be the origin, where sum would be 0; mouseMoveEvent passes only points
// outside the diamond. Along its ray, (60, 60) has a sum of 120 and lands on (36, 36).
void iPColorWheelView::correctXYOutsideOfDiamond(float& x, float& y) const
{
    const float half = mDiamondSize / 2;
    if (std::sqrt(x * x + y * y) > half) {
        const float a = getAngleFromXY(x, y);
        // Adding 12 degrees before cutting to whole quarter turns finds the corner from either
        // side: 1.5 rad gives 1.09, so 1, the top corner at pi / 2. An angle just under a full
        // turn gives 4, which is the right corner again.
        const double corner = static_cast<int>((a + 0.20943952f) / std::numbers::pi * 2) * std::numbers::pi * 0.5;
        if (std::abs(a - corner) < 0.20943951606750488) {
            x = static_cast<float>(half * std::cos(corner));
            y = static_cast<float>(half * std::sin(corner));
            return;
        }
    }
    const double sum = std::abs(x) + std::abs(y);
    const double nx = x / sum * half;
    const double ny = y / sum * half;
    x = static_cast<float>(nx);
    y = static_cast<float>(ny);
}

// The result runs counter-clockwise from the right, from 0 up to a full turn. atan covers only the
// right half, so a negative x adds half a turn: (-1, 1) gives -pi / 4, then 3 pi / 4. The origin
// comes out as 3 pi / 2.
float iPColorWheelView::getAngleFromXY(float x, float y)
{
    double a = 0;
    if (std::abs(x) > 1e-8f) {
        a = std::atan(static_cast<double>(y / x));
        if (x < 0)
            a += std::numbers::pi;
    } else {
        a = y > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
    }
    if (a < 0)
        a += 2 * std::numbers::pi;
    return static_cast<float>(a);
}

// Saturation is measured across the diamond's width at that height, so each row spans the full
// range. For (18, 36), l = 50 + 36 / 144 * 100 = 75, w = 36 and s = 50 + 100 * 0.5 * 0.5 = 75. At
// the top and bottom tips w is 0, and s takes the middle, 50, instead of a division by zero.
void iPColorWheelView::getSLFromXY(float x, float y, float& s, float& l) const
{
    const float R = mSLRange, D = mDiamondSize;
    l = R / 2 + (y / D) * R;
    const float w = D / 2 - std::abs(y);
    s = w == 0 ? R / 2 : R / 2 + R * (x / w) * 0.5f;
}

// Undoes getSLFromXY: s = 75, l = 75 gives y = 36 and x = 36 * 2 * 25 / 100 = 18. At l = 0 or 100,
// x is 0 whatever s is.
void iPColorWheelView::getXYFromSL(float s, float l, float& x, float& y) const
{
    const float R = mSLRange, D = mDiamondSize;
    y = (l - R / 2) / R * D;
    x = (D / 2 - std::abs(y)) * 2 * (s - R / 2) / R;
}

void iPColorWheelView::updateHue(QPointF wheelPoint)
{
    mHue = getHueFromAngle(getAngleFromXY(static_cast<float>(wheelPoint.x()), static_cast<float>(wheelPoint.y())));
    // Black, as getHSLFromRGB gives it: picking a hue gives the pure hue.
    if (mSaturation == 50 && mLuminance < 1e-8f) {
        mSaturation = 100;
        mLuminance = 50;
    }
    getRGBFromHSL(mHue, mSaturation, mLuminance, mRed, mGreen, mBlue);
    updateColor();
}

void iPColorWheelView::updateSL(QPointF wheelPoint)
{
    float s = 0, l = 0;
    getSLFromXY(static_cast<float>(wheelPoint.x()), static_cast<float>(wheelPoint.y()), s, l);
    // Whole percentages are kept, so the marker can sit slightly off the pointer.
    mSaturation = std::round(s);
    mLuminance = std::round(l);
    getRGBFromHSL(mHue, mSaturation, mLuminance, mRed, mGreen, mBlue);
    updateColor();
}

void iPColorWheelView::sliderChangedRGBColor()
{
    mRed = mRGBSliders->slider(0)->value();
    mGreen = mRGBSliders->slider(1)->value();
    mBlue = mRGBSliders->slider(2)->value();
    getHSLFromRGB(mRed, mGreen, mBlue, mHue, mSaturation, mLuminance);
    updateColor();
}

void iPColorWheelView::sliderChangedHSBColor()
{
    mHue = mHSLSliders->slider(0)->value() * 360;
    mSaturation = mHSLSliders->slider(1)->value() * 100;
    mLuminance = mHSLSliders->slider(2)->value() * 100;
    getRGBFromHSL(mHue, mSaturation, mLuminance, mRed, mGreen, mBlue);
    updateColor();
}

// A slider's setValue sends no event, so writing the sliders back from their own handlers doesn't
// start another round.
void iPColorWheelView::updateColor()
{
    mRGBColorView->setNewColor(mRed, mGreen, mBlue);
    if (mRGBSliders) {
        const float rgb[] = {mRed, mGreen, mBlue};
        for (int i = 0; i < 3; ++i) {
            mRGBSliders->slider(i)->setValue(rgb[i]);
            iPWheelShowValue(mRGBSliders->label(i), rgb[i] * 255);
        }
    }
    if (mHSLSliders) {
        const float hsl[] = {mHue, mSaturation, mLuminance};
        const float scale[] = {360, 100, 100};
        for (int i = 0; i < 3; ++i)
            mHSLSliders->slider(i)->setValue(hsl[i] / scale[i]);
        mHSLSliders->slider(1)->setGradientWithColor(iPWheelPureHue(mHue));
        for (int i = 0; i < 3; ++i)
            iPWheelShowValue(mHSLSliders->label(i), hsl[i]);
    }
    update();
}

QRectF iPColorWheelView::diamondRect() const
{
    QRectF rect(0, 0, mDiamondSize, mDiamondSize);
    rect.moveCenter(ringRect.center());
    return rect;
}

// The marker runs along the middle of the band, at radius 130 - 40 / 2 = 110; the sine is
// subtracted because the view's y grows downward.
QPointF iPColorWheelView::hueIndicatorCentre() const
{
    const double a = getAngleFromHue(mHue);
    const double r = mMaxRadius + (mMaxRadius - mMinRadius) * -0.5;
    const QPointF centre = ringRect.center();
    return {centre.x() + r * std::cos(a), centre.y() - r * std::sin(a)};
}

QPointF iPColorWheelView::slIndicatorCentre() const
{
    float x = 0, y = 0;
    getXYFromSL(mSaturation, mLuminance, x, y);
    const QPointF centre = ringRect.center();
    return {centre.x() + x, centre.y() - y};
}

// The part that takes the press keeps the drag, even when the pointer leaves it. A press elsewhere
// leaves both flags false, so the move and release after it do nothing.
void iPColorWheelView::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = moveToOrigin(event->position());
    mInColorWheel = mInDiamond = false;
    if (pointInHueWheel(point)) {
        mInColorWheel = true;
        updateHue(point);
    } else if (pointInDiamond(point)) {
        mInDiamond = true;
        updateSL(point);
    }
}

void iPColorWheelView::mouseMoveEvent(QMouseEvent* event)
{
    QPointF point = moveToOrigin(event->position());
    if (mInColorWheel) {
        updateHue(point);
    } else if (mInDiamond) {
        if (!pointInDiamond(point)) {
            float x = static_cast<float>(point.x()), y = static_cast<float>(point.y());
            // Past the edge the formulas would leave 0 to 100: y = 108 gives l = 125.
            correctXYOutsideOfDiamond(x, y);
            point = {x, y};
        }
        updateSL(point);
    }
}

void iPColorWheelView::mouseReleaseEvent(QMouseEvent*)
{
    if (mInColorWheel || mInDiamond)
        setPaintCoreColor();
}

void iPColorWheelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The ring shows at each angle the hue that the knots give it.
    QConicalGradient spectrum(ringRect.center(), 0);
    // The knots are spread evenly around the turn; a conical gradient runs counter-clockwise from
    // the right, like the angles of getAngleFromXY.
    for (size_t i = 0; i < iPHueKnots.size(); ++i)
        spectrum.setColorAt(static_cast<qreal>(i) / (iPHueKnots.size() - 1), iPWheelPureHue(iPHueKnots[i]));
    QPainterPath ring;
    ring.addEllipse(ringRect);
    // The path's default odd-even fill turns this inner circle into a hole.
    ring.addEllipse(ringRect.center(), mMinRadius, mMinRadius);
    painter.fillPath(ring, spectrum);

    const QRectF diamond = diamondRect();
    const QPointF c = diamond.center();
    QPainterPath path;
    path.moveTo(diamond.left(), c.y());
    path.lineTo(c.x(), diamond.top());
    path.lineTo(diamond.right(), c.y());
    path.lineTo(c.x(), diamond.bottom() - 1);
    path.closeSubpath();
    painter.fillPath(path, iPWheelPureHue(mHue));
    // Over the pure hue: grey toward the left edge, white toward the top, black toward the bottom.
    QLinearGradient towardsGrey(diamond.left(), 0, diamond.right(), 0);
    towardsGrey.setColorAt(0, QColor(128, 128, 128));
    towardsGrey.setColorAt(1, QColor(128, 128, 128, 0));
    painter.fillPath(path, towardsGrey);
    QLinearGradient lightness(0, diamond.top(), 0, diamond.bottom());
    lightness.setColorAt(0, Qt::white);
    lightness.setColorAt(0.5, QColor(255, 255, 255, 0));
    lightness.setColorAt(0.5, QColor(0, 0, 0, 0));
    lightness.setColorAt(1, Qt::black);
    painter.fillPath(path, lightness);

    painter.setBrush(Qt::NoBrush);
    for (const QPointF& marker : {hueIndicatorCentre(), slIndicatorCentre()}) {
        // The wider black stroke under the white one leaves a dark rim, so the marker shows on
        // light and dark colours.
        painter.setPen(QPen(Qt::black, 3));
        painter.drawEllipse(marker, 8, 8);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(marker, 8, 8);
    }
}
