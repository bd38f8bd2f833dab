/*
 * Checks box searches in a k-d tree over points in a flat float array, three floats to a point.
 * The tree is given only point indices to insert, so the same array has to be passed to each
 * insert and each search. Results are compared in two ways: in exact pre-order against a plain
 * linked tree built by the same rule, and as a sorted set against a scan over the points.
 * Insertion order shapes the tree and therefore the order of the results.
 */
#include "Components/Geometry/defn/spatial/vxGeomKDTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The box is six floats: minimum x, y, z, then maximum x, y, z.
std::vector<int> search(const vxGeom::KDTree& tree, const float* points, std::vector<float> box)
{
    vx::vector<int> out;
    tree.searchAll(points, box.data(), out);
    return std::vector<int>(out.begin(), out.end());
}

TEST(vxGeomKDTree, WorkedExampleInPreOrder)
{
    const float p[] = {0, 0, 0, 1, 0, 0, -1, 0, 0};
    vxGeom::KDTree tree(3);
    EXPECT_TRUE(search(tree, p, {-9, -9, -9, 9, 9, 9}).empty());
    for (int i = 0; i < 3; ++i)
        tree.insert(p, i);
    // Bounds are inclusive: point 2 lies on the lower x bound and point 0 on the upper one.
    EXPECT_EQ(search(tree, p, {-1, -1, -1, 0, 1, 1}), (std::vector<int>{0, 2}));
    // Root, then its left child (−1, 0, 0), then its right child (1, 0, 0).
    EXPECT_EQ(search(tree, p, {-1, -1, -1, 1, 1, 1}), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(search(tree, p, {0.5f, 0.5f, 0.5f, 2, 2, 2}).empty());

    // The output is appended to, not replaced.
    vx::vector<int> out;
    out.push_back(42);
    // A box of zero size still matches a point lying exactly on it.
    const float box[] = {1, 0, 0, 1, 0, 0};
    tree.searchAll(p, box, out);
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{42, 1}));
}

/// The same tree built as linked nodes and walked recursively: the order the
/// search must give.
struct ReferenceNode {
    int point;
    std::unique_ptr<ReferenceNode> child[2];
};

void referenceInsert(std::unique_ptr<ReferenceNode>& at, const float* p, int i, int axis)
{
    if (!at) {
        at = std::make_unique<ReferenceNode>(ReferenceNode{i, {}});
        return;
    }
    // A coordinate equal to the node's goes right, so child 0 holds strictly smaller values. The
    // splitting axis cycles through x, y and z with depth.
    const bool right = !(p[3 * i + axis] < p[3 * at->point + axis]);
    referenceInsert(at->child[right], p, i, (axis + 1) % 3);
}

void referenceSearch(const ReferenceNode* at, const float* p, const float* box, int axis, std::vector<int>& out)
{
    if (!at)
        return;
    const float* q = p + 3 * at->point;
    // Reported before either child is visited, which is what makes the order pre-order.
    if (box[0] <= q[0] && q[0] <= box[3] && box[1] <= q[1] && q[1] <= box[4] && box[2] <= q[2] && q[2] <= box[5])
        out.push_back(at->point);
    if (box[axis] <= q[axis])
        referenceSearch(at->child[0].get(), p, box, (axis + 1) % 3, out);
    // Must be >= and not >, because equal coordinates are stored on the right and a box that ends
    // on the splitting plane can match them.
    if (box[3 + axis] >= q[axis])
        referenceSearch(at->child[1].get(), p, box, (axis + 1) % 3, out);
}

TEST(vxGeomKDTree, BranchingTreeComesOutInPreOrder)
{
    const int n = 2000;
    std::vector<float> p(3 * n);
    std::uint32_t seed = 11;
    for (float& x : p) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so x falls in [0, 1) without rounding up to 1.
        x = float(seed >> 8) / float(1u << 24);
    }
    vxGeom::KDTree tree(n);
    std::unique_ptr<ReferenceNode> root;
    for (int i = 0; i < n; ++i) {
        tree.insert(p.data(), i);
        referenceInsert(root, p.data(), i, 0);
    }
    for (const std::vector<float>& box : {std::vector<float>{0.2f, 0.1f, 0.3f, 0.6f, 0.5f, 0.9f},
                                          std::vector<float>{0, 0, 0, 1, 1, 1}}) {
        std::vector<int> expect;
        referenceSearch(root.get(), p.data(), box.data(), 0, expect);
        // Guards against a comparison of nearly empty lists. The smaller box fills 0.4 · 0.4 · 0.6
        // ≈ 0.096 of the cube, so roughly 190 of the 2000 points are expected in it.
        ASSERT_GT(expect.size(), 50u);
        EXPECT_EQ(search(tree, p.data(), box), expect);
    }
}

TEST(vxGeomKDTree, MatchesABruteForceScan)
{
    // A scattered set on a coarse grid, so points fall on box bounds and
    // splitting planes, and a sorted set that makes one long chain.
    const int n = 400;
    std::vector<float> scattered(3 * n), sorted(3 * n);
    std::uint32_t seed = 5;
    for (int i = 0; i < 3 * n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        scattered[i] = float((seed >> 16) % 8);
        // Point k gets 400 − k on all three axes, so each new point is below the earlier ones on
        // any axis and goes left, giving a chain 400 nodes long.
        sorted[i] = float(n - i / 3);
    }
    for (const std::vector<float>* points : {&scattered, &sorted}) {
        const float* p = points->data();
        // Reserve too little: the tree grows past its first capacity.
        vxGeom::KDTree tree(n / 4);
        for (int i = 0; i < n; ++i)
            tree.insert(p, i);
        EXPECT_EQ(tree.size(), n);
        // In turn: a box flat in z, one covering the whole scattered grid, one that only the
        // sorted set reaches, and one with minimum above maximum, which must match nothing.
        for (const std::vector<float>& box :
             {std::vector<float>{2, 0, 3, 5, 7, 3}, std::vector<float>{0, 0, 0, 7, 7, 7},
              std::vector<float>{100, 100, 100, 300, 300, 300}, std::vector<float>{4, 4, 4, 3, 3, 3}}) {
            std::vector<int> expect;
            for (int i = 0; i < n; ++i) {
                const float* q = p + 3 * i;
                if (box[0] <= q[0] && q[0] <= box[3] && box[1] <= q[1] && q[1] <= box[4] && box[2] <= q[2] &&
                    q[2] <= box[5])
                    expect.push_back(i);
            }
            std::vector<int> got = search(tree, p, box);
            // The scan lists indices in ascending order while the search follows the tree, so only
            // the sorted results can be compared.
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expect);
        }
    }
}

}  // namespace
