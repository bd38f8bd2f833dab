#include "Components/Qt/Utilities/uiTableView.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// Two sections: "First" with three rows, then one untitled with one row;
// every row a "row" cell labelled with its place. Row heights come from a
// table by row number.
class Rows : public uiTableViewDataSource, public uiTableViewDelegate {
public:
    std::vector<int> rows{3, 1};
    std::map<int, qreal> heights;
    std::vector<uiIndexPath> selected;
    int made = 0;
    bool nullCells = false;

    int numberOfSectionsInTableView(uiTableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(uiTableView&, int section) override { return rows[section]; }
    std::optional<QString> titleForHeaderInSection(uiTableView&, int section) override
    {
        return section == 0 ? std::optional<QString>("First") : std::nullopt;
    }
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override
    {
        if (nullCells)
            return nullptr;
        uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier("row", [this] {
            ++made;
            return new uiTableViewCell("row");
        });
        cell->textLabel()->setText(QString("%1.%2").arg(path.section).arg(path.row));
        return cell;
    }
    std::optional<qreal> heightForRowAtIndexPath(uiTableView&, const uiIndexPath& path) override
    {
        auto found = heights.find(path.row);
        return found == heights.end() ? std::nullopt : std::optional<qreal>(found->second);
    }
    bool didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path) override
    {
        selected.push_back(path);
        return true;
    }
};

struct ShownTable {
    Rows rows;
    uiTableView table{uiTableViewStyle::Grouped};

    ShownTable()
    {
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(300, 400);
        table.show();
        table.reloadData();
    }
    QString text(uiIndexPath path) { return table.cellForRowAtIndexPath(path)->textLabel()->text(); }
};

}  // namespace

TEST(uiTableView, ShowsSectionsUnderTheirHeadersWithEveryRowsCell)
{
    ShownTable shown;
    EXPECT_EQ(shown.table.numberOfSections(), 2);
    EXPECT_EQ(shown.table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(shown.table.numberOfRowsInSection(1), 1);
    EXPECT_EQ(shown.table.numberOfRowsInSection(2), 0);
    EXPECT_EQ(shown.text({0, 2}), "0.2");
    EXPECT_EQ(shown.text({1, 0}), "1.0");
    EXPECT_EQ(shown.table.cellForRowAtIndexPath({0, 3}), nullptr);

    const QList<QLabel*> headers = shown.table.findChildren<QLabel*>("sectionHeader");
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(), "First");
    // Laid out top to bottom: the header, then the rows in order.
    QWidget* first = shown.table.cellForRowAtIndexPath({0, 0});
    QWidget* last = shown.table.cellForRowAtIndexPath({1, 0});
    EXPECT_LT(headers[0]->y(), first->y());
    EXPECT_LT(shown.table.cellForRowAtIndexPath({0, 2})->y(), last->y());
}

TEST(uiTableView, RowHeightsFallBackToTheTablesForNoneAndZero)
{
    ShownTable shown;
    shown.table.setRowHeight(50);
    shown.rows.heights = {{0, 80}, {1, 0}};
    shown.table.reloadData();
    EXPECT_EQ(shown.table.cellForRowAtIndexPath({0, 0})->height(), 80);
    EXPECT_EQ(shown.table.cellForRowAtIndexPath({0, 1})->height(), 50);
    EXPECT_EQ(shown.table.cellForRowAtIndexPath({0, 2})->height(), 50);
}

TEST(uiTableView, AReloadReusesTheCellsAndAReloadOfOneRowAsksForThatRowOnly)
{
    ShownTable shown;
    EXPECT_EQ(shown.rows.made, 4);
    QPointer<uiTableViewCell> before = shown.table.cellForRowAtIndexPath({0, 1});

    // One row fewer: three cells come back and the fourth goes.
    shown.rows.rows = {3, 0};
    shown.table.reloadData();
    EXPECT_EQ(shown.rows.made, 4);
    EXPECT_EQ(shown.table.findChildren<QWidget*>("uiTableViewCell").size(), 3);

    shown.table.cellForRowAtIndexPath({0, 1})->textLabel()->setText("stale");
    shown.table.cellForRowAtIndexPath({0, 2})->textLabel()->setText("kept");
    shown.table.reloadRowsAtIndexPaths({{0, 1}}, false);
    EXPECT_EQ(shown.rows.made, 4);
    EXPECT_EQ(shown.text({0, 1}), "0.1");
    EXPECT_EQ(shown.text({0, 2}), "kept");
    EXPECT_LT(shown.table.cellForRowAtIndexPath({0, 0})->y(), shown.table.cellForRowAtIndexPath({0, 1})->y());
    EXPECT_LT(shown.table.cellForRowAtIndexPath({0, 1})->y(), shown.table.cellForRowAtIndexPath({0, 2})->y());
}

TEST(uiTableView, ANullCellShowsABlankRow)
{
    ShownTable shown;
    shown.rows.nullCells = true;
    shown.table.reloadData();
    ASSERT_NE(shown.table.cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_TRUE(shown.table.cellForRowAtIndexPath({0, 0})->reuseIdentifier().isEmpty());
}

TEST(uiTableView, ATapSelectsItsRowAndTellsTheDelegate)
{
    ShownTable shown;
    uiTableViewCell* cell = shown.table.cellForRowAtIndexPath({0, 1});
    // On the cell's label: the press reaches the row through it.
    QTest::mouseClick(cell->textLabel(), Qt::LeftButton);
    EXPECT_EQ(shown.rows.selected, (std::vector<uiIndexPath>{{0, 1}}));
    EXPECT_EQ(shown.table.indexPathForSelectedRow(), (uiIndexPath{0, 1}));
    EXPECT_TRUE(cell->isSelected());

    // Selecting from code moves the selection and tells no one.
    shown.table.selectRowAtIndexPath(uiIndexPath{1, 0}, false);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(shown.rows.selected.size(), 1u);
    shown.table.deselectRowAtIndexPath({1, 0}, false);
    EXPECT_EQ(shown.table.indexPathForSelectedRow(), std::nullopt);
}

TEST(uiTableView, IndexPathForCellFindsTheRowOfAnyViewInACell)
{
    ShownTable shown;
    uiTableViewCell* cell = shown.table.cellForRowAtIndexPath({1, 0});
    EXPECT_EQ(shown.table.indexPathForCell(cell->textLabel()), (uiIndexPath{1, 0}));
    EXPECT_EQ(shown.table.indexPathForCell(cell), (uiIndexPath{1, 0}));
    QWidget stranger;
    EXPECT_EQ(shown.table.indexPathForCell(&stranger), std::nullopt);
    EXPECT_EQ(shown.table.indexPathForCell(shown.table.findChild<QLabel*>("sectionHeader")), std::nullopt);
}

TEST(uiTableViewController, IsItsTablesDataSourceAndDelegateAndReplacesIt)
{
    uiTableViewController screen;
    EXPECT_EQ(screen.tableView()->dataSource(), &screen);
    EXPECT_EQ(screen.tableView()->delegate(), &screen);
    QPointer<uiTableView> old = screen.tableView();
    auto* table = new uiTableView;
    screen.setTableView(table);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(table->dataSource(), &screen);
    EXPECT_EQ(table->parentWidget(), &screen);
    EXPECT_EQ(screen.navigationController(), nullptr);
}
