/*
 * Stacks a tab's blades inside one widget and slides that widget between the snap heights recorded
 * by appendChildViews; openBladesToSnapLevel looks its target up there, so a layout has to come
 * first. Opening and closing share one path, a close being an opening to level 0 whose completion
 * may dispose of the container. Blades are held weakly and only borrowed: releaseBlades detaches
 * those still inside before the widget goes, because Qt deletes a widget's children with it.
 */
#include "Components/Qt/BladeController/BladeContainerViewController.h"

#include "Components/Qt/BladeController/BladeAnimation.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/BladeDelegates.h"
#include "Components/Qt/BladeController/TabButton.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kBladeOpenMilliseconds = 1000;

template <class Call>
void bladeContainerTell(const QList<QPointer<QWidget>>& blades, Call call)
{
    // A deleted blade reads as null, and dynamic_cast turns null into null, so it is skipped like
    // a panel without the interface.
    for (const QPointer<QWidget>& blade : blades) {
        if (auto* sub = dynamic_cast<BladeSubViewDelegate*>(blade.data()))
            call(*sub);
    }
}

}  // namespace

BladeContainerViewController::BladeContainerViewController(BladeControllerManager& manager, TabButton* tab,
                                                           const QList<QWidget*>& childVCs, QWidget* parent)
    : QWidget(parent), mManager(manager), mReferenceTab(tab)
{
    int stacked = 0;
    for (QWidget* child : childVCs) {
        mChildVCs.append(child);
        stacked += child ? child->height() : 0;
    }
    // Blades of 250 and 200 give a height of 450; 150 and 180 add up to 330, so the minimum of 400
    // holds.
    resize(kWidth, std::max(kHeight, stacked));
}

BladeContainerViewController::~BladeContainerViewController()
{
    releaseBlades();
}

// The manager owns the blades; a later container may hold some of them already.
void BladeContainerViewController::releaseBlades()
{
    for (const QPointer<QWidget>& blade : mChildVCs) {
        if (blade && blade->parentWidget() == this) {
            blade->hide();
            blade->setParent(nullptr);
        }
    }
}

void BladeContainerViewController::appendChildViews()
{
    mSnapHeights.clear();
    const int top = y();
    mSnapHeights.append(top);
    TabHandlesViewController* handles = mManager.tabHandlesVC();
    TabButton* current = handles ? handles->currentTab() : nullptr;
    const QString tool = current ? current->currentTool().value_or(QString()) : QString();
    int offset = 0;
    for (const QPointer<QWidget>& blade : mChildVCs) {
        if (!blade)
            continue;
        // A skipped blade adds no snap height, so levels count laid-out blades only. With the top
        // at 900 and heights 100, 150 and 80, leaving out the second gives 900, 800 and 720.
        if (auto* sub = dynamic_cast<BladeSubViewDelegate*>(blade.data()); sub && !sub->isRegisteredForTool(tool))
            continue;
        blade->setParent(this);
        blade->move(0, offset);
        offset += blade->height();
        mSnapHeights.append(top - offset);
        blade->raise();
        // Qt hides a widget when its parent changes, so a blade taken over from elsewhere must be
        // shown again.
        blade->show();
    }
}

void BladeContainerViewController::openBladesToSnapLevel(int level, bool persistLevel, std::function<void()> completion)
{
    bladeContainerTell(mChildVCs, [](BladeSubViewDelegate& sub) { sub.bladeWasRevealed(); });
    mManager.hideExternalViews();

    // Levels compare as unsigned numbers: any negative level but -1 is too high.
    const auto count = static_cast<unsigned>(mSnapHeights.size());
    auto target = static_cast<unsigned>(level);
    if (level == -1) {
        const auto fallback = static_cast<unsigned>(mReferenceTab ? mReferenceTab->defaultTabLevel() : 0);
        target = fallback <= count ? fallback : count;
    }
    if (persistLevel && mReferenceTab)
        mReferenceTab->setCurrentTabLevel(static_cast<int>(target > count ? count : target));

    // With three snap heights, levels 0 to 2 slide, while 3 and above move nothing.
    if (target < count) {
        QWidget* expand = nullptr;
        if (TabHandlesViewController* handles = mManager.tabHandlesVC())
            expand = handles->expandOverlayButton();
        if (mBounce)
            mBounce->interrupt();
        const int snap = mSnapHeights[static_cast<int>(target)];
        // The button takes clicks again once the bounce lets go of this,
        // however it ends: a bounce dropped with its container, unfinished,
        // left the button dead for good. A replacing bounce blocks it anew.
        const std::shared_ptr<void> unblock(nullptr, [button = QPointer<QWidget>(expand)](void*) {
            // A shared_ptr built with a deleter runs it even for a null pointer, here when the
            // last copy goes; the completion below holds one copy.
            if (button)
                button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        });
        mBounce = BladeAnimation::start(
            {this}, [this, snap] { move(x(), snap); }, kBladeOpenMilliseconds, BladeAnimation::bounce(),
            [this, unblock, completion = std::move(completion)](bool) {
                mManager.showExternalViews();
                if (completion)
                    completion();
            });
        // A null result means the move is already over and its completion has run, so there is no
        // slide to block clicks for.
        if (mBounce && expand)
            expand->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    } else if (target == 0) {
        mManager.showExternalViews();
    }
}

void BladeContainerViewController::closeBladesAndOptionallyRemove(bool remove)
{
    bladeContainerTell(mChildVCs, [](BladeSubViewDelegate& sub) { sub.bladeWasConcealed(); });
    QPointer<BladeContainerViewController> self = this;
    // Level 0 is not stored in the tab, so restoreBlades can still return to the level that was
    // open before.
    openBladesToSnapLevel(0, false, [self, remove] {
        if (!remove || !self)
            return;
        self->releaseBlades();
        self->hide();
        self->setParent(nullptr);
        // The completion can run inside interrupt(), called from a method of this very container,
        // so deletion has to wait for the event loop.
        self->deleteLater();
    });
}
