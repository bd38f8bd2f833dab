/*
 * Orders and hashes key data by run-time class; typeid(*this) sees the derived class, so onCompare
 * runs only when both classes match.
 */
#include "Components/KRCache/vxKRCacheKeyData.h"

#include "Components/Base/Root/vxHashFunction.h"

#include <typeinfo>

namespace vxKRCache {

int KeyData::compare(const KeyData* other) const
{
    const std::type_info& mine = typeid(*this);
    const std::type_info& theirs = typeid(*other);
    if (mine != theirs)
        return mine.before(theirs) ? -1 : 1;
    return onCompare(other);
}

std::uint32_t KeyData::getTypeHash() const
{
    return vx::hashfunction(typeid(*this).name());
}

}  // namespace vxKRCache
