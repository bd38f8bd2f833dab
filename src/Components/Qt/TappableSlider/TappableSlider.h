// TappableSlider, the workspace panels' slider, and the interface of its owner.
#pragma once

#include "Apps/Plasmor/Qt/ui/uiViewPty.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVariantAnimation;

/// The owner of one or more sliders; each call names the slider by its tag.
/// Values are the slider's float value widened to double.
class TappableSliderDelegate {
public:
    virtual ~TappableSliderDelegate() = default;
    /// The slider was asked to show its engine property: the owner reads it
    /// for this tag and sets the slider's value.
    virtual void setControlFromPropertyForViewWithTag(int tag) = 0;
    /// One finger went down; the thumb has jumped to it.
    virtual void sliderTouchesBeganWithValue(double value, int tag) = 0;
    /// The finger moved; the value is the one before this move.
    virtual void sliderTouchesMovedWithValue(double value, int tag) = 0;
    /// The finger lifted; the value is the final one.
    virtual void sliderTouchesEndedWithValue(double value, int tag) = 0;
};

/// A slider on a value in [0, 1] whose thumb jumps to wherever one finger
/// (or the mouse) goes down, then follows it, telling its delegate of the
/// touch's begin, moves and end. Owners scale the value themselves: the
/// range is fixed. Touches of two or more fingers are ignored entirely.
///
/// As its own property delegate (uiViewPty::setPtyDelegate(slider, slider))
/// it hands every property it is given to its delegate by tag. The delegate
/// is held weakly: once it is gone the slider still moves and sends nothing.
/// Main thread only.
class TappableSlider : public QWidget, public uiPtyRenderer {
public:
    explicit TappableSlider(QWidget* parent = nullptr);
    ~TappableSlider() override;

    /// Clamped to [0, 1]. When animated, value() is the new value at once and
    /// only the thumb glides there.
    void setValue(float value, bool animated = false);
    float value() const { return mValue; }

    /// The slider's identity towards its delegate.
    void setTag(int tag) { mTag = tag; }
    int tag() const { return mTag; }

    /// A caption an owner may keep with the slider; the slider never reads it.
    void setSliderLabel(QLabel* label);
    QLabel* sliderLabel() const;

    /// An object that also derives from TappableSliderDelegate; any other is
    /// held but never called.
    void setSliderDelegate(QObject* delegate) { mSliderDelegate = delegate; }
    QObject* sliderDelegate() const { return mSliderDelegate; }

    /// True from an accepted one-finger press until the next release.
    bool touchesStarted() const { return mTouchesStarted; }

    void setControlFromProperty(const std::shared_ptr<akProperty>& property) override;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void touchBegan(qreal x);
    void touchMoved(qreal x);
    void touchEnded();
    float valueAt(qreal x) const;
    TappableSliderDelegate* delegate() const;

    float mValue = 0;
    // Where the thumb is drawn; trails mValue while an animation runs.
    float mShownValue = 0;
    int mTag = 0;
    bool mTouchesStarted = false;
    // Moves count only while the press that started them lasts; a cancelled
    // touch stops tracking but leaves mTouchesStarted for the next release.
    bool mTracking = false;
    int mTouchId = -1;
    QPointer<QLabel> mSliderLabel;
    QPointer<QObject> mSliderDelegate;
    QVariantAnimation* mThumbAnimation;
};
