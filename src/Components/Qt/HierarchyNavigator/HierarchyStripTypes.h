// The index paths, updates and layout attributes that the hierarchy strip
// and its layout share.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <climits>
#include <compare>

/// An item's place: its section and its index within the section.
struct HierarchyIndexPath {
    int section = 0;
    int item = 0;

    friend auto operator<=>(const HierarchyIndexPath&, const HierarchyIndexPath&) = default;
};

/// One change of a batch update. A path whose item is `kWholeSection`
/// stands for its whole section.
struct HierarchyStripUpdate {
    static constexpr int kWholeSection = INT_MAX;
    enum class Action { Insert, Delete };

    Action action;
    /// The deleted path, before the update; the inserted one, after it.
    HierarchyIndexPath path;
};

/// Where the layout puts an item.
struct HierarchyLayoutAttributes {
    HierarchyIndexPath indexPath;
    QSizeF size;
    QPointF center;

    QRectF frame() const { return {center - QPointF(size.width() / 2, size.height() / 2), size}; }
};
