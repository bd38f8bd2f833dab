/*
 * Lays two transparent buttons over a row and turns a click on either into a selection of the
 * whole row in the owner's table. The highlight follows the table's selection model, not the
 * click, so a selection made elsewhere shows as well; the click only adds a temporary mask that
 * narrows the highlight to one half. Without a table and a valid index, a tap still reports its
 * half but selects nothing.
 */
#include "Components/Qt/ZelkDashboard/DetailsViewSplitCell.h"

#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QToolButton>

#include <cmath>

DetailsViewSplitCell::DetailsViewSplitCell(QWidget* parent)
    : QWidget(parent), mDetailsBackground(new QWidget(this)), mSelectedBackgroundView(new QWidget(this)),
      mDetailsImage(new QLabel(this)), mDetailsLabel(new QLabel(this)), mDetailsRightImage(new QLabel(this)),
      mDetailsRightLabel(new QLabel(this)), mLeftSelection(new QToolButton(this)),
      mRightSelection(new QToolButton(this))
{
    resize(320, DetailsViewCell::rowHeight);
    mDetailsBackground->setAutoFillBackground(true);
    DashboardAnimation::setBackgroundColor(mSelectedBackgroundView, QColor(79, 143, 247, 150));
    mSelectedBackgroundView->hide();
    mDetailsImage->setScaledContents(true);
    mDetailsRightImage->setScaledContents(true);
    for (QLabel* text : {mDetailsLabel, mDetailsRightLabel})
        text->setTextFormat(Qt::PlainText);
    for (QAbstractButton* half : {mLeftSelection, mRightSelection})
        half->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    connect(mLeftSelection, &QAbstractButton::clicked, this, [this] { leftSelectionTapped(mLeftSelection); });
    connect(mRightSelection, &QAbstractButton::clicked, this, [this] { rightSelectionTapped(mRightSelection); });
}

void DetailsViewSplitCell::setDelegateTableView(QAbstractItemView* tableView)
{
    // A reused cell must stop listening to its former table first, or that table's selection
    // changes would keep calling showSelection. On the first call there is no connection yet and
    // this does nothing.
    disconnect(mSelectionWatch);
    mDelegateTableView = tableView;
    // The watch is tied to the selection model the table has at this moment, so a table that later
    // gets another one has to be set here again.
    if (tableView && tableView->selectionModel())
        mSelectionWatch = connect(tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                                  [this] { showSelection(); });
    showSelection();
}

void DetailsViewSplitCell::setIndexPathForCell(const QPersistentModelIndex& index)
{
    mIndexPathForCell = index;
    showSelection();
}

void DetailsViewSplitCell::leftSelectionTapped(QAbstractButton* sender)
{
    // The delegate hears of the half before the row is selected, so it already knows the side when
    // tableViewDidSelectRowAtIndexPath arrives.
    if (mDelegate)
        mDelegate->leftSelectionTapped(sender);
    selectionTapped(mLeftSelection, Left);
}

void DetailsViewSplitCell::rightSelectionTapped(QAbstractButton* sender)
{
    if (mDelegate)
        mDelegate->rightSelectionTapped(sender);
    selectionTapped(mRightSelection, Right);
}

QRect DetailsViewSplitCell::getMaskForSplitCell(int side) const
{
    const QAbstractButton* half = side == Left ? mLeftSelection : mRightSelection;
    return QRect(0, 0, int(std::trunc(DashboardAnimation::frame(half).width())), height());
}

void DetailsViewSplitCell::selectionTapped(QAbstractButton* button, int side)
{
    // Only the tapped half highlights, for a moment; then whole rows again.
    QRect mask = getMaskForSplitCell(side);
    // The mask comes at the origin, so it is moved under its button: in a row 320 wide the right
    // half's mask goes from x 0 to x 160.
    mask.moveTo(int(DashboardAnimation::frame(button).x()), 0);
    mSelectedBackgroundView->setMask(QRegion(mask));
    // Each tap outdates the timers of earlier ones. With taps at 0 and 300 ms, the timer firing at
    // 500 holds 1 while the counter is 2 and leaves the mask alone; the one at 800 clears it.
    const int generation = ++mMaskGeneration;
    DashboardAnimation::after(this, maskMilliseconds, [this, generation] {
        if (generation == mMaskGeneration)
            mSelectedBackgroundView->clearMask();
    });

    if (!mDelegateTableView || !mIndexPathForCell.isValid())
        return;
    // Copied before the selection changes, because handlers of that signal may give this cell
    // another index; the delegate is still told of the row that was tapped.
    const QModelIndex row = mIndexPathForCell;
    if (QItemSelectionModel* selection = mDelegateTableView->selectionModel())
        selection->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (mDelegate)
        mDelegate->tableViewDidSelectRowAtIndexPath(mDelegateTableView, row);
}

void DetailsViewSplitCell::showSelection()
{
    // The table pointer turns null when the table is destroyed and the index turns invalid when
    // its row is removed; either way the highlight hides.
    const bool selected = mDelegateTableView && mIndexPathForCell.isValid() && mDelegateTableView->selectionModel() &&
                          mDelegateTableView->selectionModel()->isSelected(mIndexPathForCell);
    mSelectedBackgroundView->setVisible(selected);
}

void DetailsViewSplitCell::resizeEvent(QResizeEvent*)
{
    const double half = width() / 2.0;
    const int h = height();
    mDetailsBackground->setGeometry(rect());
    mSelectedBackgroundView->setGeometry(rect());
    DashboardAnimation::setFrame(mLeftSelection, QRectF(0, 0, half, h));
    DashboardAnimation::setFrame(mRightSelection, QRectF(half, 0, half, h));
    mDetailsImage->setGeometry(10, (h - 30) / 2, 30, 30);
    // At width 320 the left text spans 50 to 150 and the right one 210 to 310, each ending 10
    // before the edge of its half.
    mDetailsLabel->setGeometry(50, 0, int(half) - 60, h);
    mDetailsRightImage->setGeometry(int(half) + 10, (h - 30) / 2, 30, 30);
    mDetailsRightLabel->setGeometry(int(half) + 50, 0, int(half) - 60, h);
    for (QWidget* top : {static_cast<QWidget*>(mLeftSelection), static_cast<QWidget*>(mRightSelection)})
        top->raise();
}
