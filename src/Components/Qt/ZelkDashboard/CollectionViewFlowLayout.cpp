/*
 * Works out the grid's geometry from the view's width and item counts. allLayoutAttributes lays
 * the items out anew on each call and the other two methods go through that full list, so nothing
 * needs refreshing after a setting changes.
 */
#include "Components/Qt/ZelkDashboard/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::allLayoutAttributes() const
{
    std::vector<CollectionViewLayoutAttributes> all;
    if (!mView)
        return all;
    const double width = mView->visibleRect().width();
    const double room = width - mSectionInset.left() - mSectionInset.right();
    // n items need n - 1 gaps, so one spacing is added to the room: a room of 200 with 50-wide
    // items and spacing 10 gives 210 / 60, so 3. The minimum of 1 keeps the divisions by perRow
    // valid.
    const int perRow =
        std::max(1, int(std::floor((room + mInteritemSpacing) / (mItemSize.width() + mInteritemSpacing))));
    double top = 0;
    for (int section = 0; section < mView->numberOfSections(); ++section) {
        const int count = mView->numberOfItemsInSection(section);
        top += mSectionInset.top();
        for (int item = 0; item < count; ++item) {
            const int row = item / perRow, column = item % perRow;
            const QRectF frame(mSectionInset.left() + column * (mItemSize.width() + mInteritemSpacing),
                               top + row * (mItemSize.height() + mLineSpacing), mItemSize.width(), mItemSize.height());
            all.push_back({{section, item}, frame});
        }
        // Rounded up: 7 items at 3 a row make 3 rows. An empty section adds just its insets.
        const int rows = (count + perRow - 1) / perRow;
        if (rows > 0)
            top += rows * mItemSize.height() + (rows - 1) * mLineSpacing;
        top += mSectionInset.bottom();
    }
    return all;
}

QSizeF CollectionViewFlowLayout::collectionViewContentSize() const
{
    if (!mView)
        return {};
    double bottom = 0;
    const std::vector<CollectionViewLayoutAttributes> all = allLayoutAttributes();
    // The last item stands in the lowest row of the last section that has any.
    if (!all.empty())
        bottom = all.back().frame.bottom() + mSectionInset.bottom();
    return {mView->visibleRect().width(), bottom};
}

std::vector<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF& rect) const
{
    std::vector<CollectionViewLayoutAttributes> inRect;
    for (const CollectionViewLayoutAttributes& attributes : allLayoutAttributes()) {
        if (attributes.frame.intersects(rect))
            inRect.push_back(attributes);
    }
    return inRect;
}
