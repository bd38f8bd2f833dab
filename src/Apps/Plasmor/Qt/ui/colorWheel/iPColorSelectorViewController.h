// iPColorSelectorViewController, the colour picker panel, and the
// interface of its client.
#pragma once

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorPickerController.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QColor>
#include <QWidget>

class QToolButton;
class iPColorSelectorView;
class iPColorSliderSet;
class iPColorWheelView;

/// The owner of the paint colour that the picker shows and edits.
class iPColorSelectorViewControllerDelegate {
public:
    virtual ~iPColorSelectorViewControllerDelegate() = default;
    /// Asked each time the picker refreshes.
    virtual QColor colorSelectorGetCurrentColor() = 0;
    /// The user committed this colour (wheel, slider, swatch or the alpha swatch).
    virtual void colorSelectorColorWasSelected(const QColor& colour) = 0;
    /// The picker button was pressed; what follows is the client's call.
    virtual void colorSelectorColorPickerWasSelected() = 0;
};

/// The colour picker: the colour wheel or the swatch grid in front, buttons
/// to swap them and the wheel's slider sets, a transparent "alpha swatch"
/// and a picker button. The picker does not own the colour: it asks its
/// client for it whenever it shows it and hands the client every colour the
/// user commits. Changed swatches are saved when the picker is hidden and
/// when the application delegate posts that it entered the background;
/// "colorViewKey" records the view last put in front (2 the wheel, 1 the
/// swatch grid). Main thread only.
class iPColorSelectorViewController : public QWidget, public iPColorPickerController {
public:
    explicit iPColorSelectorViewController(QWidget* parent = nullptr);
    ~iPColorSelectorViewController() override;

    /// Not owned; it must outlive the picker or be cleared. Refreshes from it.
    void setDelegate(iPColorSelectorViewControllerDelegate* delegate);
    iPColorSelectorViewControllerDelegate* delegate() const { return mDelegate; }

    /// Reads the client's colour and shows it in both views. Without a
    /// client the current colour stays.
    void updateCurrentColor() override;
    QColor getSelectedColor() const override { return mCurrentColor; }
    void colorWasSelected(const QColor& colour) override;
    /// Replaces the colour without telling anyone.
    void setCurrentColor(const QColor& colour) { mCurrentColor = colour; }
    QColor currentColor() const { return mCurrentColor; }

    // The actions of the panel's controls.
    void alphaWasSelected();
    void colorPicker();
    void toggleColorWheelSwatches();
    void toggleColorSliders();
    /// Lays a dimming cover over the picker, or fades it away.
    void dimColorSelector(bool dim);

    iPColorSelectorView* colorSelectorView() const { return mColorSelectorView; }
    iPColorWheelView* colorWheelView() const { return mColorWheelView; }
    iPColorSliderSet* rgbSlidersView() const { return mRGBSlidersView; }
    iPColorSliderSet* hsbSlidersView() const { return mHSBSlidersView; }
    QToolButton* showPaletteButton() const { return mShowPaletteButton; }
    QToolButton* colorPickerButton() const { return mColorPickerButton; }
    QToolButton* alphaSwatchButton() const { return mAlphaSwatchButton; }
    QToolButton* slidersButton() const { return mSlidersButton; }
    /// The cover while it is shown or fading, else null.
    QWidget* dimView() const { return mDimView; }

    static constexpr QSize size{768, 340};

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    iPColorSelectorViewControllerDelegate* mDelegate = nullptr;
    iPColorSelectorView* mColorSelectorView;
    iPColorWheelView* mColorWheelView;
    QWidget* mSlidersPlaceholderView;
    iPColorSliderSet* mRGBSlidersView;
    iPColorSliderSet* mHSBSlidersView;
    QToolButton* mShowPaletteButton;
    QToolButton* mColorPickerButton;
    QToolButton* mAlphaSwatchButton;
    QToolButton* mSlidersButton;
    QWidget* mDimView = nullptr;
    QColor mCurrentColor;
    akNotificationCenter::Token mBackgroundObserver = 0;
};
