// CollectionViewFlowLayout, the grid's rows of equal items.
#pragma once

#include "Components/Qt/ZelkDashboard/CollectionView.h"

#include <QMarginsF>
#include <QSizeF>

#include <vector>

/// Fills rows from the left, as many items a row as fit between the
/// section's insets with at least the inter-item spacing, rows apart by the
/// line spacing, sections one below the other. Vertical scrolling only.
class CollectionViewFlowLayout {
public:
    virtual ~CollectionViewFlowLayout() = default;

    void setCollectionView(CollectionView* view) { mView = view; }
    CollectionView* collectionView() const { return mView; }

    QSizeF itemSize() const { return mItemSize; }
    void setItemSize(const QSizeF& size) { mItemSize = size; }
    QMarginsF sectionInset() const { return mSectionInset; }
    void setSectionInset(const QMarginsF& inset) { mSectionInset = inset; }
    double minimumLineSpacing() const { return mLineSpacing; }
    void setMinimumLineSpacing(double spacing) { mLineSpacing = spacing; }
    double minimumInteritemSpacing() const { return mInteritemSpacing; }
    void setMinimumInteritemSpacing(double spacing) { mInteritemSpacing = spacing; }

    /// Every item's place, for the view's current item counts and width.
    std::vector<CollectionViewLayoutAttributes> allLayoutAttributes() const;
    QSizeF collectionViewContentSize() const;
    /// The items whose frames meet the rectangle, in order.
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const;

private:
    CollectionView* mView = nullptr;
    QSizeF mItemSize{50, 50};
    QMarginsF mSectionInset;
    double mLineSpacing = 10;
    double mInteritemSpacing = 10;
};
