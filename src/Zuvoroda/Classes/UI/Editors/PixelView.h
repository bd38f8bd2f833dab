// PixelView, the pixel-array editor's grid surface: lays the cells out,
// turns a finger into a cell and redraws only what changed. The grid's
// data stays with the delegate.
#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

#include <vector>

/// The grid, indexed [column][row]: 1 for a painted cell, 0 for an empty one.
using PixelGrid = std::vector<std::vector<int>>;

/// One cell to draw.
struct Pixel {
    QRectF rect;
    bool active = false;
};

class PixelViewDelegate {
public:
    virtual ~PixelViewDelegate() = default;
    /// Applies the current tool to the cell; answers its new state, or false
    /// for a cell outside the grid.
    virtual bool setActivePixel(int x, int y) = 0;
    virtual const PixelGrid& getActivePixels() const = 0;
    /// Columns and rows.
    virtual int width() const = 0;
    virtual void setWidth(int width) = 0;
    virtual int height() const = 0;
    virtual void setHeight(int height) = 0;
};

/// Cells are laid out at each redraw: columns fill the width with a gap of
/// a sixth of a cell around each; cells are at most half as high as wide
/// and centred vertically. Main thread only.
class PixelView : public QWidget {
public:
    explicit PixelView(QWidget* parent = nullptr);

    /// Sets the grid's owner, not owned, and drops queued cells.
    void initWithDelegate(PixelViewDelegate* delegate);
    /// The layout from the current size and the delegate's dimensions.
    void updateSizers();
    QRectF getRect(int x, int y) const;
    /// The next redraw repaints the whole grid.
    void drawAll();

    /// One finger (view points): the cell under it takes the delegate's
    /// tool, once while the finger stays in that cell.
    void touchesBegan(const QList<QPointF>& touches);
    void touchesMoved(const QList<QPointF>& touches) { touchesBegan(touches); }
    void touchesEnded() { mCurrentX = mCurrentY = -1; }

    float cellWidth() const { return mWidth; }
    float cellHeight() const { return mHeight; }
    float spacerX() const { return mSpacerX; }
    float spacerY() const { return mSpacerY; }
    float paddingX() const { return mPaddingX; }
    float paddingY() const { return mPaddingY; }
    int currentX() const { return mCurrentX; }
    int currentY() const { return mCurrentY; }
    /// Cells changed since the last redraw.
    const QList<Pixel>& thingsToDraw() const { return mThingsToDraw; }
    bool drawAllPending() const { return mDrawAll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawRoundedRect(QPainter& painter, const Pixel& pixel) const;

    float mWidth = 0, mHeight = 0, mSpacerX = 0, mSpacerY = 0, mPaddingX = 0, mPaddingY = 0;
    int mCurrentX = -1, mCurrentY = -1;
    QList<Pixel> mThingsToDraw;
    bool mDrawAll = false;
    PixelViewDelegate* mDelegate = nullptr;
};
