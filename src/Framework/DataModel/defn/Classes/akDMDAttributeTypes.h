// akDMD::holdsExactly, how a class checks the attributes of an object read
// from a file.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"

#include <typeinfo>

namespace akDMD {

/// Whether `attributes` are one attribute of each of the types, exactly
/// those types, in that order.
template <class... Types>
bool holdsExactly(const vx::vector<Attribute*>& attributes)
{
    const std::type_info* expected[] = {&typeid(Types)...};
    if (attributes.size() != static_cast<int>(sizeof...(Types)))
        return false;
    for (int i = 0; i < attributes.size(); ++i)
        if (typeid(*attributes[i]) != *expected[i])
            return false;
    return true;
}

}  // namespace akDMD
