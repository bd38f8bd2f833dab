/*
 * Lays out a row of tool buttons and turns a pick into the engine's current tool. Buttons and tool
 * names sit in two lists that grow in step, so one index gives a button's place and its tool. The
 * number of places has to be set before buttons are added, since a frame is worked out on adding
 * and again only on a resize.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolsPanel.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QVariant>

#include <cmath>

vornToolsPanel::vornToolsPanel(QWidget* parent) : QWidget(parent)
{
    resize(kWidth, kHeight);
}

void vornToolsPanel::clearCurrentTool()
{
    uiHelpViewController::clearPrompt();
    invokeTool(QStringLiteral("Empty"));
}

void vornToolsPanel::invokeTool(const QString& tool)
{
    akDynamicDispatch::tryCallFunction(QStringLiteral("invokeTool"), {tool});
}

// Computed in single precision, as the row always was.
int vornToolsPanel::rowSpacing(int width, int places)
{
    // Rounded up, so the last gap can be smaller: 8 places across 768 leave 192 for 9 gaps, 21.3
    // becomes 22, and 16 remain at the right. The added 1 keeps the divisor above zero for a row
    // of no places.
    return static_cast<int>(
        std::ceil(static_cast<float>(width - kButtonWidth * places) / static_cast<float>(places + 1)));
}

void vornToolsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (qsizetype index = 0; index < mButtons.size(); ++index)
        mButtons[index]->setGeometry(placeFrame(static_cast<int>(index), kButtonHeight));
}

QRect vornToolsPanel::placeFrame(int index, int height) const
{
    const int spacing = rowSpacing();
    // With 5 places across 768 the gap is 68, so place 2 starts at 68 + 2 x 140 = 348; a button 60
    // high in a panel of 90 sits at y 15.
    return {spacing + index * (spacing + kButtonWidth), (this->height() - height) / 2, kButtonWidth, height};
}

vornToolButton* vornToolsPanel::addToolButton(const vornToolEntry& entry, std::function<void(vornToolButton*)> onPress)
{
    auto* button = new vornToolButton(QString::fromLatin1(entry.title), vornPanelIcon(QString::fromLatin1(entry.icon)),
                                      vornPanelIcon(QString::fromLatin1(entry.selectedIcon)), this);
    // The count before the append is the new button's index.
    button->setGeometry(placeFrame(static_cast<int>(mButtons.size()), kButtonHeight));
    connect(button, &QAbstractButton::pressed, this, [button, onPress] { onPress(button); });
    mButtons.append(button);
    // Must stay paired with the append above, or toolOf answers another button's tool.
    mTools.append(QString::fromLatin1(entry.tool));
    return button;
}

void vornToolsPanel::pickTool(vornToolButton* button)
{
    // Visits every button, so the old selection is cleared in the same pass.
    for (vornToolButton* other : std::as_const(mButtons))
        other->setSelected(other == button);
    postTabToolSelected(this, button);
    invokeTool(toolOf(button));
}

void vornToolsPanel::postTabToolSelected(QObject* panel, const QWidget* button)
{
    // The centre is in the coordinates of the button's parent. Going through QRectF avoids integer
    // rounding: a 72 x 60 button at (68, 15) gives (104, 45), not (103, 44).
    akNotificationCenter::defaultCenter().post(QStringLiteral("TabBarToolSelected"), panel,
                                               {{QStringLiteral("center"), QRectF(button->geometry()).center()}});
}

QString vornToolsPanel::toolOf(vornToolButton* button) const
{
    // indexOf gives -1 for a button of another panel, and value() turns that into an empty string.
    return mTools.value(mButtons.indexOf(button));
}

vornToolButton* vornToolsPanel::currentOrFirstButton() const
{
    for (vornToolButton* button : mButtons) {
        if (button->isSelected())
            return button;
    }
    return mButtons.isEmpty() ? nullptr : mButtons.front();
}

TabButton* vornToolsPanel::currentTab()
{
    TabHandlesViewController* handles = BladeControllerManager::instance().tabHandlesVC();
    return handles ? handles->currentTab() : nullptr;
}

void vornToolsPanel::recordInCurrentTab(const QString& tool)
{
    // Without a current tab nothing is recorded.
    if (TabButton* tab = currentTab()) {
        tab->setCurrentTool(tool);
        tab->setChangingToolChangesViews(false);
    }
}
