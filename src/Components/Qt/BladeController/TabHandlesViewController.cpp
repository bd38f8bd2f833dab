/*
 * Runs the bottom tool bar and the room menu that slides over it. addTab fills the tab list and
 * the id-to-panel map, then layoutTabs places them. A tapped room passes through showToolsOf and
 * doOverlayAnimationOut to the manager's roomSelected; the expand button passes through
 * doOverlayAnimationIn to roomExited. Both routes resize through
 * adjustHeightsForOverlayAndToolViews, whose steps are relative, so mOverlayViewShown must match
 * the real layout before each one. Tools panels are only borrowed: they are children of the tools
 * view while shown and are detached before it is destroyed.
 */
#include "Components/Qt/BladeController/TabHandlesViewController.h"

#include "Components/Qt/BladeController/BladeAnimation.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/BladeDelegates.h"
#include "Components/Qt/BladeController/TabHandlesImages.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <utility>

namespace {

constexpr int kTabHandlesMenuHeight = 160;
constexpr int kTabHandlesBarHeight = 96;
constexpr int kTabHandlesToolsTop = 6;
constexpr int kTabHandlesToolsHeight = 90;
constexpr int kTabHandlesExpandWidth = 90;
constexpr int kTabHandlesLeaveMilliseconds = 200;
constexpr int kTabHandlesSlideMilliseconds = 500;
constexpr int kTabHandlesWedgeMilliseconds = 200;

QWidget* tabHandlesPanel(QWidget* parent, const QColor& colour)
{
    auto* panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    return panel;
}

int tabHandlesCeil(double value)
{
    return static_cast<int>(std::ceil(value));
}

}  // namespace

TabHandlesViewController::TabHandlesViewController(BladeControllerManager& manager, QWidget* parent)
    : QWidget(parent), mManager(manager)
{
    // The overlay's geometry: the menu covers the bar.
    resize(kBladeScreenWidth, kTabHandlesMenuHeight);
    // Siblings stack in the order they are created, so the bar is made first and mOverlayMenuView
    // last; that lets the menu cover the bar.
    mContainerViewForToolsAndButton = tabHandlesPanel(this, QColor(24, 24, 27));
    mContainerViewForToolsAndButton->setGeometry(0, kTabHandlesMenuHeight - kTabHandlesBarHeight, kBladeScreenWidth,
                                                 kTabHandlesBarHeight);
    mToolsView = new QWidget(mContainerViewForToolsAndButton);
    mToolsView->setGeometry(kTabHandlesExpandWidth, kTabHandlesToolsTop, kBladeScreenWidth - kTabHandlesExpandWidth,
                            kTabHandlesToolsHeight);
    mToolsArtwork = new QLabel(mToolsView);
    mToolsArtwork->setPixmap(tabHandlesImage(QStringLiteral("ToolBar_Background.png")));
    mToolsArtwork->setScaledContents(true);
    mToolsArtwork->setGeometry(mToolsView->rect());
    mExpandOverlayButton = new QPushButton(mContainerViewForToolsAndButton);
    mExpandOverlayButton->setFlat(true);
    mExpandOverlayButton->setGeometry(0, kTabHandlesToolsTop, kTabHandlesExpandWidth, kTabHandlesToolsHeight);
    mExpandOverlayButton->setIconSize(mExpandOverlayButton->size());
    connect(mExpandOverlayButton, &QPushButton::clicked, this, [this] { expandOverlayTapped(mExpandOverlayButton); });
    mToolsViewWedge = new QLabel(mContainerViewForToolsAndButton);
    mToolsViewWedge->setPixmap(tabHandlesImage(QStringLiteral("ToolsViewWedge.png")));
    mToolsViewWedge->setGeometry(0, kTabHandlesBarHeight - 10, 18, 10);
    mToolsViewWedge->setAttribute(Qt::WA_TransparentForMouseEvents);
    mToolsViewWedge->hide();
    mOverlayMenuView = tabHandlesPanel(this, QColor(36, 37, 41));
    mOverlayMenuView->setGeometry(0, 0, kBladeScreenWidth, kTabHandlesMenuHeight);

    // Both offsets are taken while the menu has its full height: 160 - 90 - 4 = 66 and 160 - 96 =
    // 64. Compact mode shrinks the menu to 94, so the same sums done later would differ.
    mOffsetForVisibleArea = mOverlayMenuView->height() - mToolsView->height() - 4;
    mOffsetForTrueToolbarArea = mOverlayMenuView->height() - mContainerViewForToolsAndButton->height();

    akNotificationCenter& center = akNotificationCenter::defaultCenter();
    mObservations.push_back(center.addObserver(QStringLiteral("TabBarToolSelected"),
                                               [this](const akNotification& note) { moveWedge(note); }));
    mObservations.push_back(
        center.addObserver(QStringLiteral("RemoveNotificatonObserversForCurrentTab"),
                           [this](const akNotification&) { removeNotificatonObserversForCurrentTab(); }));
}

TabHandlesViewController::~TabHandlesViewController()
{
    // The callbacks capture this, so they are unregistered first. The panel shown must then be
    // detached, or the QWidget destructor would delete it as a child.
    for (const akNotificationCenter::Token observation : mObservations)
        akNotificationCenter::defaultCenter().removeObserver(observation);
    // The tools panels belong to the manager.
    removeCurrentTools();
}

void TabHandlesViewController::addTab(const QString& name, QWidget* toolsVC, const QPixmap& image,
                                      TabButton::TapBlock tapBlock, int defaultLevel)
{
    auto* tab = new TabButton(name, image, mOverlayMenuView);
    tab->hide();
    mTabs.append(tab);
    tab->setTapBlock(std::move(tapBlock));
    // The map holds a QPointer and does not own the panel; a second tab with the same id replaces
    // the entry.
    mToolsVC[tab->tabId()] = toolsVC;
    if (ComponentStyleDelegate* style = mManager.componentStyleDelegate()) {
        style->decorateButton(*tab, uiControlState::Normal, QStringLiteral("TabHandlesViewController"));
    } else {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        tab->setFont(font);
    }
    tab->setDefaultTabLevel(defaultLevel);
    tab->setCurrentTabLevel(-1);
    connect(tab, &QPushButton::clicked, this, [this, tab] { roomTapped(tab); });
    // The first tab becomes current even with the overlay up, which gives layoutTabs a panel to
    // place behind the menu.
    if (!mCurrentTab)
        mCurrentTab = tab;
}

void TabHandlesViewController::layoutTabs()
{
    if (mTabs.isEmpty())
        return;
    // The 7 points taken off are the left margin, and each button is 3 narrower than its slot.
    // With three tabs in a menu 768 wide the slot is 761 / 3 = 253, so the buttons start at 7, 260
    // and 513 and are 250 wide.
    mTabWidth = (mOverlayMenuView->width() - 3 - 4) / static_cast<int>(mTabs.size());
    const int plateHeight = TabButton::backgroundImageHeight();
    for (int i = 0; i < mTabs.size(); ++i) {
        TabButton* tab = mTabs[i];
        const int x = i * mTabWidth + 3 + 4;
        QLabel* image = tab->imageView();
        if (mOverlayViewShown) {
            tab->setGeometry(x, tabHandlesCeil((mOverlayMenuView->height() - plateHeight) / 2.0) + 4, mTabWidth - 3,
                             plateHeight);
            image->move(tabHandlesCeil(tab->width() / 2.0) - image->width() / 2,
                        tabHandlesCeil(tab->height() / 2.0) - image->height() / 2);
        } else {
            tab->setGeometry(x, 4, mTabWidth - 3, mToolsView->height());
            image->move(0, tab->height() - image->height());
        }
        tab->show();
    }
    if (mCurrentTab)
        showToolsOf(mCurrentTab->tabId());
}

void TabHandlesViewController::removeAllTabs()
{
    for (const QPointer<TabButton>& tab : std::as_const(mTabs)) {
        if (!tab)
            continue;
        mToolsVC.erase(tab->tabId());
        delete tab.data();
    }
    mEnteringTab = nullptr;
    removeCurrentTools();
    for (QWidget* child : mOverlayMenuView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLabel*>(child))
            delete child;
    }
    mTabs.clear();
    mCurrentTab = nullptr;
}

void TabHandlesViewController::roomTapped(TabButton* tab)
{
    // The tap block decides whether and when to call open, so the tab may be gone by then; the
    // QPointer turns such a call into a no-op.
    QPointer<TabButton> tapped = tab;
    auto open = [this, tapped] {
        if (!tapped)
            return;
        // The panel is placed while the menu still covers it, so the slide uncovers finished
        // tools.
        showToolsOf(tapped->tabId());
        doOverlayAnimationOut(-mOverlayMenuView->width(), tapped);
    };
    if (tab->tapBlock())
        tab->tapBlock()(open);
    else
        open();
}

// Runs two animations in a row: first everything shrinks to compact height, then the menu moves by
// dx, which roomTapped passes as minus the menu's width. Call it only with the overlay up, because
// the flag is toggled, not set.
void TabHandlesViewController::doOverlayAnimationOut(int dx, TabButton* tab)
{
    mEnteringTab = tab;
    setToolsetImage(tab->tabId());
    mManager.hideExternalViews();
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPointer<TabButton> room = tab;
    BladeAnimation::start(
        geometryWidgets(), [this] { adjustHeightsForOverlayAndToolViews(-1); }, kTabHandlesLeaveMilliseconds,
        QEasingCurve::InOutQuad,
        [this, dx, room](bool) {
            mOverlayViewShown = !mOverlayViewShown;
            setAttribute(Qt::WA_TransparentForMouseEvents, false);
            BladeAnimation::start(
                {mOverlayMenuView}, [this, dx] { mOverlayMenuView->move(mOverlayMenuView->pos() + QPoint(dx, 0)); },
                kTabHandlesSlideMilliseconds, QEasingCurve::InOutQuad,
                [this, room](bool) {
                    // Cleared before the manager is told, so chosenTab no longer answers with the
                    // entering tab. A tab deleted during the slide is not reported.
                    mEnteringTab = nullptr;
                    if (room)
                        mManager.roomSelected(room, room->currentTool());
                });
        });
}

void TabHandlesViewController::expandOverlayTapped(QWidget* sender)
{
    doOverlayAnimationIn(mOverlayMenuView->width(), sender);
    mManager.collapseBlades();
}

// The reverse of doOverlayAnimationOut: the menu slides in over the tools first, and the heights
// grow afterwards. It must start from compact mode, since it toggles the same flag.
void TabHandlesViewController::doOverlayAnimationIn(int dx, QWidget* sender)
{
    mToolsViewWedge->hide();
    mCurrentTab = nullptr;
    mEnteringTab = nullptr;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPointer<QWidget> tapped = sender;
    BladeAnimation::start(
        {mOverlayMenuView}, [this, dx] { mOverlayMenuView->move(mOverlayMenuView->pos() + QPoint(dx, 0)); },
        kTabHandlesSlideMilliseconds, QEasingCurve::InOutQuad,
        [this, tapped](bool) {
            mOverlayViewShown = !mOverlayViewShown;
            setAttribute(Qt::WA_TransparentForMouseEvents, false);
            BladeAnimation::start(
                geometryWidgets(), [this] { adjustHeightsForOverlayAndToolViews(1); }, kTabHandlesLeaveMilliseconds,
                QEasingCurve::InOutQuad,
                [this, tapped](bool) {
                    // The tools leave only now that the menu covers them; earlier, the bar would
                    // visibly empty.
                    removeCurrentTools();
                    mManager.roomExited(tapped);
                });
        });
}

void TabHandlesViewController::showOverlayWithoutAnimation()
{
    mCurrentTab = nullptr;
    mEnteringTab = nullptr;
    mManager.collapseBlades();
    removeCurrentTools();
    // The height step adds to the present geometry, so it runs only on a real change of mode. A
    // second +1 would take the view from 160 to 224.
    if (!mOverlayViewShown) {
        mOverlayViewShown = true;
        adjustHeightsForOverlayAndToolViews(1);
    }
    setInitialPositionsForOverlayAndTools();
}

void TabHandlesViewController::showCompactModeForTab(const QString& tabId)
{
    TabButton* tab = nullptr;
    for (const QPointer<TabButton>& candidate : std::as_const(mTabs)) {
        if (candidate && candidate->tabId() == tabId)
            tab = candidate;
    }
    if (!tab)
        return;
    mCurrentTab = tab;
    mEnteringTab = nullptr;
    mManager.roomSelected(tab, std::nullopt);
    removeCurrentTools();
    setToolsetImage(tabId);
    showToolsOf(tabId);
    if (mOverlayViewShown) {
        mOverlayViewShown = false;
        adjustHeightsForOverlayAndToolViews(-1);
    }
    setInitialPositionsForOverlayAndTools();
}

TabButton* TabHandlesViewController::chosenTab() const
{
    // The entering tab comes first, since mOverlayViewShown turns false midway through the way
    // out. The overlay test below is needed because mCurrentTab can be set with the overlay up, as
    // addTab does.
    if (mEnteringTab)
        return mEnteringTab;
    return mOverlayViewShown ? nullptr : mCurrentTab.data();
}

void TabHandlesViewController::adjustHeightsForOverlayAndToolViews(int direction)
{
    const int toolbar = mOffsetForTrueToolbarArea;
    const int visible = mOffsetForVisibleArea;
    // The bottom edge stays put. Going compact, a view at y 900 and 160 high moves to y 964 and
    // becomes 96 high, ending at 1060 both times.
    setGeometry(x(), y() - toolbar * direction, width(), height() + toolbar * direction);
    mContainerViewForToolsAndButton->move(0, height() - mContainerViewForToolsAndButton->height());
    QWidget* menu = mOverlayMenuView;
    // Going compact takes the menu from y 0, height 160 to y 2, height 94, so it ends level with
    // the bar at 96. The loop centres tabs by this height, so it must be set first.
    menu->setGeometry(menu->x(), menu->y() - (visible - toolbar) * direction, menu->width(),
                      menu->height() + visible * direction);
    const int plateHeight = TabButton::backgroundImageHeight();
    for (const QPointer<TabButton>& tab : std::as_const(mTabs)) {
        if (!tab)
            continue;
        QLabel* image = tab->imageView();
        if (direction > 0) {
            tab->setGeometry(tab->x(), tabHandlesCeil((menu->height() - plateHeight) / 2.0) + 4, tab->width(),
                             plateHeight);
            // The full size comes from the pixmap, because the compact size was rounded up and
            // would not scale back exactly.
            const QSize own = image->pixmap().deviceIndependentSize().toSize();
            image->setGeometry(0, tab->height() - own.height(), own.width(), own.height());
            tab->setText(tab->tabId());
        } else {
            tab->setGeometry(tab->x(), 2, tab->width(), mToolsView->height() - 4);
            // With a plate of 110 the scale is 66 / 126, about 0.52, so a picture 90 high becomes
            // 48. It applies to the label's present size, so a repeated -1 would shrink it again.
            const double scale = static_cast<double>(visible) / (plateHeight + 16);
            const int scaledHeight = tabHandlesCeil(scale * image->height());
            image->setGeometry(0, tab->height() - scaledHeight, tabHandlesCeil(scale * image->width()), scaledHeight);
            tab->setText(QString());
        }
    }
}

void TabHandlesViewController::setInitialPositionsForOverlayAndTools()
{
    // With fewer than two tabs there is no other room to switch to, so the tools take the expand
    // button's space.
    if (mTabs.size() < 2) {
        mToolsView->setGeometry(0, mToolsView->y(), kBladeScreenWidth, mToolsView->height());
        mExpandOverlayButton->hide();
    } else {
        const int expandWidth = mExpandOverlayButton->width();
        mToolsView->setGeometry(expandWidth, mToolsView->y(), kBladeScreenWidth - expandWidth, mToolsView->height());
        mExpandOverlayButton->show();
    }
    mToolsArtwork->setGeometry(mToolsView->rect());
    fitToolsPanels();
    const int half = mOverlayMenuView->width() / 2;
    // Gives x 0 with the overlay shown and minus the width without it: for a width of 768, 384 -
    // 384 = 0 or -384 - 384 = -768.
    mOverlayMenuView->move((mOverlayViewShown ? half : -half) - half, mOverlayMenuView->y());
}

// Sets only the width; a panel keeps its own height. Labels are skipped as artwork, here and in
// removeCurrentTools, so a tools panel must not itself be a QLabel.
void TabHandlesViewController::fitToolsPanels()
{
    for (QWidget* child : mToolsView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLabel*>(child))
            child->resize(mToolsView->width(), child->height());
    }
}

void TabHandlesViewController::removeCurrentTools(const QWidget* keep)
{
    for (QWidget* child : mToolsView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(child) || child == keep)
            continue;
        child->hide();
        // Without a parent the panel is no longer deleted with the tools view, and showToolsOf can
        // take it in again.
        child->setParent(nullptr);
    }
}

QList<QWidget*> TabHandlesViewController::hiddenViewsForToolsVC() const
{
    if (!mCurrentTab)
        return {};
    // A panel need not implement the delegate; the cast gives null for that as well as for a
    // missing panel.
    auto* panel = dynamic_cast<ToolsViewControllerDelegate*>(toolsVCForTab(mCurrentTab->tabId()));
    return panel ? panel->hiddenViews() : QList<QWidget*>();
}

QList<TabButton*> TabHandlesViewController::tabs() const
{
    QList<TabButton*> tabs;
    for (const QPointer<TabButton>& tab : mTabs)
        tabs.append(tab);
    return tabs;
}

QWidget* TabHandlesViewController::toolsVCForTab(const QString& tabId) const
{
    const auto found = mToolsVC.find(tabId);
    return found != mToolsVC.end() ? found->second.data() : nullptr;
}

void TabHandlesViewController::moveWedge(const akNotification& notification)
{
    const QPointF center = notification.userInfo.value(QStringLiteral("center")).toPointF();
    // The centre is read as a point in the tools view, but the wedge lives in the bar. With the
    // tools view at x 90, a centre at 200 becomes 290, and the 18-wide wedge goes to 281.
    const QPointF inBar = mToolsView->mapTo(mContainerViewForToolsAndButton, center);
    QLabel* wedge = mToolsViewWedge;
    // Shown only when the move ends, so a hidden wedge appears at its new place instead of sliding
    // across from the old one.
    BladeAnimation::start(
        {wedge}, [wedge, inBar] { wedge->move(qRound(inBar.x()) - wedge->width() / 2, wedge->y()); },
        kTabHandlesWedgeMilliseconds, QEasingCurve::OutQuad, [wedge](bool) { wedge->show(); });
}

void TabHandlesViewController::removeNotificatonObserversForCurrentTab()
{
    if (!mCurrentTab)
        return;
    if (auto* panel = dynamic_cast<ToolsViewControllerDelegate*>(toolsVCForTab(mCurrentTab->tabId())))
        panel->removeNotificationObservers();
}

// One room's tools at a time: a room tapped while another's panel was still
// placed would show its tools over the other's.
void TabHandlesViewController::showToolsOf(const QString& tabId)
{
    if (QWidget* panel = toolsVCForTab(tabId)) {
        removeCurrentTools(panel);
        // Changing the parent hides a widget, so show() has to follow. fitToolsPanels also comes
        // later, as it sizes the tools view's children.
        panel->setParent(mToolsView);
        panel->move(0, 0);
        fitToolsPanels();
        panel->raise();
        panel->show();
    }
}

void TabHandlesViewController::setToolsetImage(const QString& tabId)
{
    mExpandOverlayButton->setIcon(tabHandlesImage(tabId + QStringLiteral("_Toolset.png")));
}

std::vector<QWidget*> TabHandlesViewController::geometryWidgets()
{
    // Keep this list in step with adjustHeightsForOverlayAndToolViews: it names the widgets that
    // method moves or resizes, for BladeAnimation::start.
    std::vector<QWidget*> widgets{this, mContainerViewForToolsAndButton, mOverlayMenuView};
    for (const QPointer<TabButton>& tab : mTabs) {
        if (tab) {
            widgets.push_back(tab);
            widgets.push_back(tab->imageView());
        }
    }
    return widgets;
}
