/*
 * Tests the grid of 40 swatches with the current colour's bar above it: loading and saving the
 * list, finding the swatch under a point, tapping, dragging the bar onto a swatch, and resetting
 * by a long press. Mouse and touch events go straight to the grid, and a recording controller
 * shows what it commits. A list that did not come whole from the user defaults counts as changed,
 * and only a changed list is written. A test therefore stores its list before it makes a grid.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorView.h"

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorChipView.h"
#include "iPColorPickerTestSupport.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString iPGridKey = QStringLiteral("colorsKey");

// The grid's view of the picker: a current colour and what it was told.
struct iPGridController : iPColorPickerController {
    QColor getSelectedColor() const override { return current; }
    void colorWasSelected(const QColor& colour) override { selected.push_back(colour); }
    void updateCurrentColor() override { ++refreshes; }

    QColor current = QColor(10, 20, 30);
    std::vector<QColor> selected;
    int refreshes = 0;
};

struct iPColorSelectorViewTest : testing::Test {
    // The grid as the picker makes it, reading what the user defaults hold now.
    std::unique_ptr<iPColorSelectorView> makeGrid()
    {
        auto grid = std::make_unique<iPColorSelectorView>();
        // The controller comes first, since the grid asks it for the current colour in the next
        // call. It belongs to the fixture and so outlives the grid.
        grid->setController(&controller);
        grid->updateCurrentColor();
        return grid;
    }
    static QPointF centreOf(const iPColorSelectorView& grid, int swatch)
    {
        // QRectF keeps the true middle: for a swatch 44 wide at x 330 it gives 352, where the
        // integer QRect::center would give 351.
        return QRectF(grid.chips()[swatch]->geometry()).center();
    }

    iPPickerUser user;
    iPGridController controller;
};

TEST_F(iPColorSelectorViewTest, WithNothingStoredShowsTheBuiltInListAndTheFirstSaveWritesIt)
{
    // A missing key and a stored empty list must act alike. The null variant stands for the
    // missing key, and the second pass overwrites what the first one saved.
    for (const QVariant& stored : {QVariant(), QVariant(QStringList())}) {
        if (stored.isNull())
            user.defaults().remove(iPGridKey);
        else
            user.defaults().setValue(iPGridKey, stored);
        const auto grid = makeGrid();
        EXPECT_EQ(grid->colors(), iPColorSelectorView::initDefaultColors());
        EXPECT_EQ(grid->chips()[39]->color(), QColor(0, 0, 0));
        // The built-in list counts as changed because the settings do not hold it yet; without
        // this the save below would write nothing.
        EXPECT_TRUE(grid->isDirty());
        grid->saveColorsToDefaults();
        const QStringList written = user.defaults().value(iPGridKey).toStringList();
        ASSERT_EQ(written.size(), 40);
        EXPECT_EQ(written[0], "#ef0007ff");
        EXPECT_EQ(written[20], "#14a5ffff");
    }
}

TEST_F(iPColorSelectorViewTest, SwatchesPersistThroughTheSettings)
{
    QStringList stored(40, QStringLiteral("#102030ff"));
    // The alpha comes last in the stored text: ff, 80, 00 and 40 are red 255, green 128, blue 0
    // and alpha 64.
    stored[7] = QStringLiteral("#ff800040");
    user.defaults().setValue(iPGridKey, stored);
    const auto grid = makeGrid();
    EXPECT_FALSE(grid->isDirty());
    EXPECT_EQ(grid->colors()[0], QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(grid->chips()[7]->color(), QColor(255, 128, 0, 64));
    // Taking the key away makes a write visible, since a save would bring it back.
    user.defaults().remove(iPGridKey);
    grid->saveColorsToDefaults();
    EXPECT_FALSE(user.defaults().contains(iPGridKey)) << "unchanged swatches are not written";
}

// Unreadable or missing entries take the built-in swatch of their place.
TEST_F(iPColorSelectorViewTest, DamagedStoredListsKeepWhatIsReadable)
{
    // Three ways to be damaged: a colour name where hex digits are expected, too few digits, and a
    // list that ends after 3 of 40 entries.
    user.defaults().setValue(iPGridKey, QStringList{"#102030ff", "red", "#12345"});
    const auto grid = makeGrid();
    const QList<QColor> builtIn = iPColorSelectorView::initDefaultColors();
    EXPECT_EQ(grid->colors()[0], QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(grid->colors()[1], builtIn[1]);
    EXPECT_EQ(grid->colors()[39], builtIn[39]);
    // Replaced entries count as a change, so the next save writes a full, readable list.
    EXPECT_TRUE(grid->isDirty());
}

TEST_F(iPColorSelectorViewTest, SpacingAndWhereATouchLifts)
{
    const auto grid = makeGrid();
    EXPECT_EQ(grid->spacing(), 22);
    // Swatch 11 is column 1 of row 1, and a column is 44 + 22 = 66 wide.
    EXPECT_EQ(grid->chips()[11]->geometry(), QRect(66, 144, 44, 44));
    // Ten swatches and nine gaps are 10 * 44 + 9 * 22 = 638, the width of the bar.
    EXPECT_EQ(grid->currentColorChip()->geometry(), QRect(0, 22, 638, 44));
    const struct {
        QPointF at;
        int swatch;
    } cases[] = {{{10, 80}, 0},   {{600, 300}, 38}, {{300, 50}, -1},  {{100, 60}, 1},
                 {{637, 100}, 9}, {{5, 56}, -1},    {{700, 100}, -1}, {{100, 350}, -1}};
    // The cells that catch a touch are not the drawn swatches: {100, 60} lies above swatch 1,
    // whose top is at 78, and still counts as 1, while 4 points higher {5, 56} counts as none.
    for (const auto& c : cases)
        EXPECT_EQ(grid->swatchIndexAt(c.at), c.swatch) << c.at.x() << ", " << c.at.y();
}

TEST_F(iPColorSelectorViewTest, ATapCommitsTheSwatchWhereTheFingerLifts)
{
    const auto grid = makeGrid();
    // Pressed on one swatch and released on another, so the result shows that only the place of
    // the release decides.
    iPSendMouse(grid.get(), QEvent::MouseButtonPress, centreOf(*grid, 3));
    iPSendMouse(grid.get(), QEvent::MouseButtonRelease, centreOf(*grid, 25));
    ASSERT_EQ(controller.selected.size(), 1u);
    EXPECT_EQ(controller.selected[0], grid->colors()[25]);
    // One commit asks the controller for one refresh.
    EXPECT_EQ(controller.refreshes, 1);
    iPTap(grid.get(), {300, 40});  // on the bar
    // The count is unchanged: a tap on the bar is neither a pick nor a store.
    EXPECT_EQ(controller.selected.size(), 1u);
}

TEST_F(iPColorSelectorViewTest, DraggingTheBarOntoASwatchStoresTheCurrentColour)
{
    // A full stored list makes the grid start unchanged, so the isDirty check after the drop can
    // only be due to the drop.
    user.defaults().setValue(iPGridKey, QStringList(40, QStringLiteral("#ffffffff")));
    auto grid = makeGrid();
    grid->show();
    iPSendMouse(grid.get(), QEvent::MouseButtonPress, {300, 40});
    iPSendMouse(grid.get(), QEvent::MouseMove, {300, 60});
    // The first move with the button held creates the dragged chip, in the colour the controller
    // gives.
    ASSERT_NE(grid->draggedChip(), nullptr);
    EXPECT_EQ(grid->draggedChip()->color(), controller.current);
    iPSendMouse(grid.get(), QEvent::MouseMove, {352, 150});
    // Over the swatches the chip shrinks from the bar to a swatch's size in an animation, so the
    // size is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->draggedChip()->size() == QSize(44, 44); }, 60000));
    // (352, 166) is the middle of swatch 15, column 5 of row 1: 5 * 66 + 22 across and 144 + 22
    // down.
    iPSendMouse(grid.get(), QEvent::MouseMove, {352, 166});
    EXPECT_EQ(grid->draggedChip()->geometry().center(), QPoint(352, 166));
    iPSendMouse(grid.get(), QEvent::MouseButtonRelease, {352, 166});
    EXPECT_EQ(grid->draggedChip(), nullptr);
    EXPECT_EQ(grid->colors()[15], controller.current);
    EXPECT_EQ(grid->chips()[15]->color(), controller.current);
    EXPECT_TRUE(controller.selected.empty()) << "storing commits nothing";
    EXPECT_TRUE(grid->isDirty());
    grid->saveColorsToDefaults();
    // A new grid has only the settings to read from, so it shows that the colour was really saved.
    // Swatch 14 shows that the neighbour kept its own.
    grid = makeGrid();
    EXPECT_EQ(grid->colors()[15], controller.current);
    EXPECT_EQ(grid->colors()[14], QColor(Qt::white));
}

TEST_F(iPColorSelectorViewTest, ADragDroppedOutsideTheGridOrATwoFingerTouchChangesNothing)
{
    const auto grid = makeGrid();
    grid->show();
    const QList<QColor> before = grid->colors();
    iPSendMouse(grid.get(), QEvent::MouseButtonPress, {300, 40});
    iPSendMouse(grid.get(), QEvent::MouseMove, {300, 45});
    // The drop point is still on the bar, where no swatch is found.
    iPSendMouse(grid.get(), QEvent::MouseButtonRelease, {300, 45});
    EXPECT_EQ(grid->colors(), before);

    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    // The sequence is sent when the temporary ends with the statement, so both fingers arrive in
    // one touch event.
    QTest::touchEvent(grid.get(), screen.get()).press(0, centreOf(*grid, 5).toPoint()).press(1, QPoint(600, 300));
    QTest::touchEvent(grid.get(), screen.get()).release(0, centreOf(*grid, 5).toPoint()).release(1, QPoint(600, 300));
    EXPECT_TRUE(controller.selected.empty());
    // The same touch with one finger must select; otherwise a grid deaf to touch would pass the
    // check above.
    QTest::touchEvent(grid.get(), screen.get()).press(0, centreOf(*grid, 5).toPoint());
    QTest::touchEvent(grid.get(), screen.get()).release(0, centreOf(*grid, 5).toPoint());
    EXPECT_EQ(controller.selected.size(), 1u) << "one finger selects";
}

TEST_F(iPColorSelectorViewTest, ALongPressOffersTheResetOnceAndSelectsNothing)
{
    QStringList stored(40, QStringLiteral("#102030ff"));
    user.defaults().setValue(iPGridKey, stored);
    const auto grid = makeGrid();
    grid->show();
    // Holds the button down until the alert appears and only then releases it, so the release
    // after a long press is tested as well. It returns null after 60 seconds, and since ASSERT
    // cannot be used in a function returning a value, the callers check the result.
    const auto longPress = [&] {
        iPSendMouse(grid.get(), QEvent::MouseButtonPress, centreOf(*grid, 4));
        QMessageBox* alert = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (alert = grid->findChild<QMessageBox*>()) != nullptr; }, 60000));
        iPSendMouse(grid.get(), QEvent::MouseButtonRelease, centreOf(*grid, 4));
        return alert;
    };

    QMessageBox* alert = longPress();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Reset Colors");
    EXPECT_EQ(alert->text(), "Do you want to reset colors to factory defaults?");
    EXPECT_TRUE(controller.selected.empty());
    // Captures alert by reference, so after the second long press it searches the new alert.
    const auto button = [&](const char* text) {
        for (QAbstractButton* b : alert->buttons())
            if (b->text() == QLatin1String(text))
                return b;
        return static_cast<QAbstractButton*>(nullptr);
    };
    ASSERT_NE(button("Reset"), nullptr);
    button("Cancel")->click();
    // The closed alert has to be gone before the next long press, or findChild would return the
    // old one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !grid->findChild<QMessageBox*>(); }, 60000));
    EXPECT_EQ(grid->colors()[0], QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(user.defaults().value(iPGridKey).toStringList(), stored);

    alert = longPress();
    ASSERT_NE(alert, nullptr);
    // One long press must open one alert, and none may be left over from the first round.
    EXPECT_EQ(grid->findChildren<QMessageBox*>().size(), 1);
    button("Reset")->click();
    // Reset removes the stored list instead of writing the built-in one, and the grid changes at
    // once, without a new one being made.
    EXPECT_FALSE(user.defaults().contains(iPGridKey));
    EXPECT_EQ(grid->colors(), iPColorSelectorView::initDefaultColors());
    EXPECT_EQ(grid->chips()[0]->color(), iPColorSelectorView::initDefaultColors()[0]);
    EXPECT_TRUE(grid->isDirty()) << "the next save writes the built-in list";
}

}  // namespace
