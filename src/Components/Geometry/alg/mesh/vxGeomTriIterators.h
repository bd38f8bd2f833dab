// vxGeom::RawTriIterator and vxGeom::ShortTriStripIterator, walks over the
// triangles of a plain triangle array or of 16-bit triangle strips, with a
// seek to any triangle so that parallel readers can each take a range.
//
// Inputs: the arrays, which the iterator reads without owning; they must
// outlive it and stay unchanged. Output: three vertex indices per `read`, at
// most numTri() reads in all. A strip of L points holds L − 2 triangles;
// every strip triangle keeps the strip's winding, and degenerate joining
// triangles come out like the others.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"

#include <cstdint>

namespace vxGeom {

class RawTriIterator : public vx::ReferenceCount {
public:
    RawTriIterator(int numTri, const int* triangles) : mTriangles(triangles), mNumTri(numTri) {}

    vx::Reference<RawTriIterator> clone() const;
    int numTri() const { return mNumTri; }
    /// 0 ≤ i < numTri().
    void seek(int i) { mCurrent = i; }
    /// The next triangle's three vertex indices.
    void read(int v[3])
    {
        const int* t = mTriangles + 3 * static_cast<long>(mCurrent++);
        v[0] = t[0];
        v[1] = t[1];
        v[2] = t[2];
    }

private:
    const int* mTriangles;
    std::int32_t mNumTri;
    std::int32_t mCurrent = 0;
};

class ShortTriStripIterator : public vx::ReferenceCount {
public:
    /// Positioned on the first triangle.
    explicit ShortTriStripIterator(const MeshSequenceShort& strips);

    vx::Reference<ShortTriStripIterator> clone() const;
    /// Point count − 2 × strip count.
    int numTri() const { return mNumPoints - 2 * mNumStrips; }
    /// Positions on triangle t, 0 ≤ t < numTri(), by binary search over the
    /// strips' start offsets (filled on first use).
    void seek(int t);
    /// The next triangle's three vertex indices.
    void read(int v[3]);

private:
    const MeshSequenceShort* mSequence;
    const unsigned short* mPoints;
    const int* mLengths;
    std::int32_t mNumStrips;
    std::int32_t mNumPoints;
    std::int32_t mStrip = 0;
    std::int32_t mStripEnd = 0;
    std::int32_t mPoint = 0;
    bool mOdd = false;
};

}  // namespace vxGeom
