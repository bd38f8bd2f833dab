/*
 * Keeps two globally installed style objects and forwards text decoration to the font manager, for
 * buttons in their normal state only. Without a font manager the decorate calls do nothing.
 */
#include "Components/Qt/Utilities/uiComponentStyle.h"

namespace {

ComponentStyleDelegate* installedStyleManager = nullptr;
TextElementStyler* installedFontManager = nullptr;

}  // namespace

namespace uiComponentStyle {

void install(ComponentStyleDelegate* styleManager, TextElementStyler* fontManager)
{
    // Plain pointers, not deleted here: both objects must outlive their installation, or be
    // replaced by null before they go.
    installedStyleManager = styleManager;
    installedFontManager = fontManager;
}

ComponentStyleDelegate* styleManager()
{
    return installedStyleManager;
}

void decorateButtonText(QAbstractButton& button, int element)
{
    if (installedFontManager)
        installedFontManager->decorateButtonText(button, element, uiControlState::Normal);
}

void decorateLabelText(QLabel& label, int element)
{
    if (installedFontManager)
        installedFontManager->decorateLabelText(label, element);
}

}  // namespace uiComponentStyle
