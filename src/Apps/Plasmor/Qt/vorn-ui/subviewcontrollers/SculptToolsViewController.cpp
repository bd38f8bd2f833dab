/*
 * Fills the sculpt room's tools panel from one static table and handles its picks. A tap and an
 * entry into the room both go through pickTool, but they report differently. A tap passes the tab
 * and tool to the blade manager through roomSelected, while selectCurrentOrDefaultTool records the
 * tool with recordInCurrentTab and does not call the manager itself.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SculptToolsViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"

namespace {

// In display order.
constexpr vornToolEntry kSculptBrushes[] = {
    {"Sculpt Out", "WaxBrush", "Sculpt_Add.png", "Sculpt_Add_Active.png"},
    {"Sculpt In", "SculptPushBrush", "Sculpt_Push.png", "Sculpt_Push_Active.png"},
    {"Smooth", "SmoothBrush", "Sculpt_Smooth.png", "Sculpt_Smooth_Active.png"},
    {"Sharpen", "PinchBrush", "Sculpt_SharpenEdge.png", "Sculpt_SharpenEdge_Active.png"},
    {"Flatten", "FlattenBrush", "Sculpt_Flatten.png", "Sculpt_Flatten_Active.png"},
    {"Grab", "GrabBrush", "Sculpt_Grab.png", "Sculpt_Grab_Active.png"},
};

}  // namespace

SculptToolsViewController::SculptToolsViewController(QWidget* parent) : vornToolsPanel(parent)
{
    // The number of places comes from the table's length, so a brush added to the table also gets
    // its place.
    setRowPlaces(static_cast<int>(std::size(kSculptBrushes)));
    for (const vornToolEntry& entry : kSculptBrushes)
        addToolButton(entry, [this](vornToolButton* button) { toolTapped(button); });
}

void SculptToolsViewController::toolTapped(vornToolButton* button)
{
    pickTool(button);
    if (TabButton* tab = currentTab())
        BladeControllerManager::instance().roomSelected(tab, toolOf(button));
}

void SculptToolsViewController::selectCurrentOrDefaultTool()
{
    vornToolButton* button = currentOrFirstButton();
    if (!button)
        return;
    pickTool(button);
    recordInCurrentTab(toolOf(button));
}
