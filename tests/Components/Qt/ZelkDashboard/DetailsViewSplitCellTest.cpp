/*
 * Taps each half of a two-part table cell and checks what its delegate hears, in which order, and
 * which half is lit. The fixture ties the cell to row 1 of a real list of three rows. Each
 * recorded call carries a mark for the row's selection at that moment, so one list of strings
 * proves both order and timing.
 */
#include "Components/Qt/ZelkDashboard/DetailsViewSplitCell.h"
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"
#include "ZelkDashboardTestSupport.h"

#include <QAbstractButton>
#include <QListView>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down each call in order, with whether the row was selected by then.
class RecordingOwner : public DetailsViewSplitCellDelegate {
public:
    explicit RecordingOwner(QListView& list) : mList(list) {}
    void leftSelectionTapped(QAbstractButton*) override { calls.push_back("left" + selected()); }
    void rightSelectionTapped(QAbstractButton*) override { calls.push_back("right" + selected()); }
    void tableViewDidSelectRowAtIndexPath(QAbstractItemView* table, const QModelIndex& row) override
    {
        calls.push_back("didSelect " + std::to_string(row.row()) + selected());
        EXPECT_EQ(table, &mList);
    }
    std::vector<std::string> calls;

private:
    // Row 1 is the cell's own row. A left tap must read "left-" and then "didSelect 1+": the
    // selection falls between the two calls.
    std::string selected() const { return mList.selectionModel()->isSelected(mList.model()->index(1, 0)) ? "+" : "-"; }
    QListView& mList;
};

class DetailsViewSplitCellTest : public testing::Test {
protected:
    DetailsViewSplitCellTest() : owner(list)
    {
        for (const char* row : {"Like", "Comment / Share", "Report"})
            model.appendRow(new QStandardItem(QString::fromLatin1(row)));
        list.setModel(&model);
        cell.resize(400, 50);
        cell.setDelegate(&owner);
        cell.setDelegateTableView(&list);
        cell.setIndexPathForCell(model.index(1, 0));
        cell.show();
    }

    // Members are destroyed in reverse order, so the cell goes before the owner, list and model it
    // was given.
    QStandardItemModel model;
    QListView list;
    RecordingOwner owner;
    DetailsViewSplitCell cell;
};

TEST_F(DetailsViewSplitCellTest, ATapOnAHalfTellsTheHalfThenSelectsTheRowWithOnlyThatHalfLit)
{
    struct Case {
        QAbstractButton* (DetailsViewSplitCell::*half)() const;
        std::string first;
        QRect lit;
    };
    const std::vector<Case> cases = {
        {&DetailsViewSplitCell::leftSelection, "left-", QRect(0, 0, 200, 50)},
        {&DetailsViewSplitCell::rightSelection, "right-", QRect(200, 0, 200, 50)},
    };
    for (const Case& tap : cases) {
        SCOPED_TRACE(tap.first);
        // Without this the second tap would find the row still selected and record "right+".
        list.clearSelection();
        owner.calls.clear();
        (cell.*tap.half)()->click();
        EXPECT_EQ(owner.calls, (std::vector<std::string>{tap.first, "didSelect 1+"}));
        EXPECT_TRUE(cell.selectedBackgroundView()->isVisibleTo(&cell));
        EXPECT_EQ(cell.selectedBackgroundView()->mask(), QRegion(tap.lit));

        zelkTest::finishAnimations(cell);
        EXPECT_TRUE(cell.selectedBackgroundView()->mask().isEmpty()) << "the whole row again";
    }
}

TEST_F(DetailsViewSplitCellTest, TheMaskIsTheHalfsWholePointsHigh)
{
    DashboardAnimation::setFrame(cell.leftSelection(), QRectF(0, 0, 150.7, 50));
    // The fraction is cut, not rounded: 150.7 gives 150. The right half's mask starts at 0 too,
    // although a tap lights it from x 200.
    EXPECT_EQ(cell.getMaskForSplitCell(DetailsViewSplitCell::Left), QRect(0, 0, 150, 50));
    EXPECT_EQ(cell.getMaskForSplitCell(DetailsViewSplitCell::Right), QRect(0, 0, 200, 50));
}

}  // namespace
