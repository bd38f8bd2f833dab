// HierarchyFlowLayout, the hierarchy strip's one row of sections.
#pragma once

#include "Components/Qt/HierarchyNavigator/HierarchyStripTypes.h"

#include <vector>

class HierarchyFlowLayoutDelegate;
class HierarchyStripView;

/// Places all sections in one horizontal row, counting every section before
/// an item's own as one item wide (the navigator reduces every level but the
/// deepest to its opened item), and slides inserted and deleted items from
/// and to the start of a section instead of fading them.
///
/// Sizes: the strip's delegate answers them when it is a
/// `HierarchyFlowLayoutDelegate`, else every item has `itemSize()`.
/// Sections have no insets and columns no spacing; the content is the
/// items' widths side by side.
///
/// The update lists live from `prepareForCollectionViewUpdates` to
/// `finalizeCollectionViewUpdates`, within one batch update of the strip.
/// Main thread only.
class HierarchyFlowLayout {
public:
    HierarchyFlowLayout() = default;

    /// The strip that shows this layout; set by the strip.
    void setCollectionView(HierarchyStripView* strip) { mStrip = strip; }
    HierarchyStripView* collectionView() const { return mStrip; }

    QSizeF itemSize() const { return mItemSize; }
    void setItemSize(const QSizeF& size) { mItemSize = size; }
    qreal minimumInteritemSpacing() const { return mInteritemSpacing; }
    void setMinimumInteritemSpacing(qreal spacing) { mInteritemSpacing = spacing; }

    QSizeF sizeForItem(const HierarchyIndexPath& path);
    QSizeF collectionViewContentSize();

    /// Item i of section s centred at x = x0 + w/2 + i(w + g), y = h/2,
    /// where x0 adds trunc(x0 + w_k + g) for every section k before s, w_k
    /// the width of item 0 of section k.
    HierarchyLayoutAttributes layoutAttributesForItem(const HierarchyIndexPath& path);
    std::vector<HierarchyLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect);

    void prepareForCollectionViewUpdates(const std::vector<HierarchyStripUpdate>& updates);
    void finalizeCollectionViewUpdates();
    /// An inserted item starts at the first place of its section, counted
    /// with the strip's current item counts.
    HierarchyLayoutAttributes initialLayoutAttributesForAppearingItem(const HierarchyIndexPath& path);
    /// A deleted item ends at the first place of the last section, which
    /// after an opening or a closing is the tapped item's place.
    HierarchyLayoutAttributes finalLayoutAttributesForDisappearingItem(const HierarchyIndexPath& path);

private:
    bool isInserted(const HierarchyIndexPath& path) const;
    bool isDeleted(const HierarchyIndexPath& path) const;

    HierarchyStripView* mStrip = nullptr;
    HierarchyFlowLayoutDelegate* mFlowLayoutDelegate = nullptr;
    QSizeF mItemSize{50, 50};
    qreal mInteritemSpacing = 0;
    std::vector<HierarchyIndexPath> mInsertedIndexPaths;
    std::vector<HierarchyIndexPath> mDeletedIndexPaths;
    std::vector<int> mInsertedSections;
    std::vector<int> mDeletedSections;
};
