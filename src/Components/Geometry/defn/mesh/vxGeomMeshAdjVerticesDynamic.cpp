/*
 * Copies a static neighbour table into linked lists over one fixed pool of entries, then edits
 * edges by unlinking entries and pushing them onto other lists. An edge is stored twice, once from
 * each end, and swapAdjacency updates both.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVerticesDynamic.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"

#include <algorithm>
#include <cassert>

namespace vxGeom {

MeshAdjVerticesDynamic::MeshAdjVerticesDynamic(const CompactMesh& mesh, const MeshAdjVertices& table)
    : mNumVertices(mesh.getNumVertices())
{
    // A table without data counts as listing no vertices, so the lists all start empty.
    const int listed = table.mData ? std::min(mNumVertices, table.mNumVertices) : 0;
    for (int v = 0; v < listed; ++v)
        mNumEntries += table.neighbours(v)[0];
    mHeads.allocate(mNumVertices, -1);
    mEntries.allocate(mNumEntries, PagedListEntry{-1, -1});

    int j = 0;
    for (int v = 0; v < listed; ++v) {
        const int* run = table.neighbours(v);
        const int n = run[0];
        if (n == 0)
            continue;
        mHeads[v] = j;
        // A run 2, 4, 9 placed from entry 6 becomes {4, 7}, {9, -1} with head 6.
        for (int k = 0; k < n; ++k, ++j)
            mEntries[j] = PagedListEntry{run[1 + k], k + 1 < n ? j + 1 : -1};
    }
}

bool MeshAdjVerticesDynamic::find(int a, int b) const
{
    assert(a >= 0 && a < mNumVertices);
    for (int entry = mHeads[a]; entry >= 0; entry = mEntries[entry].mNext)
        if (mEntries[entry].mValue == b)
            return true;
    return false;
}

int MeshAdjVerticesDynamic::remove(int a, int b)
{
    assert(a >= 0 && a < mNumVertices);
    int previous = -1;
    int entry = mHeads[a];
    while (entry >= 0 && mEntries[entry].mValue != b) {
        previous = entry;
        entry = mEntries[entry].mNext;
    }
    if (entry < 0)
        return -1;
    if (previous >= 0)
        mEntries[previous].mNext = mEntries[entry].mNext;
    else
        mHeads[a] = mEntries[entry].mNext;
    // Clearing the link cuts the entry off. The returned index is what lets pushFront use it
    // again, as no list of free entries is kept.
    mEntries[entry] = PagedListEntry{-1, -1};
    return entry;
}

void MeshAdjVerticesDynamic::pushFront(int vertex, int entry, int neighbour)
{
    assert(vertex >= 0 && vertex < mNumVertices);
    mEntries[entry] = PagedListEntry{neighbour, mHeads[vertex]};
    mHeads[vertex] = entry;
}

void MeshAdjVerticesDynamic::swapAdjacency(int a, int b, int c, int d)
{
    // Swapping edge 1–2 for 3–4 turns the entry for 2 in list 1 into 4 in list 3, and the entry
    // for 1 in list 2 into 3 in list 4.
    const int freedAtA = remove(a, b);
    assert(freedAtA >= 0);
    pushFront(c, freedAtA, d);
    const int freedAtB = remove(b, a);
    assert(freedAtB >= 0);
    pushFront(d, freedAtB, c);
}

}  // namespace vxGeom
