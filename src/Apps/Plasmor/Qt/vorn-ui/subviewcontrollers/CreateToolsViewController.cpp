/*
 * Builds the row of tool buttons from a static table and puts the bake button in the place after
 * the last of them. The notification observer captures the bare panel pointer, so it has to go
 * before the panel does: the destructor removes it, or the tab's tap block does earlier through
 * the callback it is handed. Entering the room picks the tool through a delayed timer, while the
 * tab's record is written at once.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/CreateToolsViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"

#include <QPointer>
#include <QTimer>

namespace {

// In display order.
constexpr vornToolEntry kCreateTools[] = {
    {"Create", "impDrawTool", "Create_Add.png", "Create_Add_Active.png"},
    {"Move", "impMoveTool", "Create_Move.png", "Create_Move_Active.png"},
    {"Shape", "impShapeTool", "Create_Shape.png", "Create_Shape_Active.png"},
    {"Pose", "impRotateTool", "Create_Pose.png", "Create_Pose_Active.png"},
    {"Scale", "impScaleTool", "Create_Size.png", "Create_Size_Active.png"},
};

constexpr int kCreateEntryDelayMilliseconds = 100;

}  // namespace

CreateToolsViewController::CreateToolsViewController(QWidget* parent) : vornToolsPanel(parent)
{
    mDashboardDismissed = akNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("DashboardDismissed"), [this](const akNotification&) { presentTutorial(); });

    // One more slot than tools, for the bake button.
    setRowPlaces(static_cast<int>(std::size(kCreateTools)) + 1);
    for (const vornToolEntry& entry : kCreateTools)
        addToolButton(entry, [this](vornToolButton* button) { pickTool(button); });
    const QPixmap plate = vornPanelIcon(QStringLiteral("Create_Convert.png"));
    mBakeButton = new vornToolButton(QStringLiteral("Bake Skeleton"), QPixmap(), QPixmap(), this);
    mBakeButton->setBackground(plate);
    // The plate's size is taken in device-independent pixels, so a high-density picture does not
    // enlarge the button.
    mBakeButton->resize(plate.deviceIndependentSize().toSize());
    placeBakeButton();
    connect(mBakeButton, &QAbstractButton::clicked, this, [this] { covertToSculpt(); });
}

void CreateToolsViewController::placeBakeButton()
{
    // Places count from zero: with five tools the index is 5, the sixth place, which the
    // constructor reserved.
    mBakeButton->move(placeFrame(static_cast<int>(std::size(kCreateTools)), height()).topLeft());
}

void CreateToolsViewController::resizeEvent(QResizeEvent* event)
{
    vornToolsPanel::resizeEvent(event);
    placeBakeButton();
}

CreateToolsViewController::~CreateToolsViewController()
{
    removeNotificationObservers();
}

void CreateToolsViewController::selectCurrentOrDefaultTool()
{
    vornToolButton* button = currentOrFirstButton();
    if (!button)
        return;
    // The timer dies with the panel, its context object; the QPointer covers a button deleted
    // during the 100 ms.
    QTimer::singleShot(kCreateEntryDelayMilliseconds, this, [this, entered = QPointer(button)] {
        if (entered)
            pickTool(entered);
    });
    recordInCurrentTab(toolOf(button));
}

void CreateToolsViewController::removeNotificationObservers()
{
    if (mDashboardDismissed)
        akNotificationCenter::defaultCenter().removeObserver(*mDashboardDismissed);
    // The reset makes a second call do nothing, as when the destructor runs after the tutorial.
    mDashboardDismissed.reset();
}

void CreateToolsViewController::covertToSculpt()
{
    if (mConvertToSculpt)
        mConvertToSculpt();
}

void CreateToolsViewController::presentTutorial()
{
    TabButton* tab = currentTab();
    if (!tab || !tab->tapBlock())
        return;
    // The callback may outlive the panel, hence the guarded pointer instead of this.
    QPointer<CreateToolsViewController> self = this;
    tab->tapBlock()([self] {
        if (self)
            self->removeNotificationObservers();
    });
}
