#include "Components/Geometry/defn/spatial/vxGeomKDTree.h"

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

}  // namespace

struct KDTreeImpl {
    vx::vector<KDNode> nodes;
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
    if (added == 0)
        return;
    const float* p = pointAt(points, i);
    int node = 0;
    for (int axis = 0;; axis = (axis + 1) % 3) {
        int& child = p[axis] < pointAt(points, nodes[node].point)[axis] ? nodes[node].left : nodes[node].right;
        if (child < 0) {
            child = added;
            return;
        }
        node = child;
    }
}

void KDTree::searchAll(const float* points, const float* box, vx::vector<int>& out) const
{
    const vx::vector<KDNode>& nodes = mImpl->nodes;
    if (nodes.empty())
        return;
    // An explicit stack: a tree built from sorted points is as deep as it is large.
    struct Pending {
        int node;
        int axis;
    };
    vx::vector<Pending> stack;
    stack.push_back(Pending{0, 0});
    while (!stack.empty()) {
        const Pending at = stack.back();
        stack.pop_back();
        const KDNode& n = nodes[at.node];
        const float* p = pointAt(points, n.point);
        if (box[0] <= p[0] && p[0] <= box[3] && box[1] <= p[1] && p[1] <= box[4] && box[2] <= p[2] && p[2] <= box[5])
            out.push_back(n.point);
        const int next = (at.axis + 1) % 3;
        // Right first, so the left subtree comes off the stack before it.
        if (n.right >= 0 && box[3 + at.axis] >= p[at.axis])
            stack.push_back(Pending{n.right, next});
        if (n.left >= 0 && box[at.axis] <= p[at.axis])
            stack.push_back(Pending{n.left, next});
    }
}

}  // namespace vxGeom
