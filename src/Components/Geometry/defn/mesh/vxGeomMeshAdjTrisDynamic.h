// vxGeom::MeshAdjTrisDynamic, an editable vertex-to-triangles table for
// algorithms that move triangles between vertices as they go.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomPagedArray.h"

namespace vxGeom {

class CompactMesh;
class MeshAdjTris;

/// Each vertex heads a linked list of entries {triangle, next}, in paged
/// storage sized once at construction (one entry per triangle corner).
/// Editing moves entries between lists and never allocates. The table does
/// not follow the mesh: its owner keeps it in step.
class MeshAdjTrisDynamic : public vx::ReferenceCount {
public:
    /// Walks one vertex's list.
    class Iterator {
    public:
        Iterator() = default;
        Iterator(const PagedArray<PagedListEntry>* entries, int first)
            : mEntries(entries), mCurrent(first)
        {
        }

        bool valid() const { return mEntries && mCurrent >= 0; }
        /// The current triangle, -1 when not valid.
        int index() const { return valid() ? (*mEntries)[mCurrent].mValue : -1; }
        void next()
        {
            if (!valid())
                return;
            mPrevious = mCurrent;
            mCurrent = (*mEntries)[mCurrent].mNext;
        }

    private:
        const PagedArray<PagedListEntry>* mEntries = nullptr;
        int mPrevious = -1;
        int mCurrent = -1;
    };

    /// Lists in the order of the static table, for the mesh's vertex count;
    /// vertices past the table's sets get empty lists.
    MeshAdjTrisDynamic(const CompactMesh& mesh, const MeshAdjTris& table);

    int getNumVertices() const { return mNumVertices; }
    /// An iterator at v's first triangle; not valid for an empty list or a
    /// vertex outside the table.
    Iterator triIndices(int v) const;
    /// Moves the entry of `triangle` from the list of `from` to the front of
    /// the list of `to`; nothing when from's list does not hold it.
    void transfer(int from, int triangle, int to);

private:
    PagedArray<int> mHeads;
    PagedArray<PagedListEntry> mEntries;
    int mNumVertices = 0;
    int mNumEntries = 0;
};

}  // namespace vxGeom
