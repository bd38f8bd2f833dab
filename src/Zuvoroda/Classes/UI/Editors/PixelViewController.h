// PixelViewController, the pixel-array editor: owns a square grid of 12,
// 24 or 36 cells a side that the user paints or erases on a PixelView, and
// hands the grid and a small picture of it to the row that opened it.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/PixelView.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaEditorScreen.h"

#include <QImage>

class PixelViewController;
class QAction;

class PixelViewControllerDelegate {
public:
    virtual ~PixelViewControllerDelegate() = default;
    /// `pixels` is the editor's own grid; the picture has 5 by 2 points a
    /// cell, black where a cell is empty and transparent where painted.
    virtual void pixelViewControllerDidFinishWithPixels(PixelViewController& controller, const PixelGrid& pixels,
                                                        const QImage& image) = 0;
};

/// Every load starts an empty 24 by 24 grid in write mode. The tools are
/// the navigation item's toolbar items.
class PixelViewController : public ZuvorodaEditorScreen, public PixelViewDelegate {
public:
    /// The scene "PixelViewController".
    static PixelViewController* pixelViewController();

    /// Not owned: the delegate outlives the screen or clears itself.
    PixelViewControllerDelegate* delegate() const { return mDelegate; }
    void setDelegate(PixelViewControllerDelegate* delegate) { mDelegate = delegate; }
    PixelView* drawView() const { return mDrawView; }
    QAction* writeBarButton() const { return mWriteBarButton; }
    QAction* eraserBarButton() const { return mEraserBarButton; }
    QAction* size12Button() const { return mSize12Button; }
    QAction* size24Button() const { return mSize24Button; }
    QAction* size36Button() const { return mSize36Button; }
    QAction* resetButton() const { return mResetButton; }
    bool write() const { return mWrite; }

    void didSelectDesign(const vx::Reference<Design>& design) { selectDesignWithHint(design); }
    /// A new empty grid of that many columns and rows, redrawn whole.
    void setDimensions(int x, int y);
    void resetAction();
    void setSize12();
    void setSize24();
    void setSize36();
    void writeAction();
    void eraserAction();
    void navigationButtonClicked() override;
    /// The picture of the grid: cells of a by b points, black where empty.
    QImage drawPixels(int columns, int rows, int a, int b) const;

    // The grid's owner.
    bool setActivePixel(int x, int y) override;
    const PixelGrid& getActivePixels() const override { return mPixels; }
    int width() const override { return mColumns; }
    void setWidth(int width) override { mColumns = width; }
    int height() const override { return mRows; }
    void setHeight(int height) override { mRows = height; }

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void hideEvent(QHideEvent* event) override;

private:
    PixelViewController();
    /// The current tool's button in the done style, the other bordered.
    void markTool();

    PixelGrid mPixels;
    int mColumns = 0, mRows = 0;
    bool mWrite = true;
    bool mToolbarWasHidden = true;
    PixelViewControllerDelegate* mDelegate = nullptr;
    PixelView* mDrawView = nullptr;
    QAction *mWriteBarButton = nullptr, *mEraserBarButton = nullptr;
    QAction *mSize12Button = nullptr, *mSize24Button = nullptr, *mSize36Button = nullptr, *mResetButton = nullptr;
};
