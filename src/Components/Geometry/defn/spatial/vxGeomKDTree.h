// vxGeom::KDTree, a small 3-D k-d tree of point indices filled by insertion
// and queried with a box.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

#include <memory>

namespace vxGeom {

struct KDTreeImpl;

/// Indices into a caller's array of float triples (x y z per point), which
/// the caller passes to every call and keeps unchanged. The splitting axis
/// cycles x, y, z by depth from the root; there is no rebalancing, so the
/// shape follows the insertion order.
class KDTree {
public:
    /// Room for `capacity` points; inserting more grows the storage.
    explicit KDTree(int capacity);
    ~KDTree();

    KDTree(const KDTree&) = delete;
    KDTree& operator=(const KDTree&) = delete;

    /// Inserts point i: a point whose coordinate on a node's axis is below the
    /// node's goes left, otherwise right. The first point is the root.
    void insert(const float* points, int i);

    /// Appends to `out`, which is not cleared, the index of every point
    /// inside `box` (minimum x y z, then maximum x y z), bounds included, in
    /// pre-order: a node, then its left subtree, then its right subtree.
    void searchAll(const float* points, const float* box, vx::vector<int>& out) const;

    int size() const;

private:
    std::unique_ptr<KDTreeImpl> mImpl;
};

}  // namespace vxGeom
