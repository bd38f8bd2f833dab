// The merge steps the resource libraries share.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"

namespace akRES::mergeImpl {

/// For each entry of `other`, in name order: an entry of that name here
/// absorbs it (its merge), otherwise the entry is stored here and shared.
/// Then `other` is cleared.
template <class Map>
void MergeResources(Map& mine, Map& other)
{
    for (auto& entry : other) {
        auto held = mine.find(entry.first);
        if (held != mine.end())
            held->second->merge(*entry.second);
        else
            mine.insert(entry);
    }
    other.clear();
}

/// Stores the entries of `other` whose names are new here, keeps the ones
/// held, then clears `other`.
template <class Map>
void AddNewEntries(Map& mine, Map& other)
{
    for (auto& entry : other)
        mine.insert(entry);
    other.clear();
}

/// A map by name of objects in order, a later one replacing an earlier one.
template <class Map, class Vector>
Map asMap(const Vector& objects)
{
    Map map;
    for (const auto& object : objects)
        map[object->name()] = object;
    return map;
}

}  // namespace akRES::mergeImpl
