/*
 * Stacks the source's rows in a scrolling area and turns mouse presses and releases into row taps.
 * A reload fits the number of cells to the source, has each one configured and then lays them out;
 * a height update only lays them out again, with movement. The content widget's events pass
 * through a filter here, which finds the row from the cells' present geometry.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsTableView.h"

#include "Components/Qt/ZelkDashboard/DetailsViewCell.h"

#include <QMouseEvent>
#include <QPropertyAnimation>

namespace {

constexpr int rowAnimationMs = 300;

}  // namespace

VornDetailsTableView::VornDetailsTableView(VornDetailsTableSource& source, QWidget* parent)
    : QScrollArea(parent), mSource(source)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The layout sets the content's size itself; a resizable content would be resized by the
    // scroll area instead.
    setWidgetResizable(false);
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    setWidget(content);
    content->installEventFilter(this);
}

void VornDetailsTableView::reloadData()
{
    const int rows = std::max(0, mSource.numberOfRows());
    // Cells are kept across reloads and only the surplus at the end is deleted, so the source must
    // overwrite whatever a cell showed before.
    while (mCells.size() > rows)
        delete mCells.takeLast();
    while (mCells.size() < rows) {
        auto* cell = new DetailsViewCell(widget());
        // A child added to a parent already on screen stays hidden until it is shown.
        cell->show();
        mCells.append(cell);
    }
    for (int row = 0; row < rows; ++row)
        mSource.configureCell(*mCells[row], row);
    layoutRows(false);
}

void VornDetailsTableView::updateRowHeights()
{
    layoutRows(true);
}

DetailsViewCell* VornDetailsTableView::cellForRow(int row) const
{
    return row >= 0 && row < mCells.size() ? mCells[row] : nullptr;
}

void VornDetailsTableView::layoutRows(bool animated)
{
    const int width = viewport()->width();
    int y = 0;
    for (int row = 0; row < mCells.size(); ++row) {
        // Each height is rounded before it is summed, so rows meet without gaps: two of 64.4
        // become 64 each and the third starts at 128.
        const QRect frame(0, y, width, qRound(mSource.heightForRow(row)));
        y += frame.height();
        DetailsViewCell* cell = mCells[row];
        if (!animated || cell->geometry() == frame) {
            cell->setGeometry(frame);
            continue;
        }
        // Without a start value the movement begins at the cell's current geometry. The cell owns
        // it, so deleting the cell ends it.
        auto* move = new QPropertyAnimation(cell, "geometry", cell);
        move->setDuration(rowAnimationMs);
        move->setEndValue(frame);
        move->start(QAbstractAnimation::DeleteWhenStopped);
    }
    widget()->resize(width, y);
}

int VornDetailsTableView::rowAt(int y) const
{
    // Passing the cell's own x makes the test depend on y alone.
    for (int row = 0; row < mCells.size(); ++row)
        if (mCells[row]->geometry().contains(mCells[row]->x(), y))
            return row;
    return -1;
}

// Rows and their parts take no mouse events, so the content sees them all.
bool VornDetailsTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget()) {
        if (event->type() == QEvent::MouseButtonPress) {
            mPressedRow = rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const int row = rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
            // The first test is needed because a press and a release both below the last row give
            // -1 twice, which would count as equal.
            const bool tapped = row >= 0 && row == mPressedRow;
            mPressedRow = -1;
            if (tapped)
                mSource.didSelectRow(row);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void VornDetailsTableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutRows(false);
}
