// Sums of sampled fields, optionally with their mirror images across x = 0,
// and the ordered walk over the rails of several fields that they rest on.
#pragma once

#include "Modules/Implicit/geom/akIMPField.h"

namespace akIMP {

/// The sum of the fields. The list is not empty, holds no null field, and
/// all share one spacing; a single field gives its clone.
vx::Reference<Field> add(const vx::vector<vx::Reference<Field>>& fields);

/// The sum of the fields and of their images under x -> -x. Null fields are
/// skipped; a list without any gives null. The fields share one spacing.
vx::Reference<Field> addMirrored(const vx::vector<vx::Reference<Field>>& fields);

/// The walk over the rails of one source field, forward, or for a mirror
/// image through the x groups from the last to the first.
struct RailIterator {
    const Field* field = nullptr;
    int group = 0;
    int groupStart = 0;
    int groupCount = 0;
    int rail = 0;
    bool backward = false;
};

/// Every rail of every source in increasing (x, y, zStart, source) order.
/// When mirrored, sources n to 2n - 1 are the mirror images of sources 0 to
/// n - 1, reported with x negated. Null fields yield nothing.
class JointIterator {
public:
    struct Item {
        std::int32_t x;
        std::int32_t y;
        std::int32_t zStart;
        std::int32_t count;
        std::int32_t offset;
        int source;

        std::int32_t zEnd() const { return zStart + count; }
    };

    JointIterator(const vx::vector<vx::Reference<Field>>& fields, bool mirrored);

    bool valid() const { return !heap.empty(); }
    /// The smallest remaining item; only while valid().
    const Item& get() const { return heap[0]; }
    void next();

    /// Kept here so the walk holds its sources alive.
    vx::vector<vx::Reference<Field>> fields;
    vx::vector<RailIterator> iterators;
    /// Min-heap, at most one item per source.
    vx::vector<Item> heap;

private:
    void push(int source);
};

}  // namespace akIMP
