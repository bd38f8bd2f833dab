/*
 * Tests the manager from the outside: rooms are added with addTab, set up together by
 * setupBladesAndTabs and brought to the front by showCompactModeForTab, after which picks,
 * collapsing, restoring, the overlay and dimming act on the room in front. Results are read from
 * the foreground container's y position, the tab's stored tool and level, the calls the panels
 * record and the count of posted updates. Positions are measured from closedTop(), where closed
 * blades rest, so an open 110-point blade puts the container at closedTop() - 110.
 */
#include "BladeControllerTestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

namespace {

using namespace bladetest;

// A sculpt room whose tools panel selects "WaxBrush", with a 110-point blade
// for every tool and a 60-point one for "PaintBrush" only, opening to
// level 1; and a second room.
class BladeManagerTest : public RoomsTest {
protected:
    // Adds both rooms before the single setup call, then shows the sculpt room. Tests that need
    // other panels or blades build their own room instead.
    void buildRooms()
    {
        tools = new ToolsPanel(manager, QStringLiteral("WaxBrush"));
        sizes = new Blade(110);
        swatches = new Blade(60, {QStringLiteral("PaintBrush")});
        manager.addTab(QStringLiteral("Sculpt"), {tools, sizes, swatches}, QPixmap(), nullptr, 1);
        manager.addTab(QStringLiteral("Render"), {new ToolsPanel(manager, QStringLiteral("Render"))}, QPixmap(),
                       nullptr, 1);
        manager.setupBladesAndTabs();
        manager.showCompactModeForTab(QStringLiteral("Sculpt"));
    }
    // Relies on "Sculpt" being the first room added.
    TabButton* sculpt() { return handles().tabs().front(); }
    static int centreY(const QWidget& view) { return view.y() + view.height() / 2; }

    // These turn null when the widgets are deleted, which is how the removal test sees that the
    // manager destroyed them.
    QPointer<ToolsPanel> tools;
    QPointer<Blade> sizes;
    QPointer<Blade> swatches;
};

TEST_F(BladeManagerTest, ARoomOpensToItsDefaultLevelWithItsToolsPanelSelectingItsTool)
{
    // Showing the room makes its panel select "WaxBrush", and the blades are laid out for that
    // tool: the 60-point blade is left out, so there are two snap heights, closed and 110 points
    // up.
    buildRooms();
    ASSERT_TRUE(container());
    EXPECT_EQ(sizes->toolsPanel, tools.data());
    EXPECT_EQ(tools->calls, QStringList{"select"});
    EXPECT_EQ(sculpt()->currentTool(), QStringLiteral("WaxBrush"));
    EXPECT_EQ(container()->snapHeights(), (QList<int>{closedTop(), closedTop() - 110})) << "one blade for WaxBrush";
    EXPECT_EQ(container()->y(), closedTop() - 110);
    EXPECT_EQ(sculpt()->currentTabLevel(), 1);
    EXPECT_EQ(updatesPosted, 1);
    EXPECT_EQ(manager.toolsDelegate(), tools.data());
    EXPECT_EQ(tools->parentWidget(), handles().toolsView());
}

TEST_F(BladeManagerTest, APickInTheCurrentRoomRebuildsTheBladesOnlyWhenTheTabSaysSo)
{
    // Each row gives the pick and what must follow from it. The first "select" in toolsCalls comes
    // from building the rooms, so a second one means that the pick itself reached the panel. Level
    // 2 in the rebuilt case is both blades open, 110 + 60 = 170 points above closedTop().
    const struct {
        const char* what;
        bool changesViews;
        std::optional<QString> tool;
        bool rebuilt;
        QString recorded;
        int level;
        int posts;
        QStringList toolsCalls;
    } cases[] = {
        {"its own tool again", true, QStringLiteral("WaxBrush"), false, "WaxBrush", 1, 0, {"select"}},
        {"another tool, views kept", false, QStringLiteral("PaintBrush"), false, "PaintBrush", 1, 0, {"select"}},
        {"another tool, views follow", true, QStringLiteral("PaintBrush"), true, "PaintBrush", 2, 0, {"select"}},
        {"no tool", false, std::nullopt, false, "WaxBrush", 1, 1, {"select", "select"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildRooms();
        sculpt()->setChangingToolChangesViews(c.changesViews);
        QPointer<BladeContainerViewController> before = container();
        // Closed in the meantime, so a reopening shows.
        before->closeBladesAndOptionallyRemove(false);
        // Moves the tab off "WaxBrush", so that finding "WaxBrush" recorded afterwards proves that
        // the panel selected its tool again.
        if (!c.tool)
            sculpt()->setCurrentTool(QStringLiteral("PaintBrush"));
        // Building the rooms has already posted an update; only those caused by the pick are to be
        // counted.
        updatesPosted = 0;

        manager.roomSelected(sculpt(), c.tool);

        EXPECT_EQ(container() != before.data(), c.rebuilt);
        EXPECT_EQ(sculpt()->currentTool(), c.recorded);
        EXPECT_EQ(sculpt()->currentTabLevel(), c.level);
        EXPECT_EQ(updatesPosted, c.posts);
        EXPECT_EQ(tools->calls, c.toolsCalls);
        // These two cases end with open blades, the rebuilt one in a new container and the one
        // without a tool in the same container. A container has one snap height more than it has
        // blades laid out: level 1 goes with two heights, level 2 with three.
        if (c.rebuilt || !c.tool) {
            EXPECT_EQ(container()->y(), container()->snapHeights().at(c.level)) << "open";
            EXPECT_EQ(container()->snapHeights().size(), c.level + 1) << "laid out for the tool";
        } else {
            EXPECT_EQ(container()->y(), closedTop()) << "nothing moved";
        }
        if (c.rebuilt) {
            EXPECT_EQ(swatches->parentWidget(), container());
            EXPECT_EQ(swatches->y(), 110) << "under the first blade";
            // The old container is deleted through a deferred-delete event, which waits for an
            // event loop; delivering it here lets the QPointer turn null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(before) << "the closed container went";
        }
        // Each case builds its rooms afresh, and sculpt() takes the first tab, so the old rooms
        // have to go first.
        manager.removeBladesAndTabs();
    }
}

TEST_F(BladeManagerTest, RestoringReopensToTheStoredLevelButNotUnderTheOverlay)
{
    buildRooms();
    // Collapsing lowers the blades but keeps the room current, so restoring has a room to reopen.
    // The stored -1 is replaced by the level actually reached, 1.
    manager.collapseBlades();
    sculpt()->setCurrentTabLevel(-1);
    manager.restoreBlades();
    EXPECT_EQ(container()->y(), closedTop() - 110) << "-1 is the highest level";
    EXPECT_EQ(sculpt()->currentTabLevel(), 1);

    manager.showOverlayWithoutAnimation();
    EXPECT_EQ(container()->y(), closedTop());
    manager.restoreBlades();
    EXPECT_EQ(container()->y(), closedTop()) << "the overlay is up";
}

TEST_F(BladeManagerTest, ExternalViewsSettleJustAboveTheBladesButThoseTheRoomHides)
{
    tools = new ToolsPanel(manager, QStringLiteral("WaxBrush"));
    // The panel has to list its hidden views before the room is shown, since showing it places the
    // external views.
    tools->setHiddenViews({redo});
    manager.addTab(QStringLiteral("Sculpt"), {tools, new Blade(110)}, QPixmap(), nullptr, 1);
    manager.setupBladesAndTabs();
    manager.showCompactModeForTab(QStringLiteral("Sculpt"));

    const int bladesTop = closedTop() - 110;
    EXPECT_TRUE(undo->isVisible());
    // The centre of the button, not its top edge, sits 44 points above the blades; its x of 20
    // from the fixture is left alone.
    EXPECT_EQ(centreY(*undo), bladesTop - 44);
    EXPECT_EQ(undo->x(), 20);
    EXPECT_FALSE(redo->isVisible()) << "the room keeps it hidden";

    // Under the overlay the views keep clear of its taller menu (placed
    // again as the closing slide's end does, after the overlay went up).
    manager.showOverlayWithoutAnimation();
    manager.showExternalViews();
    // closedTop() plus the tools view's height is the screen height, so this comes to 1024 minus
    // the menu's height minus 44; a menu 160 points tall gives 820.
    EXPECT_EQ(centreY(*undo),
              closedTop() - 44 + handles().toolsView()->height() - handles().overlayMenuView()->height());
    EXPECT_TRUE(redo->isVisible()) << "no room is current";
}

// Under the project card the tools are dimmed and the external views,
// hidden by the card's owner, stay so when the blades settle; once the
// tools are bright again, settling shows them.
TEST_F(BladeManagerTest, ExternalViewsStayHiddenWhileTheToolsAreDimmed)
{
    buildRooms();
    ASSERT_TRUE(undo->isVisible());
    // Hides the buttons by hand, in the place of the card's owner. The blades still collapse while
    // the tools are dimmed, but settling must not bring the buttons back.
    undo->hide();
    redo->hide();
    manager.dimTools();
    manager.collapseBlades();
    ASSERT_EQ(container()->y(), closedTop());
    EXPECT_FALSE(undo->isVisible());
    EXPECT_FALSE(redo->isVisible());

    manager.unDimTools();
    manager.restoreBlades();
    EXPECT_TRUE(undo->isVisible());
    EXPECT_EQ(centreY(*undo), closedTop() - 110 - 44);
}

TEST_F(BladeManagerTest, RemovingTheRoomsReleasesThePanelsAndKeepsTheToolBarsArtwork)
{
    buildRooms();
    // Counts the tool bar's own labels while the rooms exist. After the removal the bar's direct
    // children must come to the same number, so no panel is left on it.
    const auto artwork = handles().toolsView()->findChildren<QLabel*>().size();
    ASSERT_GT(artwork, 0);
    QPointer<BladeContainerViewController> shown = container();

    // No events are delivered between this call and the checks, so the panels, the blade and the
    // container must be gone when it returns.
    manager.removeBladesAndTabs();
    EXPECT_FALSE(tools);
    EXPECT_FALSE(sizes);
    EXPECT_FALSE(shown);
    EXPECT_EQ(manager.foregroundBladeContainerVC(), nullptr);
    EXPECT_EQ(handles().numberOfTabs(), 0);
    EXPECT_EQ(handles().toolsView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), artwork);
}

TEST_F(BladeManagerTest, ASkeletonRoomWithoutBladesStillGetsAContainerThatStaysPut)
{
    // A room with a tools panel and no blades has closedTop() as its single snap height, so its
    // default level of 0 is also its highest.
    tools = new ToolsPanel(manager, QStringLiteral("impDrawTool"));
    manager.addTab(QStringLiteral("Create"), {tools}, QPixmap(), nullptr, 0);
    manager.setupBladesAndTabs();
    manager.showCompactModeForTab(QStringLiteral("Create"));
    ASSERT_TRUE(container());
    EXPECT_EQ(container()->snapHeights(), QList<int>{closedTop()});
    EXPECT_EQ(container()->y(), closedTop());
    EXPECT_EQ(handles().currentTab()->currentTabLevel(), 0);
    EXPECT_TRUE(undo->isVisible());
}

}  // namespace
