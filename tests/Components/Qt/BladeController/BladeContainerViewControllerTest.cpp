/*
 * Drives one blade container directly, outside the manager's own show and close path, to pin how
 * it stacks blades, slides and closes. The fixture makes a tab with the current tool "WaxBrush";
 * each test builds a container for that tab, usually calls appendChildViews to lay out the blades
 * and work out the snap heights, then opens or closes it. A snap level is an index into those
 * heights, and the y position, the tab's stored level, the undo button and the expand button show
 * the outcome. Animations are instant unless a test turns them on.
 */
#include "BladeControllerTestSupport.h"

#include <QPushButton>
#include <QTest>

namespace {

using namespace bladetest;

// A container of its own for a tab of the manager, placed where the
// manager places one; the tab's current tool is "WaxBrush".
class BladeContainerTest : public RoomsTest {
protected:
    BladeContainerTest()
    {
        // The last argument is the level the room opens to by default; the request for level -1
        // further down resolves to this 1.
        manager.addTab(QStringLiteral("Sculpt"), {new ToolsPanel(manager, QStringLiteral("WaxBrush"))}, QPixmap(),
                       nullptr, 1);
        tab = handles().tabs().front();
        tab->setCurrentTool(QStringLiteral("WaxBrush"));
    }
    BladeContainerViewController& make(const QList<QWidget*>& blades)
    {
        // The workspace is the parent, so it owns the container; the blades stay with the test
        // that declares them on its stack.
        auto* made = new BladeContainerViewController(manager, tab, blades, &workspace);
        // 934 leaves 90 of the 1024 points below the container's top, which is snap level 0.
        made->move(0, 934);
        made->show();
        return *made;
    }

    TabButton* tab = nullptr;
};

TEST_F(BladeContainerTest, SnapHeightsRiseByEachRegisteredBladeAndAnUnregisteredOneClosesUp)
{
    // Only blades registered for "WaxBrush" count: 934 - 110 = 824, then 824 - 50 = 774. The
    // 60-point blade adds no level and leaves no gap.
    Blade first(110);
    Blade unregistered(60, {QStringLiteral("PaintBrush")});
    Blade last(50);
    BladeContainerViewController& container = make({&first, &unregistered, &last});
    container.appendChildViews();
    EXPECT_EQ(container.snapHeights(), (QList<int>{934, 824, 774}));
    EXPECT_EQ(last.y(), 110) << "right under the first";
    EXPECT_NE(unregistered.parentWidget(), &container);

    // A layout while open starts from where the container stands.
    container.openBladesToSnapLevel(2, true, nullptr);
    EXPECT_EQ(container.y(), 774);
    EXPECT_EQ(tab->currentTabLevel(), 2);
    container.appendChildViews();
    EXPECT_EQ(container.snapHeights(), (QList<int>{774, 664, 614}));
}

// Size and strength over the colour wheel stand taller than the least
// height: the container holds the whole stack, and the wheel's bottom shows.
TEST_F(BladeContainerTest, ATallStackShowsWhole)
{
    // The stack is 110 + 340 = 450 points, so level 2 puts the container's top at 934 - 450 = 484.
    Blade sizeStrength(110);
    Blade wheel(340);
    BladeContainerViewController& container = make({&sizeStrength, &wheel});
    container.appendChildViews();
    container.openBladesToSnapLevel(2, true, nullptr);
    EXPECT_EQ(container.y(), 934 - 450);
    EXPECT_EQ(wheel.mapTo(&workspace, QPoint(0, wheel.height())).y(), 934) << "down to the tool bar";
    EXPECT_TRUE(container.rect().contains(wheel.geometry())) << "not cut by the container";
}

TEST_F(BladeContainerTest, LevelsBeyondTheSnapHeightsMoveNothingAndCallNothing)
{
    // With its one blade not registered for the tool, the container has the single snap height
    // 934, so level 0 is the one valid index.
    Blade unregistered(60, {QStringLiteral("PaintBrush")});
    BladeContainerViewController& container = make({&unregistered});
    container.appendChildViews();
    ASSERT_EQ(container.snapHeights().size(), 1);
    int completions = 0;
    const auto count = [&] { ++completions; };

    // The default level, 1, equals the number of snap heights: stored, not reached.
    container.openBladesToSnapLevel(-1, true, count);
    EXPECT_EQ(tab->currentTabLevel(), 1);
    // 1 is just past the end, 5 is far past it and -2 is negative without being the -1 that asks
    // for the default; the completion callback must stay uncalled for them too.
    for (const int level : {1, 5, -2}) {
        container.openBladesToSnapLevel(level, false, count);
        EXPECT_EQ(container.y(), 934) << level;
    }
    EXPECT_EQ(completions, 0);
    container.openBladesToSnapLevel(0, false, count);
    EXPECT_EQ(completions, 1) << "level 0 slides in place";
}

TEST_F(BladeContainerTest, AContainerNeverLaidOutClosesAtOnceAndStays)
{
    // Hidden first, so that its being visible afterwards can only come from the close.
    // appendChildViews is left out on purpose: with no layout the container is not removed,
    // although removal is asked for.
    undo->hide();
    BladeContainerViewController& container = make({});
    container.closeBladesAndOptionallyRemove(true);
    EXPECT_TRUE(undo->isVisible()) << "the external views show at once";
    EXPECT_EQ(container.parentWidget(), &workspace);
}

TEST_F(BladeContainerTest, ClosingConcealsThenRevealsEveryBladeAndRemovesTheContainerWhenAsked)
{
    Blade blade(110);
    // A QPointer turns null when its object is deleted, so the check after closing shows that the
    // container is detached from the workspace but still exists when the call returns.
    QPointer<BladeContainerViewController> container = &make({&blade});
    container->appendChildViews();
    container->closeBladesAndOptionallyRemove(true);
    EXPECT_EQ(blade.calls, (QStringList{"concealed", "revealed"}));
    ASSERT_TRUE(container);
    EXPECT_EQ(container->parentWidget(), nullptr);
    EXPECT_EQ(blade.parentWidget(), nullptr) << "the blade is handed back, not destroyed with it";
}

TEST_F(BladeContainerTest, AnInterruptedSlideCompletesOnceAndKeepsTheExpandButtonBlockedUntilOneFinishes)
{
    // The slides must take time here, or the first would be over before the second could interrupt
    // it.
    BladeAnimation::setAnimationsInstant(false);
    Blade blade(110);
    BladeContainerViewController& container = make({&blade});
    container.appendChildViews();
    QPushButton* expand = handles().expandOverlayButton();
    QStringList completions;

    container.openBladesToSnapLevel(1, false, [&] { completions << "first"; });
    EXPECT_TRUE(expand->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(undo->isVisible()) << "hidden while the blades move";
    container.openBladesToSnapLevel(0, false, [&] { completions << "second"; });
    EXPECT_EQ(completions, QStringList{"first"}) << "the interrupted slide completes at once";
    EXPECT_TRUE(undo->isVisible()) << "and shows the external views";
    EXPECT_TRUE(expand->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Runs the event loop until the second slide completes; the 60 seconds are only an upper
    // limit. The list is compared again afterwards to show that "first" was not reported twice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions.size() == 2; }, 60000));
    EXPECT_EQ(completions, (QStringList{"first", "second"}));
    EXPECT_EQ(container.y(), 934);
    EXPECT_FALSE(expand->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The rooms go while a container bounces open: its bounce goes with it,
// unfinished, and the button back to the overlay took no click ever after.
TEST_F(BladeContainerTest, TheExpandButtonTakesClicksAgainWhenABouncingContainerGoes)
{
    BladeAnimation::setAnimationsInstant(false);
    Blade blade(110);
    auto* container = &make({&blade});
    container->appendChildViews();
    QPushButton* expand = handles().expandOverlayButton();

    container->openBladesToSnapLevel(1, false, nullptr);
    EXPECT_TRUE(expand->testAttribute(Qt::WA_TransparentForMouseEvents)) << "blocked while the blades move";
    // Deletes the container in mid-slide, without closing it, so no completion is there to unblock
    // the button.
    delete container;
    EXPECT_FALSE(expand->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
