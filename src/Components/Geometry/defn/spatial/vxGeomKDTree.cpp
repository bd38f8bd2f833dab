#include "Components/Geometry/defn/spatial/vxGeomKDTree.h"

#include <algorithm>
#include <cstddef>

namespace vxGeom {

namespace {

// Children are indices into the node array, −1 for none, so the array can
// grow past its reserve without leaving dangling links.
struct KDNode {
    int left;
    int right;
    int point;
};

const float* pointAt(const float* points, int i)
{
    return points + 3 * std::size_t(i);
}

int nextAxis(int axis)
{
    return axis == 2 ? 0 : axis + 1;
}

/// A right subtree the walk comes back to, with its splitting axis.
struct Pending {
    int node;
    int axis;
};

/// The walk's stack: on the stack frame for the depths insertion-built trees
/// usually reach, on the heap only for deeper ones (a tree built from sorted
/// points is as deep as it is large).
class PendingStack {
public:
    explicit PendingStack(int depth)
    {
        if (depth > kLocal) {
            mHeap.resize(depth);
            mData = mHeap.data();
        }
    }
    bool empty() const { return mSize == 0; }
    void push(Pending p) { mData[mSize++] = p; }
    Pending pop() { return mData[--mSize]; }

private:
    static constexpr int kLocal = 128;
    Pending mLocal[kLocal];
    vx::vector<Pending> mHeap;
    Pending* mData = mLocal;
    int mSize = 0;
};

}  // namespace

struct KDTreeImpl {
    vx::vector<KDNode> nodes;
    /// Nodes on the longest path from the root: bounds the walk's stack.
    int depth = 0;
};

KDTree::KDTree(int capacity) : mImpl(std::make_unique<KDTreeImpl>())
{
    if (capacity > 0)
        mImpl->nodes.reserve(capacity);
}

KDTree::~KDTree() = default;

int KDTree::size() const
{
    return mImpl->nodes.size();
}

void KDTree::insert(const float* points, int i)
{
    vx::vector<KDNode>& nodes = mImpl->nodes;
    const int added = nodes.size();
    nodes.push_back(KDNode{-1, -1, i});
    if (added == 0) {
        mImpl->depth = 1;
        return;
    }
    const float* p = pointAt(points, i);
    int node = 0;
    for (int axis = 0, depth = 2;; axis = nextAxis(axis), ++depth) {
        int& child = p[axis] < pointAt(points, nodes[node].point)[axis] ? nodes[node].left : nodes[node].right;
        if (child < 0) {
            child = added;
            mImpl->depth = std::max(mImpl->depth, depth);
            return;
        }
        node = child;
    }
}

void KDTree::searchAll(const float* points, const float* box, vx::vector<int>& out) const
{
    const KDNode* nodes = mImpl->nodes.data();
    if (mImpl->nodes.empty())
        return;
    // The walk goes down left subtrees at once and leaves a right subtree on
    // the stack only when it goes left too: pre-order, with at most one
    // pending subtree per level.
    PendingStack stack(mImpl->depth);
    int node = 0;
    int axis = 0;
    for (;;) {
        const KDNode& n = nodes[node];
        // The children are scattered over the array: ask for both before
        // this node's point is read, as the walk is likely to need them.
        if (n.left >= 0)
            __builtin_prefetch(&nodes[n.left]);
        if (n.right >= 0)
            __builtin_prefetch(&nodes[n.right]);
        const float* p = pointAt(points, n.point);
        if (box[0] <= p[0] && p[0] <= box[3] && box[1] <= p[1] && p[1] <= box[4] && box[2] <= p[2] && p[2] <= box[5])
            out.push_back(n.point);
        const int next = nextAxis(axis);
        const bool right = n.right >= 0 && box[3 + axis] >= p[axis];
        if (n.left >= 0 && box[axis] <= p[axis]) {
            if (right)
                stack.push(Pending{n.right, next});
            node = n.left;
            axis = next;
        } else if (right) {
            node = n.right;
            axis = next;
        } else if (!stack.empty()) {
            const Pending resume = stack.pop();
            node = resume.node;
            axis = resume.axis;
        } else {
            return;
        }
    }
}

}  // namespace vxGeom
