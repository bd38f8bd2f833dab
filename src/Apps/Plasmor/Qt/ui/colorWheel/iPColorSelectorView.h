// iPColorSelectorView, the colour picker's swatch grid.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QTimer;
class iPColorChipView;
class iPColorPickerController;

/// A bar across the top showing the picker's current colour over a grid of
/// 40 swatches, 4 rows of 10. Lifting a finger on a swatch commits its
/// colour; dragging from the bar and dropping on a swatch stores the current
/// colour there; a long press offers to reset the swatches to the built-in
/// ones. A touch counts where it lifts.
///
/// The swatches are kept in the user defaults under "colorsKey" as a list of
/// "#rrggbbaa" texts in grid order, read when the view is made and written
/// by saveColorsToDefaults while they differ from what was read. Main
/// thread only.
class iPColorSelectorView : public QWidget {
public:
    static constexpr int swatchCount = 40;
    static constexpr int chipSize = 44;
    /// The bar and the grid start below this line.
    static constexpr int gridTop = 56;
    static constexpr int viewHeight = 330;

    /// `width` sets the spacing: 10 swatches and 9 gaps fill it.
    explicit iPColorSelectorView(int width = 638, QWidget* parent = nullptr);
    ~iPColorSelectorView() override;

    static QList<QColor> initDefaultColors();

    /// Not owned; null ignores touches that need it.
    void setController(iPColorPickerController* controller) { mController = controller; }

    void loadColors();
    void saveColorsToDefaults();
    void updateSwatchColors();
    /// The bar takes the controller's current colour.
    void updateCurrentColor();

    const QList<QColor>& colors() const { return mColors; }
    const QList<iPColorChipView*>& chips() const { return mChips; }
    iPColorChipView* currentColorChip() const { return mCurrentColorChip; }
    /// The chip lifted from the bar while it is dragged, else null.
    iPColorChipView* draggedChip() const { return mColorChipView; }
    float spacing() const { return mSpacing; }
    bool isDirty() const { return mDirty; }
    /// The swatch under a point where a touch lifts, or -1.
    int swatchIndexAt(QPointF point) const;

    /// The press-and-hold that opens the reset alert, in milliseconds.
    static constexpr int longPressDelay = 500;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void touchBegan(int touches, QPointF point);
    void touchMoved(int touches, QPointF point);
    void touchEnded(QPointF point);
    void resetToDefaults();
    QColor currentColor() const;

    QList<QColor> mColors;
    QList<iPColorChipView*> mChips;
    bool mDirty = false;
    iPColorPickerController* mController = nullptr;
    float mSpacing = 0;
    QRect mCurrentColorChipRect;
    bool mTapInCurrentColor = false;
    iPColorChipView* mColorChipView = nullptr;
    iPColorChipView* mCurrentColorChip = nullptr;
    bool mShrinkColorChipView = true;
    bool mTouchesStarted = false;
    QTimer* mLongPress;
    QPointF mPressPoint;
};
