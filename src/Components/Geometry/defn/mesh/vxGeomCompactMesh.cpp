/*
 * Adds indexed faces, curves and per-triangle data to a point mesh and keeps those arrays
 * consistent through copying, swapping, resizing and taking over arrays gathered elsewhere.
 * Triangles and triangle normals are sized together, while a strip, fan, line strip or polygon
 * sequence pairs points with run lengths and carries caches that are emptied when these are
 * resized, copied or adopted. Code that edits indices in place reports it through modified, which
 * discards stale face data before the point mesh tells the listeners.
 */
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <cstring>
#include <utility>

namespace vxGeom {

CompactMesh::CompactMesh(int n, const MeshVertex* vertices, const MeshNormal* normals, const MeshUV* uvs,
                         const MeshColour* colours)
    : PointMesh(n, vertices, normals, uvs, colours)
{
}

CompactMesh& CompactMesh::operator=(const CompactMesh& other)
{
    PointMesh::operator=(other);
    mTriangles = other.mTriangles;
    mLines = other.mLines;
    mTriangleNormals = other.mTriangleNormals;
    // copySequence empties the target's caches, so a self-assignment skips it and keeps them.
    if (&other != this) {
        copySequence(mTriStrips, other.mTriStrips);
        copySequence(mTriFans, other.mTriFans);
        copySequence(mLineStrips, other.mLineStrips);
        copySequence(mPolys, other.mPolys);
    }
    mRenderInfo = other.mRenderInfo;
    mDrawFlags = other.mDrawFlags;
    mFlatShaded = other.mFlatShaded;
    mFlatShadedSet = other.mFlatShadedSet;
    mTriNormalsComputed = other.mTriNormalsComputed;
    mSelected = other.mSelected;
    return *this;
}

void CompactMesh::swap(CompactMesh& other)
{
    // An allocator keys each block by the address of its array, so contents cannot simply change
    // places; both meshes then stay untouched.
    if (getArrayAllocator() || other.getArrayAllocator())
        return;
    PointMesh::swap(other);
    mTriangles.swap(other.mTriangles);
    mLines.swap(other.mLines);
    mTriangleNormals.swap(other.mTriangleNormals);
    mSelected.swap(other.mSelected);
    swapSequences(mTriStrips, other.mTriStrips);
    swapSequences(mTriFans, other.mTriFans);
    swapSequences(mLineStrips, other.mLineStrips);
    swapSequences(mPolys, other.mPolys);
    std::swap(mRenderInfo, other.mRenderInfo);
    std::swap(mDrawFlags, other.mDrawFlags);
    std::swap(mFlatShaded, other.mFlatShaded);
    std::swap(mFlatShadedSet, other.mFlatShadedSet);
    std::swap(mTriNormalsComputed, other.mTriNormalsComputed);
}

void CompactMesh::setArrayAllocator(vx::Reference<ArrayAllocator> allocator)
{
    PointMesh::setArrayAllocator(allocator);
    mTriangles.setAllocator(allocator);
    mLines.setAllocator(allocator);
    mTriangleNormals.setAllocator(allocator);
    mTriStrips.setArrayAllocator(allocator);
    mTriFans.setArrayAllocator(allocator);
    mLineStrips.setArrayAllocator(allocator);
    mPolys.setArrayAllocator(allocator);
}

void CompactMesh::modified(MeshModification& notice)
{
    // A topology change takes precedence. The transformed branch serves notices that leave the
    // indices alone, where strips and fans still hold and only the normals can go stale.
    if (notice.topologyModified()) {
        for (MeshSequence* s : {&mTriFans, &mTriStrips, &mPolys, &mLineStrips}) {
            if (s->getNumRuns() != 0)
                s->clearCaches();
        }
        if (!notice.areTriangleNormalsValid())
            mTriangleNormals.resize(0);
        if (!notice.areStripsAndFansValid()) {
            deleteTriStrips();
            deleteTriFans();
        }
        if (!notice.areLineStripsValid())
            deleteLineStrips();
    } else if (notice.transformed() && !notice.areTriangleNormalsValid()) {
        mTriangleNormals.resize(0);
    }
    PointMesh::modified(notice);
}

int CompactMesh::getSizeInBytes() const
{
    // Four bytes an element for all four arrays of a sequence, the start
    // pointers too: the figure the undo budget has always been charged.
    auto sequenceBytes = [](const MeshSequence& s) {
        return 4 * (s.mPoints.size() + s.mLengths.size() + s.mStarts.size() + s.mOffsets.size());
    };
    return mSelected.getSizeInBytes() + PointMesh::getSizeInBytes() + sequenceBytes(mTriStrips) +
           sequenceBytes(mTriFans) + sequenceBytes(mLineStrips) + sequenceBytes(mPolys) + 12 * mTriangles.size() +
           8 * mLines.size() + 12 * mTriangleNormals.size() + static_cast<int>(sizeof(CompactMesh) - sizeof(PointMesh));
}

bool CompactMesh::adoptTriangles(Array<MeshTriangle>& data)
{
    // Vertices must be in place first, or the indices would have nothing to refer to. The mesh's
    // own array is empty here, which is why the swap leaves data empty.
    if (getArrayAllocator() || mTriangles.size() != 0 || data.size() == 0 || getNumVertices() == 0)
        return false;
    mTriangles.swap(data);
    return true;
}

bool CompactMesh::adoptTriangleNormals(Array<MeshNormal>& data)
{
    // The sizes must match, so triangles have to be adopted before their normals: 10 normals
    // offered to a mesh with no triangles are refused and stay with the caller.
    if (getArrayAllocator() || mTriangleNormals.size() != 0 || data.size() == 0 || data.size() != mTriangles.size())
        return false;
    mTriangleNormals.swap(data);
    return true;
}

bool CompactMesh::adoptSequence(SequenceKind kind, Array<int>& points, Array<int>& runs)
{
    // The order follows the SequenceKind values, because kind indexes this table directly.
    MeshSequence* sequences[] = {&mTriStrips, &mTriFans, &mLineStrips, &mPolys};
    MeshSequence& sequence = *sequences[kind];
    if (getArrayAllocator() || sequence.getNumRuns() != 0 || sequence.getNumPoints() != 0 || points.size() == 0 ||
        runs.size() == 0 || getNumVertices() == 0)
        return false;
    sequence.mPoints.swap(points);
    sequence.mLengths.swap(runs);
    sequence.clearCaches();
    return true;
}

void CompactMesh::resizeTriangleArray(int n)
{
    if (n != 0) {
        mTriangles.resize(n);
        // Normals are resized only when present, which keeps them at none or one per triangle.
        if (mTriangleNormals.size() != 0)
            mTriangleNormals.resize(n);
    } else {
        mTriangles.resize(0);
        mTriangleNormals.resize(0);
    }
}

void CompactMesh::copyTriangles(int n, const int* indices)
{
    resizeTriangleArray(n);
    // Taking the count from the mesh skips the copy when n is 0 and the raw pointer is null; 4
    // triangles copy 12 ints.
    if (getNumTriangles() > 0)
        std::memcpy(getTrianglesRaw(), indices, sizeof(int) * 3 * getNumTriangles());
}

void CompactMesh::allocTriangleNormalArray()
{
    if (mTriangles.size() != 0 && mTriangleNormals.size() == 0)
        mTriangleNormals.resize(mTriangles.size());
}

void CompactMesh::resizeSequence(MeshSequence& sequence, int points, int runs)
{
    // Equal sizes keep the caches too, so a caller that then rewrites points or lengths in place
    // must report a topology change through modified to have them emptied.
    if (sequence.getNumPoints() == points && sequence.getNumRuns() == runs)
        return;
    sequence.mPoints.resize(points);
    sequence.mLengths.resize(runs);
    sequence.clearCaches();
}

void CompactMesh::deleteSequence(MeshSequence& sequence)
{
    sequence.mPoints.resize(0);
    sequence.mLengths.resize(0);
    sequence.clearCaches();
}

void CompactMesh::copySequence(MeshSequence& to, const MeshSequence& from)
{
    to.mPoints = from.mPoints;
    to.mLengths = from.mLengths;
    to.clearCaches();
}

void CompactMesh::swapSequences(MeshSequence& a, MeshSequence& b)
{
    a.mPoints.swap(b.mPoints);
    a.mLengths.swap(b.mLengths);
    // The caches travel with the points and lengths they belong to, so they need no clearing here.
    a.mStarts.swap(b.mStarts);
    a.mOffsets.swap(b.mOffsets);
}

}  // namespace vxGeom
