/*
 * Keeps each tab's panels and drives one foreground blade container, which is swapped for a new
 * one when the tab changes or a tool change calls for other blades. addTab fills the maps,
 * setupBladesAndTabs puts the tab handles into the parent, and roomSelected then decides between
 * exchanging, reopening and merely recording a tool. Containers call back into hideExternalViews
 * and showExternalViews around their slides. Widgets are held through QPointer, so one deleted
 * elsewhere reads as null; the panels themselves are deleted in removeBladesAndTabs.
 */
#include "Components/Qt/BladeController/BladeControllerManager.h"

#include "Components/Qt/BladeController/BladeContainerViewController.h"
#include "Components/Qt/BladeController/BladeDelegates.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QCoreApplication>

#include <utility>

namespace {

BladeControllerManager* bladeManagerInstance = nullptr;

void bladeManagerRelease()
{
    // The pointer is cleared only after the delete, so a panel calling instance() while it goes
    // still reaches this manager and does not create a second one.
    delete bladeManagerInstance;
    bladeManagerInstance = nullptr;
}

ToolsViewControllerDelegate* bladeManagerToolsPanel(QWidget* panel)
{
    // A cross-cast from the widget to the interface; it gives null for a null panel and for one
    // without the interface, so callers test the result.
    return dynamic_cast<ToolsViewControllerDelegate*>(panel);
}

}  // namespace

BladeControllerManager& BladeControllerManager::instance()
{
    if (!bladeManagerInstance) {
        bladeManagerInstance = new BladeControllerManager;
        // Its widgets must go while the application object still exists.
        qAddPostRoutine(&bladeManagerRelease);
    }
    return *bladeManagerInstance;
}

// The tab handles receive a manager still under construction: members declared after mTabHandlesVC
// do not exist yet, so their constructor must not reach for those.
BladeControllerManager::BladeControllerManager() : mTabHandlesVC(new TabHandlesViewController(*this))
{
    mTabHandlesVC->move(0, kBladeScreenHeight - mTabHandlesVC->height());
}

BladeControllerManager::~BladeControllerManager()
{
    // The tab handles are deleted last because removing the tabs still calls them.
    removeBladesAndTabs();
    delete mBackgroundBladeContainerVC.data();
    delete mTabHandlesVC.data();
}

void BladeControllerManager::setParentVC(QWidget* parent)
{
    // Taking the handles out keeps the old parent from deleting them along with its children. They
    // enter the new parent only in setupBladesAndTabs.
    if (mTabHandlesVC->parentWidget() && mTabHandlesVC->parentWidget() != parent) {
        mTabHandlesVC->hide();
        mTabHandlesVC->setParent(nullptr);
    }
    mParentVC = parent;
}

void BladeControllerManager::setAdjustedExternalViews(const QList<QWidget*>& views)
{
    mAdjustedExternalViews.clear();
    for (QWidget* view : views)
        mAdjustedExternalViews.append(view);
}

void BladeControllerManager::addTab(const QString& name, const QList<QWidget*>& controllers, const QPixmap& image,
                                    TabButton::TapBlock tapBlock, int defaultLevel)
{
    if (controllers.isEmpty())
        return;
    QWidget* tools = controllers.front();
    for (QWidget* panel : controllers) {
        // A panel shared by several tabs is listed once, at its first place, which fixes its turn
        // in the deletion order.
        if (!mPanels.contains(panel))
            mPanels.append(panel);
    }
    mTabHandlesVC->addTab(name, tools, image, std::move(tapBlock), defaultLevel);
    mPersistentVCs[name] = tools;
    QList<QPointer<QWidget>>& blades = mSubVCs[name];
    // Adding a name again replaces its blades here, while the earlier panels stay in mPanels until
    // removeBladesAndTabs.
    blades.clear();
    for (QWidget* blade : controllers.mid(1)) {
        blades.append(blade);
        if (auto* sub = dynamic_cast<BladeSubViewDelegate*>(blade))
            sub->setToolsViewDelegate(tools);
    }
}

void BladeControllerManager::setupBladesAndTabs()
{
    if (mParentVC && mTabHandlesVC->parentWidget() != mParentVC) {
        mTabHandlesVC->setParent(mParentVC);
        mTabHandlesVC->show();
    }
    mToolsDelegate = nullptr;
    mTabHandlesVC->layoutTabs();
    // A tab with a tools panel alone still has an entry, with an empty list, so it gets a
    // container too.
    if (!mSubVCs.empty())
        mForegroundBladeContainerVC = makeContainer(mTabHandlesVC->currentTab());
}

// Just below the tab handles, so the tool bar covers the closed blades.
BladeContainerViewController* BladeControllerManager::makeContainer(TabButton* tab)
{
    QList<QWidget*> blades;
    if (tab) {
        if (const auto found = mSubVCs.find(tab->tabId()); found != mSubVCs.end()) {
            for (const QPointer<QWidget>& blade : found->second)
                blades.append(blade);
        }
    }
    auto* container = new BladeContainerViewController(*this, tab, blades, mParentVC);
    // The container's top meets the top of the tools view: one 96 high gives 1024 - 96 = 928. This
    // closed position is what appendChildViews measures the snap heights from.
    container->move(0, kBladeScreenHeight - mTabHandlesVC->toolsView()->height());
    if (mParentVC) {
        container->stackUnder(mTabHandlesVC);
        container->show();
    }
    return container;
}

void BladeControllerManager::roomSelected(TabButton* tab, const std::optional<QString>& tool)
{
    if (!tab)
        return;
    const auto panel = mPersistentVCs.find(tab->tabId());
    mToolsDelegate = panel != mPersistentVCs.end() ? panel->second : nullptr;
    ToolsViewControllerDelegate* tools = bladeManagerToolsPanel(mToolsDelegate);

    // On a change of tab the tool argument is not used; the panel picks its own. The order
    // matters: the tab becomes current first, then the panel records its tool there, and only then
    // are blades laid out, since the layout filters them by the current tab's tool.
    if (tab != mTabHandlesVC->currentTab()) {
        mTabHandlesVC->setCurrentTab(tab);
        if (tools)
            tools->selectCurrentOrDefaultTool();
        exchangeBladesTargeting(tab);
        akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
        return;
    }
    // Reporting the tool the tab already has matches neither branch and changes nothing.
    if (tool && tool != tab->currentTool()) {
        tab->setCurrentTool(tool);
        if (tab->changingToolChangesViews()) {
            // The stored level counted the old tool's blades; -1 makes the exchange open all of
            // the new ones.
            tab->setCurrentTabLevel(-1);
            exchangeBladesTargeting(tab);
        }
    } else if (!tool) {
        if (tools)
            tools->selectCurrentOrDefaultTool();
        if (mForegroundBladeContainerVC) {
            mForegroundBladeContainerVC->appendChildViews();
            // Here a stored -1 opens to the tab's default level, unlike in
            // exchangeBladesTargeting, where it means the highest.
            mForegroundBladeContainerVC->openBladesToSnapLevel(tab->currentTabLevel(), true, nullptr);
        }
        akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    }
}

void BladeControllerManager::roomExited(QWidget*)
{
    if (ToolsViewControllerDelegate* tools = bladeManagerToolsPanel(mToolsDelegate))
        tools->clearCurrentTool();
}

// The tab must not be null. The old container finishes its closing slide on its own and then
// deletes itself, while blades needed by both move to the new one at once in appendChildViews.
void BladeControllerManager::exchangeBladesTargeting(TabButton* tab)
{
    mBackgroundBladeContainerVC = mForegroundBladeContainerVC;
    if (mBackgroundBladeContainerVC)
        mBackgroundBladeContainerVC->closeBladesAndOptionallyRemove(true);
    mForegroundBladeContainerVC = makeContainer(tab);
    mForegroundBladeContainerVC->appendChildViews();
    int level = tab->currentTabLevel();
    // Two laid-out blades give three snap heights, so the highest level is 2; with no blades it is
    // 0. The level opened replaces the -1 in the tab.
    if (level == -1)
        level = static_cast<int>(mForegroundBladeContainerVC->snapHeights().size()) - 1;
    mForegroundBladeContainerVC->openBladesToSnapLevel(level, true, nullptr);
}

void BladeControllerManager::collapseBlades()
{
    if (mForegroundBladeContainerVC)
        mForegroundBladeContainerVC->closeBladesAndOptionallyRemove(false);
}

void BladeControllerManager::restoreBlades()
{
    if (mTabHandlesVC->overlayViewShownStatus() || !mForegroundBladeContainerVC)
        return;
    TabButton* tab = mTabHandlesVC->currentTab();
    int level = tab ? tab->currentTabLevel() : -1;
    if (level == -1)
        level = static_cast<int>(mForegroundBladeContainerVC->snapHeights().size()) - 1;
    mForegroundBladeContainerVC->openBladesToSnapLevel(level, true, nullptr);
}

void BladeControllerManager::resetBladesToDefaultLevel()
{
    TabButton* tab = mTabHandlesVC->currentTab();
    // The default also overwrites the tab's stored level, so a later restoreBlades returns to it.
    if (mForegroundBladeContainerVC && tab)
        mForegroundBladeContainerVC->openBladesToSnapLevel(tab->defaultTabLevel(), true, nullptr);
}

void BladeControllerManager::showOverlayWithoutAnimation()
{
    mTabHandlesVC->showOverlayWithoutAnimation();
}

void BladeControllerManager::showCompactModeForTab(const QString& tabId)
{
    mTabHandlesVC->showCompactModeForTab(tabId);
}

void BladeControllerManager::dimTools()
{
    auto* cover = new QWidget(mTabHandlesVC);
    cover->setGeometry(mTabHandlesVC->rect());
    cover->setAutoFillBackground(true);
    QPalette palette = cover->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.8f));
    cover->setPalette(palette);
    cover->show();
    cover->raise();
    // The cover doubles as a flag: while it exists, showExternalViews does nothing.
    mDimBackgroundViewForTools = cover;
}

void BladeControllerManager::unDimTools()
{
    // Deleting clears the QPointer, which lets showExternalViews work again; the views are not
    // shown from here. Without a cover this does nothing.
    delete mDimBackgroundViewForTools.data();
}

void BladeControllerManager::hideExternalViews()
{
    for (const QPointer<QWidget>& view : std::as_const(mAdjustedExternalViews)) {
        if (view)
            view->hide();
    }
}

void BladeControllerManager::showExternalViews()
{
    // Dimmed under the project card, whose owner hid them and brings them
    // back as the card goes.
    if (mDimBackgroundViewForTools)
        return;
    const QList<QWidget*> hidden = mTabHandlesVC->hiddenViewsForToolsVC();
    const int top = mForegroundBladeContainerVC ? mForegroundBladeContainerVC->y() : 0;
    for (const QPointer<QWidget>& view : std::as_const(mAdjustedExternalViews)) {
        if (!view || hidden.contains(view.data()))
            continue;
        // This is the view's centre, which leaves a gap of half its height above the blades: with
        // the top at 700 and a height of 40, the centre is 660 and the view spans 640 to 680.
        int centreY = top - view->height();
        // The room overlay stands taller than the tool bar.
        if (!mTabHandlesVC->currentTab())
            centreY += mTabHandlesVC->toolsView()->height() - mTabHandlesVC->overlayMenuView()->height();
        view->move(view->x(), centreY - view->height() / 2);
        view->show();
    }
}

// Out of line: the containers' pointers need the complete type.
BladeContainerViewController* BladeControllerManager::foregroundBladeContainerVC() const
{
    return mForegroundBladeContainerVC;
}

BladeContainerViewController* BladeControllerManager::backgroundBladeContainerVC() const
{
    return mBackgroundBladeContainerVC;
}

void BladeControllerManager::removeBladesAndTabs()
{
    // The container goes first and hands its blades back, otherwise they would die with it, ahead
    // of their tools panel. The panel list is emptied before the deletions, so a panel calling
    // back finds no list being walked.
    delete mForegroundBladeContainerVC.data();
    mPersistentVCs.clear();
    mSubVCs.clear();
    mToolsDelegate = nullptr;
    mTabHandlesVC->removeAllTabs();
    mTabHandlesVC->removeCurrentTools();
    // In the order given: a tools panel may still use its blades while it goes.
    for (const QPointer<QWidget>& panel : std::exchange(mPanels, {}))
        delete panel.data();
}
