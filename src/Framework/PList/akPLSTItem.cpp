#include "Framework/PList/akPLSTItem.h"

namespace akPLST {

ItemRef cloneOrNull(const ConstItemRef& item)
{
    return item ? item->clone() : ItemRef();
}

bool congruentOrNull(const ConstItemRef& a, const ConstItemRef& b)
{
    if (!a || !b)
        return !a && !b;
    return a->congruent(*b);
}

}  // namespace akPLST
