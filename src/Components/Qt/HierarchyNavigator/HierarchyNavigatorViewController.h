// HierarchyNavigatorViewController, a drill-down browser over a tree of items.
#pragma once

#include "Components/Qt/HierarchyNavigator/HierarchyStripView.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

/// Shows a tree of items as one strip: each shown level is a section; every
/// level above the deepest is reduced to the item opened there (an active
/// cell), so the strip reads as a breadcrumb followed by the current level.
///
/// An item is a map: "name" (its label and its identity among its
/// siblings), "children" (a list of item maps), "type" ("dynamic" opens
/// without children; its owner supplies what the level shows), and keys of
/// the owners' own, which the navigator never reads.
///
/// States: idle at some level with the strip taking touches; or opening
/// (two animated stages) or closing (three) with touches off, each stage
/// starting when the one before ends. Invariants while idle: one entry of
/// `currentItems()` per level up to `hierarchyLevel()`; every entry but the
/// last holds exactly the item opened there; the last holds every item of
/// the deepest level in tree order. A stage interrupted by the strip still
/// finishes the model's change, shows it without animation and turns
/// touches on again. Main thread only.
class HierarchyNavigatorViewController : public QWidget,
                                         public HierarchyStripDataSource,
                                         public HierarchyStripDelegate,
                                         public HierarchyFlowLayoutDelegate {
public:
    using Item = QVariantMap;
    using Callback = std::function<void()>;

    static constexpr qreal kItemSide = 92;
    static inline const QString kCellIdentifier = QStringLiteral("HierarchyNavigatorCell");

    explicit HierarchyNavigatorViewController(std::unique_ptr<HierarchyFlowLayout> layout, QWidget* parent = nullptr);

    HierarchyStripView* collectionView() const { return mStrip; }
    /// Lets what lies behind show through the navigator and its strip; the
    /// cells keep their own look, which a style sheet would reach into.
    void setClearBackground();

    const QList<Item>& rootItems() const { return mRootItems; }
    /// Returns to level 0 with a copy of the items; does not reload the strip.
    void setRootItems(const QList<Item>& items);
    const QList<QList<Item>>& currentItems() const { return mCurrentItems; }
    int hierarchyLevel() const { return mHierarchyLevel; }

    int numberOfSections(HierarchyStripView& strip) override;
    int numberOfItemsInSection(HierarchyStripView& strip, int section) override;
    HierarchyCell* cellForItem(HierarchyStripView& strip, const HierarchyIndexPath& path) override;
    QSizeF sizeForItem(HierarchyStripView& strip, HierarchyFlowLayout& layout, const HierarchyIndexPath& path) override;
    /// Opens or closes the item, without callbacks.
    void didSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path) override;
    /// Closes an active item (after `collapse`), opens an item with children
    /// or a dynamic one (`expand` runs once the opening has started, before
    /// the new level is shown); any other item changes nothing. Either
    /// callback may be empty.
    void didSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path, const Callback& expand,
                       const Callback& collapse);

    /// Folds the item's siblings into it and shows its children as a new level.
    void expandNewLevelForCellAtIndexPath(const HierarchyIndexPath& path);
    /// Opens the top-level folder at `path` after it has grown, inserting
    /// `folder` there first when it has just come into being. Takes no
    /// touches until the new level is shown, as for a tap.
    void openGrownFolder(const HierarchyIndexPath& path, const Item& folder, bool isNew);
    /// Folds every level below the item back into it and shows its siblings
    /// again; without `keepParent` the item itself then goes (at level 0
    /// from a new copy of the root items).
    void collapseCurrentLevelForCellAtIndexPath(const HierarchyIndexPath& path, bool keepParent);

private:
    void openLevel(int section, const QVariantList& children, bool finished);
    void restoreSiblings(const HierarchyIndexPath& path, const QString& name, bool keepParent, bool finished);
    void removeCollapsedItem(const HierarchyIndexPath& found, bool animated);
    void showInterrupted();

    HierarchyStripView* mStrip;
    QList<Item> mRootItems;
    QList<QList<Item>> mCurrentItems;
    int mHierarchyLevel = 0;
};
