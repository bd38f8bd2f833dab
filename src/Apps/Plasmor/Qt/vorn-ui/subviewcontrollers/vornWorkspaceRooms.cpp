/*
 * Fills the shared BladeControllerManager with a workspace's tabs and blades, and passes later
 * questions and commands on to it. buildRooms picks the set by mode: a single Create tab for the
 * skeleton, otherwise Sculpt, Paint and Render. Each tab carries a block that reports the room and
 * opens its slide. releaseWorkspace ends the tie that buildRooms made, while coverForProjectCard
 * and restoreRoomAfterProjectCard work as a pair around the card.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornWorkspaceRooms.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/CreateToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/ImageSearchViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PaintToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SculptToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SizeStrengthViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SwatchPaletteViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Components/Qt/BladeController/BladeContainerViewController.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"
#include "Components/Qt/HierarchyNavigator/HierarchyStripView.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"

#include <QPointer>
#include <QPushButton>

namespace {

// A tab's tap: what comes before the room opens (its usage event, its
// introduction), then the room.
TabButton::TapBlock workspaceRoomsOpen(scpMainViewController& workspace, const QString& room, const QString& slideKey)
{
    // The block is kept by the tab and may be run after the workspace is gone, hence the weak
    // pointer. In that case the completion is still called, so that whoever waits for it can go
    // on; it is tested first because calling an empty std::function throws.
    return [workspace = QPointer(&workspace), room, slideKey](std::function<void()> completion) {
        AnalyticsEvent::sendEnteredRoom(room);
        if (workspace)
            workspace->onOpenRoomSlide(slideKey, std::move(completion));
        else if (completion)
            completion();
    };
}

// The look of every strip's cells, the texture browser's and the render
// room's, set before the first cell is built.
void workspaceRoomsCellLook()
{
    // These are static settings of HierarchyCell, so they reach beyond the strips built here. The
    // plain colours are transparent and leave the look to the pictures.
    HierarchyCell::setDefaultColor(Qt::transparent);
    HierarchyCell::setActiveColor(Qt::transparent);
    HierarchyCell::setDefaultImage(vornPanelIcon(QStringLiteral("Paint_Properties_TextureBackground.png")).toImage());
    HierarchyCell::setSelectedImage(vornPanelIcon(QStringLiteral("BladeCollection_Highlight.png")).toImage());
    HierarchyCell::setActiveImage(vornPanelIcon(QStringLiteral("Paint_Properties_TextureNavBackground.png")).toImage());
    HierarchyCell::setLabelImage(
        vornPanelIcon(QStringLiteral("Paint_Properties_TextureFolderNamePlate.png")).toImage());
    // Left, top, right, bottom: 12 in all each way, with 2 more below than above.
    HierarchyCell::setContentInset(QMarginsF(6, 5, 6, 7));
}

// The paint room's texture strip, one row of cells along the blade.
QWidget* workspaceRoomsTextureBrowser()
{
    // The browser takes ownership of the layout.
    auto* browser = new ImageSearchViewController(std::make_unique<HierarchyFlowLayout>());
    browser->setGeometry(0, 0, 768, 97);
    browser->setClearBackground();
    return browser;
}

bool workspaceRoomsHaveBlades(const BladeControllerManager& manager)
{
    // Both a missing container and one without children count as no blades, so the callers skip
    // collapsing or restoring.
    const BladeContainerViewController* container = manager.foregroundBladeContainerVC();
    return container && !container->childVCs().isEmpty();
}

}  // namespace

int vornWorkspaceRooms::numberOfTabs() const
{
    return BladeControllerManager::instance().tabHandlesVC()->numberOfTabs();
}

void vornWorkspaceRooms::buildRooms(scpMainViewController& workspace)
{
    BladeControllerManager& manager = BladeControllerManager::instance();
    // releaseWorkspace compares against this parent to tell whether the rooms are still those of
    // the workspace being released.
    manager.setParentVC(&workspace);
    manager.setComponentStyleDelegate(uiComponentStyle::styleManager());
    manager.setAdjustedExternalViews({workspace.undoButton(), workspace.redoButton()});
    // The mode is read once, here: the tabs suit the mode at the time of the call.
    if (workspace.currentMode() == scpMainViewController::SkeletonMode) {
        auto* create = new CreateToolsViewController;
        // The panel stores this action, so it holds the workspace weakly and does nothing once
        // that is gone.
        create->setConvertToSculptAction([bake = QPointer(&workspace)] {
            if (bake)
                bake->convertToSculpt();
        });
        manager.addTab(QStringLiteral("Create"), {create}, QPixmap(),
                       workspaceRoomsOpen(workspace, QStringLiteral("skeleton"), QStringLiteral("SkeletonSlide")), 0);
        manager.setupBladesAndTabs();
        // The name has to be the one given to addTab above.
        manager.showCompactModeForTab(QStringLiteral("Create"));
    } else {
        workspaceRoomsCellLook();
        // One size and strength blade serves both rooms.
        auto* sizeStrength = new SizeStrengthViewController;
        // Three names are in play: "Sculpt" is the tab's id, which currentRoom answers and
        // openRoom looks for, "sculpt" goes to the usage event, and "SculptSlide" is the key of
        // the slide.
        manager.addTab(QStringLiteral("Sculpt"), {new SculptToolsViewController, sizeStrength},
                       vornPanelIcon(QStringLiteral("ToolsetSwitcher_Sculpt.png")),
                       workspaceRoomsOpen(workspace, QStringLiteral("sculpt"), QStringLiteral("SculptSlide")), 1);
        manager.addTab(QStringLiteral("Paint"),
                       {new PaintToolsViewController, sizeStrength, new SwatchPaletteViewController,
                        workspaceRoomsTextureBrowser()},
                       vornPanelIcon(QStringLiteral("ToolsetSwitcher_Paint.png")),
                       workspaceRoomsOpen(workspace, QStringLiteral("paint"), QStringLiteral("PaintSlide")), 1);
        // The render room keeps undo and redo hidden while it is shown.
        auto* render = new PhotoShootToolsViewController;
        // Set on the panel itself, which hands the list back through its delegate's hiddenViews().
        render->setHiddenViews({workspace.undoButton(), workspace.redoButton()});
        render->effectsController()->setGeometry(0, 0, 768, PhotoShootToolsViewController::kEffectsHeight);
        // The effects controller comes from the render panel but is listed as a blade of its own,
        // after the panel.
        manager.addTab(QStringLiteral("Render"), {render, render->effectsController()},
                       vornPanelIcon(QStringLiteral("ToolsetSwitcher_Render.png")),
                       workspaceRoomsOpen(workspace, QStringLiteral("render"), QStringLiteral("RenderSlide")), 1);
        manager.setupBladesAndTabs();
        manager.showOverlayWithoutAnimation();
    }
}

void vornWorkspaceRooms::removeBladesAndTabs()
{
    // Unlike releaseWorkspace, this does not ask whose rooms they are, and it leaves the parent
    // set.
    BladeControllerManager::instance().removeBladesAndTabs();
}

void vornWorkspaceRooms::releaseWorkspace(scpMainViewController& workspace)
{
    BladeControllerManager& manager = BladeControllerManager::instance();
    // When a new workspace has built its rooms before the old one is released, the parent is
    // already the new one, and its tabs must survive. A second release of the same workspace also
    // ends here, as the parent is null by then.
    if (manager.parentVC() != &workspace)
        return;
    manager.removeBladesAndTabs();
    // Leaves the manager without a pointer to a workspace that may be about to go.
    manager.setParentVC(nullptr);
}

int vornWorkspaceRooms::toolsViewHeight() const
{
    return BladeControllerManager::instance().tabHandlesVC()->toolsView()->height();
}

void vornWorkspaceRooms::coverForProjectCard()
{
    BladeControllerManager& manager = BladeControllerManager::instance();
    // Dimmed first: blades that close at once would show the corner buttons
    // the card has just hidden.
    manager.dimTools();
    // Only the blades depend on this test; the tools are dimmed in either case.
    if (workspaceRoomsHaveBlades(manager))
        manager.collapseBlades();
}

void vornWorkspaceRooms::unDimTools()
{
    BladeControllerManager::instance().unDimTools();
}

void vornWorkspaceRooms::restoreRoomAfterProjectCard()
{
    BladeControllerManager& manager = BladeControllerManager::instance();
    // The same test as on covering, so a room without blades is not asked to restore any. The
    // dimming is not lifted here: that is left to unDimTools.
    if (workspaceRoomsHaveBlades(manager))
        manager.restoreBlades();
    const TabButton* tab = manager.tabHandlesVC()->currentTab();
    // A cast across to the tools interface: a delegate that does not implement it, or none at all,
    // gives null and no tool is selected.
    auto* tools = dynamic_cast<ToolsViewControllerDelegate*>(manager.toolsDelegate());
    if (tab && tools)
        tools->selectCurrentOrDefaultTool();
}

QList<QWidget*> vornWorkspaceRooms::hiddenViews() const
{
    return BladeControllerManager::instance().tabHandlesVC()->hiddenViewsForToolsVC();
}

QString vornWorkspaceRooms::currentRoom() const
{
    // Asks for the chosen tab, whereas restoreRoomAfterProjectCard asks for the current one; they
    // are separate queries, so do not swap one for the other. Without a chosen tab the answer is
    // an empty string.
    const TabButton* tab = BladeControllerManager::instance().tabHandlesVC()->chosenTab();
    return tab ? tab->tabId() : QString();
}

void vornWorkspaceRooms::openRoom(const QString& room)
{
    // While the overlay is not shown the request is dropped, not kept for later.
    TabHandlesViewController* tabs = BladeControllerManager::instance().tabHandlesVC();
    if (!tabs->overlayViewShownStatus())
        return;
    // The id must match exactly, case included: "Paint" finds the tab, "paint" does not, and an
    // unknown name changes nothing.
    for (TabButton* tab : tabs->tabs())
        if (tab && tab->tabId() == room) {
            tabs->roomTapped(tab);
            // Leaving at the first match also means the list is not walked on after the tap has
            // been handled.
            return;
        }
}
