/*
 * Copies and compares arrays element by element, in order, through helpers that take null elements
 * as well.
 */
#include "Framework/PList/akPLSTArray.h"

namespace akPLST {

ItemRef Array::onClone() const
{
    vx::Reference<Array> copy = new Array;
    for (const ItemRef& element : mElements)
        copy->insert(cloneOrNull(element));
    return copy;
}

bool Array::onCongruent(const Item& other) const
{
    // Must come before the cast below, which is valid only for an Array.
    if (other.type() != kArray)
        return false;
    const Elements& others = static_cast<const Array&>(other).mElements;
    if (others.size() != mElements.size())
        return false;
    for (int i = 0; i < mElements.size(); ++i)
        if (!congruentOrNull(mElements[i], others[i]))
            return false;
    return true;
}

}  // namespace akPLST
