// SwatchPaletteViewController, the paint room's blade of the colour picker.
#pragma once

#include "Components/Qt/BladeController/BladeDelegates.h"

#include <QPointer>
#include <QWidget>

class iPColorSelectorViewController;

/// Holds the colour picker and shows while the paint tab's tool is
/// "ColorBrowser" (a blade selector, not an engine tool). The picker's
/// client is the tab's tools panel, when that panel is one. Main thread only.
class SwatchPaletteViewController : public QWidget, public BladeSubViewDelegate {
public:
    explicit SwatchPaletteViewController(QWidget* parent = nullptr);

    iPColorSelectorViewController* colorSelectorViewControllerInBlade() const { return mColorSelector; }
    QWidget* toolsDelegate() const { return mToolsDelegate; }

    bool isRegisteredForTool(const QString& tool) const override { return mRegisteredForTools.contains(tool); }
    void bladeWasRevealed() override {}
    void bladeWasConcealed() override {}
    /// Also makes the panel the picker's client, when it is a picker client.
    void setToolsViewDelegate(QWidget* toolsPanel) override;

private:
    iPColorSelectorViewController* mColorSelector;
    QStringList mRegisteredForTools{QStringLiteral("ColorBrowser")};
    QPointer<QWidget> mToolsDelegate;
};
