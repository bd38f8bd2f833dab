/*
 * Works out sizes, centres and slide ends for the cells of a one-row strip. It holds no cells:
 * section and item counts come from the strip, and sizes from its delegate or the fixed item size.
 * During a batch the strip first hands over the updates, then asks for start and end places, then
 * has the lists cleared; the start and end places depend on those lists.
 */
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"

#include "Components/Qt/HierarchyNavigator/HierarchyStripView.h"

#include <algorithm>
#include <cmath>

QSizeF HierarchyFlowLayout::sizeForItem(const HierarchyIndexPath& path)
{
    // The cast is tried at each call until it succeeds; the delegate found is then kept.
    if (!mFlowLayoutDelegate && mStrip)
        mFlowLayoutDelegate = dynamic_cast<HierarchyFlowLayoutDelegate*>(mStrip->delegate());
    if (mFlowLayoutDelegate)
        return mFlowLayoutDelegate->sizeForItem(*mStrip, *this, path);
    return mItemSize;
}

QSizeF HierarchyFlowLayout::collectionViewContentSize()
{
    QSizeF size(0, 0);
    for (int s = 0; s < mStrip->numberOfSections(); ++s) {
        for (int i = 0; i < mStrip->numberOfItemsInSection(s); ++i) {
            const QSizeF item = sizeForItem({s, i});
            size.rwidth() += item.width();
            size.rheight() = std::max(size.height(), item.height());
        }
    }
    return size;
}

HierarchyLayoutAttributes HierarchyFlowLayout::layoutAttributesForItem(const HierarchyIndexPath& path)
{
    const QSizeF size = sizeForItem(path);
    qreal x0 = 0;
    // Truncating at every step keeps each section's start whole. With widths of 92 and a gap of
    // 10, section 1 starts at 102, and its item 2 is centred at 102 + 46 + 184 + 20 = 352.
    for (int k = 0; k < path.section; ++k)
        x0 = std::trunc(x0 + sizeForItem({k, 0}).width() + mInteritemSpacing);
    const qreal w = size.width();
    return {path, size, {x0 + w / 2 + path.item * w + path.item * mInteritemSpacing, size.height() / 2}};
}

std::vector<HierarchyLayoutAttributes> HierarchyFlowLayout::layoutAttributesForElementsInRect(const QRectF& rect)
{
    // The flow's own places (items side by side) choose the elements; the
    // row rule above places them.
    std::vector<HierarchyLayoutAttributes> elements;
    qreal x = 0;
    for (int s = 0; s < mStrip->numberOfSections(); ++s) {
        for (int i = 0; i < mStrip->numberOfItemsInSection(s); ++i) {
            const QSizeF size = sizeForItem({s, i});
            // Rectangles that only touch do not intersect, and an item of zero width or height is
            // never chosen.
            if (QRectF(QPointF(x, 0), size).intersects(rect))
                elements.push_back(layoutAttributesForItem({s, i}));
            x += size.width();
        }
    }
    return elements;
}

void HierarchyFlowLayout::prepareForCollectionViewUpdates(const std::vector<HierarchyStripUpdate>& updates)
{
    // The lists are appended to, not replaced, so each call needs its
    // finalizeCollectionViewUpdates() before the next.
    for (const HierarchyStripUpdate& update : updates) {
        const bool insert = update.action == HierarchyStripUpdate::Action::Insert;
        if (update.path.item == HierarchyStripUpdate::kWholeSection)
            (insert ? mInsertedSections : mDeletedSections).push_back(update.path.section);
        else
            (insert ? mInsertedIndexPaths : mDeletedIndexPaths).push_back(update.path);
    }
}

void HierarchyFlowLayout::finalizeCollectionViewUpdates()
{
    mInsertedIndexPaths.clear();
    mDeletedIndexPaths.clear();
    mInsertedSections.clear();
    mDeletedSections.clear();
}

bool HierarchyFlowLayout::isInserted(const HierarchyIndexPath& path) const
{
    return std::ranges::count(mInsertedIndexPaths, path) || std::ranges::count(mInsertedSections, path.section);
}

bool HierarchyFlowLayout::isDeleted(const HierarchyIndexPath& path) const
{
    return std::ranges::count(mDeletedIndexPaths, path) || std::ranges::count(mDeletedSections, path.section);
}

HierarchyLayoutAttributes HierarchyFlowLayout::initialLayoutAttributesForAppearingItem(const HierarchyIndexPath& path)
{
    HierarchyLayoutAttributes attributes = layoutAttributesForItem(path);
    if (!isInserted(path))
        return attributes;
    const qreal w = attributes.size.width();
    qreal x0 = 0;
    // Earlier sections count here with all their items, each as wide as this one, not as one item
    // wide.
    for (int k = 0; k < path.section; ++k)
        x0 = std::trunc(x0 + mStrip->numberOfItemsInSection(k) * w + mInteritemSpacing);
    attributes.center = {x0 + w / 2, attributes.size.height() / 2};
    return attributes;
}

HierarchyLayoutAttributes HierarchyFlowLayout::finalLayoutAttributesForDisappearingItem(const HierarchyIndexPath& path)
{
    HierarchyLayoutAttributes attributes = layoutAttributesForItem(path);
    if (!isDeleted(path))
        return attributes;
    const qreal w = attributes.size.width();
    const int sections = mStrip->numberOfSections();
    // The strip has already dropped the deleted cells, so this counts the sections that remain:
    // with two left, a width of 92 and no gap, the centre is 92 + 46 = 138.
    attributes.center = {std::trunc((sections - 1) * (w + mInteritemSpacing)) + w / 2, attributes.size.height() / 2};
    return attributes;
}
