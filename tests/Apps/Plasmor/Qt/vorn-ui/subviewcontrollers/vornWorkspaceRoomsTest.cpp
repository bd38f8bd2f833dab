/*
 * Runs the workspace rooms against real main view controllers and watches the results through the
 * shared blade manager and the list of tools asked for. Building the rooms gives the workspace the
 * manager's tool bar and opens the "Create" room, whose tool request arrives later through the
 * event loop. The manager and its tool bar are one shared instance, so the tests must take them
 * off a workspace before it dies.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornWorkspaceRooms.h"

#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "vornPanelsTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using panelstest::PanelsTest;

// The rooms over a workspace at the skeleton stage, never shown: without a
// display its GL view has no context to draw with.
class WorkspaceRoomsTest : public PanelsTest {
protected:
    ~WorkspaceRoomsTest() override
    {
        // The tool bar outlives the workspace.
        rooms.removeBladesAndTabs();
        // The tool bar is a Qt child of `screen` once the rooms are built, and a parent deletes
        // its children. `screen` dies after this body but before the base destructor, which still
        // uses the tool bar.
        manager.tabHandlesVC()->setParent(nullptr);
    }

    scpMainViewController screen{akRequirePlatformApplication("rooms test")};
    vornWorkspaceRooms rooms;
};

TEST_F(WorkspaceRoomsTest, TheSkeletonStageOpensTheCreateRoomAndTheProjectCardPausesIt)
{
    ASSERT_EQ(screen.currentMode(), scpMainViewController::SkeletonMode);
    rooms.buildRooms(screen);
    TabHandlesViewController& handles = *manager.tabHandlesVC();
    EXPECT_EQ(rooms.numberOfTabs(), 1);
    EXPECT_EQ(handles.parentWidget(), &screen);
    ASSERT_TRUE(handles.currentTab());
    EXPECT_EQ(handles.currentTab()->tabId(), QStringLiteral("Create"));
    EXPECT_FALSE(handles.overlayViewShownStatus());
    EXPECT_EQ(rooms.toolsViewHeight(), 90);
    EXPECT_TRUE(rooms.hiddenViews().isEmpty());
    for (QPushButton* corner : {screen.undoButton(), screen.redoButton()}) {
        EXPECT_FALSE(corner->isHidden());
        // The button's centre lies one button height above the 90 high tools view: at a height of
        // 40 the gap below the button is 20.
        EXPECT_EQ(corner->y() + corner->height() / 2, kBladeScreenHeight - 90 - corner->height())
            << "just above the closed blades";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !invoked.isEmpty(); }, 60000));
    EXPECT_EQ(invoked, QStringList{"impDrawTool"});

    rooms.coverForProjectCard();
    EXPECT_TRUE(manager.dimBackgroundViewForTools());
    rooms.unDimTools();
    EXPECT_FALSE(manager.dimBackgroundViewForTools());
    rooms.restoreRoomAfterProjectCard();
    // The count must be seen at exactly 2, the first request plus one for the room's return.
    ASSERT_TRUE(QTest::qWaitFor([&] { return invoked.size() == 2; }, 60000));
    EXPECT_EQ(invoked.last(), QStringLiteral("impDrawTool")) << "the room's tool again";
}

// The program's closing: the workspace goes while the manager stays.
TEST_F(WorkspaceRoomsTest, AWorkspaceThatGoesTakesItsPanelsAndLeavesTheToolBarBehind)
{
    // The pointer is to a fixture member, so it is installed only around the workspace's end and
    // cleared before the fixture goes.
    scpWorkspaceRooms::install(&rooms);
    auto going = std::make_unique<scpMainViewController>(akRequirePlatformApplication("rooms test"));
    rooms.buildRooms(*going);
    TabHandlesViewController& handles = *manager.tabHandlesVC();
    // A QPointer turns null when its widget is deleted, which lets the test see the panel's end
    // without touching freed memory.
    QPointer<QWidget> create = handles.toolsVCForTab(QStringLiteral("Create"));
    ASSERT_TRUE(create);

    going.reset();
    scpWorkspaceRooms::install(nullptr);
    EXPECT_FALSE(create) << "no panel outlives its workspace";
    EXPECT_EQ(rooms.numberOfTabs(), 0);
    EXPECT_EQ(handles.parentWidget(), nullptr);
    EXPECT_EQ(manager.parentVC(), nullptr);

    rooms.buildRooms(screen);
    EXPECT_EQ(handles.parentWidget(), &screen) << "the next workspace gets the tool bar";
}

}  // namespace
