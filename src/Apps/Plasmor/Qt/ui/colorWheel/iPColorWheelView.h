// iPColorWheelView, the colour picker's HSL wheel: a hue ring around a
// saturation and lightness diamond, the comparison circle and the sliders.
#pragma once

#include <QPointF>
#include <QWidget>

class iPColorPickerController;
class iPColorSliderSet;
class iPRGBView;

/// A touch on the ring picks the hue by the ring's non-linear hue map, a
/// touch in the diamond picks saturation (left to right) and lightness
/// (bottom to top); the sliders edit the same colour as RGB or HSL. The
/// edited colour is held in both models; the end of a ring or diamond touch
/// and the release of a slider commit it, opaque, to the controller.
///
/// Wheel points are relative to the ring's centre with y up. The area right
/// of x = 300 below y = 110 is left for the slider sets. Main thread only.
class iPColorWheelView : public QWidget {
public:
    explicit iPColorWheelView(QWidget* parent = nullptr);

    /// Not owned; null commits nowhere.
    void setController(iPColorPickerController* controller) { mController = controller; }
    /// Gives the sliders their gradients and connects their events.
    void setSliderSets(iPColorSliderSet* rgb, iPColorSliderSet* hsl);

    /// Shows the controller's current colour as the committed and the edited colour.
    void updateCurrentColor();
    /// Commits the edited colour.
    void setPaintCoreColor();

    float hue() const { return mHue; }
    float saturation() const { return mSaturation; }
    float luminance() const { return mLuminance; }
    float red() const { return mRed; }
    float green() const { return mGreen; }
    float blue() const { return mBlue; }
    iPRGBView* rgbColorView() const { return mRGBColorView; }

    QPointF moveToOrigin(QPointF point) const;
    bool pointInHueWheel(QPointF wheelPoint) const;
    bool pointInDiamond(QPointF wheelPoint) const;
    /// Moves a point outside the diamond onto its edge: onto a corner when
    /// it lies beyond the corners' circle within 12 degrees of the corner's
    /// direction, otherwise along its ray.
    void correctXYOutsideOfDiamond(float& x, float& y) const;
    static float getAngleFromXY(float x, float y);
    void getSLFromXY(float x, float y, float& s, float& l) const;
    void getXYFromSL(float s, float l, float& x, float& y) const;

    /// Where the markers are drawn, in the view.
    QPointF hueIndicatorCentre() const;
    QPointF slIndicatorCentre() const;

    static constexpr QRectF ringRect{20, 35, 260, 260};
    static constexpr QSize size{638, 330};

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void getPaintCoreColor();
    void updateHue(QPointF wheelPoint);
    void updateSL(QPointF wheelPoint);
    void sliderChangedRGBColor();
    void sliderChangedHSBColor();
    void updateColor();
    QRectF diamondRect() const;

    iPColorPickerController* mController = nullptr;
    iPRGBView* mRGBColorView;
    iPColorSliderSet* mRGBSliders = nullptr;
    iPColorSliderSet* mHSLSliders = nullptr;
    bool mInColorWheel = false;
    bool mInDiamond = false;
    float mHue = 0;
    float mSaturation = 100;
    float mLuminance = 50;
    float mRed = 0, mGreen = 0, mBlue = 0;
    float mMaxRadius = static_cast<float>(ringRect.width() / 2);
    float mMinRadius = mMaxRadius - 40;
    float mDiamondSize = 144;
    float mSLRange = 100;
};
