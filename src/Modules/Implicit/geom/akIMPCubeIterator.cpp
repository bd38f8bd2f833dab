/*
 * Steps a cursor, mRail, through the sorted rail list and derives the column, its four dense
 * slices and its cell mask from it. A step moves the cursor first, then brings the slices up to
 * date, then forms the mask, and that order matters: expandSlice searches from the cursor and the
 * mask is read from the slices' bit rows.
 */
#include "Modules/Implicit/geom/akIMPCubeIterator.h"

#include <utility>

namespace akIMP {

CubeIterator::CubeIterator(const Field& field, float iso)
    : mField(&field),
      mIso(iso), mLo{field.xRange.lo, field.yRange.lo, field.zRange.lo}, mSize{field.xRange.size(), field.yRange.size(),
                                                                               field.zRange.size()}
{
    reset();
}

void CubeIterator::reset()
{
    mRail = 0;
    // Without rails there is no first column to read, so the slices stay unsized.
    if (atEnd())
        return;
    for (int s = 0; s < 4; ++s) {
        mSlices[s].resize(mSize[1] * mSize[2]);
        mBits[s].resize(mSize[1]);
        for (vxUtil::BitField& row : mBits[s])
            row.resizeAndReset(mSize[2]);
    }
    mMask.resizeAndReset(mSize[2]);
    const Rail& first = mField->rails[0];
    mI = first.x - mLo[0];
    mJ = first.y - mLo[1];
    expandAll();
    formMask();
}

void CubeIterator::expandAll()
{
    for (int dx = -1; dx <= 2; ++dx)
        expandSlice(dx, mSlices[dx + 1], mBits[dx + 1]);
}

void CubeIterator::expandSlice(int dx, vx::vector<float>& slice, vx::vector<vxUtil::BitField>& bits) const
{
    for (float& v : slice)
        v = -mIso;
    for (vxUtil::BitField& row : bits)
        row.resetAll();
    const std::int32_t x = mLo[0] + mI + dx;
    const vx::vector<Rail>& rails = mField->rails;
    // Rails are sorted by x: find the first rail of x, searching from the
    // current rail towards it.
    int r = mRail;
    // The search ends at the first rail at or beyond x. If that rail lies beyond, column x is
    // empty and the slice keeps its -iso fill.
    if (dx <= 0) {
        while (r > 0 && rails[r - 1].x >= x)
            --r;
    } else {
        while (r < rails.size() && rails[r].x < x)
            ++r;
    }
    for (; r < rails.size() && rails[r].x == x; ++r) {
        const Rail& rail = rails[r];
        const int kr = rail.zStart - mLo[2];
        const int jr = rail.y - mLo[1];
        const float* in = mField->values.data() + rail.offset;
        float* out = slice.data() + kr + mSize[2] * jr;
        for (int k = 0; k < rail.count; ++k)
            out[k] = in[k];
        vxUtil::BitField& row = bits[jr];
        // A rail at relative z 4 with 3 samples sets bits 3 to 6, since cell 3 touches sample 4
        // from below. A rail at 0 has no cell below it.
        for (int k = (kr > 0 ? kr - 1 : 0); k < kr + rail.count; ++k)
            row.setBit(k, true);
    }
}

void CubeIterator::formMask()
{
    mMask = mBits[1][mJ];
    mMask |= mBits[2][mJ];
    // The last row has no neighbour j + 1, so its mask comes from row j alone.
    if (mJ + 1 < mSize[1]) {
        mMask |= mBits[1][mJ + 1];
        mMask |= mBits[2][mJ + 1];
    }
}

void CubeIterator::xyAdvance()
{
    const vx::vector<Rail>& rails = mField->rails;
    const Rail& cur = rails[mRail];
    const std::int32_t x = cur.x;
    const std::int32_t y = cur.y;
    while (mRail < rails.size() && rails[mRail].x == x && rails[mRail].y == y)
        ++mRail;
    if (atEnd())
        return;
    const int oldI = mI;
    mI = rails[mRail].x - mLo[0];
    mJ = rails[mRail].y - mLo[1];
    // Going from i = 5 to 6 keeps slices 5, 6 and 7 and fills only 8. A larger jump refills all
    // four, and a step in y alone leaves them untouched.
    if (mI == oldI + 1) {
        // Reuse the storage of slice i - 1 for the new slice i + 2.
        for (int s = 0; s < 3; ++s) {
            std::swap(mSlices[s], mSlices[s + 1]);
            std::swap(mBits[s], mBits[s + 1]);
        }
        expandSlice(2, mSlices[3], mBits[3]);
    } else if (mI != oldI) {
        expandAll();
    }
    formMask();
}

}  // namespace akIMP
