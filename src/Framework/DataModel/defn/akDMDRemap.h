// akDMD::remap, how an attribute follows a merge to the object that took
// the place of the one it refers to.
#pragma once

#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/DataModel/defn/akDMDMergeMap.h"
#include "Framework/DataModel/defn/akDMDObject.h"

#include <type_traits>

namespace akDMD {

/// The attribute that replaces `attribute` after a merge: the first T of the
/// object the map gives for its owner, null when that object has none;
/// `attribute` itself when it is null or its owner is not mapped.
template <class T>
T* remap(T* attribute, const MergeMap& map)
{
    if (!attribute)
        return nullptr;
    const Object* replacement = map.find(attribute->owner());
    return replacement ? replacement->findAttribute<std::remove_const_t<T>>() : attribute;
}

}  // namespace akDMD
