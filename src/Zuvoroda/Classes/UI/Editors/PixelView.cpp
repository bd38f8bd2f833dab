/*
 * Shows the delegate's grid as rounded cells and lets a finger or the left mouse button change
 * them. A press is mapped to a cell with the sizes updateSizers worked out, the delegate applies
 * its tool and answers the new state, and the cell is queued and its area marked for repaint.
 * paintEvent works the layout out again, draws from the delegate's grid and empties the queue.
 * Touch and mouse input end in the same handlers.
 */
#include "Zuvoroda/Classes/UI/Editors/PixelView.h"

#include "Zuvoroda/Classes/UI/Editors/EditorTouches.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

PixelView::PixelView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Between redraws the cells not queued keep their last picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PixelView::initWithDelegate(PixelViewDelegate* delegate)
{
    mDelegate = delegate;
    mThingsToDraw.clear();
}

void PixelView::updateSizers()
{
    if (!mDelegate)
        return;
    const double W = QWidget::width(), H = QWidget::height();
    const int columns = mDelegate->width(), rows = mDelegate->height();
    // A row is n cells of width w and n + 1 gaps of w / 6, so w = 6W / (7n + 1). For 24 columns in
    // 1014: 6084 / 169 = 36, padding 6, step 42, and 24 * 42 + 6 = 1014.
    mWidth = float(6 * W / (7.0 * columns + 1));
    mPaddingX = float(mWidth / 6.0);
    mSpacerX = float(mWidth + mWidth / 6.0);
    mHeight = float(6 * H / (7.0 * rows + 1));
    if (mHeight > mWidth * 0.5)
        mHeight = float(mWidth * 0.5);
    mSpacerY = float(mHeight + mHeight / 6.0);
    // The step counts a gap after the last row too, which is taken off before centring. With 24
    // rows in 1014 the height is capped at 18 and the step is 21: (1014 - (504 - 3)) / 2 = 256.5.
    mPaddingY = float((H - (rows * double(mSpacerY) - mHeight / 6.0)) * 0.5);
}

QRectF PixelView::getRect(int x, int y) const
{
    return QRectF(x * double(mSpacerX) + mPaddingX, y * double(mSpacerY) + mPaddingY, mWidth, mHeight);
}

void PixelView::drawAll()
{
    mDrawAll = true;
    update();
}

void PixelView::touchesBegan(const QList<QPointF>& touches)
{
    if (touches.size() != 1 || !mDelegate)
        return;
    // The step includes the gap, so a press right of or below a cell still counts for it: with
    // padding 6 and step 42, x = 45 gives 39 / 42, column 0.
    const int column = int((touches[0].x() - mPaddingX) / mSpacerX);
    const int row = int((touches[0].y() - mPaddingY) / mSpacerY);
    if (column < 0 || column >= mDelegate->width() || row < 0 || row >= mDelegate->height())
        return;
    // Moves within one cell would otherwise apply the tool again and again; touchesEnded clears
    // the pair, so a new press on the same cell counts.
    if (column == mCurrentX && row == mCurrentY)
        return;
    const bool active = mDelegate->setActivePixel(column, row);
    mCurrentX = column;
    mCurrentY = row;
    const Pixel pixel{getRect(column, row), active};
    mThingsToDraw << pixel;
    // The outline's stroke reaches a point beyond the cell.
    update(pixel.rect.adjusted(-1, -1, 1, 1).toAlignedRect());
}

void PixelView::drawRoundedRect(QPainter& painter, const Pixel& pixel) const
{
    const QRectF r = pixel.rect;
    // At the height cap two radii equal the cell's height, so both ends become half circles.
    const double radius = mWidth / 4.0;
    QPainterPath path(QPointF(r.left(), r.center().y()));
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    path.closeSubpath();
    const double grey = pixel.active ? 0.9 : 0.2;
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor::fromRgbF(grey, grey, grey));
    painter.drawPath(path);
}

void PixelView::paintEvent(QPaintEvent* event)
{
    updateSizers();
    if (!mDelegate)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PixelGrid& grid = mDelegate->getActivePixels();
    // The window system may ask for any part again, not only queued cells:
    // what it asks for is repainted from the grid.
    const bool whole = event->rect() == rect() || mDrawAll;
    // Qt does not clear an opaque widget before painting, so the background is filled here;
    // otherwise old outlines would show through.
    if (whole)
        painter.fillRect(rect(), palette().window());
    else
        painter.fillRect(event->rect(), palette().window());
    for (int x = 0; x < int(grid.size()); ++x)
        for (int y = 0; y < int(grid[x].size()); ++y) {
            const Pixel pixel{getRect(x, y), grid[x][y] != 0};
            if (whole || event->rect().intersects(pixel.rect.toAlignedRect()))
                drawRoundedRect(painter, pixel);
        }
    mDrawAll = false;
    for (const Pixel& pixel : std::as_const(mThingsToDraw))
        drawRoundedRect(painter, pixel);
    mThingsToDraw.clear();
}

bool PixelView::event(QEvent* event)
{
    if (const std::optional<EditorTouches> touches = editorTouches(*event)) {
        if (touches->phase == EditorTouches::Began)
            touchesBegan(touches->points);
        else if (touches->phase == EditorTouches::Moved)
            touchesMoved(touches->points);
        else
            touchesEnded();
        return true;
    }
    return QWidget::event(event);
}

void PixelView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touchesBegan({event->position()});
}

void PixelView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the held ones are tested.
    if (event->buttons() & Qt::LeftButton)
        touchesMoved({event->position()});
}

void PixelView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touchesEnded();
}
