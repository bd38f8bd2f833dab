// TabHandlesViewController, the tool bar along the workspace's bottom edge
// and the room overlay above it.
#pragma once

#include "Components/Qt/BladeController/TabButton.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <map>

class BladeControllerManager;
class QLabel;
class QPushButton;

/// Two modes. With the room overlay shown, the overlay menu (one button
/// per room) covers the bar and the view is taller; no tab is current. In
/// compact mode one tab is current: the menu is slid out to the left, the
/// bar's tools view shows the room's tools panel, the expand button (the
/// room's badge) brings the overlay back, and the wedge sits under the tool
/// picked last. Every room change is told to the manager, which owns this.
///
/// Geometry: the overlay menu is 160 points high, the bar 96, its tools view
/// 90 (from y 6); so the view is 64 points taller with the overlay up
/// (offsetForTrueToolbarArea) and the menu 66 points taller than in compact
/// mode (offsetForVisibleArea). The bar stays at the view's bottom.
/// Main thread only.
class TabHandlesViewController : public QWidget {
public:
    explicit TabHandlesViewController(BladeControllerManager& manager, QWidget* parent = nullptr);
    ~TabHandlesViewController() override;

    /// The tab becomes current when none is; its button shows the image.
    void addTab(const QString& name, QWidget* toolsVC, const QPixmap& image, TabButton::TapBlock tapBlock,
                int defaultLevel);
    /// Once, after the tabs are added: places them in the overlay menu and
    /// the current tab's tools panel in the tools view.
    void layoutTabs();
    /// Keeps the mode.
    void removeAllTabs();
    int numberOfTabs() const { return static_cast<int>(mTabs.size()); }

    /// A room's button: runs its tap callback, then (when that calls back)
    /// slides to compact mode and selects the room.
    void roomTapped(TabButton* tab);
    /// Closes the blades and slides the overlay back in; then the room is exited.
    void expandOverlayTapped(QWidget* sender);
    void showOverlayWithoutAnimation();
    /// An id no tab has changes nothing.
    void showCompactModeForTab(const QString& tabId);

    void doOverlayAnimationIn(int dx, QWidget* sender);
    void doOverlayAnimationOut(int dx, TabButton* tab);
    /// +1 toward the overlay's geometry, -1 toward compact.
    void adjustHeightsForOverlayAndToolViews(int direction);
    void setInitialPositionsForOverlayAndTools();
    /// Takes every view but the artwork, and `keep`, out of the tools view.
    void removeCurrentTools(const QWidget* keep = nullptr);

    bool overlayViewShownStatus() const { return mOverlayViewShown; }
    /// What the current tab's tools panel keeps hidden; none while no tab is current.
    QList<QWidget*> hiddenViewsForToolsVC() const;

    TabButton* currentTab() const { return mCurrentTab; }
    void setCurrentTab(TabButton* tab) { mCurrentTab = tab; }
    /// The room the user chose last: the tapped tab from the moment its room
    /// begins to slide in, the current tab once it is open; none while the
    /// overlay is up or on its way back.
    TabButton* chosenTab() const;
    QList<TabButton*> tabs() const;
    QWidget* toolsVCForTab(const QString& tabId) const;
    int tabWidth() const { return mTabWidth; }
    int offsetForVisibleArea() const { return mOffsetForVisibleArea; }
    int offsetForTrueToolbarArea() const { return mOffsetForTrueToolbarArea; }

    QWidget* overlayMenuView() const { return mOverlayMenuView; }
    QWidget* toolsView() const { return mToolsView; }
    QPushButton* expandOverlayButton() const { return mExpandOverlayButton; }
    QWidget* containerViewForToolsAndButton() const { return mContainerViewForToolsAndButton; }
    QLabel* toolsViewWedge() const { return mToolsViewWedge; }

private:
    void moveWedge(const akNotification& notification);
    void removeNotificatonObserversForCurrentTab();
    void showToolsOf(const QString& tabId);
    /// The shown panel spans the tools view, narrower with two or more tabs.
    void fitToolsPanels();
    void setToolsetImage(const QString& tabId);
    std::vector<QWidget*> geometryWidgets();

    BladeControllerManager& mManager;
    bool mOverlayViewShown = true;
    QList<QPointer<TabButton>> mTabs;
    std::map<QString, QPointer<QWidget>> mToolsVC;
    int mTabWidth = 0;
    int mOffsetForVisibleArea = 0;
    int mOffsetForTrueToolbarArea = 0;
    QPointer<TabButton> mCurrentTab;
    // The tab whose room slides in; it becomes current at the slide's end.
    QPointer<TabButton> mEnteringTab;
    QWidget* mOverlayMenuView;
    QWidget* mContainerViewForToolsAndButton;
    QWidget* mToolsView;
    QLabel* mToolsArtwork;
    QPushButton* mExpandOverlayButton;
    QLabel* mToolsViewWedge;
    std::vector<akNotificationCenter::Token> mObservations;
};
