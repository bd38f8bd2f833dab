/*
 * Moves a bit set to another key list by looking up each set bit's key there.
 */
#include "Framework/History/akHSTBits.h"

namespace akHST {

void convertBits(vxUtil::BitField& bits, const vx::vector<int>& from, const vx::vector<int>& to)
{
    // Built apart because bits is still being read. From {7,9} to {9,4,7}, bit 0 becomes bit 2.
    vxUtil::BitField converted(to.size());
    for (vxUtil::BitIterator it(bits); it.valid() && it.index() < from.size(); it.next()) {
        const int key = from[it.index()];
        for (int j = 0; j < to.size(); ++j) {
            if (to[j] == key) {
                converted.setBit(j, true);
                break;
            }
        }
    }
    bits = converted;
}

}  // namespace akHST
