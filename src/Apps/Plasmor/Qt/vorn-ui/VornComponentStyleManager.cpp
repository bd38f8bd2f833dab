/*
 * Maps the class name passed by a component to a text element and lets the font manager apply that
 * element to the label or button. install has to run before the components ask for their look,
 * since it registers the two shared objects that answer them. Names without a branch here fall
 * through and change nothing.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornComponentStyleManager.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"

#include <QString>

VornComponentStyleManager& VornComponentStyleManager::instance()
{
    static VornComponentStyleManager manager;
    return manager;
}

void VornComponentStyleManager::install()
{
    // The pointers handed over are to process-wide instances.
    uiComponentStyle::install(&instance(), &VornFontManager::sharedInstance());
    HierarchyCell::setLabelFont(VornFontManager::systemFont(13));
}

void VornComponentStyleManager::decorateLabel(QLabel& label, const QString& className)
{
    if (className == QLatin1String("PERManager"))
        VornFontManager::sharedInstance().decorateLabelText(label, 12);
}

void VornComponentStyleManager::decorateButton(QAbstractButton& button, uiControlState state, const QString& className)
{
    if (className == QLatin1String("TabHandlesViewController"))
        VornFontManager::sharedInstance().decorateButtonText(button, 6, state);
    else if (className == QLatin1String("DashboardViewController") ||
             className == QLatin1String("VornDashboardViewController"))
        VornFontManager::sharedInstance().decorateButtonText(button, 4, state);
}
