// vxGeom::MeshAdjVerticesDynamic, an editable vertex-to-vertices table for
// algorithms that swap edges as they go.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomPagedArray.h"

namespace vxGeom {

class CompactMesh;
class MeshAdjVertices;

/// Each vertex heads a linked list of entries {neighbour, next}, in paged
/// storage sized once at construction (one entry per listed neighbour). An
/// edge swap reuses the entries it unlinks, so editing never allocates. The
/// table does not follow the mesh: its owner keeps it in step.
class MeshAdjVerticesDynamic : public vx::ReferenceCount {
public:
    /// Lists in the order of the static table, for the mesh's vertex count;
    /// vertices past the table get empty lists.
    MeshAdjVerticesDynamic(const CompactMesh& mesh, const MeshAdjVertices& table);

    int getNumVertices() const { return mNumVertices; }
    /// Whether b is in a's list.
    bool find(int a, int b) const;
    /// Unlinks b's entry from a's list, clears it and returns its index; -1
    /// when a's list does not hold b. The entry stays in the pool.
    int remove(int a, int b);
    /// Replaces the edge a–b by c–d in both directions, reusing the two
    /// freed entries. The edge a–b must be present.
    void swapAdjacency(int a, int b, int c, int d);

private:
    void pushFront(int vertex, int entry, int neighbour);

    PagedArray<int> mHeads;
    PagedArray<PagedListEntry> mEntries;
    int mNumVertices = 0;
    int mNumEntries = 0;
};

}  // namespace vxGeom
