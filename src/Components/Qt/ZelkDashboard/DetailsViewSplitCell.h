// DetailsViewSplitCell, a card row split into a left and a right choice.
#pragma once

#include "Components/Qt/ZelkDashboard/DetailsViewCell.h"

#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractButton;
class QAbstractItemView;

/// The owner of split rows: told which half was tapped, then of the row's
/// selection as a table's delegate is.
class DetailsViewSplitCellDelegate {
public:
    virtual ~DetailsViewSplitCellDelegate() = default;
    virtual void leftSelectionTapped(QAbstractButton* sender) = 0;
    virtual void rightSelectionTapped(QAbstractButton* sender) = 0;
    virtual void tableViewDidSelectRowAtIndexPath(QAbstractItemView* tableView, const QModelIndex& indexPath) = 0;
};

/// A row of two choices, each with its icon and text. A tap on a half tells
/// the delegate which half, selects the row in its table and tells the
/// delegate of the selection as if the row had been tapped; for half a
/// second only the tapped half shows the selection. The owner sets the
/// delegate, the table and the row each time it fills the cell. Main
/// thread only.
class DetailsViewSplitCell : public QWidget, public DetailsCellDelegate {
public:
    static constexpr char reuseIdentifier[] = "DetailsViewSplitCell";
    static constexpr int maskMilliseconds = 500;
    enum Side { Left = 1, Right = 2 };

    explicit DetailsViewSplitCell(QWidget* parent = nullptr);

    /// Not owned; must outlive the cell or be replaced first.
    DetailsViewSplitCellDelegate* delegate() const { return mDelegate; }
    void setDelegate(DetailsViewSplitCellDelegate* delegate) { mDelegate = delegate; }
    QAbstractItemView* delegateTableView() const { return mDelegateTableView; }
    void setDelegateTableView(QAbstractItemView* tableView);
    QPersistentModelIndex indexPathForCell() const { return mIndexPathForCell; }
    void setIndexPathForCell(const QPersistentModelIndex& index);

    QWidget* detailsBackground() const override { return mDetailsBackground; }
    QLabel* detailsImage() const override { return mDetailsImage; }
    QLabel* detailsLabel() const override { return mDetailsLabel; }
    QLabel* detailsRightImage() const { return mDetailsRightImage; }
    QLabel* detailsRightLabel() const { return mDetailsRightLabel; }
    QAbstractButton* leftSelection() const { return mLeftSelection; }
    QAbstractButton* rightSelection() const { return mRightSelection; }
    /// Shown while the row is selected in its table.
    QWidget* selectedBackgroundView() const { return mSelectedBackgroundView; }

    void leftSelectionTapped(QAbstractButton* sender);
    void rightSelectionTapped(QAbstractButton* sender);
    /// The highlight's mask for a side (`Left`, else right): as wide as that
    /// half's button (whole points, cut towards zero), as high as the cell,
    /// at the origin.
    QRect getMaskForSplitCell(int side) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectionTapped(QAbstractButton* button, int side);
    void showSelection();

    DetailsViewSplitCellDelegate* mDelegate = nullptr;
    QPointer<QAbstractItemView> mDelegateTableView;
    QPersistentModelIndex mIndexPathForCell;
    QMetaObject::Connection mSelectionWatch;
    QWidget* mDetailsBackground;
    QWidget* mSelectedBackgroundView;
    QLabel* mDetailsImage;
    QLabel* mDetailsLabel;
    QLabel* mDetailsRightImage;
    QLabel* mDetailsRightLabel;
    QAbstractButton* mLeftSelection;
    QAbstractButton* mRightSelection;
    int mMaskGeneration = 0;
};
