// HierarchyStripView, a horizontally scrolling row of cells in sections.
#pragma once

#include "Components/Qt/HierarchyNavigator/HierarchyStripTypes.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BladeAnimation;
class HierarchyCell;
class HierarchyFlowLayout;
class HierarchyStripView;

/// What the strip shows.
class HierarchyStripDataSource {
public:
    virtual ~HierarchyStripDataSource() = default;
    virtual int numberOfSections(HierarchyStripView&) { return 1; }
    virtual int numberOfItemsInSection(HierarchyStripView& strip, int section) = 0;
    /// A cell dequeued from the strip, configured for the item.
    virtual HierarchyCell* cellForItem(HierarchyStripView& strip, const HierarchyIndexPath& path) = 0;
};

/// What the strip reports.
class HierarchyStripDelegate {
public:
    virtual ~HierarchyStripDelegate() = default;
    /// Asked before a tapped item is selected.
    virtual bool shouldSelectItem(HierarchyStripView&, const HierarchyIndexPath&) { return true; }
    virtual void didSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path) = 0;
};

/// A strip delegate that also answers the items' sizes.
class HierarchyFlowLayoutDelegate {
public:
    virtual ~HierarchyFlowLayoutDelegate() = default;
    virtual QSizeF sizeForItem(HierarchyStripView& strip, HierarchyFlowLayout& layout,
                               const HierarchyIndexPath& path) = 0;
};

/// Shows every item of its data source as a cell placed by its layout, and
/// animates batch updates: inserted cells start where the layout says they
/// appear, deleted ones slide to where it says they vanish, and the others
/// glide to their new places. A batch's completion runs exactly once, never
/// inside the call that starts the batch: with true when its slide ends
/// (instant slides end at the next turn of the event loop), with false when
/// a reload or another batch interrupts it (the cells are then put where the
/// batch leaves them).
///
/// A tap on a cell selects its item (one at a time) when the delegate
/// agrees; with user interaction off the strip takes no touches at all.
/// Cells are made by factories registered under identifiers and reused.
/// Data source and delegate are not owned. Main thread only.
class HierarchyStripView : public QScrollArea {
public:
    using CellFactory = std::function<HierarchyCell*(const QRect& frame, QWidget* parent)>;
    using Completion = std::function<void(bool finished)>;

    explicit HierarchyStripView(std::unique_ptr<HierarchyFlowLayout> layout, QWidget* parent = nullptr);
    ~HierarchyStripView() override;

    HierarchyFlowLayout& collectionViewLayout() { return *mLayout; }
    HierarchyStripDataSource* dataSource() const { return mDataSource; }
    void setDataSource(HierarchyStripDataSource* dataSource) { mDataSource = dataSource; }
    HierarchyStripDelegate* delegate() const { return mDelegate; }
    void setDelegate(HierarchyStripDelegate* delegate) { mDelegate = delegate; }

    void registerCell(const QString& identifier, CellFactory factory);
    /// A pooled cell of that identifier, or a new one; null for an
    /// identifier never registered.
    HierarchyCell* dequeueReusableCell(const QString& identifier, const HierarchyIndexPath& path);

    /// The counts as the strip shows them (after a batch update, its new ones).
    int numberOfSections() const { return int(mSections.size()); }
    int numberOfItemsInSection(int section) const;
    HierarchyCell* cellForItem(const HierarchyIndexPath& path) const;
    std::optional<HierarchyIndexPath> indexPathForCell(const HierarchyCell* cell) const;
    /// The width and height of everything the strip can scroll over.
    QSize contentSize() const;

    /// Asks the data source for everything again, without animation.
    void reloadData();
    /// Runs `updates`, which changes the data and says what changed with the
    /// calls below, then animates the change. Those calls outside a batch
    /// are a batch of their own.
    void performBatchUpdates(const std::function<void()>& updates, Completion completion);
    void insertItems(const std::vector<HierarchyIndexPath>& paths);
    void deleteItems(const std::vector<HierarchyIndexPath>& paths);
    void insertSections(const std::vector<int>& sections);
    void deleteSections(const std::vector<int>& sections);
    /// Replaces the items' cells at once (not within a batch).
    void reloadItems(const std::vector<HierarchyIndexPath>& paths);

    /// Scrolls the least that shows the whole item.
    void scrollToItem(const HierarchyIndexPath& path, bool animated);

    bool isUserInteractionEnabled() const;
    void setUserInteractionEnabled(bool enabled);

    /// The item selected by the last tap, if it is still shown.
    std::optional<HierarchyIndexPath> selectedItem() const;
    /// Selects a shown item as a tap would, without asking the delegate, and
    /// scrolls it to the strip's left edge.
    void selectItem(const HierarchyIndexPath& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Placement {
        HierarchyCell* cell;
        QRect frame;
    };

    /// Adds the changes to the running batch, or to a batch of their own.
    void record(HierarchyStripUpdate::Action action, const std::vector<HierarchyIndexPath>& paths);
    void applyBatch(std::vector<HierarchyStripUpdate> updates, Completion completion);
    void interruptAnimation();
    void recycle(HierarchyCell* cell);
    std::vector<Placement> placements();
    void resizeContent();
    HierarchyCell* cellAt(const QPoint& contentPoint) const;
    void tap(HierarchyCell* cell);

    std::unique_ptr<HierarchyFlowLayout> mLayout;
    QWidget* mContent;
    HierarchyStripDataSource* mDataSource = nullptr;
    HierarchyStripDelegate* mDelegate = nullptr;
    QHash<QString, CellFactory> mFactories;
    QHash<QString, std::vector<HierarchyCell*>> mPool;
    std::vector<std::vector<HierarchyCell*>> mSections;
    std::optional<std::vector<HierarchyStripUpdate>> mBatch;
    QPointer<BladeAnimation> mAnimation;
    QPointer<HierarchyCell> mPressed;
    QPoint mPressPoint;
    QPointer<HierarchyCell> mSelected;
};
