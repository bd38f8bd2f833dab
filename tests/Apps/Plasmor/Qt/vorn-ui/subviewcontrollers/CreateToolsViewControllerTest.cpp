/*
 * Drives the panel of creation tools with real mouse events and checks which tools reach the
 * engine, in what order and when. The fixture's base supplies the room, the tab and the list of
 * invoked tools. Entering a room records a tool on the tab at once but invokes it a little later,
 * so the tests wait for the list to fill before they press anything. Tests that never enter a room
 * delete the panel themselves.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/CreateToolsViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "vornPanelsTestSupport.h"

#include <QTest>

namespace {

using panelstest::PanelsTest;

class CreatePanelTest : public PanelsTest {
protected:
    CreateToolsViewController* panel = new CreateToolsViewController;
};

TEST_F(CreatePanelTest, FiveToolsAndTheBakeShareTheRowInEqualGaps)
{
    // The row repeats every 120 points, a 72-wide button and a 48 gap: 48, 168, 288, 408, 528. The
    // bake button takes the next place, 48 + 5 x 120 = 648.
    const struct {
        const char* title;
        const char* tool;
        int x;
    } row[] = {{"Create", "impDrawTool", 48},
               {"Move", "impMoveTool", 168},
               {"Shape", "impShapeTool", 288},
               {"Pose", "impRotateTool", 408},
               {"Scale", "impScaleTool", 528}};
    ASSERT_EQ(panel->buttons().size(), 5);
    for (int i = 0; i < 5; ++i) {
        vornToolButton* button = panel->buttons()[i];
        EXPECT_EQ(button->text(), QString::fromLatin1(row[i].title));
        EXPECT_EQ(panel->toolOf(button), QString::fromLatin1(row[i].tool));
        EXPECT_EQ(button->geometry(), QRect(row[i].x, 15, 72, 60));
    }
    EXPECT_EQ(panel->bakeButton()->x(), 648);
    EXPECT_EQ(panel->bakeButton()->text(), QStringLiteral("Bake Skeleton"));
    delete panel;
}

TEST_F(CreatePanelTest, EnteringRecordsTheToolAtOnceAndInvokesItATenthOfASecondLater)
{
    QPointF wedgeAt;
    // The observer is in place before the room is entered, so a notification sent during the entry
    // is caught too.
    const auto wedge = akNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("TabBarToolSelected"),
        [&](const akNotification& note) { wedgeAt = note.userInfo.value(QStringLiteral("center")).toPointF(); }, panel);
    TabButton* tab = enterRoom(QStringLiteral("Create"), {panel}, 0);
    EXPECT_EQ(tab->currentTool(), QStringLiteral("impDrawTool"));
    EXPECT_FALSE(tab->changingToolChangesViews());
    EXPECT_TRUE(invoked.isEmpty()) << "not yet";

    // The minute is an upper bound for a slow machine; the wait ends as soon as a tool has been
    // invoked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !invoked.isEmpty(); }, 60000));
    EXPECT_EQ(invoked, QStringList{"impDrawTool"});
    EXPECT_TRUE(panel->buttons()[0]->isSelected());
    // The button lies at 48, 15 and is 72 by 60, so its centre is 48 + 36 = 84 and 15 + 30 = 45.
    EXPECT_EQ(wedgeAt, QPointF(84, 45)) << "the create button's centre";
    akNotificationCenter::defaultCenter().removeObserver(wedge);
}

TEST_F(CreatePanelTest, ToolsFireOnTouchDownAndComeBackWhenTheRoomIsEnteredAgain)
{
    TabButton* tab = enterRoom(QStringLiteral("Create"), {panel}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !invoked.isEmpty(); }, 60000));

    QTest::mousePress(panel->buttons()[3], Qt::LeftButton);
    EXPECT_EQ(invoked.last(), QStringLiteral("impRotateTool")) << "before release";
    QTest::mouseRelease(panel->buttons()[3], Qt::LeftButton);
    // The release above added no entry, and this second press on a tool already selected invokes
    // it again: hence two entries for one tool below.
    QTest::mouseClick(panel->buttons()[3], Qt::LeftButton);
    EXPECT_EQ(invoked, (QStringList{"impDrawTool", "impRotateTool", "impRotateTool"})) << "a selected tool again";
    EXPECT_TRUE(panel->buttons()[3]->isSelected());
    EXPECT_FALSE(panel->buttons()[0]->isSelected());
    EXPECT_EQ(tab->currentTool(), QStringLiteral("impDrawTool")) << "picks are not reported";

    leaveRoom();
    EXPECT_EQ(invoked.last(), QStringLiteral("Empty"));
    manager.tabHandlesVC()->roomTapped(tab);
    EXPECT_EQ(tab->currentTool(), QStringLiteral("impRotateTool"));
    // Three invocations came before leaving, "Empty" was the fourth, and the remembered tool is
    // the fifth.
    ASSERT_TRUE(QTest::qWaitFor([&] { return invoked.size() == 5; }, 60000));
    EXPECT_EQ(invoked.last(), QStringLiteral("impRotateTool"));
}

TEST_F(CreatePanelTest, TheBakeRunsOnReleaseInsideTheButton)
{
    int bakes = 0;
    panel->setConvertToSculptAction([&] { ++bakes; });
    panel->show();
    QTest::mousePress(panel->bakeButton(), Qt::LeftButton);
    // Unlike the tools, the bake waits for the release. It also leaves the list of invoked tools
    // untouched.
    EXPECT_EQ(bakes, 0);
    QTest::mouseRelease(panel->bakeButton(), Qt::LeftButton);
    EXPECT_EQ(bakes, 1);
    EXPECT_TRUE(invoked.isEmpty());
    delete panel;
}

TEST_F(CreatePanelTest, TheIntroductionReplaysOnceWhenTheBrowserCloses)
{
    int taps = 0;
    enterRoom(QStringLiteral("Create"), {panel}, 0, [&](std::function<void()> completion) {
        ++taps;
        completion();
    });
    akNotificationCenter::defaultCenter().post(QStringLiteral("DashboardDismissed"));
    akNotificationCenter::defaultCenter().post(QStringLiteral("DashboardDismissed"));
    // One tap in all after two notifications: the first uses up the replay and the second finds
    // nothing left to do.
    EXPECT_EQ(taps, 1);
}

}  // namespace
