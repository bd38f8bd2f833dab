/*
 * Puts the colour picker in a blade of the picker's own size and connects it to the tools panel.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SwatchPaletteViewController.h"

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorViewController.h"

SwatchPaletteViewController::SwatchPaletteViewController(QWidget* parent)
    : QWidget(parent), mColorSelector(new iPColorSelectorViewController(this))
{
    resize(iPColorSelectorViewController::size);
}

void SwatchPaletteViewController::setToolsViewDelegate(QWidget* toolsPanel)
{
    mToolsDelegate = toolsPanel;
    // The cast yields null for a null panel or one that is no picker client, and that null is
    // handed to the picker.
    mColorSelector->setDelegate(dynamic_cast<iPColorSelectorViewControllerDelegate*>(toolsPanel));
}
