/*
 * Copies a static vertex-to-triangles table into linked lists over one pool of entries, so that a
 * triangle can move between vertices by relinking its entry. A head or next index of -1 ends a
 * list.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTrisDynamic.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"

#include <algorithm>
#include <cassert>

namespace vxGeom {

MeshAdjTrisDynamic::MeshAdjTrisDynamic(const CompactMesh& mesh, const MeshAdjTris& table)
    : mNumVertices(mesh.getNumVertices())
{
    const ArrayOfSets& sets = table.mSets;
    // A table that lists a degenerate triangle twice at a vertex still fits.
    mNumEntries = std::max(3 * mesh.getNumTriangles(), sets.getNumItems());
    mHeads.allocate(mNumVertices, -1);
    mEntries.allocate(mNumEntries, PagedListEntry{-1, -1});

    int j = 0;
    const int listed = std::min(mNumVertices, sets.getNumSets());
    for (int v = 0; v < listed; ++v) {
        const int begin = sets.setBegin(v);
        const int end = sets.setEnd(v);
        if (begin == end)
            continue;
        mHeads[v] = j;
        // Sets {5, 7}, {} and {7} become heads 0, -1, 2 and entries {5, 1}, {7, -1}, {7, -1}.
        for (int i = begin; i < end; ++i, ++j)
            mEntries[j] = PagedListEntry{sets.mItems[i], i + 1 < end ? j + 1 : -1};
    }
}

MeshAdjTrisDynamic::Iterator MeshAdjTrisDynamic::triIndices(int v) const
{
    if (v < 0 || v >= mNumVertices)
        return Iterator();
    return Iterator(&mEntries, mHeads[v]);
}

void MeshAdjTrisDynamic::transfer(int from, int triangle, int to)
{
    assert(from >= 0 && from < mNumVertices && to >= 0 && to < mNumVertices);
    int previous = -1;
    int entry = mHeads[from];
    while (entry >= 0 && mEntries[entry].mValue != triangle) {
        previous = entry;
        entry = mEntries[entry].mNext;
    }
    if (entry < 0)
        return;
    // Without a previous entry the triangle was first in the list, so the head itself moves on.
    if (previous >= 0)
        mEntries[previous].mNext = mEntries[entry].mNext;
    else
        mHeads[from] = mEntries[entry].mNext;
    // The entry now leads into the list of the target vertex, so an iterator still standing on it
    // would continue there; step past it before the transfer.
    mEntries[entry].mNext = mHeads[to];
    mHeads[to] = entry;
}

}  // namespace vxGeom
