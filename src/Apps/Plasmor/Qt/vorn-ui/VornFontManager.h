// VornFontManager, the browser's numbered text elements.
#pragma once

#include "Components/Qt/Utilities/uiComponentStyle.h"

/// Each element is a font and a text colour. Element 1 is the panels' and corner buttons' (14 points);
/// 4 the browser's buttons, 6 the room tabs', 12 the pull-to-load caption.
/// An element it does not know leaves the control as it is.
class VornFontManager : public TextElementStyler {
public:
    static VornFontManager& instance();

    void decorateButtonText(QAbstractButton& button, int element) override;
    void decorateLabelText(QLabel& label, int element) override;
};
