#include "Components/Qt/ZelkDashboard/DashboardUICollectionViewFlowLayout.h"

std::vector<CollectionViewLayoutAttributes>
DashboardUICollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF& rect) const
{
    std::vector<CollectionViewLayoutAttributes> kept;
    for (const CollectionViewLayoutAttributes& attributes :
         CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect)) {
        // The width alone, not the right edge, even when the area starts
        // further right.
        if (attributes.frame.x() + attributes.frame.width() <= rect.width())
            kept.push_back(attributes);
    }
    return kept;
}
