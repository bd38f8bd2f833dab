/*
 * Drives the navigator by taps, long presses and direct calls, then compares the names the strip
 * shows with the levels the model holds. Opening an item leaves it alone in its section and adds a
 * section for its children; tapping an opened item closes its level and those below it. The
 * fixture makes slides instant, but a change still finishes through queued events, so each action
 * is followed by settle(), which tap() calls itself. Touches are off while a slide runs and must
 * be on again once the change is done.
 */
#include "HierarchyNavigatorTestSupport.h"

#include "Components/Qt/HierarchyNavigator/HierarchyLongPress.h"

#include <QLabel>

using hierarchytest::item;
using hierarchytest::NavigatorTest;
using hierarchytest::settle;
using Names = std::vector<QStringList>;

TEST(HierarchyNavigatorViewController, AnswersTheStripFromItsLevels)
{
    HierarchyNavigatorViewController navigator(std::make_unique<HierarchyFlowLayout>());
    HierarchyStripView& strip = *navigator.collectionView();
    EXPECT_EQ(navigator.numberOfSections(strip), 1);  // no root items yet
    EXPECT_EQ(navigator.numberOfItemsInSection(strip, 0), 0);
    // A path with no item behind it still gives a cell, with an empty name and an empty label
    // instead of the cell's "Default" text.
    HierarchyCell* empty = navigator.cellForItem(strip, {0, 0});
    EXPECT_EQ(empty->name(), QString());
    EXPECT_EQ(empty->cellLabel()->text(), QString());
    // The size does not depend on the path: {3, 7} names no item and still gets 92 by 92.
    EXPECT_EQ(navigator.sizeForItem(strip, strip.collectionViewLayout(), {3, 7}), QSizeF(92, 92));

    QVariantMap leaf{{"name", "leaf"}, {"type", "static"}};  // no children, not dynamic
    navigator.setRootItems({item("open", {item("x"), item("y")}), leaf, item("dyn", {}, "dynamic")});
    EXPECT_EQ(navigator.numberOfItemsInSection(strip, 0), 3);
    struct Case {
        int item;
        QString name;
        int children;
        bool dynamic;
    };
    for (const Case& c : {Case{0, "open", 2, false}, Case{1, "leaf", 0, false}, Case{2, "dyn", 0, true}}) {
        HierarchyCell* cell = navigator.cellForItem(strip, {0, c.item});
        EXPECT_EQ(cell->name(), c.name);
        EXPECT_EQ(cell->cellLabel()->text(), c.name);
        EXPECT_EQ(cell->children().size(), c.children);
        EXPECT_EQ(cell->dynamic(), c.dynamic);
        EXPECT_FALSE(cell->active());
    }
}

// What lies behind shows around the cells, and each name plate keeps the
// look's pattern.
TEST(HierarchyNavigatorViewController, AClearBackgroundLeavesTheCellsTheirLook)
{
    QImage pattern(4, 4, QImage::Format_ARGB32);
    pattern.fill(Qt::green);
    // The plate image is shared and read when a cell is built, so it is set before the navigator
    // makes its cells. It is cleared at the end, as no fixture does that here.
    HierarchyCell::setLabelImage(pattern);
    QWidget window;
    window.resize(400, 100);
    QPalette red = window.palette();
    red.setColor(QPalette::Window, Qt::red);
    window.setPalette(red);
    window.setAutoFillBackground(true);
    // The window is the parent and deletes the navigator with itself.
    auto* navigator = new HierarchyNavigatorViewController(std::make_unique<HierarchyFlowLayout>(), &window);
    navigator->setGeometry(window.rect());
    navigator->setClearBackground();
    navigator->setRootItems({item("A")});
    navigator->collectionView()->reloadData();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QImage shown = window.grab().toImage();
    // The only cell is 92 wide, so x 4 near its lower edge hits the name plate and x 300 lies well
    // beside it.
    EXPECT_EQ(shown.pixelColor(4, 88), QColor(Qt::green)) << "the name plate";
    EXPECT_EQ(shown.pixelColor(300, 50), QColor(Qt::red)) << "beside the cells";
    HierarchyCell::setLabelImage({});
}

TEST_F(NavigatorTest, OpeningFoldsTheSiblingsIntoTheItemAndShowsItsChildrenAsANewLevel)
{
    struct Case {
        int tapped;
        Names opened;
    };
    const std::vector<Case> cases = {
        {0, {{"A"}, {"A1", "A2"}}},  // the first of its siblings
        {2, {{"C"}, {}}},            // dynamic: the owner fills the empty level
        {3, {{"D"}, {"D1"}}},        // the last
    };
    // All rounds share one navigator, so a round that does not close back to the full list of
    // roots breaks the next one.
    for (const Case& c : cases) {
        tap({0, c.tapped});
        EXPECT_EQ(navigator.hierarchyLevel(), 1);
        EXPECT_EQ(model(), c.opened);
        EXPECT_EQ(shown(), c.opened);
        // The opened item has moved to the first place of its section, whatever its index was
        // before.
        EXPECT_TRUE(strip().cellForItem({0, 0})->active());
        EXPECT_TRUE(strip().isUserInteractionEnabled());
        const int items = int(c.opened[1].size());
        // The opened item and its children side by side: 3 * 92 = 276 for "A", and 92 for "C",
        // whose new level is empty.
        EXPECT_EQ(strip().contentSize().width(), (1 + items) * 92);
        if (items > 0) {
            EXPECT_FALSE(strip().cellForItem({1, 0})->active());
            // Before the last child lie the opened item and items - 1 siblings, so its left edge
            // is at items * 92.
            EXPECT_EQ(strip().cellForItem({1, items - 1})->geometry(), QRect(items * 92, 0, 92, 92));
        }

        tap({0, 0});  // closing brings the siblings back in tree order
        EXPECT_EQ(navigator.hierarchyLevel(), 0);
        EXPECT_EQ(model(), (Names{{"A", "B", "C", "D"}}));
        EXPECT_EQ(shown(), model());
        EXPECT_FALSE(strip().cellForItem({0, c.tapped})->active());
        EXPECT_EQ(strip().cellForItem({0, 3})->geometry(), QRect(3 * 92, 0, 92, 92));
        EXPECT_TRUE(strip().isUserInteractionEnabled());
    }
}

TEST_F(NavigatorTest, ShowsABreadcrumbOfOpenedItemsAndClosesFromAnyOfThem)
{
    tap({0, 0});
    // Section 1 now holds "A1" and "A2", so this opens "A2" as a third section.
    tap({1, 1});
    EXPECT_EQ(navigator.hierarchyLevel(), 2);
    EXPECT_EQ(shown(), (Names{{"A"}, {"A2"}, {"A2a", "A2b"}}));
    EXPECT_TRUE(strip().cellForItem({0, 0})->active() && strip().cellForItem({1, 0})->active());
    // "A", "A2" and "A2a" come before it, which puts its left edge at 276.
    EXPECT_EQ(strip().cellForItem({2, 1})->geometry(), QRect(3 * 92, 0, 92, 92));

    tap({1, 0});  // one level up
    EXPECT_EQ(shown(), (Names{{"A"}, {"A1", "A2"}}));
    EXPECT_EQ(navigator.hierarchyLevel(), 1);

    tap({1, 1});
    tap({0, 0});  // from level 2 straight to the top
    EXPECT_EQ(navigator.hierarchyLevel(), 0);
    EXPECT_EQ(model(), (Names{{"A", "B", "C", "D"}}));
    EXPECT_EQ(shown(), model());
}

TEST_F(NavigatorTest, ExpandCallbackRunsOnceTheOpeningHasStartedAndCollapseCallbackBeforeClosing)
{
    std::vector<std::pair<QString, int>> calls;  // callback, level and sections shown when it ran
    const auto note = [&](const QString& which) {
        // Packs both numbers into one: 12 is level 1 with two sections. The name is captured by
        // copy, because the callback may run after the string it refers to is gone.
        return [&, which] { calls.emplace_back(which, navigator.hierarchyLevel() * 10 + strip().numberOfSections()); };
    };
    navigator.didSelectItem(strip(), {0, 2}, note("expand"), note("collapse"));
    settle();
    navigator.didSelectItem(strip(), {0, 0}, note("expand"), note("collapse"));
    settle();
    navigator.didSelectItem(strip(), {0, 1}, {}, {});  // absent callbacks are skipped
    settle();
    // "expand" sees 1, level 0 with one section, so the counts have not moved yet. "collapse" sees
    // 12, the opened state still whole.
    const std::vector<std::pair<QString, int>> expected = {{"expand", 1}, {"collapse", 12}};
    EXPECT_EQ(calls, expected);
}

TEST_F(NavigatorTest, ClosingWithoutKeepingTheParentRemovesIt)
{
    tap({0, 2});
    // With false the opened item "C" is dropped from its level instead of going back among its
    // siblings.
    navigator.collapseCurrentLevelForCellAtIndexPath({0, 0}, false);
    settle();
    EXPECT_EQ(shown(), (Names{{"A", "B", "D"}}));
    // The navigator works on its own list: it is down to three roots while the fixture's list
    // keeps four.
    EXPECT_EQ(navigator.rootItems().size(), 3);
    EXPECT_EQ(roots.size(), 4);  // the owner's list is not changed
    EXPECT_TRUE(strip().isUserInteractionEnabled());

    // With "C" gone the roots are "A", "B" and "D". Opening "A" and then "A2" shows that an item
    // below the top level can be removed in the same way.
    tap({0, 0});
    tap({1, 1});
    navigator.collapseCurrentLevelForCellAtIndexPath({1, 0}, false);
    settle();
    EXPECT_EQ(shown(), (Names{{"A"}, {"A1"}}));
    EXPECT_EQ(model(), shown());
}

TEST_F(NavigatorTest, ALongPressGoesToTheOwnersCallbackAndSelectsNothing)
{
    HierarchyCell* cell = strip().cellForItem({0, 0});
    int presses = 0;
    cell->longPressRecognizer().setMinimumPressDuration(10);
    cell->setDeleteBlock([&](HierarchyCell&) { ++presses; });
    const QPoint at = cell->mapTo(&navigator, cell->rect().center());
    QTest::mousePress(navigator.windowHandle(), Qt::LeftButton, {}, at);
    QTest::qWait(60);
    QTest::mouseRelease(navigator.windowHandle(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(presses, 1);
    // "A" has children, so a release taken for a tap would have opened it and raised the level to
    // 1.
    EXPECT_EQ(navigator.hierarchyLevel(), 0);
    EXPECT_FALSE(strip().selectedItem());
}

// A tap on an item that neither opens nor closes used to leave the strip
// deaf to every later tap.
TEST_F(NavigatorTest, TakesTouchesAgainAfterATapThatOpensNothing)
{
    // "B" has no children and is not dynamic: the tap selects it, but no level changes and no
    // slide runs.
    tap({0, 1});
    EXPECT_EQ(strip().selectedItem(), (HierarchyIndexPath{0, 1}));
    EXPECT_TRUE(strip().isUserInteractionEnabled());
    EXPECT_EQ(navigator.hierarchyLevel(), 0);
    tap({0, 0});
    EXPECT_EQ(navigator.hierarchyLevel(), 1);
}

// A slide interrupted by the strip used to skip the stages after it: the
// level stayed half changed and touches stayed off.
TEST_F(NavigatorTest, FinishesTheChangeAndTakesTouchesAgainAfterAnInterruptedSlide)
{
    struct Case {
        const char* what;
        int openFirst;  // items tapped with instant slides beforehand
        HierarchyIndexPath tapped;
        Names after;
        int level;
    };
    const std::vector<Case> cases = {
        {"opening", -1, {0, 0}, {{"A"}, {"A1", "A2"}}, 1},
        {"closing", 3, {0, 0}, {{"A", "B", "C", "D"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The opening case leaves "A" open, so the tree is set afresh for each case.
        navigator.setRootItems(roots);
        strip().reloadData();
        if (c.openFirst >= 0)
            tap({0, c.openFirst});
        // Only a real slide can be interrupted. tap() settles as well, but its few rounds of
        // events end before the slide does, which the next check confirms.
        BladeAnimation::setAnimationsInstant(false);
        tap(c.tapped);
        EXPECT_FALSE(strip().isUserInteractionEnabled());  // sliding
        strip().reloadData();                              // interrupts the slide
        BladeAnimation::setAnimationsInstant(true);
        settle();
        // The outcome must be the one an undisturbed slide gives, in level, model and strip alike.
        EXPECT_EQ(navigator.hierarchyLevel(), c.level);
        EXPECT_EQ(model(), c.after);
        EXPECT_EQ(shown(), c.after);
        EXPECT_TRUE(strip().isUserInteractionEnabled());
    }
}
