// akPLST::TreeShape, the size of a tree as its packet form bounds it.
#pragma once

namespace akPLST {

/// The height of a tree and the number of items it holds when shared
/// children are counted once per place they appear. Trees read from packets
/// are bounded by both, since cloning, comparing and printing walk every
/// place: a few hundred bytes of packets sharing children could otherwise
/// stand for more items than memory holds.
struct TreeShape {
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxItems = 1 << 22;

    int depth = 1;  // a leaf or an empty container
    int items = 1;

    /// Counts a child into its container; the count saturates past the limit.
    void add(const TreeShape& child)
    {
        if (child.depth + 1 > depth)
            depth = child.depth + 1;
        items = items + child.items > kMaxItems ? kMaxItems + 1 : items + child.items;
    }
    bool withinLimits() const { return depth <= kMaxDepth && items <= kMaxItems; }
};

}  // namespace akPLST
