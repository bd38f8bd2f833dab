#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolsPanel.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QVariant>

vornToolsPanel::vornToolsPanel(QWidget* parent) : QWidget(parent)
{
    resize(kWidth, kHeight);
}

void vornToolsPanel::clearCurrentTool()
{
    // TODO(uiHelp): uiHelpViewController::clearPrompt();
    invokeEngineTool(QStringLiteral("Empty"));
}

void vornToolsPanel::invokeEngineTool(const QString& name)
{
    akDynamicDispatch::tryCallFunction(QStringLiteral("invokeTool"), {name});
}

vornToolButton* vornToolsPanel::addToolButton(int spacing, const QString& title, const QString& icon,
                                              const QString& selectedIcon,
                                              std::function<void(vornToolButton*)> onPress)
{
    const int index = static_cast<int>(mButtons.size());
    auto* button = new vornToolButton(title, vornPanelIcon(icon), vornPanelIcon(selectedIcon), this);
    button->setGeometry(spacing + index * (spacing + kButtonWidth), (height() - kButtonHeight) / 2, kButtonWidth,
                        kButtonHeight);
    connect(button, &QAbstractButton::pressed, this, [button, onPress] { onPress(button); });
    mButtons.append(button);
    return button;
}

void vornToolsPanel::pickTool(vornToolButton* button, const QString& tool)
{
    for (vornToolButton* other : std::as_const(mButtons))
        other->setSelected(other == button);
    akNotificationCenter::defaultCenter().post(QStringLiteral("TabBarToolSelected"), this,
                                               {{QStringLiteral("center"), QRectF(button->geometry()).center()}});
    invokeEngineTool(tool);
}

vornToolButton* vornToolsPanel::currentOrFirstButton() const
{
    for (vornToolButton* button : mButtons) {
        if (button->isSelected())
            return button;
    }
    return mButtons.isEmpty() ? nullptr : mButtons.front();
}
