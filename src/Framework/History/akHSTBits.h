// akHST::Bits, the child-bit value of the history's key maps, and convertBits,
// which moves a bit set from one key list's positions to another's.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"

namespace akHST {

/// A bit set over active keys, as the value of a map from key to children.
class Bits {
public:
    void resizeAndReset(int n) { mBits.resizeAndReset(n); }
    void set(int i) { mBits.setBit(i, true); }
    Bits& operator=(const vxUtil::BitField& bits)
    {
        mBits = bits;
        return *this;
    }
    const vxUtil::BitField& bits() const { return mBits; }

private:
    vxUtil::BitField mBits;
};

/// Rewrites `bits`, indexed by positions in `from`, as a set indexed by
/// positions in `to`: bit i sets the first position of from[i] in `to`.
/// A key missing from `to` is dropped.
void convertBits(vxUtil::BitField& bits, const vx::vector<int>& from, const vx::vector<int>& to);

/// Whether two equally sized bit sets share a set bit.
inline bool meets(const vxUtil::BitField& a, const vxUtil::BitField& b)
{
    return (a & b).numBitsSet() > 0;
}

/// Whether every set bit of `inner` is set in `outer` (equal sizes).
inline bool within(const vxUtil::BitField& inner, const vxUtil::BitField& outer)
{
    return (inner & ~outer).numBitsSet() == 0;
}

}  // namespace akHST
