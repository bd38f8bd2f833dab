// SizeStrengthViewController, the blade of the brushes' size, strength and
// symmetry.
#pragma once

#include "Apps/Plasmor/Qt/ui/uiPtyViewController.h"
#include "Apps/Plasmor/Qt/ui/uiViewPty.h"
#include "Components/Qt/BladeController/BladeDelegates.h"
#include "Components/Qt/TappableSlider/TappableSlider.h"

#include <QPointer>

class QLabel;
class vornToolButton;

/// Two sliders bound to the current tool's "size" and "strength" (whatever
/// the tool), showing each as its fraction of the property's range, and
/// the symmetry toggle bound to the session's "ak.sculpt.symmetry". One
/// blade serves the sculpt and the paint rooms. It follows tool changes
/// from its first reveal until it is concealed.
///
/// A drag reaches the engine as one interaction: the touch's start, moves
/// of more than a tenth of the range, and the end. Main thread only; the
/// platform's application must be set.
class SizeStrengthViewController : public uiPtyViewController,
                                   public TappableSliderDelegate,
                                   public BladeSubViewDelegate,
                                   public uiPtyRenderer {
public:
    static constexpr int kSizeTag = 100;
    static constexpr int kStrengthTag = 101;

    explicit SizeStrengthViewController(QWidget* parent = nullptr);

    void bladeWasRevealed() override;
    void bladeWasConcealed() override;
    void setToolsViewDelegate(QWidget* panel) override { mToolsDelegate = panel; }
    bool isRegisteredForTool(const QString&) const override { return true; }

    /// The symmetry property shows on its toggle; others change nothing.
    void setControlFromProperty(const std::shared_ptr<akProperty>& property) override;
    void setControlFromPropertyForViewWithTag(int tag) override;
    void sliderTouchesBeganWithValue(double value, int tag) override;
    void sliderTouchesMovedWithValue(double value, int tag) override;
    void sliderTouchesEndedWithValue(double value, int tag) override;
    /// Only the symmetry toggle's own taps count.
    void toggleSymmetry(QObject* sender);

    TappableSlider* sizeSlider() const { return mSizeSlider; }
    TappableSlider* opacitySlider() const { return mOpacitySlider; }
    vornToolButton* symmetryButton() const { return mSymmetryButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TappableSlider* sliderWithTag(int tag) const;

    TappableSlider* mSizeSlider;
    TappableSlider* mOpacitySlider;
    vornToolButton* mSymmetryButton;
    QLabel* mSizeLabel;
    QLabel* mStrengthLabel;
    QPointer<QWidget> mToolsDelegate;
};
