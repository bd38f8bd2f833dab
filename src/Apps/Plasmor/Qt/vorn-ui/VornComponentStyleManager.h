// VornComponentStyleManager, the browser's look for the screens it decorates.
#pragma once

#include "Components/Qt/Utilities/uiComponentStyle.h"

/// Chooses a text element by the asking class's exact name: buttons of
/// "TabHandlesViewController" take element 6, those of
/// "DashboardViewController" and "VornDashboardViewController" element 4;
/// labels of "PERManager" element 12. Other classes, subclasses of these
/// too, keep their look. Main thread only.
class VornComponentStyleManager : public ComponentStyleDelegate {
public:
    static VornComponentStyleManager& instance();

    /// Installs this manager and the font manager for the screens below,
    /// and gives the strips' name plates the font manager's stand-in for the
    /// tablet's system font.
    static void install();

    void decorateLabel(QLabel& label, const QString& className) override;
    void decorateButton(QAbstractButton& button, uiControlState state, const QString& className) override;
};
