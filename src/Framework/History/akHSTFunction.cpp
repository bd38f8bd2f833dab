/*
 * Decides from key bits alone whether a function reacts to a change and whether it can run last.
 */
#include "Framework/History/akHSTFunction.h"

namespace akHST {

bool Function::triggered(const vxUtil::BitField& modified) const
{
    if (!meets(mInputBits, modified))
        return false;
    // With fewer than two groups the input bits alone decide.
    if (mInputs.size() < 2)
        return true;
    for (const vx::Reference<KeyGroup>& group : mInputs)
        if (!meets(group->bits(), modified))
            return false;
    return true;
}

bool Function::isTerminal(const vxUtil::BitField& free) const
{
    if (mOutputBits.numBitsSet() == 0 || mOutputBits.size() != free.size() || !within(mOutputBits, free))
        return false;
    // A group without bits counts as within free and rules the function out.
    for (const vx::Reference<KeyGroup>& group : mInputs)
        if (group->bits().size() == free.size() && within(group->bits(), free))
            return false;
    return true;
}

}  // namespace akHST
