// vxGeom::Octree, a point octree whose leaves hold contiguous runs of an
// index permutation and carry dense leaf numbers.
//
// Octant c of a cell: bit 0 set takes the upper half in x, bit 1 in y, bit 2
// in z, the halves meeting at the cell's centre (min + max) × 0.5 in single
// precision. A point on a centre plane belongs to the upper half.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"

#include <cstdint>
#include <memory>

namespace vxOS {
class FSAllocator;
}

namespace vxLinear {
struct Vector;
}

namespace vxGeom {

class OctreeIterator;

/// Built once over n points (float triples, x y z per point) that the caller
/// keeps alive and unchanged while the octree is used; immutable afterwards
/// and shared by reference.
///
/// Inputs: n, the points, a box around them, whether inner nodes get all
/// eight children (empty ones included, except in a degenerate cell), and the
/// points per leaf. A leaf holds at most that many points, except where the
/// depth limit ceil(2 ln n / ln 8) or points that a float step cannot
/// separate stop the split. The box is widened on any axis thinner than a
/// thousandth of its largest extent, so flat or point-like sets get cells
/// with volume.
///
/// Outputs: the permutation (n indices; leaf L's points are
/// permutation[first, end)), leaf numbers 0 to getNumLeaves() − 1, each used
/// once, for per-leaf tables, and the root iterator.
class Octree : public vx::ReferenceCount {
public:
    /// A leaf (a run of the permutation and its leaf number) or an inner node
    /// (eight children, any of them null).
    struct Node {
        bool isLeaf() const { return mLeaf; }
        std::int32_t first() const { return mRun.first; }
        std::int32_t end() const { return mRun.end; }
        std::int32_t leafNumber() const { return mRun.leafNumber; }
        const Node* child(int octant) const { return mChildren[octant]; }

        bool mLeaf;
        // A split leaf's children overwrite its run.
        union {
            struct {
                std::int32_t first, end, leafNumber;
            } mRun;
            Node* mChildren[8];
        };
    };

    Octree(int numPoints, const float* points, const BoundingBox& box, bool keepEmptyChildren, int pointsPerLeaf);
    ~Octree() override;

    Octree(const Octree&) = delete;
    Octree& operator=(const Octree&) = delete;

    /// The root with the octree's (widened) box; see vxGeomOctreeIterator.h.
    OctreeIterator getRoot() const;

    /// The box of octant c of a cell.
    static void getOctantBox(const BoundingBox& cell, int octant, BoundingBox& box);
    /// Fills order[8] with the octants sorted by their position along d:
    /// order[0] lies farthest against d, order[7] farthest along it; ties keep
    /// ascending octant order. Visiting children so goes front to back along d.
    static void getNodeOrdering(const vxLinear::Vector& d, int* order);

    const BoundingBox& getBox() const { return mBox; }
    const std::int32_t* getPermutation() const { return mPermutation.get(); }
    const float* getPoints() const { return mPoints; }
    int getNumPoints() const { return mNumPoints; }
    int getNumNodes() const { return mNumNodes; }
    int getNumLeaves() const { return mNumLeaves; }
    /// Levels, the root being level 1.
    int getDepth() const { return mDepth; }
    double getBuildTime() const { return mBuildTime; }

private:
    struct Partition;

    Node* newLeaf(Partition& part, int first, int end);
    int partition(Partition& part, Node& node, const BoundingBox& cell, int level, int depthLimit);
    bool separable(const Node& leaf) const;

    BoundingBox mBox;
    std::unique_ptr<vxOS::FSAllocator> mNodeAllocator;
    std::unique_ptr<std::int32_t[]> mPermutation;
    const float* mPoints;
    Node* mRoot = nullptr;
    int mPointsPerLeaf;
    int mNumPoints;
    int mNumNodes = 0;
    int mNumLeaves = 0;
    int mDepth = 1;
    bool mKeepEmptyChildren;
    double mBuildTime = 0.0;
};

}  // namespace vxGeom
