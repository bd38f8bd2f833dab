#include "Apps/Plasmor/Qt/vorn-ui/VornComponentStyleManager.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"

#include <QString>

VornComponentStyleManager& VornComponentStyleManager::instance()
{
    static VornComponentStyleManager manager;
    return manager;
}

void VornComponentStyleManager::install()
{
    uiComponentStyle::install(&instance(), &VornFontManager::instance());
}

void VornComponentStyleManager::decorateLabel(QLabel& label, const QString& className)
{
    if (className == QLatin1String("PERManager"))
        VornFontManager::instance().decorateLabelText(label, 12);
}

void VornComponentStyleManager::decorateButton(QAbstractButton& button, const QString& className)
{
    if (className == QLatin1String("TabHandlesViewController"))
        VornFontManager::instance().decorateButtonText(button, 6);
    else if (className == QLatin1String("DashboardViewController") ||
             className == QLatin1String("VornDashboardViewController"))
        VornFontManager::instance().decorateButtonText(button, 4);
}
