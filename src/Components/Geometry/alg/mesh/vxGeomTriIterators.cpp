/*
 * Walks triangles held as plain index triples or as strips laid end to end in one point array. The
 * strip walk keeps the position of the next triangle's third point, its strip's end and its
 * parity, which seek sets and read advances.
 */
#include "Components/Geometry/alg/mesh/vxGeomTriIterators.h"

namespace vxGeom {

vx::Reference<RawTriIterator> RawTriIterator::clone() const
{
    return vx::Reference<RawTriIterator>(new RawTriIterator(*this));
}

ShortTriStripIterator::ShortTriStripIterator(const MeshSequenceShort& strips)
    : mSequence(&strips), mPoints(strips.mPoints.data()), mLengths(strips.mLengths.data()),
      mNumStrips(strips.getNumRuns()), mNumPoints(strips.getNumPoints())
{
    if (mNumStrips > 0) {
        mStripEnd = mLengths[0];
        mPoint = 2;
    }
}

vx::Reference<ShortTriStripIterator> ShortTriStripIterator::clone() const
{
    return vx::Reference<ShortTriStripIterator>(new ShortTriStripIterator(*this));
}

// Each earlier strip has two fewer triangles than points, hence the 2 * mid. With strips of 5 and
// 4 points, triangle 3 gives c = 7 in strip 1, whose third point is 5 + 2.
void ShortTriStripIterator::seek(int t)
{
    if (mNumStrips == 0)
        return;
    if (mSequence->mOffsets.size() != mNumStrips)
        mSequence->computeOffsets();
    const Array<int>& offsets = mSequence->mOffsets;
    int lo = 0, hi = mNumStrips - 1, mid = 0, c = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        // Where triangle t's third point lies if strip `mid` holds it.
        c = t + 2 * mid + 2;
        if (c < offsets[mid] + 2)
            hi = mid - 1;
        else if (c < offsets[mid] + mLengths[mid])
            break;
        else
            lo = mid + 1;
    }
    mStrip = mid;
    mPoint = c;
    mStripEnd = offsets[mid] + mLengths[mid];
    mOdd = (c - offsets[mid]) % 2 == 1;
}

void ShortTriStripIterator::read(int v[3])
{
    const int c = mPoint;
    // Every second triangle of a strip runs the other way round, so its first two points are
    // exchanged.
    if (mOdd) {
        v[0] = mPoints[c - 1];
        v[1] = mPoints[c - 2];
    } else {
        v[0] = mPoints[c - 2];
        v[1] = mPoints[c - 1];
    }
    v[2] = mPoints[c];
    mPoint = c + 1;
    if (c + 1 == mStripEnd) {
        if (mStrip + 1 < mNumStrips) {
            ++mStrip;
            mStripEnd += mLengths[mStrip];
            // Skips to the third point of the next strip, which relies on each strip having at
            // least three points.
            mPoint = c + 3;
            mOdd = false;
        }
    } else {
        mOdd = !mOdd;
    }
}

}  // namespace vxGeom
