#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SculptToolsViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"

#include <cmath>

namespace {

struct SculptBrushEntry {
    const char* title;
    const char* tool;
    const char* icon;
    const char* selectedIcon;
};

// In display order.
constexpr SculptBrushEntry kSculptBrushes[] = {
    {"Sculpt Out", "WaxBrush", "Sculpt_Add.png", "Sculpt_Add_Active.png"},
    {"Sculpt In", "SculptPushBrush", "Sculpt_Push.png", "Sculpt_Push_Active.png"},
    {"Smooth", "SmoothBrush", "Sculpt_Smooth.png", "Sculpt_Smooth_Active.png"},
    {"Sharpen", "PinchBrush", "Sculpt_SharpenEdge.png", "Sculpt_SharpenEdge_Active.png"},
    {"Flatten", "FlattenBrush", "Sculpt_Flatten.png", "Sculpt_Flatten_Active.png"},
    {"Grab", "GrabBrush", "Sculpt_Grab.png", "Sculpt_Grab_Active.png"},
};

TabButton* sculptPanelCurrentTab()
{
    TabHandlesViewController* handles = BladeControllerManager::instance().tabHandlesVC();
    return handles ? handles->currentTab() : nullptr;
}

}  // namespace

SculptToolsViewController::SculptToolsViewController(QWidget* parent) : vornToolsPanel(parent)
{
    const int count = static_cast<int>(std::size(kSculptBrushes));
    const int spacing =
        static_cast<int>(std::ceil(static_cast<float>(width() - kButtonWidth * count) / static_cast<float>(count + 1)));
    for (const SculptBrushEntry& entry : kSculptBrushes) {
        addToolButton(spacing, QString::fromLatin1(entry.title), QString::fromLatin1(entry.icon),
                      QString::fromLatin1(entry.selectedIcon), [this](vornToolButton* button) { toolTapped(button); });
    }
}

void SculptToolsViewController::toolTapped(vornToolButton* button)
{
    invokeToolFromButton(button);
    if (TabButton* tab = sculptPanelCurrentTab())
        BladeControllerManager::instance().roomSelected(tab, getBrushNameFromButton(button));
}

void SculptToolsViewController::invokeToolFromButton(vornToolButton* button)
{
    pickTool(button, getBrushNameFromButton(button));
}

QString SculptToolsViewController::getBrushNameFromButton(vornToolButton* button) const
{
    const auto tag = buttons().indexOf(button);
    return tag >= 0 && tag < static_cast<qsizetype>(std::size(kSculptBrushes))
               ? QString::fromLatin1(kSculptBrushes[tag].tool)
               : QString();
}

void SculptToolsViewController::selectCurrentOrDefaultTool()
{
    vornToolButton* button = currentOrFirstButton();
    if (!button)
        return;
    invokeToolFromButton(button);
    if (TabButton* tab = sculptPanelCurrentTab()) {
        tab->setCurrentTool(getBrushNameFromButton(button));
        tab->setChangingToolChangesViews(false);
    }
}
