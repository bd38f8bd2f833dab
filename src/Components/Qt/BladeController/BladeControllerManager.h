// BladeControllerManager, the rooms' tabs, tools panels and blades along
// the workspace's bottom edge.
#pragma once

#include "Components/Qt/BladeController/TabButton.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>

class BladeContainerViewController;
class ComponentStyleDelegate;
class TabHandlesViewController;
class ToolsViewControllerDelegate;
class QWidget;

/// The screen the rooms are laid out for.
constexpr int kBladeScreenWidth = 768;
constexpr int kBladeScreenHeight = 1024;

/// Keeps the tabs with their tools panels and blade sub-panels, makes and
/// replaces the blade containers, owns the tab handles, decides which
/// blades show for the current tool, keeps a few workspace views clear of
/// the moving blades and dims the tool bar under the project card.
///
/// It is the one owner of the panels it is given (one panel may serve
/// several tabs) until removeBladesAndTabs, and of the tab handles, which
/// live in the parent view once set up: before that view goes, its owner
/// removes the rooms and sets another parent (or none), which takes the tab
/// handles out of it. Lookups of absent tabs, panels or containers do
/// nothing. Main thread only.
class BladeControllerManager {
public:
    /// The application's one manager, made on first use, gone with the
    /// application object.
    static BladeControllerManager& instance();

    BladeControllerManager();
    ~BladeControllerManager();
    BladeControllerManager(const BladeControllerManager&) = delete;
    BladeControllerManager& operator=(const BladeControllerManager&) = delete;

    /// Set before any tab is added. The parent hosts the tab handles and
    /// the blade containers; the tab handles leave a parent that is replaced.
    void setParentVC(QWidget* parent);
    QWidget* parentVC() const { return mParentVC; }
    void setComponentStyleDelegate(ComponentStyleDelegate* delegate) { mComponentStyleDelegate = delegate; }
    ComponentStyleDelegate* componentStyleDelegate() const { return mComponentStyleDelegate; }
    /// Hidden while blades move, placed just above them when they settle.
    void setAdjustedExternalViews(const QList<QWidget*>& views);

    /// The first controller is the tab's tools panel, the others its blades
    /// from top to bottom; the manager takes them all. A null image shows none.
    void addTab(const QString& name, const QList<QWidget*>& controllers, const QPixmap& image,
                TabButton::TapBlock tapBlock, int defaultLevel);
    /// Once, after the tabs are added: the tab handles go into the parent
    /// and the current tab gets a container, not yet laid out.
    void setupBladesAndTabs();

    /// A room was chosen (no tool) or a tool picked in it.
    void roomSelected(TabButton* tab, const std::optional<QString>& tool);
    /// The room overlay came back: the tools panel ends its tool.
    void roomExited(QWidget* sender);
    /// A new container for the tab takes the current one's place, which
    /// slides closed and goes; the new one opens to the tab's level.
    void exchangeBladesTargeting(TabButton* tab);
    void collapseBlades();
    /// Reopens to the tab's stored level (-1 the highest), unless the room
    /// overlay is up.
    void restoreBlades();
    void resetBladesToDefaultLevel();
    void showOverlayWithoutAnimation();
    void showCompactModeForTab(const QString& tabId);

    /// Covers the tool bar while the project card is up; the latest cover only.
    void dimTools();
    void unDimTools();
    void hideExternalViews();
    /// Places the external views just above the blades and shows them, but
    /// those the current tools panel keeps hidden.
    void showExternalViews();
    /// Before the tabs are rebuilt: deletes the current container and the
    /// panels, a tab's tools panel before its blades; the tool bar keeps its
    /// artwork.
    void removeBladesAndTabs();

    TabHandlesViewController* tabHandlesVC() const { return mTabHandlesVC; }
    BladeContainerViewController* foregroundBladeContainerVC() const;
    BladeContainerViewController* backgroundBladeContainerVC() const;
    QWidget* dimBackgroundViewForTools() const { return mDimBackgroundViewForTools; }
    /// The current tab's tools panel; null until a room is selected.
    QWidget* toolsDelegate() const { return mToolsDelegate; }

private:
    BladeContainerViewController* makeContainer(TabButton* tab);

    /// Every panel given, once, in the order given.
    QList<QPointer<QWidget>> mPanels;
    std::map<QString, QList<QPointer<QWidget>>> mSubVCs;
    std::map<QString, QPointer<QWidget>> mPersistentVCs;
    QPointer<QWidget> mParentVC;
    QList<QPointer<QWidget>> mAdjustedExternalViews;
    QPointer<BladeContainerViewController> mForegroundBladeContainerVC;
    QPointer<BladeContainerViewController> mBackgroundBladeContainerVC;
    QPointer<TabHandlesViewController> mTabHandlesVC;
    QPointer<QWidget> mToolsDelegate;
    ComponentStyleDelegate* mComponentStyleDelegate = nullptr;
    QPointer<QWidget> mDimBackgroundViewForTools;
};
