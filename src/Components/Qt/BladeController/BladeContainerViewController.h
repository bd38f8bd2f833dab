// BladeContainerViewController, one tab's blades sliding up from behind
// the tool bar.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class BladeAnimation;
class BladeControllerManager;
class TabButton;

/// Stacks a tab's blade sub-panels from top to bottom and slides up and
/// down between snap heights: level 0 is closed (where the manager placed
/// it, behind the tool bar), level k shows the first k laid-out blades.
/// Snap heights are y coordinates of the container's top in its parent:
/// for laid-out blades of heights h1, h2, ... and a top at y0 they are y0,
/// y0 - h1, y0 - (h1 + h2), ...
///
/// Every opening (a closing is an opening to level 0) hides the manager's
/// external views and shows them again at its end, interrupted or not, and
/// keeps the tab handles' expand button from taking touches until a slide
/// finishes. The container moves only when told to. It never owns its
/// blades: its destruction hands them back parentless. Main thread only.
class BladeContainerViewController : public QWidget {
public:
    static constexpr int kWidth = 768;
    /// The least height; a container grows to hold all its blades stacked,
    /// so that its tallest stack shows whole.
    static constexpr int kHeight = 400;

    /// The blades stay where they are until laid out.
    BladeContainerViewController(BladeControllerManager& manager, TabButton* tab, const QList<QWidget*>& childVCs,
                                 QWidget* parent = nullptr);
    ~BladeContainerViewController() override;

    /// Lays out the blades registered for the tab handles' current tool
    /// and recomputes the snap heights from where the container is now.
    void appendChildViews();
    /// `level` -1 is the tab's default. `persistLevel` stores the level
    /// reached in the tab. The completion runs when a slide ends, also an
    /// interrupted one; a level beyond the snap heights moves nothing and
    /// never calls it.
    void openBladesToSnapLevel(int level, bool persistLevel, std::function<void()> completion);
    /// Slides to level 0; when asked, leaves its parent and goes afterwards.
    void closeBladesAndOptionallyRemove(bool remove);

    const QList<QPointer<QWidget>>& childVCs() const { return mChildVCs; }
    TabButton* referenceTab() const { return mReferenceTab; }
    const QList<int>& snapHeights() const { return mSnapHeights; }

private:
    void releaseBlades();

    BladeControllerManager& mManager;
    QList<QPointer<QWidget>> mChildVCs;
    QPointer<TabButton> mReferenceTab;
    QList<int> mSnapHeights;
    QPointer<BladeAnimation> mBounce;
};
