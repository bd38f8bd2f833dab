// vxGeom::MeshSequenceBase<T>, index runs (strips, fans, line strips,
// polygons, boundary loops) stored back to back, with the per-run caches the
// render engine draws from.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomArray.h"

namespace vxGeom {

/// mPoints holds the indices of all runs, run after run; mLengths one point
/// count per run (the lengths add up to the point count). The two caches are
/// either empty or complete: whoever changes points or lengths calls
/// clearCaches, and readers rebuild the cache they need.
template <class T>
class MeshSequenceBase {
public:
    MeshSequenceBase() = default;
    /// Room for n points in one run of length 0; the caller fills both in.
    explicit MeshSequenceBase(int n);
    /// One run per inner vector, in order.
    explicit MeshSequenceBase(const vx::vector<vx::vector<int>>& runs);
    /// Copies points and lengths into own storage; the caches start empty.
    MeshSequenceBase(const MeshSequenceBase& other)
    {
        mPoints = other.mPoints;
        mLengths = other.mLengths;
    }
    MeshSequenceBase& operator=(const MeshSequenceBase&) = delete;
    virtual ~MeshSequenceBase() = default;

    int getNumRuns() const { return mLengths.size(); }
    int getNumPoints() const { return mPoints.size(); }

    /// Moves all four arrays onto `allocator`.
    void setArrayAllocator(vx::Reference<ArrayAllocator> allocator);
    void clearCaches() const
    {
        mStarts.resize(0);
        mOffsets.resize(0);
    }
    /// mStarts[i] = the address of run i's first point.
    void computeStarts() const;
    /// mOffsets[i] = the index of run i's first point.
    void computeOffsets() const;
    /// Copies `numPoints` points from `firstPoint` and `numRuns` lengths from
    /// `firstRun` into `destination`, whose caches the caller clears.
    void copySubsequence(MeshSequenceBase& destination, int firstPoint, int numPoints, int firstRun, int numRuns) const;

    Array<T> mPoints;
    Array<int> mLengths;
    mutable Array<const T*> mStarts;
    mutable Array<int> mOffsets;
};

/// The sequences of a compact mesh.
class MeshSequence : public MeshSequenceBase<int> {
public:
    using MeshSequenceBase<int>::MeshSequenceBase;
};

/// Runs sized for 16-bit index buffers.
class MeshSequenceShort : public MeshSequenceBase<unsigned short> {
public:
    using MeshSequenceBase<unsigned short>::MeshSequenceBase;
};

template <class T>
MeshSequenceBase<T>::MeshSequenceBase(int n)
{
    mPoints.resize(n);
    mLengths.resize(1);
    mLengths[0] = 0;
}

template <class T>
MeshSequenceBase<T>::MeshSequenceBase(const vx::vector<vx::vector<int>>& runs)
{
    int total = 0;
    for (const vx::vector<int>& run : runs)
        total += run.size();
    mPoints.resize(total);
    mLengths.resize(runs.size());
    int next = 0;
    for (int r = 0; r < runs.size(); ++r) {
        mLengths[r] = runs[r].size();
        for (int index : runs[r])
            mPoints[next++] = static_cast<T>(index);
    }
}

template <class T>
void MeshSequenceBase<T>::setArrayAllocator(vx::Reference<ArrayAllocator> allocator)
{
    mPoints.setAllocator(allocator);
    mLengths.setAllocator(allocator);
    mStarts.setAllocator(allocator);
    mOffsets.setAllocator(std::move(allocator));
}

template <class T>
void MeshSequenceBase<T>::computeStarts() const
{
    mStarts.resize(getNumRuns());
    const T* first = mPoints.data();
    int offset = 0;
    for (int r = 0; r < getNumRuns(); ++r) {
        mStarts[r] = first + offset;
        offset += mLengths[r];
    }
}

template <class T>
void MeshSequenceBase<T>::computeOffsets() const
{
    mOffsets.resize(getNumRuns());
    int offset = 0;
    for (int r = 0; r < getNumRuns(); ++r) {
        mOffsets[r] = offset;
        offset += mLengths[r];
    }
}

template <class T>
void MeshSequenceBase<T>::copySubsequence(MeshSequenceBase& destination, int firstPoint, int numPoints, int firstRun,
                                          int numRuns) const
{
    destination.mPoints.resize(numPoints);
    destination.mLengths.resize(numRuns);
    for (int i = 0; i < numPoints; ++i)
        destination.mPoints[i] = mPoints[firstPoint + i];
    for (int i = 0; i < numRuns; ++i)
        destination.mLengths[i] = mLengths[firstRun + i];
}

}  // namespace vxGeom
