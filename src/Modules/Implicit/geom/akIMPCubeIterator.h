// akIMP::CubeIterator, the mesher's walk over the grid cells of a field that
// have a corner on a rail.
//
// The walk visits the columns (i, j) that hold rails, in rail order (x, then
// y), relative to the field's low indices. For each it keeps four x slices,
// for i - 1, i, i + 1 and i + 2, each Y x Z samples with z fastest (missing
// samples read -iso), and the column's cell mask: bit k set when the cell
// (i..i+1, j..j+1, k..k+1) has at least one corner on a rail. Stepping to the
// next x shifts the slices and expands only the new one.
#pragma once

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Modules/Implicit/geom/akIMPField.h"

namespace akIMP {

class CubeIterator {
public:
    /// Refers to the field, which must outlive the iterator; starts the walk.
    CubeIterator(const Field& field, float iso);

    /// Back to the first column.
    void reset();
    /// On to the next column holding rails.
    void xyAdvance();
    /// True once every column has been visited (at once for a field without rails).
    bool atEnd() const { return mRail >= mField->rails.size(); }

    /// The field walked.
    const Field& field() const { return *mField; }
    /// The value that stands for a missing sample is -iso.
    float iso() const { return mIso; }
    /// The field's low indices: relative index 0 is this grid index.
    std::int32_t xLo() const { return mLo[0]; }
    std::int32_t yLo() const { return mLo[1]; }
    std::int32_t zLo() const { return mLo[2]; }
    /// The sample counts of the field's box along x, y and z.
    int sizeX() const { return mSize[0]; }
    int sizeY() const { return mSize[1]; }
    int sizeZ() const { return mSize[2]; }
    /// The current column, relative to the low indices.
    int i() const { return mI; }
    int j() const { return mJ; }

    /// The samples of x slice i + dx, dx from -1 to 2: the value at relative
    /// (j, k) is at k + Z j.
    const vx::vector<float>& slice(int dx) const { return mSlices[dx + 1]; }
    /// One sample of slice i + dx.
    float value(int dx, int j, int k) const { return mSlices[dx + 1][k + mSize[2] * j]; }
    /// Row j of slice i + dx: bit k set when z = k or k + 1 holds a sample.
    const vxUtil::BitField& sliceBits(int dx, int j) const { return mBits[dx + 1][j]; }
    /// The cell mask of the current column: Z bits.
    const vxUtil::BitField& cellMask() const { return mMask; }

    /// Fills a slice and its bit rows for the x column i + dx.
    void expandSlice(int dx, vx::vector<float>& slice, vx::vector<vxUtil::BitField>& bits) const;

private:
    void expandAll();
    void formMask();

    const Field* mField;
    float mIso;
    std::int32_t mLo[3];
    int mSize[3];
    int mRail = 0;
    int mI = 0;
    int mJ = 0;
    vx::vector<float> mSlices[4];
    vx::vector<vxUtil::BitField> mBits[4];
    vxUtil::BitField mMask;
};

}  // namespace akIMP
