/*
 * Checks the sculpt room's six brush buttons: where they stand, which engine tool each one
 * invokes, and what the room remembers. A press goes from the button to the list of invoked tools,
 * and the pick is kept in the room's tab, which brings the brush back when the room is entered
 * again.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SculptToolsViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SizeStrengthViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "vornPanelsTestSupport.h"

#include <QTest>

namespace {

using panelstest::PanelsTest;

class SculptPanelTest : public PanelsTest {
protected:
    SculptToolsViewController* panel = new SculptToolsViewController;
};

TEST_F(SculptPanelTest, SixBrushesInEqualGapsEachInvokingItsEngineTool)
{
    // The x values step by 120, a button of 72 and a gap of 48, so the sixth stands at 48 + 5 *
    // 120 = 648.
    const struct {
        const char* title;
        const char* tool;
        int x;
    } row[] = {{"Sculpt Out", "WaxBrush", 48}, {"Sculpt In", "SculptPushBrush", 168}, {"Smooth", "SmoothBrush", 288},
               {"Sharpen", "PinchBrush", 408}, {"Flatten", "FlattenBrush", 528},      {"Grab", "GrabBrush", 648}};
    enterRoom(QStringLiteral("Sculpt"), {panel}, 1);
    // Entering has already invoked WaxBrush, the first row's tool, so the list is emptied to make
    // that row depend on its own press.
    invoked.clear();
    ASSERT_EQ(panel->buttons().size(), 6);
    for (int i = 0; i < 6; ++i) {
        vornToolButton* button = panel->buttons()[i];
        EXPECT_EQ(button->text(), QString::fromLatin1(row[i].title));
        EXPECT_EQ(button->geometry(), QRect(row[i].x, 15, 72, 60));
        // Press and release are sent apart so the tool can be checked while the button is still
        // down.
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_EQ(invoked.last(), QString::fromLatin1(row[i].tool)) << "on touch down";
        QTest::mouseRelease(button, Qt::LeftButton);
    }
}

TEST_F(SculptPanelTest, EnteringInvokesTheBrushAtOnceAndAPickKeepsTheBladeWhereItIs)
{
    TabButton* tab = enterRoom(QStringLiteral("Sculpt"), {panel, new SizeStrengthViewController}, 1);
    EXPECT_EQ(invoked, QStringList{"WaxBrush"});
    EXPECT_TRUE(panel->buttons()[0]->isSelected());
    EXPECT_EQ(tab->currentTool(), QStringLiteral("WaxBrush"));
    BladeContainerViewController* container = manager.foregroundBladeContainerVC();
    const int open = container->y();
    // Without this, a blade that never rose would also pass the check that it does not move.
    ASSERT_LT(open, kBladeScreenHeight - 90) << "the blade is up";

    QTest::mouseClick(panel->buttons()[3], Qt::LeftButton);
    EXPECT_EQ(tab->currentTool(), QStringLiteral("PinchBrush")) << "recorded";
    EXPECT_EQ(manager.foregroundBladeContainerVC(), container);
    EXPECT_EQ(container->y(), open);

    leaveRoom();
    EXPECT_EQ(invoked.last(), QStringLiteral("Empty"));
    manager.tabHandlesVC()->roomTapped(tab);
    EXPECT_EQ(invoked.last(), QStringLiteral("PinchBrush")) << "the brush picked last";
}

}  // namespace
