/*
 * Builds real cells and checks them from outside: geometry, text, grabbed pixels and mouse events
 * sent through a window. Colours, plate image and inset are set by static calls and shared by
 * cells, so the fixture's destructor puts them back after each test. Colour checks render a cell
 * without showing it, while the long press needs a shown window to deliver its events. The last
 * test checks the line breaking of names on its own, without a cell.
 */
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyLongPress.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The colour a widget shows at its centre.
QColor hierarchyCellColourAt(QWidget& widget, QPoint at)
{
    // grab() renders the widget even when it is not shown. The point is in image pixels, which
    // match widget coordinates at a device pixel ratio of 1.
    return widget.grab().toImage().pixelColor(at);
}

// Holds the mouse on the cell's picture long enough to be recognised.
void hierarchyCellLongPress(HierarchyCell& cell)
{
    QWidget* window = cell.window();
    const QPoint at = cell.mapTo(window, QPoint(20, 20));
    // The events enter through the window's handle and find the cell by position, so the cell must
    // sit in a shown window and the point must be in window coordinates.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
    // 60 ms outlasts the 10 ms minimum the test sets, and qWait keeps the event loop running, so
    // the press can be recognised before the release.
    QTest::qWait(60);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
}

}  // namespace

class HierarchyCellTest : public testing::Test {
protected:
    // Runs after a failed test too, so a look set by one test does not reach the next.
    ~HierarchyCellTest() override
    {
        HierarchyCell::setDefaultColor(Qt::black);
        HierarchyCell::setActiveColor(Qt::darkGray);
        HierarchyCell::setLabelImage({});
        HierarchyCell::setContentInset({});
    }
};

TEST_F(HierarchyCellTest, BuildsThePictureAndTheNamePlateFromTheInset)
{
    HierarchyCell::setContentInset({6, 5, 6, 7});
    HierarchyCell cell(QRect(0, 0, 92, 92));
    // 92 less 6 left and 6 right is 80 wide; 92 less 5 top and 7 bottom is 80 high.
    EXPECT_EQ(cell.cellImage()->geometry(), QRect(6, 5, 80, 80));
    // The plate starts at half of 92, which is 46, and ends 7 above the lower edge: 92 - 46 - 7 =
    // 39.
    EXPECT_EQ(cell.cellLabel()->geometry(), QRect(6, 46, 80, 39));  // the lower half, top inset unused
    EXPECT_EQ(cell.cellLabel()->text(), QStringLiteral("Default"));
    EXPECT_TRUE(cell.name().isEmpty());
    EXPECT_FALSE(cell.active() || cell.dynamic());
}

TEST_F(HierarchyCellTest, SharedLookReachesCellsAtTheirNextChangeOfStateAndPlatesOnlyWhenBuilt)
{
    HierarchyCell before(QRect(0, 0, 92, 92));
    HierarchyCell::setDefaultColor(Qt::red);
    HierarchyCell::setActiveColor(Qt::blue);
    QImage plate(4, 4, QImage::Format_ARGB32);
    plate.fill(Qt::green);
    HierarchyCell::setLabelImage(plate);
    HierarchyCell after(QRect(0, 0, 92, 92));

    // Without an inset the plate begins at y 46, so y 10 samples the cell's background and y 80
    // its plate.
    const QPoint top(46, 10), bottom(46, 80);
    EXPECT_EQ(hierarchyCellColourAt(before, top),
              QColor(Qt::black));  // built before: unchanged until its state changes
    EXPECT_EQ(hierarchyCellColourAt(after, top), QColor(Qt::red));
    before.setActive(true);
    EXPECT_EQ(hierarchyCellColourAt(before, top), QColor(Qt::blue));
    before.setActive(false);
    EXPECT_EQ(hierarchyCellColourAt(before, top), QColor(Qt::red));
    EXPECT_EQ(hierarchyCellColourAt(after, bottom), QColor(Qt::green));
    EXPECT_NE(hierarchyCellColourAt(before, bottom), QColor(Qt::green));  // keeps its half-black plate
}

TEST_F(HierarchyCellTest, ACellsOwnBackgroundLastsUntilItsNextChangeOfState)
{
    HierarchyCell cell(QRect(0, 0, 92, 92));
    QImage plate(4, 4, QImage::Format_ARGB32);
    plate.fill(Qt::green);
    cell.setBackgroundImage(plate);
    EXPECT_EQ(hierarchyCellColourAt(cell, {46, 10}), QColor(Qt::green));
    // The cell is inactive already, yet setting the same state again still drops its own image and
    // brings back the shared colour.
    cell.setActive(false);
    EXPECT_TRUE(cell.backgroundImage().isNull());
    EXPECT_EQ(hierarchyCellColourAt(cell, {46, 10}), QColor(Qt::black));
}

TEST_F(HierarchyCellTest, LongPressCallsTheDeleteBlockOnceWhenRecognisedAndNothingWithout)
{
    QWidget window;
    window.resize(200, 120);
    auto* cell = new HierarchyCell(QRect(10, 10, 92, 92), &window);
    cell->longPressRecognizer().setMinimumPressDuration(10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    hierarchyCellLongPress(*cell);  // no callback: the recogniser is off

    int calls = 0;
    cell->setDeleteBlock([&](HierarchyCell& pressed) {
        EXPECT_EQ(&pressed, cell);
        ++calls;
    });
    hierarchyCellLongPress(*cell);
    EXPECT_EQ(calls, 1);

    // An empty callback switches recognition off again, so the count stays at 1.
    cell->setDeleteBlock({});
    hierarchyCellLongPress(*cell);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cell->longPressRecognizer().state(), HierarchyLongPress::State::Possible);
}

// The plate holds two lines: a longer name is cut short on the second.
TEST(HierarchyCellLabel, ANameTakesAtMostTwoLinesTheSecondCutShort)
{
    QFont font;
    font.setPixelSize(13);
    // Measured from the font itself, so the expected breaks hold for whichever font the machine
    // supplies.
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("Green Ramp")) + 4;
    EXPECT_EQ(hierarchyCellLabelLines(QStringLiteral("Sepia"), font, width), QStringList{"Sepia"});
    EXPECT_EQ(hierarchyCellLabelLines(QStringLiteral("Blue Tint Gloom"), font, width),
              (QStringList{"Blue Tint", "Gloom"}));
    const QStringList cut = hierarchyCellLabelLines(QStringLiteral("Green Ramp Swamp Deep Water"), font, width);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0], QStringLiteral("Green Ramp"));
    EXPECT_TRUE(cut[1].endsWith(QChar(0x2026))) << cut[1].toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(cut[1]), width);
}
