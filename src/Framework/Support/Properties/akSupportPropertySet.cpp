/*
 * Files each property under the name it reports; that name is const, so a key keeps matching its
 * property.
 */
#include "Framework/Support/Properties/akSupportPropertySet.h"

namespace akSupport {

void PropertySet::insert(vx::Reference<Property> property)
{
    if (!property)
        return;
    mMap[property->name()] = property;
}

vx::Reference<Property> PropertySet::find(const vxString::CString& name) const
{
    // Uses find() because operator[] would add an empty entry for an unknown name.
    auto it = mMap.find(name);
    return it == mMap.end() ? vx::Reference<Property>() : it->second;
}

}  // namespace akSupport
