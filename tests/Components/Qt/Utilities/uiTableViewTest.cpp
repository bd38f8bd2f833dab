#include "Components/Qt/Utilities/uiTableView.h"

#include "Components/Qt/Utilities/uiNavigationController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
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
    int asked = 0;
    bool nullCells = false;

    int numberOfSectionsInTableView(uiTableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(uiTableView&, int section) override { return rows[section]; }
    std::optional<QString> titleForHeaderInSection(uiTableView&, int section) override
    {
        return section == 0 ? std::optional<QString>("First") : std::nullopt;
    }
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override
    {
        ++asked;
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

// Row 0 a field that reloads its row when its edit ends, as a form's page
// does when it hears of the edit; the other rows as Rows'.
struct FieldRows : Rows {
    QPointer<QLineEdit> field;
    int ended = 0;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override
    {
        if (path != uiIndexPath{0, 0})
            return Rows::cellForRowAtIndexPath(table, path);
        uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier("field", [this, &table] {
            auto* cell = new uiTableViewCell("field");
            auto* edit = new QLineEdit(cell->contentView());
            QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, &table] {
                ++ended;
                table.reloadRowsAtIndexPaths({{0, 0}}, false);
            });
            return cell;
        });
        field = cell->contentView()->findChild<QLineEdit*>();
        return cell;
    }
};

/// The table of `rows` shown in an active window, where a field takes the
/// keyboard.
bool shownActive(uiTableView& table, Rows& rows)
{
    table.setDataSource(&rows);
    table.resize(300, 400);
    table.show();
    table.activateWindow();
    return QTest::qWaitForWindowActive(&table);
}

struct ShownTable {
    Rows rows;
    uiTableView table{uiTableViewStyle::Grouped};

    ShownTable()
    {
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(300, 400);
        // Shown, it loads.
        table.show();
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
    EXPECT_TRUE(headers[0]->isVisible());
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

    // Each row gets its own cell back.
    std::vector<uiTableViewCell*> cells;
    for (int row = 0; row < 3; ++row)
        cells.push_back(shown.table.cellForRowAtIndexPath({0, row}));
    shown.table.reloadData();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(shown.table.cellForRowAtIndexPath({0, row}), cells[std::size_t(row)]) << row;

    // One row fewer: three cells come back and the fourth goes (later, as
    // the reload may have come from one of its controls).
    shown.rows.rows = {3, 0};
    QPointer<uiTableViewCell> fourth = shown.table.cellForRowAtIndexPath({1, 0});
    shown.table.reloadData();
    EXPECT_EQ(shown.rows.made, 4);
    EXPECT_EQ(shown.table.findChildren<QWidget*>("uiTableViewCell").size(), 3);
    QTRY_VERIFY(fourth.isNull());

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

TEST(uiTableViewController, PresentsAStackOverItsWindowUntilDismissed)
{
    QWidget window;
    window.resize(300, 400);
    auto* screen = new uiTableViewController(uiTableViewStyle::Plain, &window);
    window.show();
    QPointer<uiNavigationController> presented = new uiNavigationController(new QWidget);
    bool shown = false;
    screen->presentViewController(presented, false, [&] { shown = true; });
    EXPECT_TRUE(shown);
    EXPECT_EQ(screen->presentedViewController(), presented);
    EXPECT_EQ(presented->geometry(), window.rect());

    bool dismissed = false;
    screen->dismissViewControllerAnimated(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    QTRY_VERIFY(presented.isNull());
    // With nothing presented the completion still runs.
    dismissed = false;
    screen->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
}

// A row whose field reloads the row when its edit ends, as a form's page
// does when it hears of the edit.
TEST(uiTableView, AnEditEndingWithAReloadIsEndedBeforeTheReload)
{
    FieldRows rows;
    uiTableView table;
    ASSERT_TRUE(shownActive(table, rows));
    rows.field->setFocus();
    rows.field->insert("typed");
    ASSERT_TRUE(rows.field->hasFocus());

    table.reloadData();
    EXPECT_EQ(rows.ended, 1);
    EXPECT_EQ(table.findChildren<QWidget*>("uiTableViewCell").size(), 4);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(table.cellForRowAtIndexPath({0, row})->isVisible()) << row;
}

// A list of a thousand rows, as the storefront's, costs a screen of cells:
// the others are asked for as their rows come into view, and those that
// leave it are put aside for them.
namespace {

struct LongTable {
    Rows rows;
    uiTableView table;

    LongTable()
    {
        rows.rows = {1000};
        // Every tenth row is taller: the places below must add up.
        for (int row = 0; row < 1000; row += 10)
            rows.heights[row] = 90;
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(300, 400);
        table.show();
    }
    // The section's header, then each row, its height and the separator
    // under it.
    int top(int row) const
    {
        return table.findChild<QLabel*>("sectionHeader")->height() + 1 + row * 45 + (row + 9) / 10 * 46;
    }
    int cells() const { return int(table.findChildren<QWidget*>("uiTableViewCell").size()); }
    void scrollTo(int y) { table.verticalScrollBar()->setValue(y); }
    QString text(uiIndexPath path) { return table.cellForRowAtIndexPath(path)->textLabel()->text(); }
};

}  // namespace

TEST(uiTableView, ALongTableMakesOnlyTheCellsOfTheRowsInView)
{
    LongTable shown;
    // Rows 0 to 7 meet the 400 points of the view.
    EXPECT_EQ(shown.rows.asked, 8);
    EXPECT_EQ(shown.cells(), 8);
    EXPECT_EQ(shown.table.cellForRowAtIndexPath({0, 7})->y(), shown.top(7));
    EXPECT_EQ(shown.table.cellForRowAtIndexPath({0, 8}), nullptr);
    EXPECT_EQ(shown.table.numberOfRowsInSection(0), 1000);
    // Every row's height is known: the table scrolls to the last one's end.
    EXPECT_EQ(shown.table.verticalScrollBar()->maximum(), shown.top(1000) - 400);
}

TEST(uiTableView, RowsComingIntoViewGetCellsAtTheirPlacesAndThoseLeavingAreReused)
{
    LongTable shown;
    shown.table.selectRowAtIndexPath(uiIndexPath{0, 1}, false);
    for (int y : {200, 5000, 30000, shown.top(990)}) {
        SCOPED_TRACE(y);
        shown.scrollTo(y);
        for (int row = 0; row < 1000; ++row) {
            uiTableViewCell* cell = shown.table.cellForRowAtIndexPath({0, row});
            const bool inView = shown.top(row + 1) > y && shown.top(row) < y + 400;
            ASSERT_EQ(cell != nullptr, inView) << row;
            if (!cell)
                continue;
            EXPECT_EQ(cell->y(), shown.top(row)) << row;
            EXPECT_EQ(cell->height(), row % 10 ? 44 : 90) << row;
            EXPECT_EQ(cell->textLabel()->text(), QString("0.%1").arg(row));
            EXPECT_TRUE(cell->isVisible());
            EXPECT_EQ(shown.table.indexPathForCell(cell), (uiIndexPath{0, row}));
        }
        EXPECT_LE(shown.cells(), 10) << "the cells of the rows gone are reused";
    }
    EXPECT_LE(shown.rows.made, 10);

    // Back at the top, the selection is where it was.
    shown.table.scrollToRowAtIndexPath({0, 0}, uiTableViewScrollPosition::Top, false);
    EXPECT_EQ(shown.table.verticalScrollBar()->value(), 0);
    EXPECT_EQ(shown.text({0, 0}), "0.0");
    EXPECT_TRUE(shown.table.cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_FALSE(shown.table.cellForRowAtIndexPath({0, 0})->isSelected());

    // Brought into view from below, a row ends at the view's bottom.
    shown.table.scrollToRowAtIndexPath({0, 500}, uiTableViewScrollPosition::None, false);
    EXPECT_EQ(shown.table.verticalScrollBar()->value(), shown.top(501) - 1 - 400);
    ASSERT_NE(shown.table.cellForRowAtIndexPath({0, 500}), nullptr);
}

// A reload of one row out of view changes the places of the rows below it.
TEST(uiTableView, AReloadedRowsNewHeightMovesTheRowsBelow)
{
    LongTable shown;
    shown.scrollTo(shown.top(20));
    shown.rows.heights[3] = 200;
    shown.table.reloadRowsAtIndexPaths({{0, 3}}, false);
    EXPECT_EQ(shown.table.cellForRowAtIndexPath({0, 3}), nullptr);
    EXPECT_EQ(shown.table.cellForRowAtIndexPath({0, 20})->y(), shown.top(20) + 200 - 44);
    EXPECT_EQ(shown.table.verticalScrollBar()->maximum(), shown.top(1000) + 200 - 44 - 400);
}

// Scrolling the row being edited out of view leaves the edit going.
TEST(uiTableView, ACellHoldingTheFocusStaysOutOfView)
{
    FieldRows rows;
    rows.rows = {1000};
    uiTableView table;
    ASSERT_TRUE(shownActive(table, rows));
    rows.field->setFocus();
    uiTableViewCell* editing = table.cellForRowAtIndexPath({0, 0});
    table.verticalScrollBar()->setValue(20000);
    EXPECT_TRUE(rows.field->hasFocus());
    EXPECT_EQ(rows.ended, 0);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), editing);
    table.verticalScrollBar()->setValue(0);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), editing);
}
