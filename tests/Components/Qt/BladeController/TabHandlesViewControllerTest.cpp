/*
 * Checks the bar at the bottom of the screen in its two states: the overlay, which shows the
 * titled rooms, and compact mode, which shows one room's tools beside the expand button. Tests add
 * rooms, then switch state through the manager or by clicking a tab or the expand button, and
 * compare geometry, the current tab and the calls each panel recorded. Clicks go through the
 * room's tap callback, if it has one, which can hold the change back. The last tests post
 * notifications and watch the wedge or the panels react.
 */
#include "BladeControllerTestSupport.h"

#include <QLabel>
#include <QPointF>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

using namespace bladetest;

// The 64-point size is what the compact icon size in the overlay test is scaled from.
QPixmap tabHandlesTestIcon()
{
    QPixmap icon(64, 64);
    icon.fill(Qt::red);
    return icon;
}

class TabHandlesTest : public RoomsTest {
protected:
    // Gives each room one panel, which selects the room's name plus "Tool", and one 110-point
    // blade opening to level 1. Setup runs once, after the last room is added. The optional tap
    // callback is shared by the rooms of the call.
    void addRooms(const QStringList& names, TabButton::TapBlock tap = nullptr)
    {
        for (const QString& name : names) {
            auto* panel = new ToolsPanel(manager, name + QStringLiteral("Tool"));
            panels << panel;
            manager.addTab(name, {panel, new Blade(110)}, tabHandlesTestIcon(), tap, 1);
        }
        manager.setupBladesAndTabs();
    }
    TabButton* tab(int i) { return handles().tabs().at(i); }

    // In the order of the rooms, so panels[i] belongs to tab(i). The pointers are plain and do not
    // turn null when the manager deletes the panels.
    QList<ToolsPanel*> panels;
};

TEST_F(TabHandlesTest, OneRoomSpansTheWholeBarWithoutTheExpandButton)
{
    // With a single room there is nothing to switch to: the expand button stays hidden and its 90
    // points go to the tools.
    addRooms({"Create"});
    manager.showCompactModeForTab(QStringLiteral("Create"));
    EXPECT_EQ(handles().toolsView()->x(), 0);
    EXPECT_EQ(handles().toolsView()->width(), 768);
    EXPECT_TRUE(handles().expandOverlayButton()->isHidden());
    EXPECT_EQ(handles().geometry(), QRect(0, 1024 - 96, 768, 96)) << "compact: just the bar";
}

TEST_F(TabHandlesTest, TheOverlayShowsTitledRoomsAndCompactModeShrinksThemUntitled)
{
    addRooms({"Sculpt", "Paint", "Render"});
    manager.showOverlayWithoutAnimation();
    EXPECT_EQ(handles().geometry(), QRect(0, 1024 - 160, 768, 160));
    // Integer division: 761 / 3 = 253, so the second tab starts at 253 + 7 = 260.
    EXPECT_EQ(handles().tabWidth(), (768 - 7) / 3);
    EXPECT_EQ(tab(1)->x(), handles().tabWidth() + 7);
    EXPECT_EQ(tab(1)->text(), QStringLiteral("Paint"));
    EXPECT_EQ(handles().toolsView()->x(), 90) << "beside the expand button";
    EXPECT_EQ(handles().toolsView()->width(), 768 - 90);
    EXPECT_EQ(handles().overlayMenuView()->x(), 0);

    manager.showCompactModeForTab(QStringLiteral("Paint"));
    EXPECT_EQ(handles().currentTab(), tab(1));
    EXPECT_EQ(tab(1)->text(), QString());
    // Compact mode shrinks the icon by the ratio of the visible strip to the full tab height plus
    // 16, and rounds up to whole points. The division is done in double, since integers would cut
    // the ratio down to a whole number.
    const double scale = handles().offsetForVisibleArea() / double(TabButton::backgroundImageHeight() + 16);
    EXPECT_EQ(tab(1)->imageView()->size(), QSize(int(std::ceil(scale * 64)), int(std::ceil(scale * 64))));
    EXPECT_EQ(handles().overlayMenuView()->x(), -768) << "slid out to the left";
    EXPECT_FALSE(handles().expandOverlayButton()->isHidden());
    EXPECT_EQ(panels[1]->parentWidget(), handles().toolsView());

    // An unknown name must leave the current room as it is, not clear it.
    manager.showCompactModeForTab(QStringLiteral("Nowhere"));
    EXPECT_EQ(handles().currentTab(), tab(1)) << "no such room";
}

// A room tapped while another's tools are placed shows its own alone: the
// two drew their buttons over each other.
TEST_F(TabHandlesTest, ARoomsToolsShowAlone)
{
    addRooms({"Sculpt", "Render"});
    manager.showCompactModeForTab(QStringLiteral("Sculpt"));
    // Goes straight from one room to the other without passing through the overlay, so Sculpt's
    // panel is still on the bar when Render's is placed.
    handles().roomTapped(tab(1));
    QList<QWidget*> placed;
    // Only direct children are looked at, so widgets inside a panel do not count, and labels are
    // skipped because they are the bar's own artwork.
    for (QWidget* child : handles().toolsView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel*>(child))
            placed << child;
    EXPECT_EQ(placed, QList<QWidget*>{panels[1]});
}

TEST_F(TabHandlesTest, ATapCallbackThatCallsBackLateDelaysTheRoomChange)
{
    // Declared before the rooms because the tap callback stores the completion in it by reference.
    // Until the test calls it, the click has changed nothing.
    std::function<void()> opening;
    addRooms({"Sculpt", "Paint"}, [&](std::function<void()> completion) { opening = std::move(completion); });
    manager.showOverlayWithoutAnimation();

    tab(0)->click();
    ASSERT_TRUE(opening);
    EXPECT_TRUE(handles().overlayViewShownStatus());
    EXPECT_EQ(handles().overlayMenuView()->x(), 0) << "the overlay has not moved";
    EXPECT_EQ(handles().currentTab(), nullptr);

    // Stands for a callback that finishes late. Animations are instant here, so the whole room
    // change is over when this returns.
    opening();
    EXPECT_FALSE(handles().overlayViewShownStatus());
    EXPECT_EQ(handles().overlayMenuView()->x(), -768);
    EXPECT_EQ(handles().currentTab(), tab(0));
    EXPECT_EQ(panels[0]->calls, QStringList{"select"});
    EXPECT_EQ(container()->y(), closedTop() - 110) << "the room's blades are open";

    // The expand button brings the overlay back and leaves the room.
    handles().expandOverlayButton()->click();
    EXPECT_TRUE(handles().overlayViewShownStatus());
    EXPECT_EQ(handles().overlayMenuView()->x(), 0);
    EXPECT_EQ(container()->y(), closedTop());
    EXPECT_EQ(panels[0]->calls, (QStringList{"select", "clear"}));
    EXPECT_EQ(panels[0]->parentWidget(), nullptr) << "off the tool bar";
}

TEST_F(TabHandlesTest, AnimatedRoomChangesEndWhereTheInstantOnesDo)
{
    addRooms({"Sculpt", "Paint"});
    manager.showOverlayWithoutAnimation();
    // Switched only after the overlay is up, so that just the two room changes below are animated.
    BladeAnimation::setAnimationsInstant(false);

    tab(0)->click();
    EXPECT_TRUE(handles().testAttribute(Qt::WA_TransparentForMouseEvents)) << "no touches while it moves";
    // Waits for the blades to reach their open position and then expects the bar, the menu and the
    // tabs to have settled and touches to be accepted again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return container()->y() == closedTop() - 110; }, 60000));
    EXPECT_EQ(handles().geometry(), QRect(0, 1024 - 96, 768, 96));
    EXPECT_EQ(handles().overlayMenuView()->geometry(), QRect(-768, 2, 768, 94));
    EXPECT_EQ(handles().containerViewForToolsAndButton()->geometry(), QRect(0, 0, 768, 96));
    EXPECT_EQ(tab(0)->geometry().height(), 90 - 4);
    EXPECT_FALSE(handles().testAttribute(Qt::WA_TransparentForMouseEvents));

    handles().expandOverlayButton()->click();
    // The panel is told to clear its tool at the end of the way back to the overlay, so this call
    // marks the end of the slide.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panels[0]->calls.contains("clear"); }, 60000));
    EXPECT_EQ(handles().geometry(), QRect(0, 1024 - 160, 768, 160));
    EXPECT_EQ(handles().overlayMenuView()->geometry(), QRect(0, 0, 768, 160));
    EXPECT_EQ(tab(0)->height(), TabButton::backgroundImageHeight());
}

TEST_F(TabHandlesTest, TheWedgeMovesUnderThePickedTool)
{
    addRooms({"Sculpt", "Paint"});
    manager.showCompactModeForTab(QStringLiteral("Sculpt"));
    QLabel* wedge = handles().toolsViewWedge();
    // The posted centre is relative to the tools view, so its x has to be added: a tools view at
    // 90 gives 90 + 120 - 1 = 209. The 1 comes from QRect, whose right edge is left + width - 1,
    // so the centre of an even width rounds down by one pixel.
    const int toolsX = handles().toolsView()->x();

    akNotificationCenter::defaultCenter().post(QStringLiteral("TabBarToolSelected"), panels[0],
                                               {{QStringLiteral("center"), QPointF(120, 45)}});
    EXPECT_EQ(wedge->geometry().center().x(), toolsX + 120 - 1) << "centred, to the pixel";
    EXPECT_TRUE(wedge->isVisible());

    akNotificationCenter::defaultCenter().post(QStringLiteral("TabBarToolSelected"), panels[0]);
    EXPECT_EQ(wedge->geometry().center().x(), toolsX - 1) << "without a centre: the tools view's origin";
}

TEST_F(TabHandlesTest, DroppingTheCurrentRoomsObserversReachesOnlyACurrentRoom)
{
    addRooms({"Sculpt", "Paint"});
    manager.showOverlayWithoutAnimation();
    const QString drop = QStringLiteral("RemoveNotificatonObserversForCurrentTab");
    // In the overlay no room is current, so the post must reach no panel.
    akNotificationCenter::defaultCenter().post(drop);
    EXPECT_TRUE(panels[0]->calls.isEmpty());

    // Only Paint has been current, so its panel alone records calls: "select" from being shown and
    // "unobserve" from the second post.
    manager.showCompactModeForTab(QStringLiteral("Paint"));
    akNotificationCenter::defaultCenter().post(drop);
    EXPECT_TRUE(panels[0]->calls.isEmpty());
    EXPECT_EQ(panels[1]->calls, (QStringList{"select", "unobserve"}));
}

}  // namespace
