#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornWorkspaceRooms.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/CreateToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SculptToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SizeStrengthViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Components/Qt/BladeController/BladeContainerViewController.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"

#include <QPointer>
#include <QPushButton>

namespace {

// The tap of the room's tab: whatever must come before the room opens (its
// usage event, its introduction) goes here; the room then opens.
TabButton::TapBlock workspaceRoomsOpen(const QString& room)
{
    return [room](std::function<void()> completion) {
        AnalyticsEvent::sendEnteredRoom(room);
        if (completion)
            completion();
    };
}

bool workspaceRoomsHaveBlades(const BladeControllerManager& manager)
{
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
    manager.setParentVC(&workspace);
    manager.setComponentStyleDelegate(uiComponentStyle::styleManager());
    manager.setAdjustedExternalViews({workspace.undoButton(), workspace.redoButton()});
    if (workspace.currentMode() == scpMainViewController::SkeletonMode) {
        auto* create = new CreateToolsViewController;
        create->setConvertToSculptAction([bake = QPointer(&workspace)] {
            if (bake)
                bake->convertToSculpt();
        });
        manager.addTab(QStringLiteral("Create"), {create}, QPixmap(), workspaceRoomsOpen(QStringLiteral("skeleton")),
                       0);
        manager.setupBladesAndTabs();
        manager.showCompactModeForTab(QStringLiteral("Create"));
    } else {
        manager.addTab(QStringLiteral("Sculpt"), {new SculptToolsViewController, new SizeStrengthViewController},
                       vornPanelIcon(QStringLiteral("ToolsetSwitcher_Sculpt.png")),
                       workspaceRoomsOpen(QStringLiteral("sculpt")), 1);
        manager.setupBladesAndTabs();
        manager.showOverlayWithoutAnimation();
    }
}

void vornWorkspaceRooms::removeBladesAndTabs()
{
    BladeControllerManager::instance().removeBladesAndTabs();
}

int vornWorkspaceRooms::toolsViewHeight() const
{
    return BladeControllerManager::instance().tabHandlesVC()->toolsView()->height();
}

void vornWorkspaceRooms::coverForProjectCard()
{
    BladeControllerManager& manager = BladeControllerManager::instance();
    if (workspaceRoomsHaveBlades(manager))
        manager.collapseBlades();
    manager.dimTools();
}

void vornWorkspaceRooms::unDimTools()
{
    BladeControllerManager::instance().unDimTools();
}

void vornWorkspaceRooms::restoreRoomAfterProjectCard()
{
    BladeControllerManager& manager = BladeControllerManager::instance();
    if (workspaceRoomsHaveBlades(manager))
        manager.restoreBlades();
    const TabButton* tab = manager.tabHandlesVC()->currentTab();
    auto* tools = dynamic_cast<ToolsViewControllerDelegate*>(manager.toolsDelegate());
    if (tab && tools)
        tools->selectCurrentOrDefaultTool();
}

QList<QWidget*> vornWorkspaceRooms::hiddenViews() const
{
    return BladeControllerManager::instance().tabHandlesVC()->hiddenViewsForToolsVC();
}
