/*
 * Checks a table that packs several of its client's cells into each row and translates between
 * cell paths and row paths. The client speaks only of cells; the grid stands between it and the
 * table, regrouping counts, heights, taps and scroll targets. With no answer, 0 or 1 cells per
 * row, the section is plain and questions pass through under the same path. The tests question the
 * grid both through its own methods and through the data source and delegate its table sees, then
 * look at what the client recorded. The controller tests at the end check that a controller
 * becomes the client of its grid and accepts no other table.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridCell.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridTableView.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridTableViewController.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

/// A client of one section of `count` cells, n per row when it answers;
/// it records what it is asked and told.
class Client : public ZuvorodaGridTableViewDataSource, public uiTableViewDelegate {
public:
    // Empty stands for a client that does not answer the question, which is a different case from
    // answering 0 or 1.
    std::optional<int> perRow;
    int count = 0;
    /// Heights by cell index; cells without one get none.
    std::map<int, qreal> heights;
    // While this is false the client gives no height at all, and the table's own row height has to
    // serve.
    bool answersHeights = false;
    std::optional<bool> canEdit, canMove;
    std::optional<uiTableViewCellEditingStyle> editingStyle;

    // Indices of cells, not of grid rows: the grid has already translated the path when the client
    // is asked.
    std::vector<int> cellsAsked;
    std::vector<uiIndexPath> selected, committed;

    std::optional<int> zuvorodaGridTableViewNumberOfCellsPerRowInSection(ZuvorodaGridTableView&, int) override
    {
        return perRow;
    }
    int numberOfRowsInSection(uiTableView&, int) override { return count; }
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override
    {
        cellsAsked.push_back(path.row);
        uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(
            QStringLiteral("client"), [] { return new uiTableViewCell(QStringLiteral("client")); });
        cell->textLabel()->setText(QString::number(path.row));
        return cell;
    }
    std::optional<bool> canEditRowAtIndexPath(uiTableView&, const uiIndexPath&) override { return canEdit; }
    std::optional<bool> canMoveRowAtIndexPath(uiTableView&, const uiIndexPath&) override { return canMove; }
    bool commitEditingStyle(uiTableView&, uiTableViewCellEditingStyle, const uiIndexPath& path) override
    {
        committed.push_back(path);
        return true;
    }
    std::optional<qreal> heightForRowAtIndexPath(uiTableView&, const uiIndexPath& path) override
    {
        // Once heights are answered, a cell missing from the map counts as 10 high.
        if (!answersHeights)
            return std::nullopt;
        const auto found = heights.find(path.row);
        return found == heights.end() ? 10 : found->second;
    }
    bool didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path) override
    {
        selected.push_back(path);
        return true;
    }
    std::optional<uiTableViewCellEditingStyle> editingStyleForRowAtIndexPath(uiTableView&, const uiIndexPath&) override
    {
        return editingStyle;
    }
};

class GridTableTest : public testing::Test {
protected:
    // Not the framework's own hook: each test calls it with its own numbers, and may do so
    // repeatedly. The reload comes last so that the table counts its rows from the new values.
    void setUp(std::optional<int> perRow, int count)
    {
        client.perRow = perRow;
        client.count = count;
        grid.setDataSource(&client);
        grid.setDelegate(&client);
        grid.resize(300, 200);
        grid.reloadData();
    }
    /// The grid as its own table sees it.
    uiTableViewDataSource& rows() { return *grid.dataSource(); }
    // This is the grid's translating side, not the client, although the client was what
    // setDelegate received.
    uiTableViewDelegate& answers() { return *grid.delegate(); }

    // Declared before the grid and therefore destroyed after it, so the pointers handed to the
    // grid outlive it.
    Client client;
    ZuvorodaGridTableView grid;
};

TEST_F(GridTableTest, rowCountsRegroupTheClientsCells)
{
    // Rows are cells divided by n, rounded up: 7 cells at 3 per row need 3 rows, and 9 at 4 also
    // need 3. Without an answer, or with 0 or 1, every cell has its own row.
    struct Case {
        std::optional<int> perRow;
        int cells, rows;
    } const cases[] = {
        {std::nullopt, 5, 5}, {0, 5, 5}, {1, 5, 5}, {3, 7, 3}, {3, 6, 2}, {3, 0, 0}, {2, 1, 1}, {4, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.perRow.value_or(-1) << ", " << c.cells << " cells");
        setUp(c.perRow, c.cells);
        // A missing answer is reported as 0, the same as an answer of 0.
        EXPECT_EQ(grid.cellsPerRow(0), c.perRow.value_or(0));
        EXPECT_EQ(grid.numberOfRowsInSection(0), c.rows);
    }
}

TEST_F(GridTableTest, theLastRowOfAGridShowsItsCellsThenBlanks)
{
    setUp(3, 7);
    // Row 2 starts at cell 2 * 3 = 6, the last of the 7. Slot 0 shows it, slots 1 and 2 are filled
    // with blanks, and there is no slot 3.
    auto* row = dynamic_cast<ZuvorodaGridCell*>(grid.cellForRowAtIndexPath({0, 2}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->reuseIdentifier(), QLatin1String(ZuvorodaGridCell::identifier));
    EXPECT_EQ(row->offset, 6);
    EXPECT_EQ(row->count, 3);
    ASSERT_NE(row->stripCell(0), nullptr);
    EXPECT_EQ(row->stripCell(0)->reuseIdentifier(), QStringLiteral("client"));
    EXPECT_EQ(row->stripCell(0)->textLabel()->text(), QStringLiteral("6"));
    for (int slot : {1, 2}) {
        ASSERT_NE(row->stripCell(slot), nullptr);
        EXPECT_EQ(row->stripCell(slot)->reuseIdentifier(), QStringLiteral("emptyCell"));
    }
    EXPECT_EQ(row->stripCell(3), nullptr);

    // Equal widths, in cell order from the left.
    grid.show();
    // Positions and widths are read only once the window is on show. A width that does not divide
    // evenly by three may leave the slots a pixel apart.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_LT(row->stripCell(0)->x(), row->stripCell(1)->x());
    EXPECT_LT(row->stripCell(1)->x(), row->stripCell(2)->x());
    EXPECT_NEAR(row->stripCell(0)->width(), row->stripCell(2)->width(), 1);
}

TEST_F(GridTableTest, aPlainSectionForwardsEveryQuestionForTheSamePath)
{
    for (const std::optional<int> perRow : {std::optional<int>(), std::optional<int>(1)}) {
        SCOPED_TRACE(perRow ? "n 1" : "no answer");
        // Assigning in place clears the answers and records of the previous pass while keeping the
        // address the grid already knows.
        client = Client();
        setUp(perRow, 4);
        const uiIndexPath path{0, 2};
        EXPECT_EQ(grid.cellForRowAtIndexPath(path)->textLabel()->text(), QStringLiteral("2"));

        EXPECT_EQ(rows().canEditRowAtIndexPath(grid, path), true) << "yes without an answer";
        client.canEdit = false;
        client.canMove = false;
        EXPECT_EQ(rows().canEditRowAtIndexPath(grid, path), false);
        EXPECT_EQ(rows().canMoveRowAtIndexPath(grid, path), false);
        rows().commitEditingStyle(grid, uiTableViewCellEditingStyle::Delete, path);
        EXPECT_EQ(client.committed, std::vector<uiIndexPath>{path});

        // Without an answer the editing style is None, even though the row counted as editable
        // without one.
        EXPECT_EQ(answers().editingStyleForRowAtIndexPath(grid, path), uiTableViewCellEditingStyle::None);
        client.editingStyle = uiTableViewCellEditingStyle::Delete;
        EXPECT_EQ(answers().editingStyleForRowAtIndexPath(grid, path), uiTableViewCellEditingStyle::Delete);

        // The table's row height applies until the client answers; then the client's 70 for cell 2
        // wins over 33.
        grid.setRowHeight(33);
        EXPECT_EQ(answers().heightForRowAtIndexPath(grid, path), 33);
        client.answersHeights = true;
        client.heights[2] = 70;
        EXPECT_EQ(answers().heightForRowAtIndexPath(grid, path), 70);

        answers().didSelectRowAtIndexPath(grid, path);
        EXPECT_EQ(client.selected, std::vector<uiIndexPath>{path});
    }
}

TEST_F(GridTableTest, gridRowsCannotBeEditedMovedOrSelectedButTheirCellsReportTaps)
{
    setUp(3, 7);
    // The client agrees to everything here, so each refusal below must come from the grid itself.
    client.canEdit = client.canMove = true;
    client.editingStyle = uiTableViewCellEditingStyle::Delete;
    const uiIndexPath row1{0, 1};
    EXPECT_EQ(rows().canEditRowAtIndexPath(grid, row1), false);
    EXPECT_EQ(rows().canMoveRowAtIndexPath(grid, row1), false);
    EXPECT_EQ(answers().editingStyleForRowAtIndexPath(grid, row1), uiTableViewCellEditingStyle::None);
    rows().commitEditingStyle(grid, uiTableViewCellEditingStyle::Delete, row1);
    answers().didSelectRowAtIndexPath(grid, row1);
    EXPECT_TRUE(client.committed.empty());
    EXPECT_TRUE(client.selected.empty());

    auto* row = dynamic_cast<ZuvorodaGridCell*>(grid.cellForRowAtIndexPath(row1));
    ASSERT_NE(row, nullptr);
    // Slot 2 of row 1 is cell 1 * 3 + 2 = 5, and the client is told that cell path rather than the
    // row's.
    QTest::mouseClick(row->stripCell(2), Qt::LeftButton);
    EXPECT_EQ(client.selected, (std::vector<uiIndexPath>{{0, 5}}));
}

// A cell being destroyed is a plain widget by the time a release that was
// under way reaches its row: the row reports no tap for it.
TEST_F(GridTableTest, aReleaseFromWhatIsNoLongerACellReportsNoTap)
{
    setUp(3, 7);
    auto* row = dynamic_cast<ZuvorodaGridCell*>(grid.cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(row, nullptr);
    // A plain child widget stands in for the half-destroyed cell. It lives on the stack and goes
    // before the grid does, leaving its parent by itself, so the row does not delete it a second
    // time.
    QWidget former(row);
    former.installEventFilter(row);
    QTest::mouseClick(&former, Qt::LeftButton);
    EXPECT_TRUE(client.selected.empty());
}

TEST_F(GridTableTest, aGridRowIsAsTallAsItsTallestExistingCell)
{
    setUp(3, 7);
    grid.setRowHeight(44);
    EXPECT_EQ(answers().heightForRowAtIndexPath(grid, {0, 0}), 44) << "the table's height without answers";
    client.answersHeights = true;
    // Row 1 holds cells 3 to 5, so its height is 90. Row 2 holds just cell 6, which has no entry
    // and answers 10; the 500s belong to cells 7 and 8, beyond the count of 7.
    client.heights = {{3, 20}, {4, 90}, {5, 30}, {7, 500}, {8, 500}};
    EXPECT_EQ(answers().heightForRowAtIndexPath(grid, {0, 1}), 90);
    EXPECT_EQ(answers().heightForRowAtIndexPath(grid, {0, 2}), 10) << "cells past the end do not count";
}

TEST_F(GridTableTest, cellPathsBecomeTheRowsHoldingThem)
{
    setUp(3, 30);
    // Forgets the cells asked for by the reload in setUp, so that what follows is due to the
    // reload of rows.
    client.cellsAsked.clear();
    // Three cell paths that all fall in row 1, since 3, 4 and 5 divided by 3 give 1.
    grid.reloadRowsAtIndexPaths({{0, 3}, {0, 4}, {0, 5}}, false);
    ASSERT_FALSE(client.cellsAsked.empty());
    for (int cell : client.cellsAsked)
        EXPECT_TRUE(cell >= 3 && cell <= 5) << "cell " << cell << " is not in row 1";

    grid.show();
    // Naming the base class skips the grid's translation, so this path means row 4 itself and its
    // scroll position can serve as the reference.
    grid.uiTableView::scrollToRowAtIndexPath({0, 4}, uiTableViewScrollPosition::Top, false);
    const int row4 = grid.verticalScrollBar()->value();
    // Goes back to the top first; otherwise the bar would already stand at the expected value and
    // the next call would prove nothing.
    grid.scrollToRowAtIndexPath({0, 0}, uiTableViewScrollPosition::Top, false);
    grid.scrollToRowAtIndexPath({0, 14}, uiTableViewScrollPosition::Top, false);
    EXPECT_GT(row4, 0);
    EXPECT_EQ(grid.verticalScrollBar()->value(), row4) << "cell 14 lies in row 4";
}

TEST_F(GridTableTest, aPlainSectionScrollsToThePathItself)
{
    setUp(1, 30);
    grid.show();
    // With one cell per row both calls must land on the same position; the base class call again
    // gives the reference.
    grid.uiTableView::scrollToRowAtIndexPath({0, 14}, uiTableViewScrollPosition::Top, false);
    const int row14 = grid.verticalScrollBar()->value();
    grid.scrollToRowAtIndexPath({0, 0}, uiTableViewScrollPosition::Top, false);
    grid.scrollToRowAtIndexPath({0, 14}, uiTableViewScrollPosition::Top, false);
    EXPECT_EQ(grid.verticalScrollBar()->value(), row14);
}

TEST(ZuvorodaGridTableViewController, aControllerIsTheClientOfItsGrid)
{
    ZuvorodaGridTableViewController controller;
    ASSERT_NE(controller.zuvorodaGridTableView(), nullptr);
    EXPECT_EQ(controller.zuvorodaGridTableView()->clientDataSource(), &controller);
    EXPECT_EQ(controller.zuvorodaGridTableView()->clientDelegate(), &controller);
    // The table keeps asking the grid, which translates for the controller.
    uiTableViewController& screen = controller;
    EXPECT_NE(controller.tableView()->dataSource(), &screen);
    EXPECT_NE(controller.tableView()->delegate(), &screen);
}

TEST(ZuvorodaGridTableViewControllerDeathTest, aPlainTableStopsTheProgram)
{
    // This style starts the test program afresh for the dying child instead of carrying on from a
    // fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so the stop ends only that; the text is matched against
    // the child's error output.
    EXPECT_DEATH(
        {
            ZuvorodaGridTableViewController controller;
            controller.setZuvorodaGridTableView(new uiTableView);
        },
        "table view is not of expected class 'ZuvorodaGridTableView'");
}

}  // namespace
