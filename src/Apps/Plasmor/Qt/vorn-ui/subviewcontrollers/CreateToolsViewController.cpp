#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/CreateToolsViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

struct CreateToolEntry {
    const char* tool;
    const char* title;
    const char* icon;
    const char* selectedIcon;
};

// In display order.
constexpr CreateToolEntry kCreateTools[] = {
    {"impDrawTool", "Create", "Create_Add.png", "Create_Add_Active.png"},
    {"impMoveTool", "Move", "Create_Move.png", "Create_Move_Active.png"},
    {"impShapeTool", "Shape", "Create_Shape.png", "Create_Shape_Active.png"},
    {"impRotateTool", "Pose", "Create_Pose.png", "Create_Pose_Active.png"},
    {"impScaleTool", "Scale", "Create_Size.png", "Create_Size_Active.png"},
};

constexpr int kCreateEntryDelayMilliseconds = 100;

TabButton* createPanelCurrentTab()
{
    TabHandlesViewController* handles = BladeControllerManager::instance().tabHandlesVC();
    return handles ? handles->currentTab() : nullptr;
}

}  // namespace

const QStringList& CreateToolsViewController::toolNames()
{
    static const QStringList names = [] {
        QStringList names;
        for (const CreateToolEntry& entry : kCreateTools)
            names << QString::fromLatin1(entry.tool);
        return names;
    }();
    return names;
}

CreateToolsViewController::CreateToolsViewController(QWidget* parent) : vornToolsPanel(parent)
{
    mDashboardDismissed = akNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("DashboardDismissed"), [this](const akNotification&) { presentTutorial(); });

    // One more slot than tools, for the bake button.
    const int count = static_cast<int>(std::size(kCreateTools));
    const int spacing =
        static_cast<int>(std::ceil(static_cast<float>(width() - kButtonWidth * (count + 1)) / static_cast<float>(count + 2)));
    for (const CreateToolEntry& entry : kCreateTools) {
        addToolButton(spacing, QString::fromLatin1(entry.title), QString::fromLatin1(entry.icon),
                      QString::fromLatin1(entry.selectedIcon),
                      [this](vornToolButton* button) { invokeTool(button); });
    }
    const QPixmap plate = vornPanelIcon(QStringLiteral("Create_Convert.png"));
    mBakeButton = new vornToolButton(QStringLiteral("Bake Skeleton"), QPixmap(), QPixmap(), this);
    mBakeButton->setBackground(plate);
    mBakeButton->setGeometry(spacing + count * (spacing + kButtonWidth), 0,
                             qRound(plate.deviceIndependentSize().width()),
                             qRound(plate.deviceIndependentSize().height()));
    connect(mBakeButton, &QAbstractButton::clicked, this, [this] { covertToSculpt(); });
}

CreateToolsViewController::~CreateToolsViewController()
{
    removeNotificationObservers();
}

void CreateToolsViewController::invokeTool(vornToolButton* button)
{
    pickTool(button, getToolNameFromButton(button));
}

QString CreateToolsViewController::getToolNameFromButton(vornToolButton* button) const
{
    return toolNames().value(static_cast<int>(buttons().indexOf(button)));
}

void CreateToolsViewController::selectCurrentOrDefaultTool()
{
    vornToolButton* button = currentOrFirstButton();
    if (!button)
        return;
    QTimer::singleShot(kCreateEntryDelayMilliseconds, this, [this, entered = QPointer(button)] {
        if (entered)
            invokeTool(entered);
    });
    if (TabButton* tab = createPanelCurrentTab()) {
        tab->setCurrentTool(getToolNameFromButton(button));
        tab->setChangingToolChangesViews(false);
    }
}

void CreateToolsViewController::removeNotificationObservers()
{
    if (mDashboardDismissed)
        akNotificationCenter::defaultCenter().removeObserver(*mDashboardDismissed);
    mDashboardDismissed.reset();
}

void CreateToolsViewController::covertToSculpt()
{
    if (mConvertToSculpt)
        mConvertToSculpt();
}

void CreateToolsViewController::presentTutorial()
{
    TabButton* tab = createPanelCurrentTab();
    if (!tab || !tab->tapBlock())
        return;
    QPointer<CreateToolsViewController> self = this;
    tab->tapBlock()([self] {
        if (self)
            self->removeNotificationObservers();
    });
}
