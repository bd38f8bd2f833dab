// DashboardUICollectionViewFlowLayout, the browser's expanded grid.
#pragma once

#include "Components/Qt/ZelkDashboard/CollectionViewFlowLayout.h"

/// The standard flow, less every item whose right edge lies beyond the
/// width of the requested area (its width, not its right edge), so no cell
/// is ever cut off at the gallery's right side.
class DashboardUICollectionViewFlowLayout : public CollectionViewFlowLayout {
public:
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const override;
};
