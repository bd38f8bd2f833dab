// Small builders for the property-list trees the tests read and write.
#pragma once

#include "Framework/PList/akPLSTView.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace akPLST::test {

inline ItemRef number(double value)
{
    return new Double(value);
}
inline ItemRef text(const char* value)
{
    return new String(value);
}
// Text that may hold zero bytes.
inline ItemRef text(const char* value, unsigned length)
{
    return new String(vxString::CString(value, length));
}

// An array of the values as Doubles.
inline ItemRef numbers(const std::vector<double>& values)
{
    vx::Reference<Array> array = new Array;
    for (double value : values)
        array->insert(new Double(value));
    return array;
}

inline ItemRef arrayOf(std::initializer_list<ItemRef> elements)
{
    vx::Reference<Array> array = new Array;
    for (const ItemRef& element : elements)
        array->insert(element);
    return array;
}

inline ItemRef dictionaryOf(std::initializer_list<std::pair<const char*, ItemRef>> entries)
{
    vx::Reference<Dictionary> dictionary = new Dictionary;
    for (const auto& entry : entries)
        dictionary->insert(entry.first, entry.second);
    return dictionary;
}

}  // namespace akPLST::test
